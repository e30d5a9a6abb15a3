#include <QApplication>
#include <QCoreApplication>

#include "TInstanceChecker.h"
#include "TNorvoApplication.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TTerminationSignals.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

int main(int argc, char** argv) {
    // Only one copy runs per user. The checker lives until the process ends: its lock is the
    // registration. Whatever goes wrong here, this copy starts as if it were the first.
    auto* checker = new TInstanceChecker(TfmNorvoABook::InstanceName());
    bool firstCopy = true;
    try {
        firstCopy = checker->RegisterInstance();
    } catch (...) {
        firstCopy = true;
    }
    if (!firstCopy) {
        // Hand over to the running copy and end before any window or setting is touched.
        bool handedOver = true;
        {
            QCoreApplication core(argc, argv);
            try {
                checker->PostData(TfmNorvoABook::HandOverText());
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
    QGuiApplication::setDesktopFileName(QStringLiteral("norvo-note"));
    // Closing the main window ends the program, not the last window to close.
    QApplication::setQuitOnLastWindowClosed(false);

    try {
        checker->Listen();
    } catch (...) {
    }

    TfmNorvoABook form(TProgramPaths::Compute(QCoreApplication::applicationDirPath()));
    QObject::connect(checker, &TInstanceChecker::DataReceived, &form, &TfmNorvoABook::HandOverReceived);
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
    TTerminationSignals termination([&form] { form.MainWindow()->close(); });

    form.CreateDataModule();
    // The window may have been closed while a start-up message was shown.
    if (closed)
        return 0;
    qCInfo(lcInstance) << "start-up complete";
    return app.exec();
}
