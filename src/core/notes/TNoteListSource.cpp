/*
 * Loads the notes of one folder from TBNOTE into an in-memory row list and serves them as cells,
 * by field and role, for a list view. It also writes cell edits, colour changes and bulk moves
 * back to the database by note key. Reload first counts the matching rows and then reads them,
 * reporting progress to the optional host. FilterRows narrows the rows already loaded and never
 * queries the database. Statements are built as text with SqlLiterals helpers. A reset depth
 * counter makes nested BeginReset/EndReset pairs send a single row reset. Priority and colour
 * names are cached per text source.
 */
#include "TNoteListSource.h"

#include <QStringMatcher>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "DayNumbers.h"
#include "INoteListHost.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace {

// The column names must match those ReadRows passes to RequireField. The text ends in "WHERE " so
// that WhereClause can be appended directly.
const QLatin1String kSelectColumns(
    "SELECT TBNOTE.ACTION_,TBNOTE.REPETITION,TBNOTE.REMIND,TBNOTE.ALLCOMPLETE,TBNOTE.COLOR,TBNOTE.PRIORITY,"
    "TBNOTE.TIME_,TBNOTE.DATE_,TBNOTE.TIMEEMPTY,TBNOTE.DATEEMPTY,TBNOTE.KEY,TBNOTE.TITLE,TBNOTE."
    "EXPIRATIONUSE "
    "FROM TBNOTE WHERE ");

// Deleted records are never listed. The bin shows only its own notes, while any other folder
// excludes bin notes and keeps notes with a NULL category. For example, with the all-notes folder
// and showCompleted false the result is
// (DELETERECORD=FALSE)AND((TBNOTE.CATEGORY<>bin)or(TBNOTE.CATEGORY IS
// NULL))AND(ALLCOMPLETE=FALSE).
QString WhereClause(qint64 folder, qint64 allNotes, qint64 bin, bool showCompleted) {
    const QString binKey = SqlLiterals::Integer(bin);
    QString where = QStringLiteral("(DELETERECORD=FALSE)");
    // The parts are joined without spaces. Each one opens with "(" or "AND(", so the condition
    // still parses.
    if (folder == bin)
        where += QStringLiteral("AND(TBNOTE.CATEGORY=") + binKey + QLatin1Char(')');
    else
        where += QStringLiteral("AND((TBNOTE.CATEGORY<>") + binKey +
                 QStringLiteral(")or(TBNOTE.CATEGORY IS NULL))");
    // Only the key equal to allNotes drops the per-folder filter. Any other key, the bin included,
    // adds CATEGORY=folder.
    if (folder != allNotes)
        where += QStringLiteral("AND(TBNOTE.CATEGORY=") + SqlLiterals::Integer(folder) + QLatin1Char(')');
    if (!showCompleted)
        where += QStringLiteral("AND(ALLCOMPLETE=FALSE)");
    return where;
}

// Codes are 32-bit; a stored value that does not fit has no entry, like any other stray code.
qint32 CodeOf(qint64 value) {
    // A value such as 4294967296 maps to -1, the same code a missing entry has.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return -1;
    return qint32(value);
}

// Codes index the fixed-size name arrays, so the -1 from CodeOf and any code at or above
// kCodeCount have no entry.
bool HasEntry(qint64 code) {
    return code >= 0 && code < NoteCodeTexts::kCodeCount;
}

// DisplayRole gives the cached shown name and EditRole the built-in value, so an edit round-trips
// through values that do not depend on the translation. ImageIndexRole gives the code itself. A
// code without an entry gives an empty variant for every role.
QVariant CodeData(qint32 code, int role, const QStringList& values, const QString* names) {
    if (!HasEntry(code))
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
            return names[code];
        case Qt::EditRole:
            return values.at(code);  // the entry's value; the names shown may be translated
        case TNoteListSource::ImageIndexRole:
            return int(code);
        default:
            return QVariant();
    }
}

