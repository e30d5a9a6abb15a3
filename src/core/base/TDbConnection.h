#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// One connection to a note book file. This layer (with TQuery and TTransaction) is the only
// code that talks to SQLite. Statements are given as SQL text; syntax of the old provider that
// SQLite lacks ("DELETE * FROM", "SELECT @@IDENTITY;") is translated here.
class TDbConnection {
public:
    TDbConnection();
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // Opens an existing file; never creates one. Throws TDbError.
    void Open(const QString& path, bool readOnly = false);
    // A process that died inside a transaction leaves a hot journal that only a writer may roll
    // back; a read-only connection would refuse the whole file and the page count in its header
    // may not match its size yet. Rolls it back when there is one (Open does so for readers).
    static void RollBackHotJournal(const QString& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    QString Path() const { return path_; }
    bool IsReadOnly() const;

    // Runs one statement that returns no rows. Throws TDbError.
    void Execute(const QString& sql);
    qint64 LastInsertKey() const;
    int ChangedRows() const;

    // Whole-value access to a BLOB column of the row with the given KEY.
    void WriteBlob(const QString& table, const QString& column, qint64 key, const QByteArray& bytes);
    QByteArray ReadBlob(const QString& table, const QString& column, qint64 key);

    // Copies the whole database into a new file with SQLite's online backup.
    void BackupTo(const QString& targetPath);
    // Compacts into a new file ("VACUUM INTO").
    void VacuumInto(const QString& targetPath);
    // "ok" when PRAGMA quick_check finds nothing wrong, otherwise its first complaint.
    QString QuickCheck();

    bool InTransaction() const { return txDepth_ > 0; }

    // Every statement text run on this connection goes to the hook (tests read it).
    using LogHook = std::function<void(const QString&)>;
    void SetStatementLog(LogHook hook) { log_ = std::move(hook); }

    static QString TranslateSql(const QString& sql);

    // Used by TQuery and TTransaction.
    sqlite3_stmt* Prepare(const QString& sql);
    int Step(sqlite3_stmt* stmt);
    [[noreturn]] void Fail(int rc);
    void Log(const QString& sql);
    sqlite3* Handle() const { return db_; }

private:
    friend class TTransaction;
    void BeginLevel();
    void CommitLevel();
    void RollbackLevel();
    void AbortTransaction();
    void CountStatement();
public:
    void AfterStatement();  // crash drills: may end the process here
private:
    void CheckUsable();

    sqlite3* db_ = nullptr;
    QString path_;
    LogHook log_;
    int txDepth_ = 0;
    bool txAborted_ = false;
};
