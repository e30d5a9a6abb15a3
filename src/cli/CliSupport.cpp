/*
 * Shared helpers of the subcommands: the two text streams they write to, the check that a path is
 * a note book, opening a book after that check, and single-number queries. OpenNoteBook runs
 * NoteBookProblem first, so any command that opens a book this way refuses a file that fails the
 * header or schema check before anything is written to it.
 */
#include "CliSupport.h"

#include <QFileInfo>
#include <cstdio>

#include "TDbConnection.h"
#include "TDbError.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"

namespace NorvoCli {

QTextStream& Out() {
    // One buffered stream per process, created on first use. Callers flush it where output order
    // matters.
    static QTextStream out(stdout);
    return out;
}

QTextStream& Err() {
    static QTextStream err(stderr);
    return err;
}

QString NoteBookProblem(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("no such file");
    if (!fi.isFile())
        return QStringLiteral("not a file");
    // The header is looked at first: SQLite would take an empty or foreign file for a database.
    const QString header = TNoteBookSchema::CheckFileHeader(path);
    if (!header.isEmpty())
        return header;
    try {
        TDbConnection db;
        db.Open(path, true);
        TNoteBookSchema::Check(db);
    } catch (const TDbError& e) {
        // A database error while opening or checking becomes the returned reason text instead of
        // an exception.
        return e.Message();
    }
    return QString();
}

void OpenNoteBook(TDbConnection& db, const QString& path, bool readOnly) {
    const QString problem = NoteBookProblem(path);
    if (!problem.isEmpty())
        throw CommandError(QStringLiteral("%1: cannot be used as a note book (%2)").arg(path, problem));
    try {
        db.Open(path, readOnly);
        // A writable open that comes back read-only is refused here, before any command tries to
        // change the file.
        if (!readOnly && db.IsReadOnly())
            throw CommandError(path + QStringLiteral(": the file is read-only"));
    } catch (const TDbError& e) {
        throw CommandError(QStringLiteral("%1: %2").arg(path, e.Message()));
    }
}

qint64 CountRows(TDbConnection& db, const QString& sql) {
    TQuery q(db);
    q.SetSQL(sql);
    q.Open();
    return q.AsInteger(0);
}

}  // namespace NorvoCli
