/*
 * Builds iCalendar text of VTODO entries and writes it in one piece through QSaveFile. It includes
 * the notes that have a date, are not deleted and are not in a bin category. Calendar reads the
 * notes in key order while TAlarmCursor walks a second query over reminder rows sorted the same
 * way, so each note's first reminder is found in one merged pass. WriteTodo turns a note and its
 * reminder into start, due, status, priority, recurrence and alarm lines. Text values go through
 * EscapeText, and every line goes through FoldLine. One DTSTAMP, fixed at construction in UTC, is
 * shared by all entries.
 */
#include "TExportToICS.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <memory>

#include "DayNumbers.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TExchangeError.h"
#include "TQuery.h"

namespace {

// The longest physical line in octets before folding; the CR LF does not count.
constexpr qsizetype kMaxLineOctets = 75;

// Index 0 is Monday, so weekday flag _1 maps to MO and flag _7 to SU.
const char* const kWeekdays[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// One note row as the calendar needs it.
struct RIcsNote {
    qint64 key = -1;
    QString title;
    QDate date;
    QTime time;
    bool hasTime = false;
    bool completed = false;
    // Defaults to 3, which PriorityOf maps to 0, meaning no PRIORITY line is written.
    int priority = 3;
    QString guid;
};

QString DateValue(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Floating local time with no zone or Z suffix; for example, 5 March 2024 at 14:30 gives
// 20240305T143000.
QString DateTimeValue(const QDate& date, const QTime& time) {
    return DateValue(date) + QLatin1Char('T') + time.toString(QStringLiteral("HHmmss"));
}

// A property with a date or a floating local date-time value.
QString MomentLine(const char* name, const QDate& date, const QTime& time, bool hasTime) {
    if (hasTime)
        return QLatin1String(name) + QLatin1Char(':') + DateTimeValue(date, time);
    // All-day values carry VALUE=DATE, as in DTSTART;VALUE=DATE:20240305.
    return QLatin1String(name) + QStringLiteral(";VALUE=DATE:") + DateValue(date);
}

bool ValidDay(double day) {
    // Rejects NaN, infinities and day numbers outside a fixed open range before they reach
    // DayNumbers.
    return std::isfinite(day) && day > -657435 && day < 2958466;
}

// The weekdays ticked in a weekly recurrence, as BYDAY codes in week order.
QStringList TickedWeekdays(const RAlarm& a) {
    const bool days[7] = {a.REPETITIONWEEKLYTYPEDAY_1, a.REPETITIONWEEKLYTYPEDAY_2, a.REPETITIONWEEKLYTYPEDAY_3,
                          a.REPETITIONWEEKLYTYPEDAY_4, a.REPETITIONWEEKLYTYPEDAY_5, a.REPETITIONWEEKLYTYPEDAY_6,
                          a.REPETITIONWEEKLYTYPEDAY_7};
    QStringList codes;
    for (int i = 0; i < 7; ++i)
        if (days[i])
            codes << QLatin1String(kWeekdays[i]);
    return codes;
}

QString WithInterval(const QString& freq, qint64 interval) {
    QString rule = QStringLiteral("FREQ=") + freq;
    // An interval of 1 is left out: ("DAILY", 1) gives FREQ=DAILY, and ("DAILY", 3) gives
    // FREQ=DAILY;INTERVAL=3.
    if (interval > 1)
        rule += QStringLiteral(";INTERVAL=") + QString::number(interval);
    return rule;
}

QString MonthFilter(qint32 month) {
    // Month 0 or any value outside 1 to 12 adds no filter, so the rule covers every month.
    return month >= 1 && month <= 12 ? QStringLiteral(";BYMONTH=") + QString::number(month) : QString();
}

QString WeeklyRule(const RAlarm& a) {
    const QStringList days = TickedWeekdays(a);
    // Without a weekday a weekly task never recurs.
    if (days.isEmpty())
        return QString();
    const QString byDay = QStringLiteral(";BYDAY=") + days.join(QLatin1Char(','));
    // The first set mode flag decides: every n weeks, then even or odd weeks, then the n-th
    // weekday of the month. With none set there is no rule.
    if (a.REPETITIONWEEKLYEVERYWEEKCOUNT) {
        if (a.REPETITIONWEEKLYEVERYWEEK < 1)
            return QString();
        return WithInterval(QStringLiteral("WEEKLY"), a.REPETITIONWEEKLYEVERYWEEK) + byDay;
    }
    if (a.REPETITIONWEEKLYEVERYWEEKEVEN || a.REPETITIONWEEKLYEVERYWEEKODD) {
        // Even or odd ISO week numbers; the default week start is Monday, as in ISO 8601.
        QStringList weeks;
        // Even starts at 2 and odd at 1, stepping by 2 up to 53, so even gives 2,4,...,52. When
        // both flags are set, even wins.
        for (int w = a.REPETITIONWEEKLYEVERYWEEKEVEN ? 2 : 1; w <= 53; w += 2)
            weeks << QString::number(w);
        return QStringLiteral("FREQ=YEARLY;BYWEEKNO=") + weeks.join(QLatin1Char(',')) + byDay;
    }
    if (a.REPETITIONWEEKLYEVERYWEEKMONTH) {
        // The n-th weekday of the month; the fifth is days 29 to 31, which is what 5MO means.
        const bool weeks[5] = {a.REPETITIONWEEKLYEVERYWEEKMONTH_1, a.REPETITIONWEEKLYEVERYWEEKMONTH_2,
                               a.REPETITIONWEEKLYEVERYWEEKMONTH_3, a.REPETITIONWEEKLYEVERYWEEKMONTH_4,
                               a.REPETITIONWEEKLYEVERYWEEKMONTH_5};
        QStringList codes;
        // Crosses every ticked week with every ticked day: weeks 1 and 3 with MO and FR give
        // 1MO,1FR,3MO,3FR.
        for (int w = 0; w < 5; ++w)
            if (weeks[w])
                for (const QString& d : days)
                    codes << QString::number(w + 1) + d;
        if (codes.isEmpty())
            return QString();
        return QStringLiteral("FREQ=MONTHLY;BYDAY=") + codes.join(QLatin1Char(',')) +
               MonthFilter(a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE);
    }
    return QString();
}

QString MonthlyRule(const RAlarm& a) {
    const qint32 n = a.REPETITIONMONTLYEVERYCOUNT;
    QString day;
    if (a.REPETITIONMONTLYEVERYDAYOFMONTH) {
        // A day of the month must lie between 1 and 31; anything else gives no rule.
        if (n < 1 || n > 31)
            return QString();
        day = QString::number(n);
    } else if (a.REPETITIONMONTLYEVERYDAYSOFENDMONTH) {
        // N days before the month's last day; N = 0 is the last day itself.
        if (n < 0 || n > 30)
            return QString();
        // A negative BYMONTHDAY counts from the end of the month: N = 0 gives -1 and N = 2 gives
        // -3.
        day = QString::number(-(n + 1));
    } else {
        return QString();
    }
    return QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=") + day + MonthFilter(a.REPETITIONMONTLYMONTHTYPE);
}

QString Duration(qint64 count, qint32 unit) {
    if (count == 0)
        return QStringLiteral("PT0S");
    // A positive count becomes a negative duration and a negative count a positive one. So 15 with
    // unit 0 gives -PT15M, 2 with unit 2 gives -P2D, and -1 with unit 1 gives PT1H.
    const QString sign = count < 0 ? QString() : QStringLiteral("-");  // a lead time lies before
    const QString n = QString::number(std::llabs(count));
    switch (unit) {
        case 1:
            return sign + QStringLiteral("PT") + n + QLatin1Char('H');
        case 2:
            return sign + QLatin1Char('P') + n + QLatin1Char('D');
        case 3:
            return sign + QLatin1Char('P') + n + QLatin1Char('W');
        default:
            return sign + QStringLiteral("PT") + n + QLatin1Char('M');
    }
}

// The first reminder row of each note, read alongside the notes in note-key order.
class TAlarmCursor {
  public:
    explicit TAlarmCursor(TDbConnection& db) : query_(db) {
        query_.SetSQL(
            QStringLiteral("SELECT * FROM TBALARM WHERE DELETERECORD=FALSE AND TYPERECORD=") +
            QString::number(kStoredRecordTypeNote) + QStringLiteral(" ORDER BY KEYRECORD,KEY;"));
        query_.Open();
        reader_ = std::make_unique<TAlarmTransfer::RowReader>(query_);
        keyRecord_ = query_.RequireField(QStringLiteral("KEYRECORD"));
    }

    // The note's reminder, or null when it has none.
    const RAlarm* Find(qint64 noteKey) {
        // Both queries are sorted by note key, so the cursor only moves forward. Find must be
        // called with keys that do not decrease.
        while (!query_.Eof() && query_.AsInteger(keyRecord_) < noteKey)
            query_.Next();
        if (query_.Eof() || query_.AsInteger(keyRecord_) != noteKey)
            return nullptr;
        // Reset to defaults before the reader fills it, so no field keeps the previous note's
        // value.
        alarm_ = RAlarm();
        reader_->Read(query_, alarm_);
        // Skips the note's remaining reminder rows; only the first one by KEY is used.
        while (!query_.Eof() && query_.AsInteger(keyRecord_) == noteKey)
            query_.Next();
        // The pointer stays valid only until the next Find, which overwrites alarm_.
        return &alarm_;
    }

  private:
    TQuery query_;
    std::unique_ptr<TAlarmTransfer::RowReader> reader_;
    int keyRecord_ = -1;
    RAlarm alarm_;
};

class TCalendarWriter {
  public:
    // Each line is encoded as UTF-8 and folded before it is appended, so out_ holds only finished
    // CR LF lines.
    void Line(const QString& text) { out_ += TExportToICS::FoldLine(text.toUtf8()); }
    QByteArray& Bytes() { return out_; }

  private:
    QByteArray out_;
};

void WriteTodo(TCalendarWriter& w, const RIcsNote& n, const RAlarm* alarm, const QString& stamp) {
    w.Line(QStringLiteral("BEGIN:VTODO"));
    // A blank GUID falls back to a UID built from the note key, so every to-do still gets an
    // identifier.
    w.Line(QStringLiteral("UID:") +
           TExportToICS::EscapeText(n.guid.trimmed().isEmpty()
                                        ? QStringLiteral("norvo-note-key-%1").arg(n.key)
                                        : n.guid.trimmed()));
    w.Line(QStringLiteral("DTSTAMP:") + stamp);
    w.Line(QStringLiteral("SUMMARY:") + TExportToICS::EscapeText(n.title));
    w.Line(MomentLine("DTSTART", n.date, n.time, n.hasTime));

    // The end of the task, when the reminder has one of the same kind (date, or date and time)
    // that does not lie before the beginning; otherwise the task is due when it begins.
    QDate dueDate = n.date;
    QTime dueTime = n.time;
    bool dueIsEnd = false;
    // The reminder's end is used only when it is present, in range and of the same kind:
    // TIMEENDEMPTY must be set exactly when the note has no time.
    if (alarm != nullptr && !alarm->DATEENDEMPTY && ValidDay(alarm->DATEEND) &&
        alarm->TIMEENDEMPTY == !n.hasTime) {
        const QDate endDate = DayNumbers::ToDate(alarm->DATEEND);
        const QTime endTime = n.hasTime ? DayNumbers::ToTime(alarm->TIMEEND) : QTime(0, 0);
        // Without a time both sides compare at midnight, so an end date equal to the start date is
        // accepted.
        if (QDateTime(endDate, endTime) >= QDateTime(n.date, n.hasTime ? n.time : QTime(0, 0))) {
            dueDate = endDate;
            dueTime = endTime;
            dueIsEnd = true;
        }
    }
    w.Line(MomentLine("DUE", dueDate, dueTime, n.hasTime));

    if (n.completed)
        w.Line(QStringLiteral("STATUS:COMPLETED"));
    else
        w.Line(QStringLiteral("STATUS:NEEDS-ACTION"));
    const int priority = TExportToICS::PriorityOf(n.priority);
    // No PRIORITY line is written when the note's code maps to 0.
    if (priority != 0)
        w.Line(QStringLiteral("PRIORITY:") + QString::number(priority));

    if (alarm != nullptr && !alarm->NOTREPETITION) {
        // An empty rule, for kinds a calendar rule cannot express, leaves the to-do non-recurring.
        const QString rule = TExportToICS::RecurrenceRule(*alarm);
        if (!rule.isEmpty())
            w.Line(QStringLiteral("RRULE:") + rule);
    }
    if (alarm != nullptr && alarm->Remind.REMIND) {
        // The copy lets REMINDWHEN change for the trigger without altering the RAlarm that the
        // cursor owns.
        RAlarm relative = *alarm;
        // A lead time counted from an end the to-do does not carry is counted from its beginning,
        // as the reminder engine does when the task has no end date.
        if (relative.Remind.REMINDWHEN == 1 && !dueIsEnd)
            relative.Remind.REMINDWHEN = 0;
        w.Line(QStringLiteral("BEGIN:VALARM"));
        w.Line(QStringLiteral("ACTION:DISPLAY"));
        w.Line(QStringLiteral("DESCRIPTION:") + TExportToICS::EscapeText(n.title));
        w.Line(TExportToICS::TriggerLine(relative));
        w.Line(QStringLiteral("END:VALARM"));
    }
    w.Line(QStringLiteral("END:VTODO"));
}

}  // namespace

// Kept in UTC so that DTSTAMP can carry the Z suffix.
TExportToICS::TExportToICS(const QDateTime& stamp) : stamp_(stamp.toUTC()) {}

QString TExportToICS::WithDefaultExtension(const QString& fileName) {
    if (QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        return fileName;
    return fileName + QStringLiteral(".ics");
}

QString TExportToICS::RecurrenceRule(const RAlarm& a) {
    if (a.NOTREPETITION)
        return QString();
    // The first kind flag that is set decides, in the order the reminder engine reads them.
    if (a.REPETITIONONCE)
        return QString();
    if (a.REPETITIONHOURLY) {
        // Whole hours are compared with hours plus minutes, so any minutes mean one more hour.
        const qint64 minutes = qint64(a.REPETITIONHOURLYEVERYHOUR) * 60 + a.REPETITIONHOURLYEVERYMIN;
        // Rounds up to whole hours: 1 hour 30 minutes is 90 minutes and gives INTERVAL=2, while 0
        // hours 0 minutes gives no rule.
        const qint64 hours = (minutes + 59) / 60;
        return minutes <= 0 ? QString() : WithInterval(QStringLiteral("HOURLY"), hours);
    }
    // Daily and yearly repetition need a count of at least 1; a smaller count gives no rule.
    if (a.REPETITIONDAYLY)
        return a.REPETITIONDAYLYEVERYDAY < 1 ? QString()
                                              : WithInterval(QStringLiteral("DAILY"), a.REPETITIONDAYLYEVERYDAY);
    if (a.REPETITIONWEEKLY)
        return WeeklyRule(a);
    if (a.REPETITIONMONTLY)
        return MonthlyRule(a);
    if (a.REPETITIONANNULARY)
        return a.REPETITIONANNULARYCOUNT < 1
                   ? QString()
                   : WithInterval(QStringLiteral("YEARLY"), a.REPETITIONANNULARYCOUNT);
    // Regular recurrences count from the program's start or from clock boundaries with a
    // modulus; a calendar rule cannot say that.
    return QString();
}

QString TExportToICS::TriggerLine(const RAlarm& alarm) {
    // REMINDWHEN 1 ties the trigger to DUE; any other value leaves it relative to DTSTART.
    const QString related = alarm.Remind.REMINDWHEN == 1 ? QStringLiteral(";RELATED=END") : QString();
    return QStringLiteral("TRIGGER") + related + QLatin1Char(':') +
           Duration(alarm.Remind.REMINDCOUNT, alarm.Remind.REMINDTYPETIME);
}

QString TExportToICS::EscapeText(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Backslash, semicolon and comma get a backslash, and line breaks become a literal
        // backslash-n. Tab is kept, while other control characters and DEL are dropped.
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case ';':
                out += QStringLiteral("\\;");
                break;
            case ',':
                out += QStringLiteral("\\,");
                break;
            case '\r':
                // CR LF is one line break.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                out += QStringLiteral("\\n");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += c;
                break;
            default:
                if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                    out += c;
                break;
        }
    }
    return out;
}

QByteArray TExportToICS::FoldLine(const QByteArray& line) {
    QByteArray out;
    // Reserves about three extra bytes (CR, LF, space) for every 70 input bytes, plus the final CR
    // LF.
    out.reserve(line.size() + line.size() / 70 * 3 + 2);
    qsizetype pos = 0;
    qsizetype room = kMaxLineOctets;
    // The first physical line takes 75 octets and each continuation 74 after its leading space, so
    // a 200-octet line splits into 75, 74 and 51.
    while (line.size() - pos > room) {
        qsizetype cut = pos + room;
        // Never split a UTF-8 sequence: back off over continuation bytes.
        while (cut > pos && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        if (cut == pos)
            cut = pos + room;
        out += line.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = kMaxLineOctets - 1;  // the leading space counts
    }
    out += line.mid(pos);
    out += "\r\n";
    return out;
}

int TExportToICS::PriorityOf(int noteCode) {
    switch (noteCode) {
        case 0:
            return 1;  // Highest
        case 1:
            return 3;  // High
        case 2:
            return 5;  // Medium
        case 4:
            return 7;  // Low
        case 5:
            return 9;  // Lowest
        default:
            return 0;  // None, Unknown
    }
}

QByteArray TExportToICS::Calendar(TQuery& query, int* count) const {
    TCalendarWriter w;
    w.Line(QStringLiteral("BEGIN:VCALENDAR"));
    w.Line(QStringLiteral("VERSION:2.0"));
    w.Line(QStringLiteral("PRODID:-//Zentrik//Norvo Note Manager " NORVO_VERSION_FULL "//EN"));
    w.Line(QStringLiteral("CALSCALE:GREGORIAN"));

    // One DTSTAMP for every to-do in the file, taken from the time given to the constructor.
    const QString stamp = stamp_.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // The reminder query is opened on the same connection before the note query is reopened, and
    // the two are read side by side.
    TAlarmCursor alarms(query.Connection());
    query.Close();
    // Notes without a date are left out. The CATEGORY IS NULL test keeps uncategorised notes,
    // which NOT IN alone would drop because it yields NULL for a null category.
    query.SetSQL(QStringLiteral(
        "SELECT KEY,TITLE,DATE_,TIME_,TIMEEMPTY,ALLCOMPLETE,PRIORITY,GUID_ID FROM TBNOTE "
        "WHERE DELETERECORD=FALSE AND DATEEMPTY=FALSE AND DATE_ IS NOT NULL "
        "AND (CATEGORY IS NULL OR CATEGORY NOT IN (SELECT KEY FROM TBTREE WHERE BIN=TRUE)) "
        "ORDER BY KEY;"));
    query.Open();
    int written = 0;
    try {
        for (; !query.Eof(); query.Next()) {
            const double day = query.AsFloat(2);
            // Rows with an out-of-range day number are skipped and not counted.
            if (!ValidDay(day))
                continue;
            RIcsNote n;
            n.key = query.AsInteger(0);
            n.title = query.AsString(1);
            n.date = DayNumbers::ToDate(day);
            // A time is used only when TIMEEMPTY is false and TIME_ is a finite, non-null number;
            // otherwise the to-do is all-day.
            n.hasTime = !query.AsBoolean(4) && !query.IsNull(3) && std::isfinite(query.AsFloat(3));
            n.time = n.hasTime ? DayNumbers::ToTime(query.AsFloat(3)) : QTime(0, 0);
            n.completed = query.AsBoolean(5);
            n.priority = int(query.AsInteger(6));
            n.guid = query.AsString(7);
            WriteTodo(w, n, alarms.Find(n.key), stamp);
            ++written;
        }
    } catch (...) {
        query.Close();
        throw;
    }
    query.Close();
    w.Line(QStringLiteral("END:VCALENDAR"));
    if (count != nullptr)
        *count = written;
    // Moves the buffer out of the writer instead of copying the whole calendar.
    return std::move(w.Bytes());
}

int TExportToICS::ExportNotes(TQuery& query, const QString& fileName) const {
    int count = 0;
    // The whole calendar is built in memory before the file is opened, so a database error leaves
    // any existing file untouched.
    const QByteArray calendar = Calendar(query, &count);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TExchangeError(QStringLiteral("Cannot create \"%1\": %2").arg(fileName, file.errorString()));
    if (file.write(calendar) != calendar.size() || !file.commit())
        throw TExchangeError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
    return count;
}
