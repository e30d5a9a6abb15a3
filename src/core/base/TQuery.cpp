/*
 * Wraps at most one prepared SQLite statement at a time. SetSQL stores the text, Open prepares it,
 * steps onto its first row and caches the column names, and Next steps on until Eof. The As*
 * readers convert the current row's values and throw TDbError when there is no row or the index is
 * out of range. SetSQL, Open, ExecSQL and the destructor all go through Close, which finalizes any
 * held statement.
 */
#include "TQuery.h"

#include <sqlite3.h>

#include <cmath>

#include "TDbConnection.h"
#include "TDbError.h"

TQuery::TQuery(TDbConnection& db) : db_(db) {}

TQuery::~TQuery() { Close(); }

void TQuery::SetSQL(const QString& sql) {
    Close();
    sql_ = sql;
}

void TQuery::Close() {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    eof_ = true;
    names_.clear();
}

// If stepping throws, the new statement is finalized here, since stmt_ does not own it yet and
// Close would not free it. Column names are read after the first step and kept for FieldIndex, so
// lookups by name work even on an empty result.
void TQuery::Open() {
    Close();
    sqlite3_stmt* stmt = db_.Prepare(sql_);
    int rc = 0;
    try {
        rc = db_.Step(stmt);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    stmt_ = stmt;
    eof_ = rc != SQLITE_ROW;
    const int n = sqlite3_column_count(stmt_);
    names_.reserve(n);
    for (int i = 0; i < n; ++i) names_.append(QString::fromUtf8(sqlite3_column_name(stmt_, i)));
    db_.AfterStatement();
}

void TQuery::ExecSQL() {
    Close();
    db_.Execute(sql_);
}

void TQuery::Next() {
    if (stmt_ == nullptr || eof_) return;
    eof_ = db_.Step(stmt_) != SQLITE_ROW;
}

int TQuery::FieldCount() const { return int(names_.size()); }

QString TQuery::FieldName(int index) const { return names_.value(index); }

int TQuery::FieldIndex(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TQuery::RequireField(const QString& name) const {
    const int i = FieldIndex(name);
    if (i < 0) throw TDbError(SQLITE_ERROR, QStringLiteral("no such column: ") + name);
    return i;
}

void TQuery::CheckRow(int index) const {
    if (stmt_ == nullptr || eof_) throw TDbError(SQLITE_MISUSE, QStringLiteral("no current row"));
    if (index < 0 || index >= names_.size())
        throw TDbError(SQLITE_RANGE, QStringLiteral("column index out of range"));
}

bool TQuery::IsNull(int index) const {
    CheckRow(index);
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

// Doubles are truncated toward zero (2.7 gives 2, -2.7 gives -2). NaN and infinities give 0, and
// magnitudes of 9.2e18 or more are clamped to the 64-bit limits, because converting a double
// outside that range to an integer is undefined.
qint64 TQuery::AsInteger(int index) const {
    CheckRow(index);
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt_, index);
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(stmt_, index);
            if (!std::isfinite(d)) return 0;
            if (d >= 9.2e18 || d <= -9.2e18) return d > 0 ? INT64_MAX : INT64_MIN;
            return qint64(std::trunc(d));
        }
        case SQLITE_NULL:
            return 0;
        default:
            return sqlite3_column_int64(stmt_, index);  // text and blobs: SQLite's own reading
    }
}

// Text is true when it reads TRUE in any case after trimming; otherwise SQLite's integer reading
// of it decides, so "1" is true and "no" reads as 0 and is false.
bool TQuery::AsBoolean(int index) const {
    CheckRow(index);
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, index) != 0.0;
        case SQLITE_TEXT: {
            const QString t = AsString(index).trimmed();
            if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return true;
            return sqlite3_column_int64(stmt_, index) != 0;
        }
        default:
            return sqlite3_column_int64(stmt_, index) != 0;
    }
}

double TQuery::AsFloat(int index) const {
    CheckRow(index);
    if (sqlite3_column_type(stmt_, index) == SQLITE_NULL) return 0.0;
    const double d = sqlite3_column_double(stmt_, index);
    return std::isfinite(d) ? d : 0.0;
}

// The byte count is fetched after the text, so it is the UTF-8 length. NULL gives a null pointer
// and so an empty string.
QString TQuery::AsString(int index) const {
    CheckRow(index);
    const unsigned char* p = sqlite3_column_text(stmt_, index);
    if (p == nullptr) return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, index));
}

QByteArray TQuery::AsBytes(int index) const {
    CheckRow(index);
    const void* p = sqlite3_column_blob(stmt_, index);
    const int n = sqlite3_column_bytes(stmt_, index);
    if (p == nullptr || n <= 0) return QByteArray();
    return QByteArray(static_cast<const char*>(p), n);
}
