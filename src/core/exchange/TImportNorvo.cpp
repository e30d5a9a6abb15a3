#include "TImportNorvo.h"

#include <QVector>
#include <memory>

#include "ExchangeFiles.h"
#include "ExchangeSql.h"
#include "IExchangeProgress.h"
#include "SqlLiterals.h"
#include "TAttachedNoteBook.h"
#include "TBulkTransaction.h"
#include "TDbConnection.h"
#include "TNoteBookBackups.h"
#include "TQuery.h"

TImportNorvo::TImportNorvo(TDbConnection& target, TDbConnection& source, IImportProgress* progress)
    : target_(target), source_(source), progress_(progress) {}

void TImportNorvo::ImportNoteBook(const QString& fileName, qint64 folderKey) {
    folderKey_ = folderKey;
    ExchangeFiles::OpenChecked(source_, fileName, false);

    // The keys are listed first, so importing a book into itself copies each note once. Only the
    // keys: a column after the body (DELETERECORD) would make SQLite read every body twice.
    QVector<qint64> keys;
    {
        TQuery q(source_);
        q.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE ORDER BY KEY;"));
        for (q.Open(); !q.Eof(); q.Next())
            keys.append(q.AsInteger(0));
    }
    if (keys.isEmpty())
        return;
    // A copy of the book in use first, so the import can be undone.
    TNoteBookBackups::Keep(target_);

    // Rows are copied inside SQLite, a block of keys per statement. The book in use is read as
    // "main" when it is the file itself.
    std::unique_ptr<TAttachedNoteBook> attached;
    QString schema = QStringLiteral("main");
    if (!ExchangeFiles::SameFileOnDisk(target_.Path(), fileName)) {
        attached = std::make_unique<TAttachedNoteBook>(target_, fileName, QStringLiteral("norvo_import"));
        schema = attached->Schema();
    }
    const QString insertHead =
        QStringLiteral("INSERT INTO main.TBNOTE (") + ExchangeSql::InsertColumns() +
        QStringLiteral(") SELECT ") +
        ExchangeSql::CopiedValues(QStringLiteral("s"), SqlLiterals::Integer(folderKey_),
                                  ExchangeSql::NewGuidExpression()) +
        QStringLiteral(" FROM ") + ExchangeSql::Table(schema, QStringLiteral("TBNOTE")) +
        QStringLiteral(" s WHERE (s.DELETERECORD=FALSE) AND s.KEY BETWEEN ");

    TQuery q(target_);
    TBulkTransaction bulk(target_);
    try {
        for (qsizetype first = 0; first < keys.size(); first += kNotesPerStatement) {
            const qsizetype last = std::min<qsizetype>(first + kNotesPerStatement, keys.size()) - 1;
            // New keys are above every key the book has had.
            q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(KEY),0) FROM main.TBNOTE;"));
            q.Open();
            const qint64 before = q.AsInteger(0);
            q.Close();
            target_.Execute(insertHead + SqlLiterals::Integer(keys[first]) + QStringLiteral(" AND ") +
                            SqlLiterals::Integer(keys[last]) + QStringLiteral(" ORDER BY s.KEY;"));
            const int copied = target_.ChangedRows();
            bulk.Done(copied);
            if (copied > 0) {
                imported_ = true;
                if (progress_ != nullptr) {
                    q.SetSQL(QStringLiteral("SELECT TITLE FROM main.TBNOTE WHERE KEY>") +
                             SqlLiterals::Integer(before) + QStringLiteral(" ORDER BY KEY;"));
                    for (q.Open(); !q.Eof(); q.Next())
                        progress_->ShowImportProgress(q.AsString(0));
                    q.Close();
                }
            }
        }
        bulk.Commit();
    } catch (...) {
        q.Close();
        bulk.KeepDone();
        importedCount_ += bulk.Committed();
        throw;
    }
    importedCount_ += bulk.Committed();
}