// The code a priority or colour cell takes from an edit: a code given as a number, or the
// entry whose value (or shown name) equals the text; -1 when none does or the value is empty.
int CodeOfValue(const QVariant& value, const QStringList& values, const QString* names) {
    // An invalid variant gives -1, which the caller stores as "no entry".
    if (!value.isValid())
        return -1;
    // Integer types are taken as the code itself, and an out-of-range number gives -1. A string
    // such as "2" is not read as a number here: it falls through to the text match.
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            const qint64 code = value.toLongLong();
            return HasEntry(code) ? int(code) : -1;
        }
        default:
            break;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return -1;
    // Built-in values are searched before shown names. So if a translated name equals some entry's
    // value, that value's entry wins.
    const int code = int(values.indexOf(text));
    if (code >= 0)
        return code;
    for (int i = 0; i < NoteCodeTexts::kCodeCount; ++i)
        if (names[i] == text)
            return i;
    return -1;
}

// The day number of a value given to a date or time cell. False for a value that is neither
// empty nor readable as a date or time; empty is set for an empty value.
bool DayNumberOf(const QVariant& value, double& day, bool& empty) {
    // empty is reset first so that every return leaves it defined. day is left untouched on the
    // paths that report empty without a value.
    empty = false;
    if (!value.isValid()) {
        empty = true;
        return true;
    }
    switch (value.typeId()) {
        case QMetaType::QDate: {
            const QDate d = value.toDate();
            // An invalid date still returns true but sets empty. The day computed from it is then
            // replaced by the caller.
            empty = !d.isValid();
            day = DayNumbers::FromDate(d);
            return true;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            empty = !dt.isValid();
            day = DayNumbers::FromDateTime(dt);
            return true;
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            empty = !t.isValid();
            day = DayNumbers::FromTime(t);
            return true;
        }
        case QMetaType::QString: {
            const QString text = value.toString().trimmed();
            if (text.isEmpty()) {
                empty = true;
                return true;
            }
            // Text is tried as an ISO date-time, then as a date, then as a time, and only then as
            // a bare number. For example, "45000.5" is taken as a raw day number. Infinite and NaN
            // numbers give false.
            const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
            if (dt.isValid()) {
                day = DayNumbers::FromDateTime(dt);
                return true;
            }
            const QDate d = QDate::fromString(text, Qt::ISODate);
            if (d.isValid()) {
                day = DayNumbers::FromDate(d);
                return true;
            }
            const QTime t = QTime::fromString(text, Qt::ISODate);
            if (t.isValid()) {
                day = DayNumbers::FromTime(t);
                return true;
            }
            bool ok = false;
            day = text.toDouble(&ok);
            return ok && std::isfinite(day);
        }
        default: {
            bool ok = false;
            day = value.toDouble(&ok);
            return ok && std::isfinite(day);
        }
    }
}

// The leading space and the closing semicolon let this follow any "UPDATE TBNOTE SET ..." text and
// end the statement.
QString KeyClause(qint64 key) {
    return QStringLiteral(" WHERE KEY = ") + SqlLiterals::Integer(key) + QLatin1Char(';');
}

}  // namespace

// Filling the name caches with the texts for no source lets PriorityName and ColorName answer
// before any source is set.
TNoteListSource::TNoteListSource(TQuery* query) : query_(query) {
    SetTextSource(nullptr);
}

TNoteListSource::~TNoteListSource() = default;

// The names are copied into the arrays here, so they must be refreshed by calling this again
// whenever the texts change.
void TNoteListSource::SetTextSource(const ITextSource* texts) {
    texts_ = texts;
    for (int i = 0; i < NoteCodeTexts::kCodeCount; ++i) {
        priorityNames_[i] = NoteCodeTexts::GetPriorityText(texts_, i);
        colorNames_[i] = NoteCodeTexts::GetColorText(texts_, i);
    }
}

// An empty clock makes Now fall back to the system time.
void TNoteListSource::SetClock(Clock now) {
    now_ = std::move(now);
}

QDateTime TNoteListSource::Now() const {
    return now_ ? now_() : QDateTime::currentDateTime();
}

// Without a host the message is dropped.
void TNoteListSource::ReportError(const QString& message) const {
    if (host_ != nullptr)
        host_->ShowError(message);
}

QString TNoteListSource::PriorityName(qint64 code) const {
    return HasEntry(code) ? priorityNames_[code] : QString();
}

QString TNoteListSource::ColorName(qint64 code) const {
    return HasEntry(code) ? colorNames_[code] : QString();
}

QString TNoteListSource::SelectStatement(qint64 folder, qint64 allNotes, qint64 bin, bool showCompleted) {
    return kSelectColumns + WhereClause(folder, allNotes, bin, showCompleted) + QLatin1Char(';');
}

