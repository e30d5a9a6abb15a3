#pragma once

#include <QStringList>

namespace NorvoCli {

// export-ics FILE OUT: the notes of FILE that have a date as an iCalendar file of to-dos
// (".ics" added to a name without extension).
int CmdExportIcs(const QStringList& args);

}  // namespace NorvoCli
