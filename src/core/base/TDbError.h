#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the storage layer: SQLite's result code and its message.
class TDbError : public std::runtime_error {
public:
    TDbError(int code, const QString& message);

    int Code() const { return code_; }           // SQLite's (extended) result code
    int PrimaryCode() const { return code_ & 0xff; }
    QString Message() const { return message_; }

    // Errors after which SQLite may have rolled the transaction back already; the layer
    // then rolls back itself and refuses further statements of that transaction.
    bool AbortsTransaction() const;

private:
    int code_;
    QString message_;
};

// A file that is not a note book (not SQLite, empty, damaged, or without our tables).
class TNotANoteBook : public TDbError {
public:
    using TDbError::TDbError;
};
