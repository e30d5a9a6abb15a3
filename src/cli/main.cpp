// norvo-cli: the note-book core from the command line.
#include <QCoreApplication>

#include "CliCommands.h"
#include "CliSupport.h"
#include "TOptions.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The same user folders as the desktop program.
    QCoreApplication::setOrganizationName(QLatin1String(TOptions::kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(TOptions::kApplication));
    const int code = NorvoCli::Run(app.arguments().mid(1));
    NorvoCli::Out().flush();
    NorvoCli::Err().flush();
    return code;
}