// The rows are cleared even when query is null, which leaves an empty list. Swapping with an empty
// vector also frees the old capacity. On any exception the query is closed and the reset is ended
// before rethrowing, so a view is not left inside a reset. Any rows read so far stay in the list.
void TNoteListSource::Reload(TQuery* query, qint64 folder, qint64 allNotes, qint64 bin, bool showCompleted) {
    BeginReset();
    try {
        std::vector<RDataNote>().swap(rows_);
        if (query != nullptr) {
            // The count comes first so progress can be told as a share of the whole.
            query->SetSQL(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE ") +
                          WhereClause(folder, allNotes, bin, showCompleted) + QLatin1Char(';'));
            query->Open();
            // An empty count result gives 0. The count is clamped into the int range for reserve
            // and progress. ReadRows stops at Eof, not at this total.
            const qint64 counted = query->Eof() ? 0 : query->AsInteger(0);
            query->Close();
            const int total = int(std::clamp<qint64>(counted, 0, std::numeric_limits<int>::max()));
            query->SetSQL(SelectStatement(folder, allNotes, bin, showCompleted));
            ReadRows(*query, total);
        }
    } catch (...) {
        if (query != nullptr)
            query->Close();
        EndReset();
        throw;
    }
    EndReset();
}

void TNoteListSource::ReadRows(TQuery& query, int total) {
    // The reservation only presizes the list. A count that differs from the rows actually read
    // changes nothing but the progress share.
    rows_.reserve(size_t(total));
    query.Open();
    // Field indexes are resolved once before the loop and reused for every row.
    const int cAction = query.RequireField(QStringLiteral("ACTION_"));
    const int cRepetition = query.RequireField(QStringLiteral("REPETITION"));
    const int cRemind = query.RequireField(QStringLiteral("REMIND"));
    const int cComplete = query.RequireField(QStringLiteral("ALLCOMPLETE"));
    const int cColor = query.RequireField(QStringLiteral("COLOR"));
    const int cPriority = query.RequireField(QStringLiteral("PRIORITY"));
    const int cTime = query.RequireField(QStringLiteral("TIME_"));
    const int cDate = query.RequireField(QStringLiteral("DATE_"));
    const int cTimeEmpty = query.RequireField(QStringLiteral("TIMEEMPTY"));
    const int cDateEmpty = query.RequireField(QStringLiteral("DATEEMPTY"));
    const int cKey = query.RequireField(QStringLiteral("KEY"));
    const int cTitle = query.RequireField(QStringLiteral("TITLE"));
    const int cExpiration = query.RequireField(QStringLiteral("EXPIRATIONUSE"));
    int current = 0;
    while (!query.Eof()) {
        RDataNote& row = rows_.emplace_back();
        row.Action = query.AsBoolean(cAction);
        row.Repetition = query.AsBoolean(cRepetition);
        row.Remind = query.AsBoolean(cRemind);
        row.Complete = query.AsBoolean(cComplete);
        // Stored codes outside the 32-bit range become -1, like any other code without an entry.
        row.Color = CodeOf(query.AsInteger(cColor));
        row.Priority = CodeOf(query.AsInteger(cPriority));
        row.Time = query.AsFloat(cTime);
        row.Date = query.AsFloat(cDate);
        row.TimeEmpty = query.AsBoolean(cTimeEmpty);
        row.DateEmpty = query.AsBoolean(cDateEmpty);
        row.Key = query.AsInteger(cKey);
        row.Title = query.AsString(cTitle);
        row.ExpirationUse = query.AsBoolean(cExpiration);
        // Progress is reported before the increment, so current runs from 0 to n-1. The last call
        // passes done=true with the final row count.
        if (host_ != nullptr)
            host_->ShowLoadProgress(current, total, false);
        ++current;
        query.Next();
    }
    query.Close();
    if (host_ != nullptr)
        host_->ShowLoadProgress(0, RowCount(), true);
}

// An index outside the list gives key -1, colour -1 or an empty title.
qint64 TNoteListSource::KeyAt(int index) const {
    const RDataNote* row = RowAt(index);
    return row != nullptr ? row->Key : -1;
}

