#include "TProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString WithSlash(const QString& folder) {
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// Permission bits say little for root or read-only mounts; only a real file tells.
bool CanWriteIn(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(folder + QStringLiteral(".norvo-probe-XXXXXX"));
    return probe.open();
}

}  // namespace

TProgramPaths TProgramPaths::Compute(const QString& executableDir) {
    TProgramPaths p;
    p.ProgramFolder = WithSlash(executableDir);
    if (!QFileInfo(p.ProgramFolder + QStringLiteral("Data.~nnm")).isFile()) {
        // Installed: the data folder beside bin/, wherever the tree was unpacked; then the prefix
        // the program was built for.
        const QString besideBin = WithSlash(executableDir + QStringLiteral("/../share/norvo-note"));
        p.ProgramFolder = QFileInfo(besideBin + QStringLiteral("Data.~nnm")).isFile()
                              ? besideBin
                              : WithSlash(QStringLiteral(NORVO_DATA_INSTALL_DIR));
    }

    // An installed program keeps the user's files in the user's folders even where it could
    // write into its shared data folder (as root); only a copy running from its own folder keeps
    // them beside itself.
    const bool installed = p.ProgramFolder != WithSlash(executableDir);
    p.UserFolder = p.ProgramFolder;
    if (installed || !CanWriteIn(p.ProgramFolder)) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        p.UserFolder = WithSlash(data);
    }

    p.LanguageFolder = p.UserFolder + QStringLiteral("lng/");
    p.SoundFolder = p.UserFolder + QStringLiteral("Sound/");
    QDir().mkpath(p.LanguageFolder);
    QDir().mkpath(p.SoundFolder);

    p.HelpFile = p.ProgramFolder + QStringLiteral("help/index.html");
    p.TemplateBase = p.ProgramFolder + QStringLiteral("Data.~nnm");
    p.DefaultBase = p.UserFolder + QStringLiteral("Default.nnm");
    p.DefaultSoundFile = p.SoundFolder + QStringLiteral("Default.wav");
    if (!QFileInfo(p.DefaultSoundFile).isFile())
        p.DefaultSoundFile = p.ProgramFolder + QStringLiteral("Sound/Default.wav");
    return p;
}

TProgramPaths TProgramPaths::InFolder(const QString& folder, const QString& templatePath) {
    TProgramPaths p;
    p.ProgramFolder = WithSlash(folder);
    p.UserFolder = p.ProgramFolder;
    p.LanguageFolder = p.UserFolder + QStringLiteral("lng/");
    p.SoundFolder = p.UserFolder + QStringLiteral("Sound/");
    p.HelpFile = p.ProgramFolder + QStringLiteral("help/index.html");
    p.TemplateBase = templatePath;
    p.DefaultBase = p.UserFolder + QStringLiteral("Default.nnm");
    p.DefaultSoundFile = p.SoundFolder + QStringLiteral("Default.wav");
    return p;
}
