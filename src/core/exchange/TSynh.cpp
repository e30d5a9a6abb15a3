#include "TSynh.h"

#include <QVector>

#include "ExchangeFiles.h"
#include "ExchangeSql.h"
#include "ExchangeTexts.h"
#include "IExchangeProgress.h"
#include "SqlLiterals.h"
#include "TAttachedNoteBook.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TExchangeError.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace {

const QString kOtherSchema = QStringLiteral("norvo_synh2");

struct RMissingNote {
    qint64 key;
    QString title;
};

// True for a source row "s" whose GUID has no match among the target rows with a key up to
// lastKey (the rows the target had before this direction began). GUIDs compare without regard to
// letter case through the NOCASE index on GUID_ID. A note without a GUID counts as present when
// the target has a note without one too, so it is copied once and not again.
QString MissingCondition(const QString& targetTable, qint64 lastKey) {
    const QString upTo = QStringLiteral(" AND t.KEY<=") + SqlLiterals::Integer(lastKey);
    return QStringLiteral("(CASE WHEN s.GUID_ID IS NULL OR s.GUID_ID='' THEN NOT EXISTS (SELECT 1 FROM ") +
           targetTable + QStringLiteral(" t WHERE (t.GUID_ID IS NULL OR t.GUID_ID='')") + upTo +
           QStringLiteral(") ELSE NOT EXISTS (SELECT 1 FROM ") + targetTable +
           QStringLiteral(" t WHERE t.GUID_ID=s.GUID_ID COLLATE NOCASE") + upTo + QStringLiteral(") END)");
}

}  // namespace

TSynh::TSynh(TDbConnection& synh1, TDbConnection& synh2, const ITextSource& texts, ISyncProgress* progress)
    : synh1_(synh1), synh2_(synh2), texts_(texts), progress_(progress) {}

TSynh::~TSynh() {
    synh1_.Close();
    synh2_.Close();
}

bool TSynh::SameNoteBook(const QString& file1, const QString& file2) {
    return file1.trimmed().compare(file2.trimmed(), Qt::CaseInsensitive) == 0 ||
           ExchangeFiles::SameFileOnDisk(file1, file2);
}

void TSynh::Synchronize(const QString& file1, const QString& file2) {
    if (SameNoteBook(file1, file2))
        throw TExchangeError(ExchangeTexts::Message(texts_, QStringLiteral("ErrorTwoFile_Synh"),
                                                    ExchangeTexts::ErrorTwoFile_Synh));
    ExchangeFiles::OpenChecked(synh1_, file1, true);
    ExchangeFiles::OpenChecked(synh2_, file2, true);

    TAttachedNoteBook other(synh1_, file2, kOtherSchema);
    for (const auto& [target, source] :
         {std::pair{QStringLiteral("main"), kOtherSchema}, std::pair{kOtherSchema, QStringLiteral("main")}}) {
        try {
            CopyMissingNotes(target, source);
        } catch (const std::exception&) {
            if (progress_ != nullptr)
                progress_->ShowSyncError(ExchangeTexts::SynhErrorText.toString());
        }
    }
}

void TSynh::CopyMissingNotes(const QString& targetSchema, const QString& sourceSchema) {
    const QString targetTable = ExchangeSql::Table(targetSchema, QStringLiteral("TBNOTE"));
    const QString sourceTable = ExchangeSql::Table(sourceSchema, QStringLiteral("TBNOTE"));
    TQuery q(synh1_);
    q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(KEY),0) FROM ") + targetTable + QStringLiteral(";"));
    q.Open();
    const qint64 lastKey = q.AsInteger(0);
    const QString missing = MissingCondition(targetTable, lastKey);

    QVector<RMissingNote> notes;
    q.SetSQL(QStringLiteral("SELECT s.KEY,s.TITLE FROM ") + sourceTable + QStringLiteral(" s WHERE ") +
             missing + QStringLiteral(" ORDER BY s.KEY;"));
    for (q.Open(); !q.Eof(); q.Next())
        notes.append({q.AsInteger(0), q.AsString(1)});
    q.Close();
    if (notes.isEmpty())
        return;

    const QString contacts =
        ExchangeTexts::Message(texts_, QStringLiteral("TR_SYNH_CONTACT"), ExchangeTexts::TR_SYNH_CONTACT);
    const QString insertHead = QStringLiteral("INSERT INTO ") + targetTable + QStringLiteral(" (") +
                               ExchangeSql::InsertColumns() + QStringLiteral(") SELECT ") +
                               ExchangeSql::CopiedValues(QStringLiteral("s"), QStringLiteral("s.CATEGORY"),
                                                         QStringLiteral("s.GUID_ID")) +
                               QStringLiteral(" FROM ") + sourceTable + QStringLiteral(" s WHERE ") +
                               missing + QStringLiteral(" AND s.KEY BETWEEN ");

    for (qsizetype first = 0; first < notes.size(); first += kNotesPerTransaction) {
        const qsizetype last = std::min<qsizetype>(first + kNotesPerTransaction, notes.size()) - 1;
        if (progress_ != nullptr) {
            for (qsizetype i = first; i <= last; ++i)
                progress_->ShowSyncProgress(
                    ExchangeTexts::FormatMessage(texts_, QStringLiteral("TransferStatusText"),
                                                 ExchangeTexts::TransferStatusText,
                                                 {QString::number(i + 1), contacts}),
                    contacts + QStringLiteral(" : ") + notes[i].title);
        }
        TTransaction tx(synh1_);
        synh1_.Execute(insertHead + SqlLiterals::Integer(notes[first].key) + QStringLiteral(" AND ") +
                       SqlLiterals::Integer(notes[last].key) + QStringLiteral(" ORDER BY s.KEY;"));
        const int copied = synh1_.ChangedRows();
        tx.Commit();
        copiedCount_ += copied;
    }
}
