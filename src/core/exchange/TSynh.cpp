/*
 * Carries out the two-way note synchronisation declared in TSynh.h. Synchronize refuses a pair
 * naming one note book, opens both files, calls TNoteBookBackups::Keep on each, attaches the
 * second file to the first connection under kOtherSchema, and then calls CopyMissingNotes twice:
 * first into the first file, then into the second. Every statement of the copy therefore runs on
 * synh1_. CopyMissingNotes reads the target's highest key, lists the source keys in order and
 * copies them block by block, one INSERT ... SELECT per block, reporting each copied title to the
 * progress sink. The notes committed in each direction are added to copiedCount_, also when that
 * direction throws.
 */
#include "TSynh.h"

#include <QVector>

#include "ExchangeFiles.h"
#include "ExchangeSql.h"
#include "ExchangeTexts.h"
#include "IExchangeProgress.h"
#include "SqlLiterals.h"
#include "TAttachedNoteBook.h"
#include "TBulkTransaction.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TExchangeError.h"
#include "TNoteBookBackups.h"
#include "TQuery.h"

namespace {

// The schema name under which file2 is reachable through synh1_ while the copies run.
const QString kOtherSchema = QStringLiteral("norvo_synh2");

// True for a source row "s" whose GUID has no match among the target rows with a key up to
// lastKey (the rows the target had before this direction began). GUIDs compare without regard to
// letter case through the NOCASE index on GUID_ID. A note without a GUID counts as present when
// the target has a note without one too, so it is copied once and not again.
QString MissingCondition(const QString& targetTable, qint64 lastKey) {
    // Example: lastKey 120 gives " AND t.KEY<=120". Rows copied in earlier blocks of the same
    // direction get keys above it, so they never count as matches, and each block is tested
    // against the same set of rows.
    const QString upTo = QStringLiteral(" AND t.KEY<=") + SqlLiterals::Integer(lastKey);
    // NULL and '' are both taken as "no GUID" and go to the first branch.
    return QStringLiteral("(CASE WHEN s.GUID_ID IS NULL OR s.GUID_ID='' THEN NOT EXISTS (SELECT 1 FROM ") +
           targetTable + QStringLiteral(" t WHERE (t.GUID_ID IS NULL OR t.GUID_ID='')") + upTo +
           QStringLiteral(") ELSE NOT EXISTS (SELECT 1 FROM ") + targetTable +
           QStringLiteral(" t WHERE t.GUID_ID=s.GUID_ID COLLATE NOCASE") + upTo + QStringLiteral(") END)");
}

}  // namespace

// Only references are kept, so both connections and the text source must outlive this object.
TSynh::TSynh(TDbConnection& synh1, TDbConnection& synh2, const ITextSource& texts, ISyncProgress* progress)
    : synh1_(synh1), synh2_(synh2), texts_(texts), progress_(progress) {}

// Runs also after Synchronize has thrown, so a failed run still closes both files.
TSynh::~TSynh() {
    synh1_.Close();
    synh2_.Close();
}

// The text comparison is tried first. The disk check is only reached for names that differ in more
// than letter case or surrounding blanks.
bool TSynh::SameNoteBook(const QString& file1, const QString& file2) {
    return file1.trimmed().compare(file2.trimmed(), Qt::CaseInsensitive) == 0 ||
           ExchangeFiles::SameFileOnDisk(file1, file2);
}

void TSynh::Synchronize(const QString& file1, const QString& file2) {
    // Checked before anything is opened, so a refused pair changes neither file.
    if (SameNoteBook(file1, file2))
        throw TExchangeError(ExchangeTexts::Message(texts_, QStringLiteral("ErrorTwoFile_Synh"),
                                                    ExchangeTexts::ErrorTwoFile_Synh));
    ExchangeFiles::OpenChecked(synh1_, file1, true);
    ExchangeFiles::OpenChecked(synh2_, file2, true);
    // Copies of both books first, so the synchronisation can be undone.
    TNoteBookBackups::Keep(synh1_);
    // Both copies are taken before the attach and before any insert.
    TNoteBookBackups::Keep(synh2_);

    // Held for the whole loop, so both directions can reach the second file's tables.
    TAttachedNoteBook other(synh1_, file2, kOtherSchema);
    // The second direction also sees the notes just copied into main. Their GUIDs came from
    // kOtherSchema, so they are found there and are not copied back.
    for (const auto& [target, source] :
         {std::pair{QStringLiteral("main"), kOtherSchema}, std::pair{kOtherSchema, QStringLiteral("main")}}) {
        try {
            CopyMissingNotes(target, source);
        } catch (const std::exception& e) {
            // Without a progress sink, a failed direction is dropped silently and the loop goes
            // on.
            if (progress_ != nullptr) {
                progress_->ShowSyncErrorReason(ExchangeTexts::ErrorReason(e));
                progress_->ShowSyncError(ExchangeTexts::SynhErrorText.toString());
            }
        }
    }
}

