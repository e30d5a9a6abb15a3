/*
 * Reminder commands: tick runs the alarm engine once and prints each due alarm as a tab-separated
 * line; reminder prints a note's reminder as COLUMN=value lines; set-reminder creates or edits a
 * reminder from COLUMN=value assignments and copies the shared fields into the note row; summary
 * prints the text from BuildAlarmSummary. The helpers below handle the argument parsing, key and
 * moment checks, escaping of output values, and the conversion of calendar text into stored day
 * numbers. tick gives the engine a fixed clock and a runner that reports each action it starts or
 * skips.
 */
#include "ReminderCommands.h"

#include <QHash>
#include <QSet>

#include "BuildAlarmSummary.h"
#include "CliSupport.h"
#include "DayNumbers.h"
#include "IClock.h"
#include "IProgramRunner.h"
#include "SqlLiterals.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TMainAlarm.h"
#include "TNoteTransfer.h"
#include "TOptions.h"
#include "TProgramRunner.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace NorvoCli {

namespace {

// The command line's moment stands still for the whole tick.
class TFixedClock final : public IClock {
  public:
    explicit TFixedClock(const QDateTime& now) : now_(now) {}
    // Every call returns the moment given at construction, so each check inside one tick sees the
    // same time.
    QDateTime Now() const override { return now_; }

  private:
    QDateTime now_;
};

// Starts the actions (unless told not to) and says so on stderr, so a script sees them.
class TReportingRunner final : public IProgramRunner {
  public:
    explicit TReportingRunner(bool start) : start_(start) {}
    void RunProgram(const QString& fileName, const QString& arguments, const QString& startIn,
                    int runMode) override {
        Err() << (start_ ? "started: " : "not started: ") << fileName;
        if (!arguments.isEmpty())
            Err() << ' ' << arguments;
        Err() << '\n';
        // When start_ is false (--no-actions), the action is only reported.
        if (start_)
            real_.RunProgram(fileName, arguments, startIn, runMode);
    }

  private:
    bool start_;
    TProgramRunner real_;
};

// Options of a subcommand: "--name value" pairs and "--flag"s among positional arguments.
struct TArgs {
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;
};

// The value of a valued option is taken from the next argument whatever it looks like, so "--at
// --x" stores "--x". A repeated option keeps its last value, and positional arguments keep their
// order.
TArgs ParseArgs(const QStringList& args, const QStringList& valued, const QStringList& flags) {
    TArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (valued.contains(a)) {
            if (i + 1 >= args.size())
                throw UsageError(a + QStringLiteral(" takes a value"));
            parsed.values.insert(a, args[++i]);
        } else if (flags.contains(a)) {
            parsed.flags.insert(a);
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError(QStringLiteral("unknown option ") + a);
        } else {
            parsed.positional << a;
        }
    }
    return parsed;
}

// The text is trimmed and the formats are tried in order; the first one that parses wins. The
// error message quotes the text as it was given.
QDateTime ParseMoment(const QString& text, const QString& option) {
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-ddTHH:mm", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    throw UsageError(QStringLiteral("%1: \"%2\" is not a moment (YYYY-MM-DD HH:MM[:SS])").arg(option, text));
}

// Zero and negative numbers are rejected as well as non-numbers.
qint64 ParseKey(const QString& text) {
    bool ok = false;
    const qint64 key = text.toLongLong(&ok);
    if (!ok || key <= 0)
        throw UsageError(QStringLiteral("\"%1\" is not a note key").arg(text));
    return key;
}

