/*
 * Wraps one SQLite handle. Prepare, Step and Execute run SQL after TranslateSql has rewritten
 * legacy syntax. BeginLevel, CommitLevel and RollbackLevel map nested TTransaction scopes onto
 * BEGIN IMMEDIATE plus numbered savepoints. Errors are thrown as TDbError; when AbortsTransaction
 * says so, the whole transaction is rolled back and txAborted_ makes CheckUsable refuse further
 * statements until every scope has unwound. Prepared statements and backups are counted against
 * the NORVO_FAULT_INJECT plan, and AfterStatement may kill the process after a statement finishes.
 */
#include "TDbConnection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <cstdlib>

#include "TDbError.h"

namespace {

// Debugging aid for crash and fault drills: NORVO_FAULT_INJECT="kill:N" kills the process with
// SIGKILL right after the N-th statement; "fail:N" makes the N-th statement fail with an I/O
// error. Read once per process.
struct FaultPlan {
    // at is the 1-based statement number to act on; count is how many statements CountStatement
    // has seen in this process so far.
    enum Kind { None, Kill, Fail } kind = None;
    long long at = 0;
    long long count = 0;
};

FaultPlan& Plan() {
    // Parsed on the first call only. An unset variable, a missing colon, or a non-numeric or
    // non-positive count leaves the plan inactive, and so does an unknown kind. For example,
    // "fail:3" fails the third statement.
    static FaultPlan plan = [] {
        FaultPlan p;
        const char* v = std::getenv("NORVO_FAULT_INJECT");
        if (v == nullptr) return p;
        const QString s = QString::fromLatin1(v);
        const int colon = s.indexOf(QLatin1Char(':'));
        if (colon < 0) return p;
        bool ok = false;
        const long long n = s.mid(colon + 1).toLongLong(&ok);
        if (!ok || n <= 0) return p;
        const QString kind = s.left(colon);
        if (kind == QLatin1String("kill")) p.kind = FaultPlan::Kill;
        if (kind == QLatin1String("fail")) p.kind = FaultPlan::Fail;
        p.at = n;
        return p;
    }();
    return plan;
}

// With a handle, sqlite3_errmsg gives that connection's last message; without one, only SQLite's
// generic text for rc is available.
QString ErrorText(sqlite3* db, int rc) {
    if (db != nullptr) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

}  // namespace

// A short-lived writer reads the schema, which makes SQLite roll a hot journal back. A journal
// still in use by a live writer is not hot and is left alone by SQLite.
void TDbConnection::RollBackHotJournal(const QString& path) {
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    const QFileInfo journal(QString::fromUtf8(file) + QStringLiteral("-journal"));
    // Nothing is done without a non-empty journal, or when the book itself cannot be written,
    // since only a writer rolls back.
    if (!journal.isFile() || journal.size() == 0 || !QFileInfo(path).isWritable()) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        // The result and any error of this schema read are ignored. The handle is closed even when
        // the open failed, because SQLite may hand one back on failure.
        sqlite3_exec(db, "PRAGMA schema_version;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

TDbConnection::TDbConnection() = default;

TDbConnection::~TDbConnection() { Close(); }

void TDbConnection::Open(const QString& path, bool readOnly) {
    // Reopening closes the previous file first, rolling back any transaction still open on it.
    Close();
    // A missing file must not be created behind the caller's back.
    if (!QFileInfo(path).isFile()) throw TDbError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    // Readers clear a hot journal beforehand, because their own read-only handle could not roll it
    // back.
    if (readOnly) RollBackHotJournal(path);
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = ErrorText(db, rc);
        // On failure the handle may still exist; it holds the extended code and must be closed
        // before throwing.
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        throw TDbError(code, msg);
    }
    // Extended codes keep details such as I/O error subtypes, which PrimaryCode masks off again.
    // The 1000 ms timeout waits for another process's lock before SQLITE_BUSY is raised.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);
    // Bulk work on a large book (imports, sync, moves) inserts into indexes of random GUIDs; a page
    // cache of up to 32 MB keeps those pages in memory instead of re-reading them. Not a counted
    // statement: it reads nothing from the file.
    sqlite3_exec(db, "PRAGMA cache_size=-32768;", nullptr, nullptr, nullptr);
    // Members are set only once everything has succeeded, so a failed Open leaves the object
    // closed.
    db_ = db;
    path_ = path;
    txDepth_ = 0;
    txAborted_ = false;
}

void TDbConnection::Close() {
    if (db_ == nullptr) return;
    // sqlite3_get_autocommit guards against a transaction that SQLite has already ended itself.
    if (txDepth_ > 0 && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    txDepth_ = 0;
    txAborted_ = false;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

bool TDbConnection::IsReadOnly() const { return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1; }

QString TDbConnection::TranslateSql(const QString& sql) {
    static const QRegularExpression deleteStar(QStringLiteral("^(\\s*DELETE)\\s*\\*\\s*(FROM\\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Only the whole statement is translated, so the same words inside a quoted value stay.
    static const QRegularExpression identity(QStringLiteral("^\\s*SELECT\\s+@@IDENTITY\\s*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Only a statement that is exactly "SELECT @@IDENTITY" is swapped. The regex replace turns
    // "delete * from NOTES" into "delete from NOTES", keeping the caller's own spelling through
    // the captured groups.
    if (identity.match(sql).hasMatch()) return QStringLiteral("SELECT last_insert_rowid();");
    QString s = sql;
    s.replace(deleteStar, QStringLiteral("\\1 \\2"));
    return s;
}

void TDbConnection::Log(const QString& sql) {
    if (log_) log_(sql);
}

void TDbConnection::CheckUsable() {
    if (db_ == nullptr) throw TDbError(SQLITE_MISUSE, QStringLiteral("no note book is open"));
    // After an abort, every statement fails with SQLITE_ABORT until RollbackLevel has unwound all
    // levels.
    if (txAborted_)
        throw TDbError(SQLITE_ABORT, QStringLiteral("the transaction was rolled back after an earlier error"));
}

void TDbConnection::CountStatement() {
    FaultPlan& plan = Plan();
    if (plan.kind == FaultPlan::None) return;
    // Counting happens before SQLite sees the statement, so "fail:N" stops statement N unrun.
    // "kill:N" fires at the first AfterStatement once N statements have been counted.
    ++plan.count;
    if (plan.kind == FaultPlan::Fail && plan.count == plan.at) {
        // Behaves like a disk that failed on this statement.
        TDbError err(SQLITE_IOERR, QStringLiteral("disk I/O error (injected)"));
        // Inside a transaction the injected failure aborts it, just as a real I/O error would.
        if (txDepth_ > 0) AbortTransaction();
        throw err;
    }
}

void TDbConnection::AfterStatement() {
    const FaultPlan& plan = Plan();
    if (plan.kind == FaultPlan::Kill && plan.count >= plan.at) std::raise(SIGKILL);
}

[[noreturn]] void TDbConnection::Fail(int rc) {
    // The extended code is preferred; when it reads 0, the rc passed in is used instead.
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    TDbError err(code ? code : rc, ErrorText(db_, rc));
    if (txDepth_ > 0 && err.AbortsTransaction()) AbortTransaction();
    throw err;
}

sqlite3_stmt* TDbConnection::Prepare(const QString& sql) {
    CheckUsable();
    Log(sql);
    CountStatement();
    const QByteArray text = TranslateSql(sql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Fail(rc);
    }
    // SQL consisting only of whitespace or comments prepares to a null statement, which is
    // reported as misuse.
    if (stmt == nullptr) throw TDbError(SQLITE_MISUSE, QStringLiteral("empty statement"));
    return stmt;
}

int TDbConnection::Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
    // Code and message are captured before sqlite3_reset, so they describe the failing step.
    const int code = sqlite3_extended_errcode(db_);
    const QString msg = ErrorText(db_, rc);
    sqlite3_reset(stmt);
    TDbError err(code, msg);
    if (txDepth_ > 0 && err.AbortsTransaction()) AbortTransaction();
    throw err;
}

void TDbConnection::Execute(const QString& sql) {
    sqlite3_stmt* stmt = Prepare(sql);
    try {
        // Any rows the statement returns are stepped through and discarded until SQLITE_DONE.
        while (Step(stmt) == SQLITE_ROW) {
        }
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    sqlite3_finalize(stmt);
    // Reached only after success, so a kill drill never fires on a failing Execute.
    AfterStatement();
}

qint64 TDbConnection::LastInsertKey() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int TDbConnection::ChangedRows() const { return db_ ? sqlite3_changes(db_) : 0; }

void TDbConnection::WriteBlob(const QString& table, const QString& column, qint64 key, const QByteArray& bytes) {
    // Identifiers come from our own code, never from input; the value is bound.
    const QString sql = QStringLiteral("UPDATE %1 SET %2=? WHERE KEY=%3;").arg(table, column).arg(key);
    sqlite3_stmt* stmt = Prepare(sql);
    // A null QByteArray stores SQL NULL, while an empty non-null one stores a zero-length blob.
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
    if (bytes.isNull())
        sqlite3_bind_null(stmt, 1);
    else
        sqlite3_bind_blob64(stmt, 1, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    try {
        // A key with no row updates nothing and raises no error; ChangedRows tells the caller.
        Step(stmt);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    sqlite3_finalize(stmt);
    AfterStatement();
}

QByteArray TDbConnection::ReadBlob(const QString& table, const QString& column, qint64 key) {
    const QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE KEY=%3;").arg(table, column).arg(key);
    sqlite3_stmt* stmt = Prepare(sql);
    QByteArray out;
    try {
        if (Step(stmt) == SQLITE_ROW) {
            const void* p = sqlite3_column_blob(stmt, 0);
            const int n = sqlite3_column_bytes(stmt, 0);
            // A missing row, a NULL value and a zero-length blob all give an empty QByteArray.
            if (p != nullptr && n > 0) out = QByteArray(static_cast<const char*>(p), n);
        }
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    sqlite3_finalize(stmt);
    return out;
}

void TDbConnection::BackupTo(const QString& targetPath) {
    CheckUsable();
    Log(QStringLiteral("-- backup to ") + targetPath);
    // The backup counts as one statement for fault drills. The target file is created when
    // missing.
    CountStatement();
    sqlite3* dst = nullptr;
    const QByteArray file = targetPath.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = ErrorText(dst, rc);
        sqlite3_close(dst);
        throw TDbError(rc, msg);
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", db_, "main");
    if (b == nullptr) {
        const int code = sqlite3_extended_errcode(dst);
        const QString msg = ErrorText(dst, code);
        sqlite3_close(dst);
        throw TDbError(code, msg);
    }
    // Passing -1 copies all pages in a single step. The backup is finished before rc is checked,
    // so it is always released.
    rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // The reason is in rc, not in a connection message, so SQLite's generic text for it is
        // used.
        const QString msg = QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(dst);
        throw TDbError(rc, msg);
    }
    rc = sqlite3_close(dst);
    // A close error is still thrown, and AfterStatement is then skipped.
    if (rc != SQLITE_OK) throw TDbError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    AfterStatement();
}

void TDbConnection::VacuumInto(const QString& targetPath) {
    QString quoted = targetPath;
    // The path goes into SQL as a quoted literal, so apostrophes are doubled: it's.nnm becomes
    // 'it''s.nnm'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    Execute(QStringLiteral("VACUUM INTO '") + quoted + QStringLiteral("';"));
}

QString TDbConnection::QuickCheck() {
    sqlite3_stmt* stmt = Prepare(QStringLiteral("PRAGMA quick_check;"));
    QString result;
    try {
        // Only the first row is read: "ok" or the first problem. With no row, the result stays
        // empty.
        if (Step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    sqlite3_finalize(stmt);
    return result;
}

void TDbConnection::BeginLevel() {
    CheckUsable();
    // The outermost level takes the write lock at once with BEGIN IMMEDIATE. Nested levels become
    // savepoints named by the depth before they open: depth 1 opens sp1, depth 2 opens sp2.
    const QString sql = txDepth_ == 0 ? QStringLiteral("BEGIN IMMEDIATE;")
                                      : QStringLiteral("SAVEPOINT sp%1;").arg(txDepth_);
    Log(sql);
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) Fail(rc);
    ++txDepth_;
}

void TDbConnection::CommitLevel() {
    // Committing with no open level does nothing.
    if (txDepth_ <= 0) return;
    if (txAborted_) throw TDbError(SQLITE_ABORT, QStringLiteral("the transaction was rolled back after an earlier error"));
    // At depth 3 this releases sp2, the savepoint opened at depth 2; only depth 1 really commits.
    const QString sql = txDepth_ == 1 ? QStringLiteral("COMMIT;") : QStringLiteral("RELEASE sp%1;").arg(txDepth_ - 1);
    Log(sql);
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) Fail(rc);
    --txDepth_;
    // A kill drill can fire only after the outermost commit, never inside an open transaction.
    if (txDepth_ == 0) AfterStatement();
}

void TDbConnection::RollbackLevel() {
    if (txDepth_ <= 0 || db_ == nullptr) return;
    // The transaction already ended in SQLite. The flag clears with the outermost scope, which
    // makes the connection usable again.
    if (txAborted_) {
        // Already rolled back as a whole; just unwind the scopes.
        if (--txDepth_ == 0) txAborted_ = false;
        return;
    }
    // An inner level rolls back to its savepoint and then releases it, so the outer transaction
    // continues. Errors from this rollback are ignored.
    const QString sql = txDepth_ == 1
                            ? QStringLiteral("ROLLBACK;")
                            : QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1;").arg(txDepth_ - 1);
    Log(sql);
    sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    --txDepth_;
}

void TDbConnection::AbortTransaction() {
    // After a full disk, an I/O error or a busy lock SQLite may have rolled back already;
    // make sure nothing of the group stays and that nothing more is written in it.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log(QStringLiteral("ROLLBACK; -- after error"));
    // From here on, every statement and commit throws SQLITE_ABORT until RollbackLevel has unwound
    // all levels.
    txAborted_ = true;
}