void TSynh::CopyMissingNotes(const QString& targetSchema, const QString& sourceSchema) {
    const QString targetTable = ExchangeSql::Table(targetSchema, QStringLiteral("TBNOTE"));
    const QString sourceTable = ExchangeSql::Table(sourceSchema, QStringLiteral("TBNOTE"));
    TQuery q(synh1_);
    // COALESCE turns an empty table's NULL into 0. With that, every source note without a GUID_ID
    // match counts as missing.
    q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(KEY),0) FROM ") + targetTable + QStringLiteral(";"));
    q.Open();
    const qint64 lastKey = q.AsInteger(0);
    const QString missing = MissingCondition(targetTable, lastKey);

    // Only the keys: the GUID comes after the body in a row, so comparing GUIDs here and again
    // while copying would read every body twice.
    QVector<qint64> keys;
    // Sorted keys make each block a contiguous KEY range. Example: 12,000 keys give the index
    // blocks 0–4999, 5000–9999 and 10000–11999.
    q.SetSQL(QStringLiteral("SELECT KEY FROM ") + sourceTable + QStringLiteral(" ORDER BY KEY;"));
    for (q.Open(); !q.Eof(); q.Next())
        keys.append(q.AsInteger(0));
    // Closed before the inserts, which reuse the same query object.
    q.Close();

    const QString contacts =
        ExchangeTexts::Message(texts_, QStringLiteral("TR_SYNH_CONTACT"), ExchangeTexts::TR_SYNH_CONTACT);
    const QString transferStatus = ExchangeTexts::Message(texts_, QStringLiteral("TransferStatusText"),
                                                          ExchangeTexts::TransferStatusText);
    // Built once per direction. Each block only appends its key range.
    const QString insertHead = QStringLiteral("INSERT INTO ") + targetTable + QStringLiteral(" (") +
                               ExchangeSql::InsertColumns() + QStringLiteral(") SELECT ") +
                               ExchangeSql::CopiedValues(QStringLiteral("s"), QStringLiteral("s.CATEGORY"),
                                                         QStringLiteral("s.GUID_ID")) +
                               QStringLiteral(" FROM ") + sourceTable + QStringLiteral(" s WHERE ") +
                               missing + QStringLiteral(" AND s.KEY BETWEEN ");

    // Runs across all blocks, so the progress lines are numbered 1, 2, ... through the whole
    // direction.
    int reported = 0;
    TBulkTransaction bulk(synh1_);
    try {
        for (qsizetype first = 0; first < keys.size(); first += kNotesPerStatement) {
            // Example: first 10000 with 12,000 keys gives min(15000, 12000) - 1 = 11999.
            const qsizetype last = std::min<qsizetype>(first + kNotesPerStatement, keys.size()) - 1;
            q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(KEY),0) FROM ") + targetTable + QStringLiteral(";"));
            q.Open();
            // The target's highest key before this block. Rows with a KEY above it are read back
            // below as this block's copies.
            const qint64 before = q.AsInteger(0);
            q.Close();
            synh1_.Execute(insertHead + SqlLiterals::Integer(keys[first]) + QStringLiteral(" AND ") +
                           SqlLiterals::Integer(keys[last]) + QStringLiteral(" ORDER BY s.KEY;"));
            // The number of rows this statement inserted; 0 when every note of the block was
            // already present.
            const int copied = synh1_.ChangedRows();
            bulk.Done(copied);
            // Titles are read only when there is a sink to show them.
            if (copied > 0 && progress_ != nullptr) {
                q.SetSQL(QStringLiteral("SELECT TITLE FROM ") + targetTable + QStringLiteral(" WHERE KEY>") +
                         SqlLiterals::Integer(before) + QStringLiteral(" ORDER BY KEY;"));
                for (q.Open(); !q.Eof(); q.Next())
                    progress_->ShowSyncProgress(
                        ExchangeTexts::FormatLookedUp(transferStatus, ExchangeTexts::TransferStatusText,
                                                      {QString::number(++reported), contacts}),
                        contacts + QStringLiteral(" : ") + q.AsString(0));
                q.Close();
            }
        }
        // Reached only when every block has run without an exception.
        bulk.Commit();
    } catch (...) {
        q.Close();
        bulk.KeepDone();
        copiedCount_ += bulk.Committed();
        throw;
    }
    // Counts only what the bulk transaction reports as committed.
    copiedCount_ += bulk.Committed();
}