// A tab, line break or backslash inside a value is written as \t, \n, \r or \\, so every value
// stays on its line.
QString Field(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Booleans are printed in the same text form SqlLiterals uses in SQL, so the output and the stored
// literals read alike.
QString Bool(bool value) {
    return SqlLiterals::BoolToText(value);
}

// The reminder of a note; a command error when the note has none.
RAlarm LoadReminder(TQuery& query, qint64 key) {
    RAlarm alarm;
    if (!TAlarmTransfer::LoadAlarm(query, key, kRecordTypeNote, alarm))
        throw CommandError(QStringLiteral("note %1 has no reminder").arg(key));
    return alarm;
}

// Scripts may give dates, times and moments in calendar form; they are stored as day numbers.
QString StoredForm(const QString& column, const QString& value) {
    static const QSet<QString> dates = {
        QStringLiteral("REMINDACTIVEAFTERDATE"), QStringLiteral("REMINDACTIVEBEFOREDATE"),
        QStringLiteral("REPETITIONONCESTARTDATE"), QStringLiteral("DATEBEGIN"), QStringLiteral("DATEEND")};
    static const QSet<QString> times = {
        QStringLiteral("REMINDACTIVEAFTERTIME"), QStringLiteral("REMINDACTIVEBEFORETIME"),
        QStringLiteral("REPETITIONONCESTARTTIME"), QStringLiteral("TIMEBEGIN"), QStringLiteral("TIMEEND")};
    const QString v = value.trimmed();
    double number = 0;
    bool converted = false;
    if (dates.contains(column)) {
        const QDate d = QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
        converted = d.isValid();
        // A date that does not parse still yields a number here, but converted is false, so that
        // number is thrown away.
        number = DayNumbers::FromDate(d);
    } else if (times.contains(column)) {
        for (const char* format : {"H:mm:ss", "H:mm"}) {
            const QTime t = QTime::fromString(v, QLatin1String(format));
            // The !converted guard keeps the first format that matches: "9:05" fails H:mm:ss and
            // is taken by H:mm.
            if (t.isValid() && !converted) {
                converted = true;
                number = DayNumbers::FromTime(t);
            }
        }
    } else if (column == QLatin1String("DATETIMELASTALARM") && v.contains(QLatin1Char('-'))) {
        number = DayNumbers::FromDateTime(ParseMoment(v, column));
        converted = true;
    }
    return converted ? QString::number(number, 'g', 17) : value;
}

}  // namespace

int CmdTick(const QStringList& args) {
    const TArgs a = ParseArgs(args, {QStringLiteral("--at"), QStringLiteral("--started")},
                              {QStringLiteral("--no-actions")});
    if (a.positional.size() != 1)
        throw UsageError(QStringLiteral("tick takes one note book"));
    // Without --at the tick uses the current time, and without --started the engine's start moment
    // is the same as at.
    const QDateTime at = a.values.contains(QStringLiteral("--at"))
                             ? ParseMoment(a.values.value(QStringLiteral("--at")), QStringLiteral("--at"))
                             : QDateTime::currentDateTime();
    const QDateTime started =
        a.values.contains(QStringLiteral("--started"))
            ? ParseMoment(a.values.value(QStringLiteral("--started")), QStringLiteral("--started"))
            : at;
    TDbConnection db;
    OpenNoteBook(db, a.positional.first(), false);
    TQuery query(db);
    const TFixedClock clock(at);
    TReportingRunner runner(!a.flags.contains(QStringLiteral("--no-actions")));
    // The engine gets both the fixed clock and started, and Check is then run for at.
    TMainAlarm engine(query, clock, runner, started);
    engine.Check(query, at);
    for (int i = 0; i < engine.DueCount(); ++i) {
        const RAlarmNow& due = engine.DueAt(i);
        QString title;
        // Only note alarms look up a title. A note that is not found prints an empty title, so
        // every line keeps its four fields.
        if (due.RecordType == kRecordTypeNote) {
            TNoteTransfer note;
            if (note.Load(due.NoteKey, query))
                title = note.Title();
        }
        // Each output line holds the note key, the title, whether the tray window is shown, and
        // the sound file, separated by tabs.
        Out() << due.NoteKey << '\t' << Field(title) << '\t' << Bool(due.ShowTrayWindow) << '\t'
              << Field(due.SoundFile) << '\n';
    }
    return 0;
}

