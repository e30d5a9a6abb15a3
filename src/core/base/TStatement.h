#pragma once

#include <QByteArray>
#include <QString>

class TDbConnection;
struct sqlite3_stmt;

// A statement prepared once and run many times with bound values, for bulk inserts where
// compiling one SQL text per row would cost more than the row itself. Values are bound, never
// written into the text. Parameters are numbered from 1 as in the SQL text ("?1", "?2").
class TStatement {
  public:
    TStatement(TDbConnection& db, const QString& sql);  // throws TDbError
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    void BindNull(int index);
    void BindInteger(int index, qint64 value);
    void BindFloat(int index, double value);
    void BindText(int index, const QString& value);
    void BindUtf8(int index, const QByteArray& utf8);    // text already in UTF-8
    void BindBytes(int index, const QByteArray& value);  // a null array binds NULL

    // Runs the statement to its end with the values bound so far, then makes it ready for the
    // next run (the values stay bound until replaced). Throws TDbError.
    void Exec();

  private:
    void Check(int rc);

    TDbConnection& db_;
    sqlite3_stmt* stmt_ = nullptr;
};