int TNoteListSource::ColorAt(int index) const {
    const RDataNote* row = RowAt(index);
    return row != nullptr ? row->Color : -1;
}

QString TNoteListSource::TitleAt(int index) const {
    const RDataNote* row = RowAt(index);
    return row != nullptr ? row->Title : QString();
}

const RDataNote* TNoteListSource::RowAt(int index) const {
    if (index < 0 || index >= RowCount())
        return nullptr;
    return &rows_[size_t(index)];
}

// The UPDATE uses the given key, while index only selects the cached row to change. The cache
// changes only after ExecSQL succeeded. A changed signal is sent on failure too, so the view
// redraws what is cached. An index out of range still updates the database but sends no signal.
void TNoteListSource::SetColor(TQuery* query, int index, qint64 key, int code) {
    if (query == nullptr)
        return;
    const bool inRange = index >= 0 && index < RowCount();
    try {
        query->SetSQL(QStringLiteral("UPDATE TBNOTE SET COLOR=") + SqlLiterals::Integer(code) +
                      KeyClause(key));
        query->ExecSQL();
        if (inRange)
            rows_[size_t(index)].Color = code;
    } catch (...) {
        if (inRange)
            RowsChanged(index, index);
        throw;
    }
    if (inRange)
        RowsChanged(index, index);
}

// Deleting with target equal to bin marks the notes deleted with today's date. Deleting with any
// other target moves them to the bin, and a plain move sets CATEGORY to target. Keys go out in
// batches of at most kMaxKeysPerStatement, taken from the end of the list. For example, 250 keys
// with a limit of 100 give the batches [150,250), [50,150) and [0,50).
void TNoteListSource::MoveOrDelete(TQuery* query, const QStringList& keys, qint64 target, qint64 bin,
                                   bool deleteNotes) {
    if (query == nullptr || keys.isEmpty())
        return;
    QString head;
    if (deleteNotes && target == bin)
        head = QStringLiteral("UPDATE TBNOTE SET DELETERECORD=TRUE,DATEDELETE=") +
               SqlLiterals::Date(DayNumbers::FromDate(Now().date())) + QStringLiteral(" WHERE ");
    else
        head = QStringLiteral("UPDATE TBNOTE SET CATEGORY=") +
               SqlLiterals::Integer(deleteNotes ? bin : target) + QStringLiteral(" WHERE ");
    // All batches run in one transaction, and Commit is reached only after the last batch
    // executed.
    TTransaction transaction(query->Connection());
    try {
        QStringList batch;
        batch.reserve(kMaxKeysPerStatement);
        qsizetype end = keys.size();
        while (end > 0) {
            const qsizetype begin = std::max<qsizetype>(0, end - kMaxKeysPerStatement);
            batch.clear();
            // Within a batch the keys are appended in reverse list order.
            for (qsizetype i = end - 1; i >= begin; --i)
                batch.append(keys.at(i));
            query->SetSQL(head + SqlLiterals::KeyDisjunction(batch) + QLatin1Char(';'));
            query->ExecSQL();
            end = begin;
        }
    } catch (...) {
        transaction.CommitDone();
        throw;
    }
    transaction.Commit();
}

// Every folder key is parsed, with whitespace trimmed, before any UPDATE runs. So a key that does
// not parse throws with nothing changed. Each folder then takes one UPDATE that moves its notes to
// target.
void TNoteListSource::MoveFolderNotes(TQuery* query, const QStringList& folders, qint64 target) {
    if (query == nullptr || folders.isEmpty())
        return;
    std::vector<qint64> keys;
    keys.reserve(size_t(folders.size()));
    for (const QString& folder : folders) {
        bool ok = false;
        keys.push_back(folder.trimmed().toLongLong(&ok));
        if (!ok)
            throw std::invalid_argument("not a folder key: " + folder.toStdString());
    }
    const QString head = QStringLiteral("UPDATE TBNOTE SET CATEGORY=") + SqlLiterals::Integer(target) +
                         QStringLiteral(" WHERE CATEGORY = ");
    TTransaction transaction(query->Connection());
    try {
        for (const qint64 key : keys) {
            query->SetSQL(head + SqlLiterals::Integer(key) + QLatin1Char(';'));
            query->ExecSQL();
        }
    } catch (...) {
        transaction.CommitDone();
        throw;
    }
    transaction.Commit();
}

