/*
 * Holds SQLite's result code and message, and treats full disk, I/O, busy, out-of-memory,
 * corruption and interrupt errors as ending the transaction, judged by the primary code.
 */
#include "TDbError.h"

#include <sqlite3.h>

TDbError::TDbError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code), message_(message) {}

bool TDbError::AbortsTransaction() const {
    switch (PrimaryCode()) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_BUSY:
        case SQLITE_NOMEM:
        case SQLITE_CORRUPT:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}
