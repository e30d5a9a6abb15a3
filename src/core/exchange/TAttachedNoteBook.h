#pragma once

#include <QString>

class TDbConnection;

// Another note-book file attached to a connection under a schema name for the length of one
// exchange, so that notes are compared and copied between the two files by single statements
// instead of note by note. Detached again when it goes out of scope. The file must have passed
// ExchangeFiles::OpenChecked; no transaction may be open on the connection.
class TAttachedNoteBook {
  public:
    TAttachedNoteBook(TDbConnection& db, const QString& path, const QString& schema);  // throws TDbError
    ~TAttachedNoteBook();
    TAttachedNoteBook(const TAttachedNoteBook&) = delete;
    TAttachedNoteBook& operator=(const TAttachedNoteBook&) = delete;

    const QString& Schema() const { return schema_; }

  private:
    TDbConnection& db_;
    QString schema_;
};
