#pragma once

#include <QStringList>

namespace NorvoCli {

// paste FILE --to KEY [--cut] KEY...: the main window's paste of copied (or cut) notes into a
// folder.
int CmdPaste(const QStringList& args);

}  // namespace NorvoCli
