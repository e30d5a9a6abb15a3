#pragma once

#include <QStringList>

namespace NorvoCli {

// tick FILE [--at "YYYY-MM-DD HH:MM[:SS]"] [--started "YYYY-MM-DD HH:MM[:SS]"] [--no-actions]:
// one reminder tick at that moment (every write it implies included); prints the due entries,
// one per line: note key, title, pop-up flag, sound file, tab-separated.
int CmdTick(const QStringList& args);
// reminder FILE KEY: the reminder of note KEY as COLUMN=value lines.
int CmdReminder(const QStringList& args);
// set-reminder FILE KEY COLUMN=value...: sets columns of the reminder of note KEY (created when
// missing) and keeps the note's mirror columns in step.
int CmdSetReminder(const QStringList& args);
// summary FILE KEY [--lng FILE] [--raw]: the reminder of note KEY described in words.
int CmdSummary(const QStringList& args);

}  // namespace NorvoCli
