#pragma once

#include <QElapsedTimer>
#include <optional>

#include "TTransaction.h"

class TDbConnection;

// The transactions of one bulk exchange. Work is reported in finished notes (never part of one);
// it is committed every couple of seconds and at the end, so a crash or a full disk loses at most
// the last stretch while a long import does not wait for a disk sync per block. The connection must
// not be inside another transaction.
class TBulkTransaction {
  public:
    static constexpr int kCommitIntervalMs = 2000;

    explicit TBulkTransaction(TDbConnection& db, int commitIntervalMs = kCommitIntervalMs);
    ~TBulkTransaction();  // rolls back what was not committed
    TBulkTransaction(const TBulkTransaction&) = delete;
    TBulkTransaction& operator=(const TBulkTransaction&) = delete;

    // Notes finished since the last call; commits when the interval has passed.
    void Done(int notes);
    // Commits the rest. Throws TDbError.
    void Commit();
    // After an error: keeps the notes finished before it, unless the error took the transaction
    // with it (a full disk, an I/O error). Never throws.
    void KeepDone() noexcept;

    int Committed() const { return committed_; }

  private:
    TDbConnection& db_;
    std::optional<TTransaction> tx_;
    int intervalMs_;
    QElapsedTimer since_;
    int pending_ = 0;
    int committed_ = 0;
};
