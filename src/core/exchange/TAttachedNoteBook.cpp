#include "TAttachedNoteBook.h"

#include <QFileInfo>

#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TDbError.h"

TAttachedNoteBook::TAttachedNoteBook(TDbConnection& db, const QString& path, const QString& schema)
    : db_(db), schema_(schema) {
    // An absolute path is never taken for a URI.
    db_.Execute(QStringLiteral("ATTACH DATABASE ") + SqlLiterals::Text(QFileInfo(path).absoluteFilePath()) +
                QStringLiteral(" AS ") + schema_ + QStringLiteral(";"));
    // The cache size is per schema: an attached book written in bulk (the other side of a
    // synchronisation) would otherwise spill to disk within its default 2 MB and read it back.
    db_.Execute(QStringLiteral("PRAGMA ") + schema_ + QStringLiteral(".cache_size=-32768;"));
}

TAttachedNoteBook::~TAttachedNoteBook() {
    try {
        if (db_.IsOpen())
            db_.Execute(QStringLiteral("DETACH DATABASE ") + schema_ + QStringLiteral(";"));
    } catch (const TDbError&) {
        // Closing the connection detaches it anyway.
    }
}
