#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <stdexcept>

class TDbConnection;

namespace NorvoCli {

// Wrong use of the command line: exit code 2, with the usage.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Anything else that went wrong: exit code 1, one line on stderr.
class CommandError : public std::runtime_error {
  public:
    explicit CommandError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QTextStream& Out();
QTextStream& Err();

// Opens path as a note book: the file must exist, look whole and hold the three tables.
// Throws CommandError naming the file otherwise; never modifies a file that is not a note book.
void OpenNoteBook(TDbConnection& db, const QString& path, bool readOnly);

// Why path is not a note book, or an empty string when it is one (opens and closes it).
QString NoteBookProblem(const QString& path);

qint64 CountRows(TDbConnection& db, const QString& sql);

}  // namespace NorvoCli