// The match is a case-insensitive substring match on the trimmed title.
void TNoteListSource::FilterByTitle(const QString& text) {
    FilterRows(QStringMatcher(text, Qt::CaseInsensitive), nullptr);
}

// Rows are removed in place and none are ever added back, so widening a filter needs a Reload. A
// row whose trimmed title is empty or does not match is kept only if orElse exists and accepts it.
void TNoteListSource::FilterRows(const QStringMatcher& matcher,
                                 const std::function<bool(const RDataNote&)>& orElse) {
    const auto keep = [&](const RDataNote& row) {
        const QStringView title = QStringView(row.Title).trimmed();
        if (!title.isEmpty() && matcher.indexIn(title) >= 0)
            return true;
        return orElse && orElse(row);
    };
    BeginReset();
    try {
        rows_.erase(
            std::remove_if(rows_.begin(), rows_.end(), [&](const RDataNote& row) { return !keep(row); }),
            rows_.end());
    } catch (...) {
        EndReset();
        throw;
    }
    EndReset();
}

// For an empty list there is no valid range, so nothing is sent.
void TNoteListSource::NotifyChanged() {
    if (!rows_.empty())
        RowsChanged(0, RowCount() - 1);
}

void TNoteListSource::WriteTitle(TQuery& query, qint64 key, const QString& title) {
    query.SetSQL(QStringLiteral("UPDATE TBNOTE SET TITLE=") + SqlLiterals::Text(title) + KeyClause(key));
    query.ExecSQL();
}

// Roles other than those listed give an empty variant. KeyRole gives the row's key whatever the
// field.
QVariant TNoteListSource::FieldData(int index, Field field, int role) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::CheckStateRole:
        case KeyRole:
        case ImageIndexRole:
            break;
        default:
            return QVariant();
    }
    const RDataNote* found = RowAt(index);
    if (found == nullptr)
        return QVariant();
    const RDataNote& row = *found;
    if (role == KeyRole)
        return QVariant(row.Key);
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (field) {
        case Field::Title:
            return text ? QVariant(row.Title.trimmed()) : QVariant();
        case Field::Complete:
            // Only Complete answers CheckStateRole. It gives a bool for EditRole and nothing for
            // DisplayRole, so the view shows just the box.
            if (role == Qt::CheckStateRole)
                return int(row.Complete ? Qt::Checked : Qt::Unchecked);
            return role == Qt::EditRole ? QVariant(bool(row.Complete)) : QVariant();
        case Field::Remind:
            // A set reminder gives image index 0 for ImageIndexRole and EditRole. An unset one
            // gives nothing.
            return (role == ImageIndexRole || role == Qt::EditRole) && row.Remind ? QVariant(0) : QVariant();
        case Field::Priority:
            return CodeData(row.Priority, role, NoteCodeTexts::BuiltinPriorityNames(), priorityNames_);
        case Field::Color:
            return CodeData(row.Color, role, NoteCodeTexts::BuiltinColorNames(), colorNames_);
        case Field::Date:
            // Date and Time are stored as day numbers. Their empty flags hide the cell rather than
            // showing the stored number.
            return text && !row.DateEmpty ? QVariant(DayNumbers::ToDate(row.Date)) : QVariant();
        case Field::Time:
            return text && !row.TimeEmpty ? QVariant(DayNumbers::ToTime(row.Time)) : QVariant();
    }
    return QVariant();
}

