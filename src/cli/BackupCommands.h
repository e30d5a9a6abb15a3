#pragma once

#include <QStringList>

namespace NorvoCli {

// restore FILE [N]: without N lists the copies kept of FILE, newest first and numbered from 1;
// with N replaces FILE by copy N.
int CmdRestore(const QStringList& args);

}  // namespace NorvoCli
