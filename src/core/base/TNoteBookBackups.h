#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TDbConnection;

// Copies of a note book kept before the operations that write much of it at once (compaction,
// imports, synchronisation), so a bad import or sync can be undone. The copies of one note book
// live in a folder of their own under the user's data folder, named with the date and time they
// were made; only the newest kKeep stay. A copy is made with SQLite's online backup into a
// temporary file that is renamed when complete, so a crash never leaves half a copy under a
// copy's name.
namespace TNoteBookBackups {

constexpr int kKeep = 3;

// The setting that switches the copies off ("KeepBackups" in the main options, on by default).
bool Enabled();
void SetEnabled(bool enabled);

struct RBackup {
    QString Path;
    QDateTime Made;  // local time, from the name
    qint64 Size = 0;
};

// The folder that holds the copies of the note book at path (not created here).
QString FolderFor(const QString& noteBookPath);

// The copies of the note book at path, newest first.
QList<RBackup> List(const QString& noteBookPath);

// Makes a copy of the note book at path before it is written, when copies are switched on;
// the oldest copies beyond kKeep are removed afterwards. The file is opened read-only for the
// copy. Returns the new copy's path (empty when switched off). Throws TDbError or
// std::runtime_error when no copy could be made: the caller then must not go on writing.
QString Keep(const QString& noteBookPath);
// The same from a connection already open on the note book (nothing of an open transaction is
// in the copy).
QString Keep(TDbConnection& open);

// True when the file still opens as a note book (its header and tables are whole): worth keeping
// before it is replaced.
bool OpensAsNoteBook(const QString& path);

// Replaces the note book at path with its copy number n (1 = newest, as List orders them). The
// replacement is atomic: on failure the note book is untouched. Throws std::runtime_error.
// When copies are switched on, a note book that still opens is kept as the newest copy first, so
// the restore can be undone; returns that copy's path (empty when none was made: switched off,
// or the note book does not open any more, which is what a restore is most often for).
QString Restore(const QString& noteBookPath, int n);

}  // namespace TNoteBookBackups
