#pragma once

#include <QString>
#include <QStringList>

namespace NorvoCli {

// schedule FILE --day YYYY-MM-DD [--hide-completed] [--format text|html] [--today YYYY-MM-DD]
// [--lng FILE]: the notes-for-today document of that day and the four after it on stdout.
int CmdSchedule(const QStringList& args);
// print FILE KEY... --out OUT.(pdf|html|htm|txt|rtf) [--lng FILE]: the print document of the
// notes written to OUT in the format of its extension.
int CmdPrint(const QStringList& args);

// True for the subcommands that lay out pages and so need a QGuiApplication (fonts); main()
// creates one for them, on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
bool NeedsGuiApplication(const QString& command);

}  // namespace NorvoCli
