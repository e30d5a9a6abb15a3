/*
 * Purges the notes flagged DELETERECORD together with their TBALARM rows, inside one transaction.
 */
#include "TClearBase_DeleteRecord.h"

#include <QList>

#include "SqlLiterals.h"
#include "TQuery.h"
#include "TTransaction.h"

int TClearBase_DeleteRecord::Purge(TQuery& query) {
    // The keys are read first, because once the note rows are gone nothing links the reminder rows
    // to them. An empty list returns 0 without opening a transaction.
    QList<qint64> keys;
    query.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE WHERE DELETERECORD=TRUE;"));
    query.Open();
    for (; !query.Eof(); query.Next())
        keys.append(query.AsInteger(0));
    query.Close();
    if (keys.isEmpty())
        return 0;

    // Notes and their reminder rows go together or not at all.
    TTransaction tx(query.Connection());
    query.SetSQL(QStringLiteral("DELETE FROM TBNOTE WHERE DELETERECORD=TRUE;"));
    query.ExecSQL();
    for (qint64 key : keys) {
        query.SetSQL(QStringLiteral("DELETE FROM TBALARM WHERE (KEYRECORD=") + SqlLiterals::Integer(key) +
                     QStringLiteral(");"));
        query.ExecSQL();
    }
    tx.Commit();
    return int(keys.size());
}
