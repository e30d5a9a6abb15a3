#pragma once

#include <QString>
#include <QStringList>

// The desktop program's command line: an optional note book to open, --version and --help.
// Options of the windowing toolkit ("-platform offscreen", "-style fusion") are passed over.
struct TStartCommandLine {
    enum Action { Run, ShowVersion, ShowHelp, WrongUsage };

    Action action = Run;
    QString File;   // absolute path of the note book to open; empty: the remembered one
    QString Error;  // what was wrong, for WrongUsage

    // args without the program name; relative names are taken from currentFolder. A file:// URL
    // (as some file managers hand over) counts as its local path.
    static TStartCommandLine Parse(const QStringList& args, const QString& currentFolder);

    static QString VersionText();  // one line, ending in a line break
    static QString HelpText();

    // What a second start posts to the running copy: the agreed text alone for a plain start, or
    // the agreed text, a tab and the percent-encoded path (one line whatever the path holds).
    static QString HandOverData(const QString& agreedText, const QString& file);
    // True when data is the agreed text, with or without a path; file gets the path or is cleared.
    static bool ParseHandOver(const QString& data, const QString& agreedText, QString* file);
};