// Complete is checkable and never text-editable, and Remind is never editable. The editable
// argument decides the other fields.
Qt::ItemFlags TNoteListSource::FieldFlags(Field field, bool editable) {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (field == Field::Complete)
        flags |= Qt::ItemIsUserCheckable;
    else if (editable && field != Field::Remind)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Returns false for roles other than EditRole, except a check on Complete, and for Remind. It also
// returns false without a query or row, or while the note is open in an editor. The database is
// written before the cached row, so a TDbError reports its message, returns false and leaves the
// cache unchanged. Other exceptions propagate.
bool TNoteListSource::SetFieldData(int index, Field field, const QVariant& value, int role) {
    const bool check = field == Field::Complete && role == Qt::CheckStateRole;
    if ((role != Qt::EditRole && !check) || field == Field::Remind)
        return false;
    if (query_ == nullptr || RowAt(index) == nullptr)
        return false;
    const qint64 key = rows_[size_t(index)].Key;
    if (host_ != nullptr && host_->FindNoteEditor(key))
        return false;
    bool refreshSchedule = true;
    try {
        TQuery& query = *query_;
        // Look the row up again: the host may have done anything while it was asked.
        if (RowAt(index) == nullptr || rows_[size_t(index)].Key != key)
            return false;
        // Each case runs its UPDATE first and changes this cached row only after ExecSQL returned.
        RDataNote& row = rows_[size_t(index)];
        switch (field) {
            case Field::Title: {
                const QString title = value.toString();
                WriteTitle(query, key, title);
                row.Title = title;
                break;
            }
            case Field::Date: {
                // An empty value sets today rather than clearing the date, since DATEEMPTY is
                // always written FALSE here. The day then passes through DayNumbers::WholeDays
                // before it is stored.
                double day = 0.0;
                bool empty = false;
                if (!DayNumberOf(value, day, empty))
                    return false;
                if (empty)
                    day = DayNumbers::FromDate(Now().date());
                day = DayNumbers::WholeDays(day);
                query.SetSQL(QStringLiteral("UPDATE TBNOTE SET DATE_=") + SqlLiterals::Date(day) +
                             QStringLiteral(",DATEEMPTY=FALSE") + KeyClause(key));
                query.ExecSQL();
                row.Date = day;
                row.DateEmpty = false;
                break;
            }
            case Field::Time: {
                double day = 0.0;
                bool empty = false;
                if (!DayNumberOf(value, day, empty))
                    return false;
                if (empty)
                    day = DayNumbers::FromTime(Now().time());
                // Only DayNumbers::Fraction of the value is stored, and an empty value takes the
                // current time of day.
                const double time = DayNumbers::Fraction(day);
                query.SetSQL(QStringLiteral("UPDATE TBNOTE SET TIME_=") + SqlLiterals::Time(time) +
                             QStringLiteral(",TIMEEMPTY=FALSE") + KeyClause(key));
                query.ExecSQL();
                row.Time = time;
                row.TimeEmpty = false;
                break;
            }
            case Field::Priority: {
                // A value that matches no entry stores -1, which then shows as no entry. Priority
                // and colour edits skip the schedule refresh.
                const int code = CodeOfValue(value, NoteCodeTexts::BuiltinPriorityNames(), priorityNames_);
                query.SetSQL(QStringLiteral("UPDATE TBNOTE SET PRIORITY=") + SqlLiterals::Integer(code) +
                             KeyClause(key));
                query.ExecSQL();
                row.Priority = code;
                refreshSchedule = false;
                break;
            }
            case Field::Color: {
                const int code = CodeOfValue(value, NoteCodeTexts::BuiltinColorNames(), colorNames_);
                query.SetSQL(QStringLiteral("UPDATE TBNOTE SET COLOR=") + SqlLiterals::Integer(code) +
                             KeyClause(key));
                query.ExecSQL();
                row.Color = code;
                refreshSchedule = false;
                break;
            }
            case Field::Complete: {
                // For a check, only Qt::Checked counts as complete, so a partial check stores
                // FALSE.
                const bool complete = check ? value.toInt() == Qt::Checked : value.toBool();
                query.SetSQL(QStringLiteral("UPDATE TBNOTE SET ALLCOMPLETE=") +
                             SqlLiterals::BoolToText(complete) + KeyClause(key));
                query.ExecSQL();
                row.Complete = complete;
                break;
            }
            case Field::Remind:
                return false;
        }
    } catch (const TDbError& e) {
        ReportError(e.Message());
        return false;
    }
    // This is reached only after a successful write. The row is redrawn, and for every field but
    // priority and colour the host's schedule is refreshed.
    RowsChanged(index, index);
    if (refreshSchedule && host_ != nullptr)
        host_->RefreshSchedule();
    return true;
}

// Only the outermost BeginReset sends BeginRowsReset. Every call must be matched by EndReset,
// which is why each catch block above calls it before rethrowing.
void TNoteListSource::BeginReset() {
    if (resetDepth_++ == 0)
        BeginRowsReset();
}

// The matching EndRowsReset is sent only when the depth falls back to zero.
void TNoteListSource::EndReset() {
    if (--resetDepth_ == 0)
        EndRowsReset();
}
