#include "TProgramRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// An executable file given by path, or a bare program name found on the PATH.
QString ProgramPath(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    if (!fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char(':')))
        return QStandardPaths::findExecutable(fileName);
    return QString();
}

// A web address, a mail address or another scheme's: for the desktop to open.
bool IsAddress(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

}  // namespace

TProgramRunner::TLaunch TProgramRunner::LaunchFor(const QString& fileName, const QString& arguments,
                                                  const QString& startIn) {
    TLaunch launch;
    const QString file = fileName.trimmed();
    if (file.isEmpty())
        return launch;
    const QString folder = startIn.trimmed();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        launch.workingFolder = folder;
    const QString program = ProgramPath(file);
    const QStringList args = QProcess::splitCommand(arguments);
    if (!program.isEmpty() || !args.isEmpty()) {
        // Arguments only make sense for a program; a missing one simply fails to start.
        launch.program = program.isEmpty() ? file : program;
        launch.arguments = args;
    } else if (IsAddress(file) || QFileInfo::exists(QDir(launch.workingFolder).absoluteFilePath(file))) {
        launch.program = QStringLiteral("xdg-open");
        launch.arguments = QStringList{file};
    }
    // A document that is not there: nothing is started, as for a program that is not there,
    // rather than the desktop's own error window at every reminder.
    return launch;
}

void TProgramRunner::RunProgram(const QString& fileName, const QString& arguments, const QString& startIn,
                                int runMode) {
    // The window state of the started program is the desktop's to choose on this platform.
    Q_UNUSED(runMode);
    const TLaunch launch = LaunchFor(fileName, arguments, startIn);
    if (launch.program.isEmpty())
        return;
    QProcess::startDetached(launch.program, launch.arguments, launch.workingFolder);
}
