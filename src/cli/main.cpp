// norvo-cli: the note-book core from the command line.
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

#include "CliCommands.h"
#include "CliSupport.h"
#include "DocumentCommands.h"
#include "TOptions.h"

int main(int argc, char** argv) {
    // Laying out pages needs fonts and so a QGuiApplication, but no display: those subcommands
    // get one on the offscreen platform unless another one is asked for.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && NorvoCli::NeedsGuiApplication(QString::fromLocal8Bit(argv[1]))) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The same user folders as the desktop program.
    QCoreApplication::setOrganizationName(QLatin1String(TOptions::kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(TOptions::kApplication));
    const int code = NorvoCli::Run(QCoreApplication::arguments().mid(1));
    NorvoCli::Out().flush();
    NorvoCli::Err().flush();
    return code;
}
