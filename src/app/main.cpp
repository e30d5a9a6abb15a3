#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

#include "TInstanceChecker.h"
#include "TNorvoApplication.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TStartCommandLine.h"
#include "TTerminationSignals.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

// Only one copy runs per user. The checker lives until the process ends: its lock is the
// registration. Held here rather than on main's stack so it stays reachable to the end.
TInstanceChecker* gInstanceChecker = nullptr;

QStringList RawArguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    // Version and help need neither a display nor the running copy.
    const TStartCommandLine command = TStartCommandLine::Parse(RawArguments(argc, argv), QDir::currentPath());
    switch (command.action) {
        case TStartCommandLine::ShowVersion:
            std::fputs(TStartCommandLine::VersionText().toLocal8Bit().constData(), stdout);
            return 0;
        case TStartCommandLine::ShowHelp:
            std::fputs(TStartCommandLine::HelpText().toLocal8Bit().constData(), stdout);
            return 0;
        case TStartCommandLine::WrongUsage:
            std::fprintf(stderr, "norvo-note: %s\n\n%s", command.Error.toLocal8Bit().constData(),
                         TStartCommandLine::HelpText().toLocal8Bit().constData());
            return 2;
        case TStartCommandLine::Run:
            break;
    }

    // Whatever goes wrong here, this copy starts as if it were the first.
    gInstanceChecker = new TInstanceChecker(TfmNorvoABook::InstanceName());
    TInstanceChecker* checker = gInstanceChecker;
    bool firstCopy = true;
    try {
        firstCopy = checker->RegisterInstance();
    } catch (...) {
        firstCopy = true;
    }
    if (!firstCopy) {
        // Hand over to the running copy (with the note book to open, if one was named) and end
        // before any window or setting is touched.
        bool handedOver = true;
        {
            QCoreApplication core(argc, argv);
            try {
                checker->PostData(TStartCommandLine::HandOverData(TfmNorvoABook::HandOverText(), command.File));
            } catch (...) {
                handedOver = false;
            }
        }
        if (handedOver)
            return 0;
    }

    // An exception escaping an event handler is shown by the error dialog, not fatal.
    TNorvoApplication app(argc, argv);
    // The user data folder follows these names; the settings name them itself (TOptions).
    QCoreApplication::setOrganizationName(QLatin1String(TOptions::kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(TOptions::kApplication));
    QCoreApplication::setApplicationVersion(QStringLiteral(NORVO_VERSION_FULL));
    QGuiApplication::setDesktopFileName(QStringLiteral("norvo-note"));
    // Closing the main window ends the program, not the last window to close.
    QApplication::setQuitOnLastWindowClosed(false);

    try {
        checker->Listen();
    } catch (...) {
    }

    TfmNorvoABook form(TProgramPaths::Compute(QCoreApplication::applicationDirPath()));
    QObject::connect(checker, &TInstanceChecker::DataReceived, &form, [&form](const QString& text) {
        QString file;
        if (!TStartCommandLine::ParseHandOver(text, TfmNorvoABook::HandOverText(), &file))
            return;
        form.HandOverReceived(TfmNorvoABook::HandOverText());
        form.OpenHandedOverFile(file);
    });
    bool closed = false;
    QObject::connect(form.MainWindow(), &TfmMainNorvoABook::MainWindowClosed, &app, [&closed] {
        closed = true;
        QCoreApplication::exit(0);
    });
    // The last other window went while the main window was hidden: nothing is left to show.
    QObject::connect(&form, &TfmNorvoABook::ProgramEndRequested, &app, [&closed] {
        closed = true;
        QCoreApplication::exit(0);
    });
    TTerminationSignals termination([&form] { form.EndProgram(); });

    // A note book named on the command line goes the way of the remembered one, so a missing
    // or foreign file is reported as usual.
    if (!command.File.isEmpty())
        form.CurrentBaseName = command.File;
    form.CreateDataModule();
    // The window may have been closed while a start-up message was shown.
    if (closed)
        return 0;
    qCInfo(lcInstance) << "start-up complete";
    return app.exec();
}
