#pragma once

class TDbConnection;

// A scoped transaction: rolled back on scope exit unless committed. Nests through savepoints.
class TTransaction {
public:
    explicit TTransaction(TDbConnection& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    // Commits; throws TDbError when that fails or when an earlier error aborted the transaction.
    void Commit();
    // For error paths that keep the work done so far: commits unless the transaction was
    // aborted; never throws (a failed commit leaves the rollback to the destructor). Answers
    // whether the work is committed.
    bool CommitDone() noexcept;

private:
    TDbConnection& db_;
    bool done_ = false;
};
