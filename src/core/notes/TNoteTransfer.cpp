/*
 * Moves a single TBNOTE row between the database and the object's fields. Load selects every
 * column by key and copies each into its field. Save either inserts a new row and reads back its
 * generated key, or updates the row of the current key; in both cases the body is written
 * afterwards as a blob, once the row exists. MarkDeleted flags one row with today's day number.
 * Every statement is built as literal SQL text through SqlLiterals and runs on the caller's query,
 * which is closed before each use.
 */
#include "TNoteTransfer.h"

#include <limits>

#include "CoreUtils.h"
#include "DayNumbers.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace {

// Codes are 32-bit; a huge value from an outside edit stays out of range instead of wrapping
// into a valid code.
int ToCode(qint64 value) {
    // Saturates instead of truncating: 4294967297 becomes INT_MAX rather than wrapping to 1.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

// Short name for the many boolean literals in the insert and update texts.
QString B(bool value) {
    return SqlLiterals::BoolToText(value);
}

}  // namespace

bool TNoteTransfer::Load(qint64 key, TQuery& query) {
    query.Close();
    try {
        query.SetSQL(
            QStringLiteral("SELECT KEY,TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,NOTE,COLOR,"
                           "ALLCOMPLETE,REMIND,REPETITION,ACTION_,CATEGORY,EXPIRATIONUSE FROM TBNOTE "
                           "WHERE KEY=") +
            SqlLiterals::Integer(key) + QStringLiteral(";"));
        query.Open();
        key_ = key;
        if (query.Eof()) {
            query.Close();
            return false;
        }
        title_ = query.AsString(QStringLiteral("TITLE"));
        priority_ = ToCode(query.AsInteger(QStringLiteral("PRIORITY")));
        color_ = ToCode(query.AsInteger(QStringLiteral("COLOR")));
        complete_ = query.AsBoolean(QStringLiteral("ALLCOMPLETE"));
        remind_ = query.AsBoolean(QStringLiteral("REMIND"));
        repetition_ = query.AsBoolean(QStringLiteral("REPETITION"));
        action_ = query.AsBoolean(QStringLiteral("ACTION_"));
        expirationUse_ = query.AsBoolean(QStringLiteral("EXPIRATIONUSE"));
        // Looked up by position so that a result without CATEGORY gives -1 instead of a failed
        // read.
        const int cCategory = query.FieldIndex(QStringLiteral("CATEGORY"));
        category_ = cCategory < 0 ? -1 : query.AsInteger(cCategory);
        time_ = query.AsFloat(QStringLiteral("TIME_"));
        timeEmpty_ = query.AsBoolean(QStringLiteral("TIMEEMPTY"));
        date_ = query.AsFloat(QStringLiteral("DATE_"));
        dateEmpty_ = query.AsBoolean(QStringLiteral("DATEEMPTY"));
        body_ = query.AsBytes(QStringLiteral("NOTE"));
    } catch (const TDbError&) {
        query.Close();
        return false;
    }
    // Nothing keeps a statement open behind the caller's back.
    query.Close();
    return true;
}

void TNoteTransfer::Save(bool isNew, TQuery& query) {
    query.Close();
    // Built once from each value and its empty flag, and shared by the insert and the update.
    const QString date = SqlLiterals::DateOrNull(date_, dateEmpty_);
    const QString time = SqlLiterals::TimeOrNull(time_, timeEmpty_);
    // The row statement and the body write share this transaction, which is committed only at the
    // end.
    TTransaction tx(query.Connection());
    if (isNew) {
        // Cut to at most 99 characters before it goes into GUID_ID.
        const QString guid = CoreUtils::NewGuidString().left(99);
        query.SetSQL(
            QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,DATE_,TIME_,COLOR,DELETERECORD,DATEEMPTY,"
                           "TIMEEMPTY,ALLCOMPLETE,REMIND,REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,"
                           "GUID_ID) VALUES (") +
            SqlLiterals::Text(title_) + QLatin1Char(',') + SqlLiterals::Integer(priority_) +
            QLatin1Char(',') + date + QLatin1Char(',') + time + QLatin1Char(',') +
            SqlLiterals::Integer(color_) + QStringLiteral(",FALSE,") + B(dateEmpty_) + QLatin1Char(',') +
            B(timeEmpty_) + QLatin1Char(',') + B(complete_) + QLatin1Char(',') + B(remind_) +
            QLatin1Char(',') + B(repetition_) + QLatin1Char(',') + B(action_) + QLatin1Char(',') +
            B(expirationUse_) + QLatin1Char(',') + SqlLiterals::Integer(category_) + QLatin1Char(',') +
            SqlLiterals::Text(guid) + QStringLiteral(");"));
        query.ExecSQL();
        // Reads back the key the insert just generated; an empty result counts as 0.
        query.SetSQL(QStringLiteral("SELECT @@IDENTITY;"));
        query.Open();
        const qint64 newKey = query.Eof() ? 0 : query.AsInteger(0);
        query.Close();
        // Without a positive key, the body is not written and Key keeps its old value, yet the
        // inserted row is still committed.
        if (newKey > 0) {
            key_ = newKey;
            WriteBody(query);
        }
    } else {
        query.SetSQL(
            QStringLiteral("UPDATE TBNOTE SET TITLE = ") + SqlLiterals::Text(title_) +
            QStringLiteral(", PRIORITY = ") + SqlLiterals::Integer(priority_) + QStringLiteral(", DATE_ = ") +
            date + QStringLiteral(", TIME_ = ") + time + QStringLiteral(", COLOR = ") +
            SqlLiterals::Integer(color_) + QStringLiteral(", DATEEMPTY = ") + B(dateEmpty_) +
            QStringLiteral(",TIMEEMPTY = ") + B(timeEmpty_) + QStringLiteral(",ALLCOMPLETE = ") +
            B(complete_) + QStringLiteral(",REMIND = ") + B(remind_) + QStringLiteral(",REPETITION = ") +
            B(repetition_) + QStringLiteral(",ACTION_ = ") + B(action_) + QStringLiteral(",CATEGORY = ") +
            SqlLiterals::Integer(category_) + QStringLiteral(",EXPIRATIONUSE = ") + B(expirationUse_) +
            QStringLiteral(" WHERE KEY = ") + SqlLiterals::Integer(key_) + QStringLiteral(";"));
        query.ExecSQL();
        WriteBody(query);
    }
    // Reached only when every statement succeeded; an exception skips the commit and passes to the
    // caller.
    tx.Commit();
}

void TNoteTransfer::WriteBody(TQuery& query) {
    // An empty body is stored as an empty value, not NULL.
    const QByteArray bytes = body_.isNull() ? QByteArray("", 0) : body_;
    query.Connection().WriteBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key_, bytes);
}

void TNoteTransfer::MarkDeleted(qint64 key, TQuery& query, const QDate& today) {
    query.Close();
    // Runs outside any transaction; today's day number goes into DATEDELETE.
    query.SetSQL(QStringLiteral("UPDATE TBNOTE SET DELETERECORD=TRUE,DATEDELETE=") +
                 SqlLiterals::Date(DayNumbers::FromDate(today)) + QStringLiteral(" WHERE KEY = ") +
                 SqlLiterals::Integer(key) + QStringLiteral(";"));
    query.ExecSQL();
}
