/*
 * Reads the header line, then maps each file column to the note field of the first map row that
 * names it exactly, letter case included. Each later line becomes one note inserted through a
 * single prepared statement, with a new GUID from TGuidBatch and progress reported per note. The
 * inserts run inside a TBulkTransaction after a backup of the note book has been kept. Whether the
 * run ends normally or through an exception, only the committed rows are added to importedCount_.
 */
#include "TGetFieldsAsImport.h"

#include <optional>

#include "DayNumbers.h"
#include "DelimitedText.h"
#include "IExchangeProgress.h"
#include "SqlLiterals.h"
#include "TBulkTransaction.h"
#include "TDateTimeText.h"
#include "TDbConnection.h"
#include "TGuidBatch.h"
#include "TNoteBookBackups.h"
#include "TQuery.h"
#include "TStatement.h"

namespace {

constexpr int kNotePriority = 3;
constexpr int kNoteColor = 2;

struct RImportedNote {
    QString title;
    std::optional<double> date;
    std::optional<double> time;
};

}  // namespace

TGetFieldsAsImport::TGetFieldsAsImport(TQuery& query, const QLocale& locale, IImportProgress* progress)
    : query_(query), locale_(locale), progress_(progress) {}

void TGetFieldsAsImport::ImportFile(const QString& fileName, qint64 folderKey,
                                    const QVector<RFieldMapRow>& map) {
    // Rows with an empty FileColumn are not imported. When no row is left, the file is never
    // opened and imported_ stays false.
    QVector<RFieldMapRow> mapped;
    for (const RFieldMapRow& row : map)
        if (!row.FileColumn.isEmpty())
            mapped.append(row);
    if (mapped.isEmpty())
        return;

    DelimitedText::TLineReader reader(DelimitedText::ReadFile(fileName));
    QStringList header;
    reader.ReadDataLine(header);
    // This is set as soon as the header has been read, so it is true even when no header column
    // matches and no note is inserted.
    imported_ = true;

    // For each column of the file the note field it fills: the first map row naming the column.
    QVector<std::optional<ENoteField>> columnField(header.size());
    bool anyColumn = false;
    for (qsizetype j = 0; j < header.size(); ++j) {
        for (const RFieldMapRow& row : mapped) {
            // If the header names the same column twice, both columns fill the same field, and the
            // later one wins for each line. A map row naming a column the header lacks fills
            // nothing.
            if (row.FileColumn == header[j]) {
                columnField[j] = row.Field;
                anyColumn = true;
                break;
            }
        }
    }
    if (!anyColumn)
        return;

    query_.Close();
    TDbConnection& db = query_.Connection();
    // A copy of the note book first, so the import can be undone.
    TNoteBookBackups::Keep(db);
    // ?1 title, ?2 date, ?3 date-empty flag, ?4 time, ?5 time-empty flag, ?6 GUID. Priority,
    // colour, the folder key as CATEGORY and an empty NOTE blob are written into the SQL text.
    // Every flag column is FALSE.
    TStatement insert(db, QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,"
                                         "COLOR,DELETERECORD,ALLCOMPLETE,REMIND,REPETITION,ACTION_,"
                                         "EXPIRATIONUSE,CATEGORY,GUID_ID,NOTE) VALUES (?1,") +
                              SqlLiterals::Integer(kNotePriority) + QStringLiteral(",?2,?3,?4,?5,") +
                              SqlLiterals::Integer(kNoteColor) +
                              QStringLiteral(",FALSE,FALSE,FALSE,FALSE,FALSE,FALSE,") +
                              SqlLiterals::Integer(folderKey) + QStringLiteral(",?6,X'');"));
    TDateTimeText dates(locale_);
    TGuidBatch guids;

    QStringList fields;
    TBulkTransaction bulk(db);
    try {
        while (reader.ReadDataLine(fields)) {
            RImportedNote note;
            for (qsizetype j = 0; j < columnField.size(); ++j) {
                if (!columnField[j])
                    continue;
                // A line shorter than the header reads as filled with empty values.
                const QString value = j < fields.size() ? fields[j] : QString();
                switch (*columnField[j]) {
                    case ENoteField::Title:
                        note.title = value;
                        break;
                    case ENoteField::Date: {
                        const std::optional<double> v = dates.Parse(value);
                        // A value that does not parse leaves the date unset, and it is written as
                        // NULL with DATEEMPTY 1. A parsed value keeps only its
                        // DayNumbers::WholeDays part.
                        note.date = v ? std::optional<double>(DayNumbers::WholeDays(*v)) : std::nullopt;
                        break;
                    }
                    case ENoteField::Time: {
                        const std::optional<double> v = dates.Parse(value);
                        // Only the DayNumbers::Fraction part of the parsed value is kept, so a
                        // value carrying both a date and a time gives this field just the time of
                        // day.
                        note.time = v ? std::optional<double>(DayNumbers::Fraction(*v)) : std::nullopt;
                        break;
                    }
                }
            }
            if (progress_ != nullptr)
                progress_->ShowImportProgress(note.title);
            insert.BindText(1, note.title);
            if (note.date)
                insert.BindFloat(2, *note.date);
            else
                insert.BindNull(2);
            // The empty flag mirrors the NULL above: 0 when a value is bound, 1 when it is not.
            insert.BindInteger(3, note.date ? 0 : 1);
            if (note.time)
                insert.BindFloat(4, *note.time);
            else
                insert.BindNull(4);
            insert.BindInteger(5, note.time ? 0 : 1);
            insert.BindUtf8(6, guids.Next());
            insert.Exec();
            // This counts the insert toward the transaction's block. Committed() later reports how
            // many of these reached the database.
            bulk.Done(1);
        }
        bulk.Commit();
    } catch (...) {
        // The notes inserted before the error stay, unless the error took the transaction with it.
        bulk.KeepDone();
        importedCount_ += bulk.Committed();
        throw;
    }
    importedCount_ += bulk.Committed();
}
