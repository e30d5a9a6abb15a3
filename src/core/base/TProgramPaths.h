#pragma once

#include <QString>

// The program-wide folders and files computed at start-up. Folder paths end with '/'.
struct TProgramPaths {
    QString ProgramFolder;    // resource folder: holds Data.~nnm, lng/, Sound/, help/
    QString UserFolder;       // where Default.nnm and the created lng/ and Sound/ folders live
    QString LanguageFolder;   // UserFolder + "lng/"
    QString HelpFile;         // ProgramFolder + "help/index.html"
    QString TemplateBase;     // ProgramFolder + "Data.~nnm"
    QString DefaultBase;      // UserFolder + "Default.nnm"
    QString SoundFolder;      // UserFolder + "Sound/"
    QString DefaultSoundFile; // sound file played when a reminder names none

    // The resource folder is executableDir when it holds Data.~nnm (running from the build tree),
    // otherwise the installed data folder: executableDir/../share/norvo-note when it holds the
    // template (an unpacked or relocated install), else the one of the build's prefix. The user
    // folder is executableDir when the program runs from there and can write in it, otherwise the
    // user's data folder. Creates the language and sound folders.
    static TProgramPaths Compute(const QString& executableDir);
    // Everything in one folder (tests, the command line).
    static TProgramPaths InFolder(const QString& folder, const QString& templatePath);
};
