#pragma once

#include <QString>

class TDbConnection;

// Opening another note-book file for an exchange.
namespace ExchangeFiles {

// Opens path on db with the checks the note book in use gets before it counts as open: the file
// must exist and look like a whole SQLite file, and hold the three tables with their columns.
// forWriting also refuses a file that can only be read. On refusal db is left closed, the file
// untouched, and TExchangeError says which file and why.
void OpenChecked(TDbConnection& db, const QString& path, bool forWriting);

// The two names lead to the same file (the same file on disk, whatever the path).
bool SameFileOnDisk(const QString& a, const QString& b);

}  // namespace ExchangeFiles
