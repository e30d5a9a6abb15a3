/*
 * Holds one transaction at a time and counts finished notes as pending until a commit moves them
 * into committed_.
 */
#include "TBulkTransaction.h"

#include "TDbConnection.h"

TBulkTransaction::TBulkTransaction(TDbConnection& db, int commitIntervalMs)
    : db_(db), intervalMs_(commitIntervalMs) {
    tx_.emplace(db_);
    since_.start();
}

TBulkTransaction::~TBulkTransaction() = default;

void TBulkTransaction::Done(int notes) {
    pending_ += notes;
    if (since_.elapsed() < intervalMs_)
        return;
    tx_->Commit();
    committed_ += pending_;
    pending_ = 0;
    // The reset comes before emplace, so the finished transaction is gone before the next one is
    // opened.
    tx_.reset();
    tx_.emplace(db_);
    since_.restart();
}

void TBulkTransaction::Commit() {
    if (!tx_)
        return;
    tx_->Commit();
    committed_ += pending_;
    pending_ = 0;
    tx_.reset();
}

void TBulkTransaction::KeepDone() noexcept {
    if (!tx_)
        return;
    tx_->CommitDone();
    if (!db_.InTransaction())
        committed_ += pending_;
    pending_ = 0;
    tx_.reset();
}
