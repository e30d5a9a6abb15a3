/*
 * Wraps one SQLite statement that the connection prepares, then binds values to it and runs it.
 * Every bind hands its result code to Check, which passes any failure to the connection's Fail.
 * Exec steps until no rows remain and resets the statement for the next run. The destructor
 * finalizes it.
 */
#include "TStatement.h"

#include <sqlite3.h>

#include "TDbConnection.h"
#include "TDbError.h"

TStatement::TStatement(TDbConnection& db, const QString& sql) : db_(db) {
    stmt_ = db_.Prepare(sql);
}

TStatement::~TStatement() {
    sqlite3_finalize(stmt_);
}

void TStatement::Check(int rc) {
    if (rc != SQLITE_OK)
        db_.Fail(rc);
}

void TStatement::BindNull(int index) {
    Check(sqlite3_bind_null(stmt_, index));
}

void TStatement::BindInteger(int index, qint64 value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
}

void TStatement::BindFloat(int index, double value) {
    Check(sqlite3_bind_double(stmt_, index, value));
}

void TStatement::BindText(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, because utf8 is destroyed when this method
    // returns.
    Check(sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void TStatement::BindUtf8(int index, const QByteArray& utf8) {
    Check(sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void TStatement::BindBytes(int index, const QByteArray& value) {
    // Only a default-constructed array is null, so an empty but non-null array still binds a
    // zero-length blob.
    if (value.isNull()) {
        BindNull(index);
        return;
    }
    Check(
        sqlite3_bind_blob64(stmt_, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT));
}

void TStatement::Exec() {
    // Step resets the statement itself when it fails.
    while (db_.Step(stmt_) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_);
    db_.AfterStatement();
}
