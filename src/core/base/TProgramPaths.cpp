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
    if (!QFileInfo(p.ProgramFolder + QStringLiteral("Data.~nnm")).isFile())
        p.ProgramFolder = WithSlash(QStringLiteral(NORVO_DATA_INSTALL_DIR));

    p.UserFolder = p.ProgramFolder;
    if (!CanWriteIn(p.ProgramFolder)) {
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