int CmdReminder(const QStringList& args) {
    const qint64 key = ParseKey(args.at(1));
    TDbConnection db;
    OpenNoteBook(db, args.at(0), true);
    TQuery query(db);
    const RAlarm alarm = LoadReminder(query, key);
    Out() << "KEY=" << alarm.KEY << '\n';
    for (const auto& [column, value] : TAlarmTransfer::ColumnTexts(alarm))
        Out() << column << '=' << Field(value) << '\n';
    // DELETERECORD is read directly by the reminder's own KEY; if no row is found it prints as
    // false.
    query.SetSQL(QStringLiteral("SELECT DELETERECORD FROM TBALARM WHERE KEY = ") +
                 SqlLiterals::Integer(alarm.KEY) + QStringLiteral(";"));
    query.Open();
    Out() << "DELETERECORD=" << Bool(!query.Eof() && query.AsBoolean(0)) << '\n';
    query.Close();
    return 0;
}

int CmdSetReminder(const QStringList& args) {
    const qint64 key = ParseKey(args.at(1));
    TDbConnection db;
    OpenNoteBook(db, args.at(0), false);
    TQuery query(db);
    TNoteTransfer note;
    if (!note.Load(key, query))
        throw CommandError(QStringLiteral("there is no note %1").arg(key));

    RAlarm alarm;
    // A missing reminder is not an error here: one is built instead, and created decides the
    // message printed at the end.
    const bool created = !TAlarmTransfer::LoadAlarm(query, key, kRecordTypeNote, alarm);
    if (created) {
        // As the note editor starts one: reset, seeded from the note, its date and time the begin.
        ResetAlarm(alarm, QDateTime::currentDateTime());
        // The note key is stored narrowed to 32 bits.
        alarm.KEYRECORD = qint32(key);
        alarm.TYPERECORD = kRecordTypeNote;
        alarm.Remind.REMIND = note.Remind();
        alarm.NOTREPETITION = !note.Repetition();
        alarm.ACTION_ = note.Action();
        alarm.EXPIRATIONUSE = note.ExpirationUse();
        alarm.COMPLETERECORD = note.Complete();
        alarm.DATEBEGINEMPTY = note.DateEmpty();
        if (!note.DateEmpty())
            alarm.DATEBEGIN = note.Date();
        alarm.TIMEBEGINEMPTY = note.TimeEmpty();
        if (!note.TimeEmpty())
            alarm.TIMEBEGIN = note.Time();
    }

    QSet<QString> given;
    for (const QString& assignment : args.mid(2)) {
        // The text is split at the first '='. An eq of -1 (no '=') or 0 (empty name) is rejected.
        // The value is kept untrimmed, but StoredForm trims it before converting.
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        const QString column = assignment.left(eq).trimmed().toUpper();
        if (eq <= 0 || column.isEmpty())
            throw UsageError(QStringLiteral("\"%1\" is not COLUMN=value").arg(assignment));
        // These columns identify the row and tie it to its note, so they cannot be assigned here.
        if (column == QLatin1String("KEY") || column == QLatin1String("KEYRECORD") ||
            column == QLatin1String("TYPERECORD") || column == QLatin1String("DELETERECORD"))
            throw CommandError(column + QStringLiteral(" is not set by set-reminder"));
        const QString value = assignment.mid(eq + 1);
        if (!TAlarmTransfer::SetColumnText(alarm, column, StoredForm(column, value)))
            throw CommandError(
                QStringLiteral("%1: no such reminder column, or \"%2\" is not one of its values")
                    .arg(column, value));
        given.insert(column);
    }
    // A date or time given means the task has one, unless its empty flag is given too.
    const std::pair<const char*, bool*> implied[] = {
        {"DATEBEGIN", &alarm.DATEBEGINEMPTY},
        {"TIMEBEGIN", &alarm.TIMEBEGINEMPTY},
        {"DATEEND", &alarm.DATEENDEMPTY},
        {"TIMEEND", &alarm.TIMEENDEMPTY},
        {"DATETIMELASTALARM", &alarm.DATETIMELASTALARMEMPTY},
    };
    // For example, giving DATEBEGIN alone clears DATEBEGINEMPTY. Giving DATEBEGIN together with
    // DATEBEGINEMPTY keeps the flag as it was assigned.
    for (const auto& [column, emptyFlag] : implied)
        if (given.contains(QLatin1String(column)) &&
            !given.contains(QLatin1String(column) + QStringLiteral("EMPTY")))
            *emptyFlag = false;
    // If ACTIONTEXT is given without ACTION_, the action is switched on exactly when the text is
    // not empty.
    if (given.contains(QStringLiteral("ACTIONTEXT")) && !given.contains(QStringLiteral("ACTION_")))
        alarm.ACTION_ = !alarm.ACTIONTEXT.isEmpty();

    // The reminder and the note's mirror columns are one change.
    TTransaction tx(db);
    TAlarmTransfer::SaveAlarm(query, alarm);
    // The note's date and time mirror the reminder's begin, and they are written as NULL when the
    // matching empty flag is set.
    QString mirror = QStringLiteral("UPDATE TBNOTE SET REMIND=") + Bool(alarm.Remind.REMIND) +
                     QStringLiteral(",REPETITION=") + Bool(!alarm.NOTREPETITION) +
                     QStringLiteral(",ACTION_=") + Bool(alarm.ACTION_) + QStringLiteral(",EXPIRATIONUSE=") +
                     Bool(alarm.EXPIRATIONUSE) + QStringLiteral(",DATE_=") +
                     SqlLiterals::DateOrNull(alarm.DATEBEGIN, alarm.DATEBEGINEMPTY) +
                     QStringLiteral(",DATEEMPTY=") + Bool(alarm.DATEBEGINEMPTY) + QStringLiteral(",TIME_=") +
                     SqlLiterals::TimeOrNull(alarm.TIMEBEGIN, alarm.TIMEBEGINEMPTY) +
                     QStringLiteral(",TIMEEMPTY=") + Bool(alarm.TIMEBEGINEMPTY);
    // ALLCOMPLETE is changed only when COMPLETERECORD was assigned explicitly; otherwise the note
    // keeps its value.
    if (given.contains(QStringLiteral("COMPLETERECORD")))
        mirror += QStringLiteral(",ALLCOMPLETE=") + Bool(alarm.COMPLETERECORD);
    query.SetSQL(mirror + QStringLiteral(" WHERE KEY = ") + SqlLiterals::Integer(key) + QStringLiteral(";"));
    query.ExecSQL();
    // The reminder save and the note update are committed together, and only after both statements
    // have run.
    tx.Commit();
    Out() << (created ? "created" : "updated") << ": reminder of note " << key << '\n';
    return 0;
}

