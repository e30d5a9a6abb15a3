/*
 * Tests the calendar export of notes as VTODO entries. The pure pieces (recurrence rules, alarm
 * triggers, text escaping, line folding and the priority mapping) are checked against tables of
 * expected strings. A fixture then builds a small note book with notes and reminder rows and
 * exports it at a fixed moment, so the output depends only on that data. One test checks the raw
 * line format, another runs the export through the command line and reads the file back with
 * python's icalendar parser, and the last checks how the command treats a file that is not a note
 * book.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>
#include <functional>

#include "DayNumbers.h"
#include "ExchangeTestSupport.h"
#include "RAlarm.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TExportToICS.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

using ExchangeTest::RNote;

// Clears NOTREPETITION so the repetition fields the lambda sets are read at all; the first case
// below skips this and passes a default RAlarm(), expecting no rule.
RAlarm Recurring(const std::function<void(RAlarm&)>& set) {
    RAlarm a;
    a.NOTREPETITION = false;
    set(a);
    return a;
}

// An empty rule means no RRULE is written. Examples from the cases: hourly every 1 hour and 30
// minutes rounds up to INTERVAL=2. A count of 0 for hourly or daily gives no rule, and so do
// weekly with no weekday, day 32 of a month, once, and regular. When daily and weekly are both on,
// daily is used.
TEST(IcsExportPieces, RecurrenceRulesOfEachKind) {
    struct Case {
        const char* name;
        RAlarm alarm;
        const char* rule;
    };
    const Case cases[] = {
        {"no recurrence", RAlarm(), ""},
        {"once", Recurring([](RAlarm& a) { a.REPETITIONONCE = true; }), ""},
        {"hourly, minutes raise to the next hour", Recurring([](RAlarm& a) {
             a.REPETITIONHOURLY = true;
             a.REPETITIONHOURLYEVERYHOUR = 1;
             a.REPETITIONHOURLYEVERYMIN = 30;
         }),
         "FREQ=HOURLY;INTERVAL=2"},
        {"hourly every hour", Recurring([](RAlarm& a) { a.REPETITIONHOURLY = true; }), "FREQ=HOURLY"},
        {"hourly with nothing to wait", Recurring([](RAlarm& a) {
             a.REPETITIONHOURLY = true;
             a.REPETITIONHOURLYEVERYHOUR = 0;
         }),
         ""},
        {"daily", Recurring([](RAlarm& a) { a.REPETITIONDAYLY = true; }), "FREQ=DAILY"},
        {"every 3 days", Recurring([](RAlarm& a) {
             a.REPETITIONDAYLY = true;
             a.REPETITIONDAYLYEVERYDAY = 3;
         }),
         "FREQ=DAILY;INTERVAL=3"},
        {"daily count 0", Recurring([](RAlarm& a) {
             a.REPETITIONDAYLY = true;
             a.REPETITIONDAYLYEVERYDAY = 0;
         }),
         ""},
        {"daily wins over weekly", Recurring([](RAlarm& a) {
             a.REPETITIONDAYLY = true;
             a.REPETITIONWEEKLY = true;
             a.REPETITIONWEEKLYTYPEDAY_1 = true;
         }),
         "FREQ=DAILY"},
        {"every 2 weeks on Monday and Friday", Recurring([](RAlarm& a) {
             a.REPETITIONWEEKLY = true;
             a.REPETITIONWEEKLYEVERYWEEK = 2;
             // Weekday flags _1 to _7 run Monday to Sunday here (_1 is MO, _5 is FR, _7 is SU),
             // and BYDAY lists them in week order, MO before FR, whatever order they were set in.
             a.REPETITIONWEEKLYTYPEDAY_5 = true;
             a.REPETITIONWEEKLYTYPEDAY_1 = true;
         }),
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR"},
        {"weekly without weekdays", Recurring([](RAlarm& a) { a.REPETITIONWEEKLY = true; }), ""},
        {"even weeks on Sunday", Recurring([](RAlarm& a) {
             a.REPETITIONWEEKLY = true;
             // Turning off the plain every-N-weeks mode selects even, odd or by-month weeks; even
             // and odd weeks become a yearly rule that lists week numbers 2 to 52 or 1 to 53.
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKEVEN = true;
             a.REPETITIONWEEKLYTYPEDAY_7 = true;
         }),
         "FREQ=YEARLY;BYWEEKNO=2,4,6,8,10,12,14,16,18,20,22,24,26,28,30,32,34,36,38,40,42,44,46,48,50,52;"
         "BYDAY=SU"},
        {"odd weeks on Monday", Recurring([](RAlarm& a) {
             a.REPETITIONWEEKLY = true;
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKODD = true;
             a.REPETITIONWEEKLYTYPEDAY_1 = true;
         }),
         "FREQ=YEARLY;BYWEEKNO=1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33,35,37,39,41,43,45,47,49,51,53;"
         "BYDAY=MO"},
        {"first and last Tuesday of March", Recurring([](RAlarm& a) {
             a.REPETITIONWEEKLY = true;
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTH_1 = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTH_5 = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE = 3;
             a.REPETITIONWEEKLYTYPEDAY_2 = true;
         }),
         "FREQ=MONTHLY;BYDAY=1TU,5TU;BYMONTH=3"},
        {"monthly on day 31", Recurring([](RAlarm& a) {
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYCOUNT = 31;
         }),
         "FREQ=MONTHLY;BYMONTHDAY=31"},
        {"monthly on day 5 of March", Recurring([](RAlarm& a) {
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYCOUNT = 5;
             a.REPETITIONMONTLYMONTHTYPE = 3;
         }),
         "FREQ=MONTHLY;BYMONTHDAY=5;BYMONTH=3"},
        {"last day of the month", Recurring([](RAlarm& a) {
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYDAYOFMONTH = false;
             // Counting from the month's end gives BYMONTHDAY=-(count+1): count 0 is -1, the last
             // day, and count 2 is -3.
             a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = true;
             a.REPETITIONMONTLYEVERYCOUNT = 0;
         }),
         "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"2 days before the month's end", Recurring([](RAlarm& a) {
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYDAYOFMONTH = false;
             a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = true;
             a.REPETITIONMONTLYEVERYCOUNT = 2;
         }),
         "FREQ=MONTHLY;BYMONTHDAY=-3"},
        {"monthly on day 32", Recurring([](RAlarm& a) {
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYCOUNT = 32;
         }),
         ""},
        {"every 2 years", Recurring([](RAlarm& a) {
             a.REPETITIONANNULARY = true;
             a.REPETITIONANNULARYCOUNT = 2;
         }),
         "FREQ=YEARLY;INTERVAL=2"},
        {"regular", Recurring([](RAlarm& a) { a.REPETITIONREGULAR = true; }), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExportToICS::RecurrenceRule(c.alarm), QLatin1String(c.rule)) << c.name;
}

// REMINDTYPETIME picks the unit (0 minutes, 1 hours, 2 days, 3 weeks, as the expected lines show),
// and REMINDWHEN 1 adds RELATED=END. The duration is negative, ahead of the moment, while a count
// of 0 gives PT0S with no sign.
TEST(IcsExportPieces, TriggersFromTheLeadTime) {
    struct Case {
        qint32 count;
        qint32 unit;
        qint32 when;
        const char* line;
    };
    const Case cases[] = {
        {15, 0, 0, "TRIGGER:-PT15M"}, {2, 1, 0, "TRIGGER:-PT2H"},  {1, 2, 1, "TRIGGER;RELATED=END:-P1D"},
        {3, 3, 0, "TRIGGER:-P3W"},    {0, 0, 0, "TRIGGER:PT0S"},
    };
    for (const Case& c : cases) {
        RAlarm a;
        a.Remind.REMINDCOUNT = c.count;
        a.Remind.REMINDTYPETIME = c.unit;
        a.Remind.REMINDWHEN = c.when;
        EXPECT_EQ(TExportToICS::TriggerLine(a), QLatin1String(c.line)) << c.line;
    }
}

// Commas, semicolons and backslashes get a backslash, and CRLF, LF and a lone CR each become one
// \n escape. A control character such as BEL is dropped while tab stays, and quotes and non-ASCII
// text pass unchanged.
TEST(IcsExportPieces, TextEscaping) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("a,b;c\\d"), QStringLiteral("a\\,b\\;c\\\\d")},
        {QStringLiteral("one\r\ntwo\nthree\rfour"), QStringLiteral("one\\ntwo\\nthree\\nfour")},
        {QStringLiteral("bell\x07 tab\t"), QStringLiteral("bell tab\t")},
        {QStringLiteral("Встреча: \"план\""), QStringLiteral("Встреча: \"план\"")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TExportToICS::EscapeText(in), out) << in.toStdString();
}

// Lines of up to 75 octets must stay whole and longer ones are split; the Cyrillic and emoji lines
// hold multi-byte UTF-8 characters that a fold must not cut through.
TEST(IcsExportPieces, FoldingKeepsLinesShortAndCharactersWhole) {
    const QByteArray lines[] = {
        QByteArray(75, 'a'),
        QByteArray(76, 'b'),
        QByteArray(300, 'c'),
        ("SUMMARY:" + QStringLiteral("Привет мир ").repeated(20)).toUtf8(),
        ("SUMMARY:x" + QStringLiteral("€😀").repeated(40)).toUtf8(),
    };
    for (const QByteArray& line : lines) {
        const QByteArray folded = TExportToICS::FoldLine(line);
        ASSERT_TRUE(folded.endsWith("\r\n"));
        // Drops the final CRLF, then splits at LF: each piece but the last still ends in the CR of
        // its CRLF, and each piece after the first starts with the one space that marks a
        // continuation.
        const QList<QByteArray> pieces = folded.chopped(2).split('\n');
        // Exactly one piece when the line has at most 75 octets, more than one otherwise.
        EXPECT_EQ(pieces.size() == 1, line.size() <= 75) << line.size();
        QByteArray unfolded;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QByteArray piece = pieces.at(i);
            if (i + 1 < pieces.size()) {
                ASSERT_TRUE(piece.endsWith('\r'));
                piece.chop(1);
            }
            if (i > 0) {
                ASSERT_TRUE(piece.startsWith(' '));
                piece.remove(0, 1);
            }
            // Measured on the raw piece without its CR, so a continuation's leading space counts
            // toward the 75 octets.
            EXPECT_LE(pieces.at(i).size() - (i + 1 < pieces.size() ? 1 : 0), 75);
            // Every piece holds whole characters.
            EXPECT_EQ(QString::fromUtf8(piece).toUtf8(), piece);
            EXPECT_FALSE(QString::fromUtf8(piece).contains(QChar::ReplacementCharacter));
            unfolded += piece;
        }
        // Joining the pieces after removing each CR and continuation space must give back the
        // exact input.
        EXPECT_EQ(unfolded, line);
    }
}

// Maps priority codes 0 to 6 to calendar priorities; codes 3 and 6 give 0, and in the parser test
// the Call back note with code 3 shows no PRIORITY at all.
TEST(IcsExportPieces, Priorities) {
    const int expected[] = {1, 3, 5, 0, 7, 9, 0};
    for (int code = 0; code < 7; ++code)
        EXPECT_EQ(TExportToICS::PriorityOf(code), expected[code]) << code;
}

// A small note book: notes with and without dates, reminders and recurrences, one deleted and
// one in the recycle bin.
class IcsExportBook : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString book;
    TDbConnection db;
    // Keys of the two TBTREE rows SetUp inserts: the folder notes are filed in by default, and the
    // folder flagged BIN=TRUE.
    qint64 allNotes = -1;
    qint64 bin = -1;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = TestSupport::MakeNoteBook(dir.path());
        db.Open(book);
        // Top-level folder (PARENT_KEY -1) for the exported notes; Add files a note here unless
        // another category is passed.
        db.Execute(
            QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                           "VALUES (-1,'All contact',FALSE,TRUE,FALSE);"));
        allNotes = db.LastInsertKey();
        // Folder flagged BIN; the Binned note is filed here, so the export must leave it out.
        db.Execute(
            QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                           "VALUES (-1,'Bin',TRUE,FALSE,FALSE);"));
        bin = db.LastInsertKey();

        // Dentist: 15 March 2024 09:30, 15 minutes ahead, every 2 weeks on Friday.
        const qint64 dentist = Add(QStringLiteral("Dentist, room 4; bring card"), QDate(2024, 3, 15),
                                   QTime(9, 30), false, 0, QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}"));
        // The reminder row repeats the note's start date and time. REMINDTYPETIME is left as
        // ResetAlarm sets it, and the parser test reads the trigger back as -900 seconds.
        RAlarm a = AlarmOf(dentist, QDate(2024, 3, 15), QTime(9, 30));
        a.Remind.REMIND = true;
        a.Remind.REMINDCOUNT = 15;
        a.NOTREPETITION = false;
        a.REPETITIONWEEKLY = true;
        a.REPETITIONWEEKLYEVERYWEEK = 2;
        a.REPETITIONWEEKLYTYPEDAY_5 = true;
        Save(a);

        // Rent: date only, completed, the last day of every month, reminded 1 day ahead.
        const qint64 rent = Add(QStringLiteral("Rent"), QDate(2024, 1, 31), QTime(), true, 2,
                                QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000002}"));
        // No time, so TIMEBEGINEMPTY is set and the export writes date-only values, as 2024-01-31
        // in the parser's output. Unit 2 with count 1 is one day, -86400 seconds.
        RAlarm r = AlarmOf(rent, QDate(2024, 1, 31), QTime());
        r.Remind.REMIND = true;
        r.Remind.REMINDCOUNT = 1;
        r.Remind.REMINDTYPETIME = 2;
        r.NOTREPETITION = false;
        r.REPETITIONMONTLY = true;
        r.REPETITIONMONTLYEVERYDAYOFMONTH = false;
        r.REPETITIONMONTLYEVERYDAYSOFENDMONTH = true;
        r.REPETITIONMONTLYEVERYCOUNT = 0;
        Save(r);

        // Review: a task with an end, reminded 2 hours before its end, every year; the title is
        // long enough to be folded and not in ASCII.
        const qint64 review = Add(QStringLiteral("Годовой обзор проекта ").repeated(4).trimmed(),
                                  QDate(2024, 6, 3), QTime(8, 0), false, 5,
                                  QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000003}"));
        RAlarm v = AlarmOf(review, QDate(2024, 6, 3), QTime(8, 0));
        // An end date and time make DUE differ from DTSTART (2024-06-04T17:00 against
        // 2024-06-03T08:00), and REMINDWHEN 1 puts the 2-hour trigger against that end.
        v.DATEENDEMPTY = false;
        v.DATEEND = DayNumbers::FromDate(QDate(2024, 6, 4));
        v.TIMEENDEMPTY = false;
        v.TIMEEND = DayNumbers::FromTime(QTime(17, 0));
        v.Remind.REMIND = true;
        v.Remind.REMINDCOUNT = 2;
        v.Remind.REMINDTYPETIME = 1;
        v.Remind.REMINDWHEN = 1;
        v.NOTREPETITION = false;
        v.REPETITIONANNULARY = true;
        Save(v);

        // A dated note without any reminder row and without a GUID.
        noGuid = Add(QStringLiteral("Call back"), QDate(2024, 2, 29), QTime(16, 45), false, 3, QString());
        // AddNote leaves whatever GUID the save wrote when the guid is empty, so this clears it;
        // the export then builds the UID from the key.
        db.Execute(QStringLiteral("UPDATE TBNOTE SET GUID_ID=NULL WHERE KEY=%1;").arg(noGuid));

        // Left out: no date, marked deleted, in the recycle bin.
        Add(QStringLiteral("Undated"), QDate(), QTime(), false, 3, QStringLiteral("{U}"));
        // Undated above and these two, one with the deleted flag set directly and one filed in the
        // bin folder, must not be exported.
        const qint64 gone = Add(QStringLiteral("Deleted"), QDate(2024, 3, 1), QTime(), false, 3, QStringLiteral("{D}"));
        db.Execute(QStringLiteral("UPDATE TBNOTE SET DELETERECORD=TRUE WHERE KEY=%1;").arg(gone));
        Add(QStringLiteral("Binned"), QDate(2024, 3, 2), QTime(), false, 3, QStringLiteral("{B}"), bin);
    }

    // Key of the Call back note, whose UID is expected as norvo-note-key-<key>.
    qint64 noGuid = -1;

    // Category -2 stands for the fixture's allNotes folder, whose key is only known once SetUp has
    // inserted it; an invalid date or time is stored as 0 with its empty flag set.
    qint64 Add(const QString& title, const QDate& date, const QTime& time, bool complete, int priority,
               const QString& guid, qint64 category = -2) {
        RNote n = ExchangeTest::Note(title, guid);
        n.dateEmpty = !date.isValid();
        n.date = date.isValid() ? DayNumbers::FromDate(date) : 0;
        n.timeEmpty = !time.isValid();
        n.time = time.isValid() ? DayNumbers::FromTime(time) : 0;
        n.complete = complete;
        n.priority = priority;
        n.category = category == -2 ? allNotes : category;
        return ExchangeTest::AddNote(db, n);
    }

    // ResetAlarm fills the defaults from a fixed moment so no field depends on the clock; a
    // missing date still stores 2024-01-01 but flags it empty.
    static RAlarm AlarmOf(qint64 key, const QDate& date, const QTime& time) {
        RAlarm a;
        ResetAlarm(a, QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        a.KEYRECORD = qint32(key);
        a.TYPERECORD = kRecordTypeNote;
        a.DATEBEGIN = DayNumbers::FromDate(date.isValid() ? date : QDate(2024, 1, 1));
        a.DATEBEGINEMPTY = !date.isValid();
        a.TIMEBEGIN = time.isValid() ? DayNumbers::FromTime(time) : 0;
        a.TIMEBEGINEMPTY = !time.isValid();
        return a;
    }

    void Save(const RAlarm& a) {
        TQuery q(db);
        TAlarmTransfer::SaveAlarm(q, a);
    }

    // The export clock is fixed at 2024-05-01 10:00 UTC so every run gives the same output;
    // Calendar stores how many notes it wrote into count.
    QByteArray Export() {
        TQuery q(db);
        return TExportToICS(QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)).Calendar(q, &count);
    }
    int count = -1;
};

TEST_F(IcsExportBook, EveryLineEndsInCrLfAndFitsIn75Octets) {
    const QByteArray ics = Export();
    // Four of the seven notes are exported: Dentist, Rent, the review and Call back.
    EXPECT_EQ(count, 4);
    ASSERT_TRUE(ics.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    ASSERT_TRUE(ics.endsWith("END:VCALENDAR\r\n"));
    // Together these two counts show that each LF follows a CR and no CR stands alone.
    EXPECT_EQ(ics.count("\r\n"), ics.count("\n"));
    EXPECT_EQ(ics.count("\r"), ics.count("\n"));
    for (const QByteArray& line : ics.split('\n'))
        EXPECT_LE(line.size(), 76) << line.toStdString();  // 75 octets and the CR
    EXPECT_EQ(ics.count("BEGIN:VTODO"), 4);
    EXPECT_FALSE(ics.contains("Undated"));
    EXPECT_FALSE(ics.contains("Deleted"));
    EXPECT_FALSE(ics.contains("Binned"));
    // The note without a GUID still gets a UID, made from its key.
    EXPECT_TRUE(ics.contains(QStringLiteral("UID:norvo-note-key-%1\r\n").arg(noGuid).toUtf8()));
}

// The file as a calendar program reads it: parsed by python3-icalendar, each to-do's values
// printed one per line and compared with the notes.
TEST_F(IcsExportBook, ARealParserReadsTheNotesBack) {
    // The test skips rather than fails when python3 or its icalendar module is missing; the probe
    // waits up to 60 seconds.
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import icalendar")});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        GTEST_SKIP() << "python3-icalendar is not installed (scripts/install-deps.sh installs it)";

    // Through the command line, as a user would export.
    db.Close();
    // The output name has no extension; the file checked afterwards is this path with .ics added.
    const QString out = dir.filePath(QStringLiteral("notes"));
    const TestSupport::CliResult cli = TestSupport::RunCli({QStringLiteral("export-ics"), book, out});
    ASSERT_EQ(cli.code, 0) << cli.err.toStdString();
    EXPECT_TRUE(cli.out.startsWith(QStringLiteral("exported: 4 notes to "))) << cli.out.toStdString();
    ASSERT_TRUE(QFileInfo(out + QStringLiteral(".ics")).isFile());

    // Prints one line per VTODO: UID, summary, DTSTART and DUE in ISO form, status, priority or
    // '-', the RRULE or '-', and the first alarm's trigger as signed seconds with its RELATED
    // value, START by default.
    const char* script = R"PY(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
print('VERSION', cal['VERSION'])
for t in cal.walk('VTODO'):
    fields = [str(t['UID']), str(t['SUMMARY']), t['DTSTART'].dt.isoformat(), t['DUE'].dt.isoformat(),
              str(t['STATUS']), str(t.get('PRIORITY', '-')),
              t['RRULE'].to_ical().decode() if 'RRULE' in t else '-']
    alarms = t.walk('VALARM')
    if alarms:
        trig = alarms[0]['TRIGGER']
        fields.append(str(int(trig.dt.total_seconds())) + '/' + trig.params.get('RELATED', 'START'))
    else:
        fields.append('-')
    print('|'.join(fields))
)PY";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), out + QStringLiteral(".ics")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString review = QStringLiteral("Годовой обзор проекта ").repeated(4).trimmed();
    // The trigger seconds trace the lead times: 15 minutes is -900, one day is -86400, two hours
    // at the end is -7200. Completed maps to COMPLETED, and priority codes 0, 2, 5 and 3 come out
    // as 1, 5, 9 and no PRIORITY.
    const QStringList expected = {
        QStringLiteral("VERSION 2.0"),
        QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}|Dentist, room 4; bring card|2024-03-15T09:30:00|"
                       "2024-03-15T09:30:00|NEEDS-ACTION|1|FREQ=WEEKLY;INTERVAL=2;BYDAY=FR|-900/START"),
        QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000002}|Rent|2024-01-31|2024-01-31|COMPLETED|5|"
                       "FREQ=MONTHLY;BYMONTHDAY=-1|-86400/START"),
        QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000003}|") + review +
            QStringLiteral("|2024-06-03T08:00:00|2024-06-04T17:00:00|NEEDS-ACTION|9|FREQ=YEARLY|-7200/END"),
        QStringLiteral("norvo-note-key-%1|Call back|2024-02-29T16:45:00|2024-02-29T16:45:00|NEEDS-ACTION|-|-|-")
            .arg(noGuid),
    };
    EXPECT_EQ(lines, expected);
}

// Exit code 1 when the input is not a note book, with the existing target left byte for byte;
// leaving out the target argument gives exit code 2.
TEST(IcsExportCommand, RefusesWhatIsNotANoteBookAndKeepsTheTarget) {
    QTemporaryDir dir;
    const QString notBook = TestSupport::WriteFile(dir.path(), QStringLiteral("x.nnm"), "not a note book");
    const QString target = TestSupport::WriteFile(dir.path(), QStringLiteral("keep.ics"), "old");
    const TestSupport::CliResult r = TestSupport::RunCli({QStringLiteral("export-ics"), notBook, target});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(TestSupport::ReadAll(target), QByteArray("old"));
    EXPECT_EQ(TestSupport::RunCli({QStringLiteral("export-ics"), notBook}).code, 2);
}

}  // namespace
