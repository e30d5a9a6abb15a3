/*
 * Runs the command-line tool as a separate process on a fresh notebook and checks its output, exit
 * codes and what it stores. The fixture saves one note and keeps its key as text. Run puts the
 * command name and notebook path before the remaining arguments, so each test reads as a script of
 * commands. Each command sees what earlier ones wrote, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "DayNumbers.h"
#include "TDbConnection.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

using TestSupport::CliResult;
using TestSupport::RunCli;

class ReminderCliTest : public ::testing::Test {
  protected:
    // Every test starts with its own notebook holding one note, dated 2024-05-12 at 10:00, with no
    // reminder yet.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = TestSupport::MakeNoteBook(dir.path());
        TDbConnection db;
        db.Open(book);
        TQuery query(db);
        TNoteTransfer note;
        note.SetTitle(QStringLiteral("Call Bob"));
        // The false arguments mark the date and time as set rather than empty, so set-reminder can
        // take the task's begin from them.
        note.SetDate(DayNumbers::FromDate(QDate(2024, 5, 12)), false);
        note.SetTime(DayNumbers::FromTime(QTime(10, 0)), false);
        note.Save(true, query);
        key = QString::number(note.Key());
    }

    CliResult Run(const QString& command, const QStringList& rest) {
        return RunCli(QStringList{command, book} + rest);
    }
    // Only standard output is returned, so a failed command shows up in the checks as missing
    // text.
    QString Reminder() { return Run(QStringLiteral("reminder"), {key}).out; }

    QTemporaryDir dir;
    QString book;
    QString key;
};

TEST_F(ReminderCliTest, AScriptSetsUpAReminderAndTicksItDue) {
    CliResult r =
        Run(QStringLiteral("set-reminder"),
            {key, QStringLiteral("REMIND=TRUE"), QStringLiteral("REMINDCOUNT=1"),
             QStringLiteral("REMINDTYPETIME=1"), QStringLiteral("SOUNDFILENAME=/tmp/o'neil's bell.wav")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("created: reminder of note %1\n").arg(key));
    // The task's begin came from the note.
    const QString shown = Reminder();
    // 45424 is the day number of 2024-05-12, and 0.416666666666667 is 10/24 of a day, the note's
    // 10:00.
    EXPECT_TRUE(shown.contains(
        QStringLiteral("\nDATEBEGIN=45424\nDATEBEGINEMPTY=FALSE\nTIMEBEGIN=0.416666666666667\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nSOUNDFILENAME=/tmp/o'neil's bell.wav\n")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\nDELETERECORD=FALSE\n")));

    // With REMINDCOUNT 1 and REMINDTYPETIME 1 the reminder comes due at 09:00, an hour before the
    // 10:00 begin. Three seconds earlier a tick prints nothing, and at 09:00 it prints one
    // tab-separated line.
    r = Run(QStringLiteral("tick"), {QStringLiteral("--at"), QStringLiteral("2024-05-12 08:59:57")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QString());
    r = Run(QStringLiteral("tick"), {QStringLiteral("--at"), QStringLiteral("2024-05-12 09:00")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("%1\tCall Bob\tTRUE\t/tmp/o'neil's bell.wav\n").arg(key));

    // Moving the task in calendar form moves the note too; it is no longer due at 09:00.
    r = Run(QStringLiteral("set-reminder"),
            {key, QStringLiteral("DATEBEGIN=2024-06-01"), QStringLiteral("timebegin=7:30")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A second set-reminder reports an update, and the lower-case name and the calendar-form date
    // and time were accepted.
    EXPECT_EQ(r.out, QStringLiteral("updated: reminder of note %1\n").arg(key));
    EXPECT_EQ(Run(QStringLiteral("tick"), {QStringLiteral("--at"), QStringLiteral("2024-05-12 09:00")}).out,
              QString());
    // It is due an hour before the new 07:30 begin; only the first tab field, the note key, is
    // compared.
    EXPECT_EQ(Run(QStringLiteral("tick"), {QStringLiteral("--at"), QStringLiteral("2024-06-01 06:30")})
                  .out.section(u'\t', 0, 0),
              key);
    // The note row itself now holds the new begin and its reminded flag.
    TDbConnection db;
    db.Open(book, true);
    TQuery query(db);
    TNoteTransfer note;
    ASSERT_TRUE(note.Load(key.toLongLong(), query));
    EXPECT_EQ(DayNumbers::ToDateTime(note.Date() + note.Time()), QDateTime(QDate(2024, 6, 1), QTime(7, 30)));
    EXPECT_TRUE(note.Remind());
}

TEST_F(ReminderCliTest, ATickWritesWhatItDecides) {
    ASSERT_EQ(Run(QStringLiteral("set-reminder"),
                  {key, QStringLiteral("EXPIRATIONUSE=TRUE"), QStringLiteral("DATEBEGIN=2024-05-01"),
                   QStringLiteral("TIMEBEGIN=09:00"), QStringLiteral("DATEEND=2024-05-03"),
                   QStringLiteral("TIMEEND=11:00")})
                  .code,
              0);
    const CliResult r =
        Run(QStringLiteral("tick"), {QStringLiteral("--at"), QStringLiteral("2024-06-10 14:30")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString shown = Reminder();
    // The tick moved the expired task to the tick's day: 45453 is 29 days after 45424, i.e.
    // 2024-06-10. 45455 keeps the two-day span, and 0.6875 of a day is 16:30, the 14:30 tick plus
    // the old two-hour gap.
    EXPECT_TRUE(shown.contains(QStringLiteral("\nDATEBEGIN=45453\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nDATEEND=45455\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral("\nTIMEEND=0.6875\n")));
}

TEST_F(ReminderCliTest, SummaryInTheWordsOfALanguageFile) {
    ASSERT_EQ(Run(QStringLiteral("set-reminder"),
                  {key, QStringLiteral("REMIND=TRUE"), QStringLiteral("REMINDCOUNT=15")})
                  .code,
              0);
    // Each word of the summary comes from a key under [SummaryAlarmText], and the tool fills in
    // the count itself.
    const QString lng = TestSupport::WriteFile(
        dir.path(), QStringLiteral("en.lng"),
        "[SummaryAlarmText]\nRemind_st1=Remind\nRemind_st2=me\nTimeType_st_min=minutes\nRemind_st4=before\n"
        "Remind_st28=.\n");
    CliResult r = Run(QStringLiteral("summary"), {key, QStringLiteral("--lng"), lng});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Remind me 15 minutes before.\n"));
    r = Run(QStringLiteral("summary"), {key, QStringLiteral("--lng"), lng, QStringLiteral("--raw")});
    EXPECT_EQ(r.out, QStringLiteral("Remind me 15 minutes before.\r\n"));
    // A malformed format is one clear error line.
    const QString bad = TestSupport::WriteFile(dir.path(), QStringLiteral("bad.lng"),
                                               "[SummaryAlarmText]\nRemind_st14=every %d days\n");
    // Daily repetition makes the summary need a repetition phrase, which the bad file writes with
    // a printf-style %d.
    ASSERT_EQ(Run(QStringLiteral("set-reminder"),
                  {key, QStringLiteral("NOTREPETITION=FALSE"), QStringLiteral("REPETITIONDAYLY=TRUE")})
                  .code,
              0);
    r = Run(QStringLiteral("summary"), {key, QStringLiteral("--lng"), bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("%d"))) << r.err.toStdString();
}

// Exit code 2 marks arguments that cannot be parsed, such as a pair without '=' or an unreadable
// --at time. Code 1 marks parsed requests that still fail.
TEST_F(ReminderCliTest, WrongInputIsRefused) {
    struct Row {
        QStringList args;
        int code;
    };
    const Row rows[] = {
        {{QStringLiteral("reminder"), book, key}, 1},  // no reminder yet
        {{QStringLiteral("set-reminder"), book, key, QStringLiteral("NOSUCHCOLUMN=1")}, 1},
        {{QStringLiteral("set-reminder"), book, key, QStringLiteral("REMINDCOUNT=many")}, 1},
        {{QStringLiteral("set-reminder"), book, key, QStringLiteral("KEYRECORD=5")}, 1},
        {{QStringLiteral("set-reminder"), book, key, QStringLiteral("REMIND")}, 2},
        {{QStringLiteral("set-reminder"), book, QStringLiteral("999"), QStringLiteral("REMIND=TRUE")}, 1},
        {{QStringLiteral("tick"), book, QStringLiteral("--at"), QStringLiteral("tomorrow")}, 2},
        {{QStringLiteral("tick"), dir.filePath(QStringLiteral("missing.nnm"))}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(u' ').toStdString());
        const CliResult r = RunCli(row.args);
        EXPECT_EQ(r.code, row.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QLatin1String("norvo-cli: "))) << r.err.toStdString();
    }
    // Nothing was written by the refused commands.
    EXPECT_EQ(RunCli({QStringLiteral("reminder"), book, key}).code, 1);
}

}  // namespace