int CmdSummary(const QStringList& args) {
    const TArgs a = ParseArgs(args, {QStringLiteral("--lng")}, {QStringLiteral("--raw")});
    if (a.positional.size() != 2)
        throw UsageError(QStringLiteral("summary takes a note book and a note key"));
    const qint64 key = ParseKey(a.positional.at(1));
    TDbConnection db;
    OpenNoteBook(db, a.positional.at(0), true);
    TQuery query(db);
    const RAlarm alarm = LoadReminder(query, key);
    // Without --lng the language file comes from TOptions::ReadLanguageFile with an empty
    // argument.
    const QString lng = a.values.contains(QStringLiteral("--lng")) ? a.values.value(QStringLiteral("--lng"))
                                                                   : TOptions::ReadLanguageFile(QString());
    QStringList lines;
    // lines collects the summary's entries one by one; --raw prints the combined text instead.
    const QString text = BuildAlarmSummary(lng, alarm, &lines, true, false);
    if (a.flags.contains(QStringLiteral("--raw"))) {
        Out() << text;
        return 0;
    }
    // The action list's own line breaks (LF CR) become plain ones on a terminal.
    for (QString line : lines) {
        // For example, "a\n\rb\n" becomes "a\nb", so each entry ends with exactly one line break.
        line.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        Out() << line << '\n';
    }
    return 0;
}

}  // namespace NorvoCli
