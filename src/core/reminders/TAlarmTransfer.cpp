/*
 * Moves TBALARM rows between the table and RAlarm records. ForEachColumn is the single list of
 * written columns. The insert and update texts, the name and text views and RowReader all walk it,
 * so names, values and reading positions stay in step and a column is added in one place. Literal
 * turns each field into SQL text by its C++ type, and for doubles the column's Kind chooses
 * between date, time and full value. RowReader looks the columns up once per result and then reads
 * rows by position. SaveAlarm combines FindAlarmKey with an insert or an update.
 */
#include "TAlarmTransfer.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "SqlLiterals.h"
#include "TQuery.h"

namespace {

// How a day-number column is written: the whole day, the fraction, or the whole value.
enum class Kind { Value, Date, Time, Moment };

// Calls f(name, kind, pointer to field) for the 93 written columns, in the insert's order.
template <class A, class F>
void ForEachColumn(A& a, F&& f) {
    // KEY and DELETERECORD are not in this list, so no statement built from it writes them, and
    // RowReader reads KEY on its own. Both the const and the writable walks use this function, so
    // the field pointers are const exactly when a is.
    auto& r = a.Remind;
    f("KEYRECORD", Kind::Value, &a.KEYRECORD);
    f("TYPERECORD", Kind::Value, &a.TYPERECORD);
    f("REMIND", Kind::Value, &r.REMIND);
    f("REMINDCOUNT", Kind::Value, &r.REMINDCOUNT);
    f("REMINDTYPETIME", Kind::Value, &r.REMINDTYPETIME);
    f("REMINDWHEN", Kind::Value, &r.REMINDWHEN);
    f("REMINDEVERY", Kind::Value, &r.REMINDEVERY);
    f("REMINDEVERYCOUNT", Kind::Value, &r.REMINDEVERYCOUNT);
    f("REMINDEVERYTYPETIME", Kind::Value, &r.REMINDEVERYTYPETIME);
    f("REMINDACTIVEPERIOD", Kind::Value, &r.REMINDACTIVEPERIOD);
    f("REMINDACTIVETIME", Kind::Value, &r.REMINDACTIVETIME);
    f("REMINDACTIVEAFTER", Kind::Value, &r.REMINDACTIVEAFTER);
    f("REMINDACTIVEBEFORE", Kind::Value, &r.REMINDACTIVEBEFORE);
    f("REMINDACTIVEAFTERDATE", Kind::Date, &r.REMINDACTIVEAFTERDATE);
    f("REMINDACTIVEBEFOREDATE", Kind::Date, &r.REMINDACTIVEBEFOREDATE);
    f("REMINDACTIVEAFTERTIME", Kind::Time, &r.REMINDACTIVEAFTERTIME);
    f("REMINDACTIVEBEFORETIME", Kind::Time, &r.REMINDACTIVEBEFORETIME);
    f("SOUND", Kind::Value, &r.SOUND);
    f("SOUNDFILENAME", Kind::Value, &r.SOUNDFILENAME);
    f("SOUNDREPEATE", Kind::Value, &r.SOUNDREPEATE);
    f("SOUNDREPEATENOMBER", Kind::Value, &r.SOUNDREPEATENOMBER);
    f("SOUNDREPEATENOMBERCOUNT", Kind::Value, &r.SOUNDREPEATENOMBERCOUNT);
    f("SOUNDREPEATEWHENALARMWINDOW", Kind::Value, &r.SOUNDREPEATEWHENALARMWINDOW);
    f("SOUNDINTERVAL", Kind::Value, &r.SOUNDINTERVAL);
    f("VISUALIZETASKWINDOW", Kind::Value, &r.VISUALIZETASKWINDOW);
    f("VISUALIZETREYWINDOW", Kind::Value, &r.VISUALIZETREYWINDOW);
    f("VISUALIZENOTWINDOW", Kind::Value, &r.VISUALIZENOTWINDOW);
    f("NOTREPETITION", Kind::Value, &a.NOTREPETITION);
    f("REPETITIONONCESTARTDATE", Kind::Date, &a.REPETITIONONCESTARTDATE);
    f("REPETITIONONCESTARTTIME", Kind::Time, &a.REPETITIONONCESTARTTIME);
    f("REPETITIONONCE", Kind::Value, &a.REPETITIONONCE);
    f("REPETITIONHOURLY", Kind::Value, &a.REPETITIONHOURLY);
    f("REPETITIONHOURLYEVERYHOUR", Kind::Value, &a.REPETITIONHOURLYEVERYHOUR);
    f("REPETITIONHOURLYEVERYMIN", Kind::Value, &a.REPETITIONHOURLYEVERYMIN);
    f("REPETITIONDAYLY", Kind::Value, &a.REPETITIONDAYLY);
    f("REPETITIONDAYLYEVERYDAY", Kind::Value, &a.REPETITIONDAYLYEVERYDAY);
    f("REPETITIONWEEKLY", Kind::Value, &a.REPETITIONWEEKLY);
    f("REPETITIONWEEKLYEVERYWEEKCOUNT", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKCOUNT);
    f("REPETITIONWEEKLYEVERYWEEK", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEK);
    f("REPETITIONWEEKLYEVERYWEEKEVEN", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKEVEN);
    f("REPETITIONWEEKLYEVERYWEEKODD", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKODD);
    f("REPETITIONWEEKLYEVERYWEEKMONTH", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKMONTH);
    f("REPETITIONWEEKLYEVERYWEEKMONTH_1", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKMONTH_1);
    f("REPETITIONWEEKLYEVERYWEEKMONTH_2", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKMONTH_2);
    f("REPETITIONWEEKLYEVERYWEEKMONTH_3", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKMONTH_3);
    f("REPETITIONWEEKLYEVERYWEEKMONTH_4", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKMONTH_4);
    f("REPETITIONWEEKLYEVERYWEEKMONTH_5", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKMONTH_5);
    f("REPETITIONWEEKLYEVERYWEEKMONTHTYPE", Kind::Value, &a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE);
    f("REPETITIONWEEKLYTYPEDAY_1", Kind::Value, &a.REPETITIONWEEKLYTYPEDAY_1);
    f("REPETITIONWEEKLYTYPEDAY_2", Kind::Value, &a.REPETITIONWEEKLYTYPEDAY_2);
    f("REPETITIONWEEKLYTYPEDAY_3", Kind::Value, &a.REPETITIONWEEKLYTYPEDAY_3);
    f("REPETITIONWEEKLYTYPEDAY_4", Kind::Value, &a.REPETITIONWEEKLYTYPEDAY_4);
    f("REPETITIONWEEKLYTYPEDAY_5", Kind::Value, &a.REPETITIONWEEKLYTYPEDAY_5);
    f("REPETITIONWEEKLYTYPEDAY_6", Kind::Value, &a.REPETITIONWEEKLYTYPEDAY_6);
    f("REPETITIONWEEKLYTYPEDAY_7", Kind::Value, &a.REPETITIONWEEKLYTYPEDAY_7);
    f("REPETITIONMONTLY", Kind::Value, &a.REPETITIONMONTLY);
    f("REPETITIONMONTLYEVERYCOUNT", Kind::Value, &a.REPETITIONMONTLYEVERYCOUNT);
    f("REPETITIONMONTLYEVERYDAYOFMONTH", Kind::Value, &a.REPETITIONMONTLYEVERYDAYOFMONTH);
    f("REPETITIONMONTLYEVERYDAYSOFENDMONTH", Kind::Value, &a.REPETITIONMONTLYEVERYDAYSOFENDMONTH);
    f("REPETITIONMONTLYMONTHTYPE", Kind::Value, &a.REPETITIONMONTLYMONTHTYPE);
    f("REPETITIONANNULARY", Kind::Value, &a.REPETITIONANNULARY);
    f("REPETITIONANNULARYCOUNT", Kind::Value, &a.REPETITIONANNULARYCOUNT);
    f("REPETITIONREGULAR", Kind::Value, &a.REPETITIONREGULAR);
    f("REPETITIONREGULAREVERY", Kind::Value, &a.REPETITIONREGULAREVERY);
    f("REPETITIONREGULAREVERYTYPETIME", Kind::Value, &a.REPETITIONREGULAREVERYTYPETIME);
    f("REPETITIONREGULARAFTER", Kind::Value, &a.REPETITIONREGULARAFTER);
    f("REPETITIONREGULARBEFORE", Kind::Value, &a.REPETITIONREGULARBEFORE);
    f("REPETITIONREGULAREVENTTYPE", Kind::Value, &a.REPETITIONREGULAREVENTTYPE);
    f("EXPIRATIONKEEPALARM", Kind::Value, &a.EXPIRATIONKEEPALARM);
    f("EXPIRATIONDELETEALARM", Kind::Value, &a.EXPIRATIONDELETEALARM);
    f("LEAVETASKDATE", Kind::Value, &a.LEAVETASKDATE);
    f("RESCHEDULETASKFORTHENEXTDATE", Kind::Value, &a.RESCHEDULETASKFORTHENEXTDATE);
    f("TRANSFERTHETASKTOCURRENTTIME", Kind::Value, &a.TRANSFERTHETASKTOCURRENTTIME);
    f("DONOTUSEREMIND", Kind::Value, &a.DONOTUSEREMIND);
    f("RESCHEDULETASKFORTHENEXTDATE_2", Kind::Value, &a.RESCHEDULETASKFORTHENEXTDATE_2);
    f("COPYTHETASKFORTHENEXTDATE", Kind::Value, &a.COPYTHETASKFORTHENEXTDATE);
    f("ACTION_", Kind::Value, &a.ACTION_);
    f("DATEBEGIN", Kind::Date, &a.DATEBEGIN);
    f("DATEBEGINEMPTY", Kind::Value, &a.DATEBEGINEMPTY);
    f("TIMEBEGIN", Kind::Time, &a.TIMEBEGIN);
    f("TIMEBEGINEMPTY", Kind::Value, &a.TIMEBEGINEMPTY);
    f("DATEEND", Kind::Date, &a.DATEEND);
    f("DATEENDEMPTY", Kind::Value, &a.DATEENDEMPTY);
    f("TIMEEND", Kind::Time, &a.TIMEEND);
    f("TIMEENDEMPTY", Kind::Value, &a.TIMEENDEMPTY);
    f("REMINDMELATEST", Kind::Value, &a.REMINDMELATEST);
    f("DATETIMELASTALARMEMPTY", Kind::Value, &a.DATETIMELASTALARMEMPTY);
    // The only Moment column. It is written with Float, so the day and the time of day stay
    // together.
    f("DATETIMELASTALARM", Kind::Moment, &a.DATETIMELASTALARM);
    f("COMPLETERECORD", Kind::Value, &a.COMPLETERECORD);
    f("SHOWALARMFORM", Kind::Value, &a.SHOWALARMFORM);
    f("ACTIONTEXT", Kind::Value, &a.ACTIONTEXT);
    f("ACTIONRUN", Kind::Value, &a.ACTIONRUN);
    f("EXPIRATIONUSE", Kind::Value, &a.EXPIRATIONUSE);
}

// The SQL literal of one field; never NULL.
template <class T>
QString Literal(Kind kind, const T* p) {
    using V = std::remove_const_t<T>;
    // The branch is chosen at compile time by field type. Only doubles use the Kind, and Value and
    // Moment both end in Float.
    if constexpr (std::is_same_v<V, bool>) {
        return SqlLiterals::BoolToText(*p);
    } else if constexpr (std::is_same_v<V, quint8>) {
        // quint8 fields hold the in-memory record type, so the code stored in the table is written
        // instead.
        return SqlLiterals::Integer(StoredRecordType(*p));
    } else if constexpr (std::is_same_v<V, qint32>) {
        return SqlLiterals::Integer(*p);
    } else if constexpr (std::is_same_v<V, double>) {
        if (kind == Kind::Date)
            return SqlLiterals::Date(*p);
        if (kind == Kind::Time)
            return SqlLiterals::Time(*p);
        return SqlLiterals::Float(*p);
    } else {
        // Any other field type stops the build here rather than being written in some other form.
        static_assert(std::is_same_v<V, QString>);
        return SqlLiterals::Text(*p);
    }
}

// A value out of the 32-bit range (an outside edit) stays out of range instead of wrapping.
qint32 ToInt32(qint64 value) {
    // For example, 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648.
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// Matches by note key and stored record type. FindAlarmKey and LoadAlarm share it, and neither
// filters on DELETERECORD.
QString WhereNote(qint64 noteKey, quint8 recordType) {
    return QStringLiteral(" WHERE (KEYRECORD=") + SqlLiterals::Integer(noteKey) +
           QStringLiteral(")AND(TYPERECORD=") + SqlLiterals::Integer(StoredRecordType(recordType)) +
           QStringLiteral(");");
}

}  // namespace

QStringList TAlarmTransfer::InsertColumns() {
    QStringList names;
    RAlarm a;
    // A default record only drives the walk; its values are ignored.
    ForEachColumn(a, [&](const char* name, Kind, auto*) { names << QLatin1String(name); });
    return names;
}

QString TAlarmTransfer::InsertStatement(const RAlarm& alarm) {
    QStringList names;
    QStringList values;
    // Names and values are filled in the same walk, so the nth value always belongs to the nth
    // column.
    ForEachColumn(alarm, [&](const char* name, Kind kind, const auto* p) {
        names << QLatin1String(name);
        values << Literal(kind, p);
    });
    return QStringLiteral("INSERT INTO TBALARM (") + names.join(QLatin1Char(',')) +
           QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QStringLiteral(");");
}

QString TAlarmTransfer::UpdateStatement(qint64 rowKey, const RAlarm& alarm) {
    QString sql = QStringLiteral("UPDATE TBALARM SET ");
    bool first = true;
    ForEachColumn(alarm, [&](const char* name, Kind kind, const auto* p) {
        // The comma goes before each pair except the first. The WHERE uses the row's own KEY, not
        // the note key, and DELETERECORD is left as it is.
        if (!first)
            sql += QLatin1Char(',');
        first = false;
        sql += QLatin1String(name) + QStringLiteral(" = ") + Literal(kind, p);
    });
    return sql + QStringLiteral(" WHERE KEY = ") + SqlLiterals::Integer(rowKey) + QStringLiteral(";");
}

QList<QPair<QString, QString>> TAlarmTransfer::ColumnTexts(const RAlarm& alarm) {
    QList<QPair<QString, QString>> texts;
    ForEachColumn(alarm, [&](const char* name, Kind kind, const auto* p) {
        using V = std::remove_const_t<std::remove_pointer_t<decltype(p)>>;
        QString text;
        // Text fields bypass Literal and are given exactly as held in the record. Every other kind
        // shows its SQL literal.
        if constexpr (std::is_same_v<V, QString>)
            text = *p;
        else
            text = Literal(kind, p);
        texts.append({QLatin1String(name), text});
    });
    return texts;
}

bool TAlarmTransfer::SetColumnText(RAlarm& alarm, const QString& column, const QString& text) {
    bool found = false;
    bool ok = false;
    const QString value = text.trimmed();
    ForEachColumn(alarm, [&](const char* name, Kind, auto* p) {
        // Column names match without regard to case, and only the first match is set; once a
        // column is found, later entries are skipped.
        if (found || column.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            return;
        found = true;
        using V = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<V, bool>) {
            // Only TRUE, FALSE, 1 and 0 are accepted, in any case and with surrounding spaces
            // trimmed. Any other text, such as yes, leaves the field untouched and makes the call
            // return false.
            const QString v = value.toUpper();
            ok = v == QLatin1String("TRUE") || v == QLatin1String("1") || v == QLatin1String("FALSE") ||
                 v == QLatin1String("0");
            if (ok)
                *p = v == QLatin1String("TRUE") || v == QLatin1String("1");
        } else if constexpr (std::is_same_v<V, quint8>) {
            // The text is the stored code, as ColumnTexts gives it, and is turned back into the
            // in-memory record type.
            const qint64 stored = value.toLongLong(&ok);
            if (ok)
                *p = RecordTypeFromStored(stored);
        } else if constexpr (std::is_same_v<V, qint32>) {
            // Unlike reading a row, a value outside the 32-bit range is refused rather than
            // clamped: toInt fails on 3000000000.
            const int v = value.toInt(&ok);
            if (ok)
                *p = v;
        } else if constexpr (std::is_same_v<V, double>) {
            const double v = value.toDouble(&ok);
            // NaN and infinities are refused even when the text parses.
            ok = ok && std::isfinite(v);
            if (ok)
                *p = v;
        } else {
            // Text columns take the text untrimmed, so leading and trailing spaces are kept.
            ok = true;
            *p = text;
        }
    });
    // Returns false both for an unknown column and for a found column whose text was refused.
    return found && ok;
}

qint64 TAlarmTransfer::FindAlarmKey(TQuery& query, quint8 recordType, qint64 noteKey) {
    // Closing first lets the query object be reused whatever it held before. It is closed again at
    // the end so callers find it idle.
    query.Close();
    query.SetSQL(QStringLiteral("SELECT KEY FROM TBALARM") + WhereNote(noteKey, recordType));
    query.Open();
    // When one note has several rows, only the first row's KEY is returned.
    const qint64 key = query.Eof() ? -1 : query.AsInteger(0);
    query.Close();
    return key;
}

bool TAlarmTransfer::LoadAlarm(TQuery& query, qint64 noteKey, quint8 recordType, RAlarm& alarm) {
    query.Close();
    query.SetSQL(QStringLiteral("SELECT * FROM TBALARM") + WhereNote(noteKey, recordType));
    query.Open();
    const bool found = !query.Eof();
    if (found) {
        RAlarm read = alarm;  // nothing changes unless every column was read
        // The reader is built for this result and throws when a column is missing. Because it
        // writes into a copy, alarm is then left as it was.
        RowReader(query).Read(query, read);
        alarm = std::move(read);
    }
    query.Close();
    return found;
}

void TAlarmTransfer::InsertAlarm(TQuery& query, const RAlarm& alarm) {
    query.Close();
    query.SetSQL(InsertStatement(alarm));
    query.ExecSQL();
}

void TAlarmTransfer::UpdateAlarm(TQuery& query, qint64 rowKey, const RAlarm& alarm) {
    query.Close();
    query.SetSQL(UpdateStatement(rowKey, alarm));
    query.ExecSQL();
}

void TAlarmTransfer::SaveAlarm(TQuery& query, const RAlarm& alarm) {
    // The lookup includes deleted rows. A deleted row of the note is therefore updated in place,
    // with its DELETERECORD unchanged, rather than a second row being inserted.
    const qint64 rowKey = FindAlarmKey(query, alarm.TYPERECORD, alarm.KEYRECORD);
    if (rowKey == -1)
        InsertAlarm(query, alarm);
    else
        UpdateAlarm(query, rowKey, alarm);
}

TAlarmTransfer::RowReader::RowReader(const TQuery& query) {
    // KEY's position is kept apart. The other positions are pushed in ForEachColumn order, which
    // is the order Read consumes them.
    key_ = query.RequireField(QStringLiteral("KEY"));
    RAlarm a;
    ForEachColumn(a, [&](const char* name, Kind, auto*) {
        columns_.push_back(query.RequireField(QLatin1String(name)));
    });
}

void TAlarmTransfer::RowReader::Read(const TQuery& query, RAlarm& alarm) const {
    // KEY is clamped like every 32-bit field, so a value beyond the range stays at the limit.
    alarm.KEY = ToInt32(query.AsInteger(key_));
    size_t i = 0;
    ForEachColumn(alarm, [&](const char*, Kind, auto* p) {
        using V = std::remove_pointer_t<decltype(p)>;
        // i advances in the same walk as the constructor's, so the ith position belongs to the ith
        // field.
        const int c = columns_[i++];
        // Each field is read with the getter of its type: record types go back through
        // RecordTypeFromStored, 32-bit integers through ToInt32, and doubles and texts as the
        // query returns them.
        if constexpr (std::is_same_v<V, bool>) {
            *p = query.AsBoolean(c);
        } else if constexpr (std::is_same_v<V, quint8>) {
            *p = RecordTypeFromStored(query.AsInteger(c));
        } else if constexpr (std::is_same_v<V, qint32>) {
            *p = ToInt32(query.AsInteger(c));
        } else if constexpr (std::is_same_v<V, double>) {
            *p = query.AsFloat(c);
        } else {
            *p = query.AsString(c);
        }
    });
}
