/*
 * done_ marks a committed level, so a second Commit or CommitDone does nothing and the destructor
 * rolls back only a level that was never committed.
 */
#include "TTransaction.h"

#include "TDbConnection.h"

TTransaction::TTransaction(TDbConnection& db) : db_(db) { db_.BeginLevel(); }

TTransaction::~TTransaction() {
    if (!done_) db_.RollbackLevel();
}

void TTransaction::Commit() {
    if (done_) return;
    db_.CommitLevel();
    done_ = true;
}

bool TTransaction::CommitDone() noexcept {
    if (done_) return true;
    try {
        db_.CommitLevel();
        done_ = true;
    } catch (...) {
    }
    return done_;
}
