#include "TImportNorvo.h"

#include <QVector>
#include <memory>

#include "ExchangeFiles.h"
#include "ExchangeSql.h"
#include "IExchangeProgress.h"
#include "SqlLiterals.h"
#include "TAttachedNoteBook.h"
#include "TDbConnection.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace {

struct RSourceNote {
    qint64 key;
    QString title;
};

}  // namespace

TImportNorvo::TImportNorvo(TDbConnection& target, TDbConnection& source, IImportProgress* progress)
    : target_(target), source_(source), progress_(progress) {}

void TImportNorvo::ImportNoteBook(const QString& fileName, qint64 folderKey) {
    folderKey_ = folderKey;
    ExchangeFiles::OpenChecked(source_, fileName, false);

    // The keys are listed first, so importing a book into itself copies each note once.
    QVector<RSourceNote> notes;
    {
        TQuery q(source_);
        q.SetSQL(QStringLiteral("SELECT KEY,TITLE FROM TBNOTE WHERE (DELETERECORD=FALSE) ORDER BY KEY;"));
        for (q.Open(); !q.Eof(); q.Next())
            notes.append({q.AsInteger(0), q.AsString(1)});
    }
    if (notes.isEmpty())
        return;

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

    for (qsizetype first = 0; first < notes.size(); first += kNotesPerTransaction) {
        const qsizetype last = std::min<qsizetype>(first + kNotesPerTransaction, notes.size()) - 1;
        for (qsizetype i = first; i <= last; ++i) {
            imported_ = true;
            if (progress_ != nullptr)
                progress_->ShowImportProgress(notes[i].title);
        }
        TTransaction tx(target_);
        target_.Execute(insertHead + SqlLiterals::Integer(notes[first].key) + QStringLiteral(" AND ") +
                        SqlLiterals::Integer(notes[last].key) + QStringLiteral(" ORDER BY s.KEY;"));
        const int copied = target_.ChangedRows();
        tx.Commit();
        importedCount_ += copied;
    }
}
