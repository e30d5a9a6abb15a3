/*
 * Checks the reminder table's persistence at the level of exact SQL text and of values read back.
 * It also covers the in-memory reminder defaults and the helper that loads a note for the reminder
 * window. The fixture opens a fresh notebook and records each statement the connection runs into
 * log. Tests therefore clear log before the step they inspect and then compare its entries. Count
 * looks straight at the stored table.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include "DayNumbers.h"
#include "RAlarm.h"
#include "TAlarmNoteTransfer.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TNoteBookSchema.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

// A fixed now, 2024-03-15 13:00, makes every date and time that ResetAlarm fills in known. Its day
// number appears as 45366 and its time as 13/24 = 0.541666666666667 in the expected SQL.
const QDateTime kNow(QDate(2024, 3, 15), QTime(13, 0));

class AlarmTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        // The log is attached after Open, so the statements that set up the notebook stay out of
        // it.
        db.SetStatementLog([this](const QString& s) { log << s; });
    }
    // Runs the query and returns the first column of its first row as an integer, which also turns
    // a stored boolean into 0 or 1.
    qint64 Count(const QString& sql) {
        TQuery q(db);
        q.SetSQL(sql);
        q.Open();
        return q.AsInteger(0);
    }
    // A reminder of note 17 with values that differ from the defaults.
    static RAlarm Sample() {
        RAlarm a;
        // Starting from ResetAlarm gives the unlisted fields the kNow-based defaults that the
        // expected insert text relies on.
        ResetAlarm(a, kNow);
        a.KEYRECORD = 17;
        a.TYPERECORD = kRecordTypeNote;
        a.Remind.REMIND = true;
        a.Remind.REMINDCOUNT = 3;
        a.Remind.REMINDTYPETIME = 2;
        // The apostrophes exercise the doubling of quotes inside SQL literals.
        a.Remind.SOUNDFILENAME = QStringLiteral("/home/o'neil/sounds/it's time.wav");
        a.Remind.SOUNDINTERVAL = 17;
        a.Remind.VISUALIZETREYWINDOW = false;
        // 18:30 is 18.5/24 = 0.770833333333333 in the insert text.
        a.Remind.REMINDACTIVEBEFORETIME = DayNumbers::FromTime(QTime(18, 30));
        a.NOTREPETITION = false;
        a.REPETITIONWEEKLY = true;
        a.REPETITIONWEEKLYTYPEDAY_3 = true;
        a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE = 12;
        a.REPETITIONREGULAREVENTTYPE = 4;
        a.COPYTHETASKFORTHENEXTDATE = true;
        a.ACTION_ = true;
        a.ACTIONTEXT = QStringLiteral("<Action>'quoted' program's args</Action>");
        a.DATEBEGIN = DayNumbers::FromDate(QDate(2024, 4, 1));
        a.DATEBEGINEMPTY = false;
        a.TIMEBEGIN = DayNumbers::FromTime(QTime(13, 0));
        a.TIMEBEGINEMPTY = false;
        a.DATETIMELASTALARM = DayNumbers::FromDateTime(QDateTime(QDate(2024, 3, 14), QTime(9, 41, 17)));
        a.DATETIMELASTALARMEMPTY = false;
        a.EXPIRATIONUSE = true;
        return a;
    }

    QTemporaryDir dir;
    TDbConnection db;
    QStringList log;
};

// The insert writes exactly the schema's insert column list, in the same order; that list has
// neither KEY nor DELETERECORD.
TEST_F(AlarmTransferTest, WrittenColumnsAreTheSchemasInTheInsertsOrder) {
    EXPECT_EQ(TAlarmTransfer::InsertColumns(), TNoteBookSchema::AlarmInsertColumns());
    EXPECT_EQ(TAlarmTransfer::InsertColumns().size(), 93);
}

TEST_F(AlarmTransferTest, StatementTextsHaveTheirFixedForm) {
    RAlarm a = Sample();
    TQuery query(db);
    // InsertAlarm issues a single statement, so log holds just its text.
    TAlarmTransfer::InsertAlarm(query, a);
    ASSERT_EQ(log.size(), 1);
    const QString insert = log.first();
    // The values run as follows: 17 is the note key, 3 is the stored form of kRecordTypeNote, and
    // 45366 is today's day number for both active-period dates. Then come 13:00 and 18:30 as
    // fractions of a day, and the sound path with each apostrophe doubled.
    const QString head = QStringLiteral(
        "INSERT INTO TBALARM "
        "(KEYRECORD,TYPERECORD,REMIND,REMINDCOUNT,REMINDTYPETIME,REMINDWHEN,REMINDEVERY,REMINDEVERYCOUNT,"
        "REMINDEVERYTYPETIME,REMINDACTIVEPERIOD,REMINDACTIVETIME,REMINDACTIVEAFTER,REMINDACTIVEBEFORE,"
        "REMINDACTIVEAFTERDATE,REMINDACTIVEBEFOREDATE,REMINDACTIVEAFTERTIME,REMINDACTIVEBEFORETIME,SOUND,"
        "SOUNDFILENAME,SOUNDREPEATE,SOUNDREPEATENOMBER,SOUNDREPEATENOMBERCOUNT,SOUNDREPEATEWHENALARMWINDOW,"
        "SOUNDINTERVAL,VISUALIZETASKWINDOW,VISUALIZETREYWINDOW,VISUALIZENOTWINDOW,NOTREPETITION,"
        "REPETITIONONCESTARTDATE,REPETITIONONCESTARTTIME,REPETITIONONCE,REPETITIONHOURLY,"
        "REPETITIONHOURLYEVERYHOUR,REPETITIONHOURLYEVERYMIN,REPETITIONDAYLY,REPETITIONDAYLYEVERYDAY,"
        "REPETITIONWEEKLY,REPETITIONWEEKLYEVERYWEEKCOUNT,REPETITIONWEEKLYEVERYWEEK,"
        "REPETITIONWEEKLYEVERYWEEKEVEN,"
        "REPETITIONWEEKLYEVERYWEEKODD,REPETITIONWEEKLYEVERYWEEKMONTH,REPETITIONWEEKLYEVERYWEEKMONTH_1,"
        "REPETITIONWEEKLYEVERYWEEKMONTH_2,REPETITIONWEEKLYEVERYWEEKMONTH_3,REPETITIONWEEKLYEVERYWEEKMONTH_4,"
        "REPETITIONWEEKLYEVERYWEEKMONTH_5,REPETITIONWEEKLYEVERYWEEKMONTHTYPE,REPETITIONWEEKLYTYPEDAY_1,"
        "REPETITIONWEEKLYTYPEDAY_2,REPETITIONWEEKLYTYPEDAY_3,REPETITIONWEEKLYTYPEDAY_4,"
        "REPETITIONWEEKLYTYPEDAY_5,"
        "REPETITIONWEEKLYTYPEDAY_6,REPETITIONWEEKLYTYPEDAY_7,REPETITIONMONTLY,REPETITIONMONTLYEVERYCOUNT,"
        "REPETITIONMONTLYEVERYDAYOFMONTH,REPETITIONMONTLYEVERYDAYSOFENDMONTH,REPETITIONMONTLYMONTHTYPE,"
        "REPETITIONANNULARY,REPETITIONANNULARYCOUNT,REPETITIONREGULAR,REPETITIONREGULAREVERY,"
        "REPETITIONREGULAREVERYTYPETIME,REPETITIONREGULARAFTER,REPETITIONREGULARBEFORE,"
        "REPETITIONREGULAREVENTTYPE,"
        "EXPIRATIONKEEPALARM,EXPIRATIONDELETEALARM,LEAVETASKDATE,RESCHEDULETASKFORTHENEXTDATE,"
        "TRANSFERTHETASKTOCURRENTTIME,DONOTUSEREMIND,RESCHEDULETASKFORTHENEXTDATE_2,"
        "COPYTHETASKFORTHENEXTDATE,"
        "ACTION_,DATEBEGIN,DATEBEGINEMPTY,TIMEBEGIN,TIMEBEGINEMPTY,DATEEND,DATEENDEMPTY,TIMEEND,TIMEENDEMPTY,"
        "REMINDMELATEST,DATETIMELASTALARMEMPTY,DATETIMELASTALARM,COMPLETERECORD,SHOWALARMFORM,ACTIONTEXT,"
        "ACTIONRUN,EXPIRATIONUSE) VALUES (17,3,TRUE,3,2,0,FALSE,5,0,TRUE,FALSE,FALSE,FALSE,45366,45366,"
        "0.541666666666667,0.770833333333333,TRUE,'/home/o''neil/sounds/it''s time.wav',");
    // Compared as std::string so that a mismatch prints both texts.
    EXPECT_EQ(insert.left(head.size()).toStdString(), head.toStdString());
    // The tail is ACTIONTEXT with its quotes doubled, then ACTIONRUN and EXPIRATIONUSE.
    EXPECT_TRUE(
        insert.endsWith(QStringLiteral(",'<Action>''quoted'' program''s args</Action>',FALSE,TRUE);")))
        << insert.toStdString();

    log.clear();
    a.EXPIRATIONUSE = false;
    // The key in the WHERE clause is the argument, 40, not a field of the record.
    TAlarmTransfer::UpdateAlarm(query, 40, a);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(
        QStringLiteral("UPDATE TBALARM SET KEYRECORD = 17,TYPERECORD = 3,REMIND = TRUE,")))
        << log.first().toStdString();
    EXPECT_TRUE(log.first().endsWith(QStringLiteral(",EXPIRATIONUSE = FALSE WHERE KEY = 40;")));
    EXPECT_TRUE(
        log.first().contains(QStringLiteral(",SOUNDFILENAME = '/home/o''neil/sounds/it''s time.wav',")));

    log.clear();
    // Both lookups go by owner key and stored record type; on the empty table only the statement
    // texts are checked.
    TAlarmTransfer::FindAlarmKey(query, kRecordTypeNote, 17);
    RAlarm loaded;
    TAlarmTransfer::LoadAlarm(query, 17, kRecordTypeNote, loaded);
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("SELECT KEY FROM TBALARM WHERE (KEYRECORD=17)AND(TYPERECORD=3);"),
                           QStringLiteral("SELECT * FROM TBALARM WHERE (KEYRECORD=17)AND(TYPERECORD=3);")}));
}

TEST_F(AlarmTransferTest, SavedReminderReadsBackUnchanged) {
    const RAlarm a = Sample();
    TQuery query(db);
    TAlarmTransfer::SaveAlarm(query, a);
    RAlarm back;
    back.Suppressed = true;
    ASSERT_TRUE(TAlarmTransfer::LoadAlarm(query, 17, kRecordTypeNote, back));
    // The row key is assigned by the database, so it is only checked to be positive.
    EXPECT_GT(back.KEY, 0);
    EXPECT_EQ(back.KEYRECORD, 17);
    EXPECT_EQ(back.TYPERECORD, kRecordTypeNote);
    EXPECT_EQ(back.Remind.SOUNDFILENAME, a.Remind.SOUNDFILENAME);
    EXPECT_EQ(back.ACTIONTEXT, a.ACTIONTEXT);
    EXPECT_EQ(back.REPETITIONWEEKLYEVERYWEEKMONTHTYPE, 12);
    EXPECT_TRUE(back.REPETITIONWEEKLYTYPEDAY_3);
    EXPECT_FALSE(back.REPETITIONWEEKLYTYPEDAY_2);
    EXPECT_EQ(DayNumbers::ToTime(back.Remind.REMINDACTIVEBEFORETIME), QTime(18, 30));
    EXPECT_EQ(DayNumbers::ToDateTime(back.DATETIMELASTALARM),
              QDateTime(QDate(2024, 3, 14), QTime(9, 41, 17)));
    EXPECT_TRUE(back.Suppressed);  // not a column: loading leaves it alone
    // Every written value is the same as what was saved.
    RAlarm expected = a;
    // Copying that key into the expected record lets the two insert texts compare every other
    // written column at once.
    expected.KEY = back.KEY;
    EXPECT_EQ(TAlarmTransfer::InsertStatement(back).toStdString(),
              TAlarmTransfer::InsertStatement(expected).toStdString());
    // DELETERECORD is not among the inserted columns, yet the row holds 0 rather than NULL.
    EXPECT_EQ(Count(QStringLiteral("SELECT DELETERECORD FROM TBALARM WHERE KEY=%1;").arg(back.KEY)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT DELETERECORD IS NULL FROM TBALARM WHERE KEY=%1;").arg(back.KEY)),
              0);
}

TEST_F(AlarmTransferTest, SavingTheSameNoteTwiceUpdatesItsOneRow) {
    RAlarm a = Sample();
    TQuery query(db);
    // The first save finds no row, so it inserts one.
    TAlarmTransfer::SaveAlarm(query, a);
    const qint64 key = TAlarmTransfer::FindAlarmKey(query, kRecordTypeNote, 17);
    ASSERT_GT(key, 0);
    a.Remind.REMIND = false;
    a.KEY = 999;  // not used to find the row
    log.clear();
    // The second save looks the row up by note key and type, then updates it by the key it found,
    // so log holds the lookup and the update.
    TAlarmTransfer::SaveAlarm(query, a);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].endsWith(QStringLiteral(" WHERE KEY = %1;").arg(key)));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBALARM;")), 1);
    // REMIND false reads back as 0, which shows the update replaced the stored value.
    EXPECT_EQ(Count(QStringLiteral("SELECT REMIND FROM TBALARM;")), 0);
    // A reminder of another record type is another row.
    EXPECT_EQ(TAlarmTransfer::FindAlarmKey(query, kRecordTypeNone, 17), -1);
}

TEST_F(AlarmTransferTest, NoNullIsEverWritten) {
    RAlarm a;
    // DATEBEGIN holds a value while its EMPTY flag is set. The value is still written as a number,
    // never as NULL, and read as an integer it gives 45000.
    ResetAlarm(a, kNow);  // every task date and time marked empty
    a.KEYRECORD = 5;
    a.TYPERECORD = kRecordTypeNote;
    a.DATEBEGIN = 45000.75;
    ASSERT_TRUE(a.DATEBEGINEMPTY);
    TQuery query(db);
    TAlarmTransfer::SaveAlarm(query, a);
    EXPECT_TRUE(log.last().contains(QStringLiteral(",DATEBEGIN,")));
    EXPECT_FALSE(log.last().contains(QStringLiteral("NULL")));
    // This is checked over every column of the table, not only the inserted ones.
    for (const QString& column : TNoteBookSchema::AlarmColumns())
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE %1 IS NULL;").arg(column)), 0)
            << column.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT DATEBEGIN FROM TBALARM;")), 45000);
}

TEST_F(AlarmTransferTest, NumbersKeepAPointInAGermanLocale) {
    // Saved so that the default locale can be put back for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RAlarm a = Sample();
    a.DATETIMELASTALARM = DayNumbers::FromDateTime(QDateTime(QDate(2024, 3, 14), QTime(13, 0)));
    TQuery query(db);
    TAlarmTransfer::SaveAlarm(query, a);
    const QString insert = log.last();
    EXPECT_TRUE(insert.contains(
        QStringLiteral(",45383,FALSE,0.541666666666667,FALSE,")))  // DATEBEGIN..TIMEBEGINEMPTY
        << insert.toStdString();
    // Fractions carry 15 significant digits: 45365.5416666667 is 2024-03-14, one day before 45366,
    // plus 13/24 for 13:00.
    EXPECT_TRUE(insert.contains(QStringLiteral(",45365.5416666667,")));  // DATETIMELASTALARM with its time
    RAlarm back;
    // Reading back confirms that the point-formatted values parse to the same times.
    ASSERT_TRUE(TAlarmTransfer::LoadAlarm(query, 17, kRecordTypeNote, back));
    EXPECT_EQ(DayNumbers::ToTime(back.TIMEBEGIN), QTime(13, 0));
    EXPECT_EQ(DayNumbers::ToDateTime(back.DATETIMELASTALARM), QDateTime(QDate(2024, 3, 14), QTime(13, 0)));
    QLocale::setDefault(saved);
}

// Only notes have a stored type, 3, and any other in-memory type maps to -1. Any stored value
// other than 3 maps back to 0.
TEST_F(AlarmTransferTest, RecordTypesMapBetweenMemoryAndTable) {
    EXPECT_EQ(StoredRecordType(kRecordTypeNote), 3);
    EXPECT_EQ(StoredRecordType(0), -1);
    EXPECT_EQ(StoredRecordType(2), -1);
    EXPECT_EQ(RecordTypeFromStored(3), kRecordTypeNote);
    EXPECT_EQ(RecordTypeFromStored(1), 0);
    EXPECT_EQ(RecordTypeFromStored(-1), 0);
}

TEST_F(AlarmTransferTest, LoadLeavesTheRecordAloneWithoutARowAndCopesWithNulls) {
    TQuery query(db);
    RAlarm a = Sample();
    const QString before = TAlarmTransfer::InsertStatement(a);
    // With no row, LoadAlarm returns false, and the unchanged insert text shows the record was
    // left untouched.
    EXPECT_FALSE(TAlarmTransfer::LoadAlarm(query, 17, kRecordTypeNote, a));
    EXPECT_EQ(TAlarmTransfer::InsertStatement(a), before);
    EXPECT_EQ(TAlarmTransfer::FindAlarmKey(query, kRecordTypeNote, 17), -1);

    // A bare row gets the column defaults; then NULLs and a count too large for 32 bits are forced
    // in directly.
    db.Execute(QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD) VALUES (17,3);"));
    db.Execute(
        QStringLiteral("UPDATE TBALARM SET REMIND=NULL,SOUND=NULL,SOUNDINTERVAL=NULL,DATEBEGIN=NULL,"
                       "ACTIONTEXT=NULL,REMINDCOUNT=99999999999;"));
    ASSERT_TRUE(TAlarmTransfer::LoadAlarm(query, 17, kRecordTypeNote, a));
    // NULL columns read back as false, zero or empty text.
    EXPECT_FALSE(a.Remind.REMIND);
    EXPECT_FALSE(a.Remind.SOUND);
    EXPECT_EQ(a.Remind.SOUNDINTERVAL, 0);
    EXPECT_EQ(a.DATEBEGIN, 0.0);
    EXPECT_EQ(a.ACTIONTEXT, QString());
    EXPECT_GT(a.Remind.REMINDCOUNT, 0);  // out of range stays positive instead of wrapping
}

// ResetAlarm sets the identity fields to -1 and 0 and clears Suppressed and the sound file. It
// sets every listed date to today's day number and every listed time to the current time of day,
// then applies the listed non-zero defaults. CopyAlarm then takes every field, Suppressed
// included.
TEST(AlarmRecordTest, ResetGivesTheNewReminderAndCopyTakesEverything) {
    RAlarm a;
    a.KEY = 4;
    a.KEYRECORD = 9;
    a.TYPERECORD = kRecordTypeNote;
    a.Remind.SOUNDFILENAME = QStringLiteral("x.wav");
    a.Suppressed = true;
    const QDateTime now(QDate(2024, 3, 15), QTime(13, 30));
    ResetAlarm(a, now);
    EXPECT_EQ(a.KEY, -1);
    EXPECT_EQ(a.KEYRECORD, -1);
    EXPECT_EQ(a.TYPERECORD, 0);
    EXPECT_FALSE(a.Suppressed);
    EXPECT_TRUE(a.Remind.SOUNDFILENAME.isEmpty());
    const double today = DayNumbers::FromDate(now.date());
    const double timeNow = DayNumbers::FromTime(now.time());
    for (double date : {a.Remind.REMINDACTIVEAFTERDATE, a.Remind.REMINDACTIVEBEFOREDATE,
                        a.REPETITIONONCESTARTDATE, a.DATEBEGIN, a.DATEEND, a.DATETIMELASTALARM})
        EXPECT_EQ(date, today);
    for (double time : {a.Remind.REMINDACTIVEAFTERTIME, a.Remind.REMINDACTIVEBEFORETIME,
                        a.REPETITIONONCESTARTTIME, a.TIMEBEGIN, a.TIMEEND})
        EXPECT_EQ(time, timeNow);
    // The defaults that are not "off".
    EXPECT_EQ(a.Remind.REMINDCOUNT, 1);
    EXPECT_EQ(a.Remind.REMINDEVERYCOUNT, 5);
    EXPECT_EQ(a.Remind.SOUNDREPEATENOMBERCOUNT, 60);
    EXPECT_EQ(a.Remind.SOUNDINTERVAL, 60);
    EXPECT_TRUE(a.Remind.REMINDACTIVEPERIOD && a.Remind.SOUND && a.Remind.SOUNDREPEATE &&
                a.Remind.SOUNDREPEATEWHENALARMWINDOW && a.Remind.VISUALIZETREYWINDOW);
    EXPECT_TRUE(a.NOTREPETITION && a.REPETITIONWEEKLYEVERYWEEKCOUNT && a.REPETITIONMONTLYEVERYDAYOFMONTH &&
                a.REPETITIONREGULARBEFORE && a.EXPIRATIONKEEPALARM && a.TRANSFERTHETASKTOCURRENTTIME &&
                a.RESCHEDULETASKFORTHENEXTDATE_2);
    EXPECT_TRUE(a.DATEBEGINEMPTY && a.TIMEBEGINEMPTY && a.DATEENDEMPTY && a.TIMEENDEMPTY &&
                a.DATETIMELASTALARMEMPTY);
    EXPECT_FALSE(a.Remind.REMIND || a.EXPIRATIONUSE || a.ACTION_ || a.COMPLETERECORD || a.SHOWALARMFORM);

    RAlarm from = a;
    from.ACTIONTEXT = QStringLiteral("act");
    from.Remind.SOUNDFILENAME = QStringLiteral("s.wav");
    from.Suppressed = true;
    from.REPETITIONANNULARYCOUNT = 7;
    RAlarm to;
    CopyAlarm(from, to);
    EXPECT_EQ(to.ACTIONTEXT, QStringLiteral("act"));
    EXPECT_EQ(to.Remind.SOUNDFILENAME, QStringLiteral("s.wav"));
    EXPECT_TRUE(to.Suppressed);
    EXPECT_EQ(to.REPETITIONANNULARYCOUNT, 7);
}

// Reuses the notebook and statement log of the fixture above.
class AlarmNoteTransferTest : public AlarmTransferTest {};

// Saves a note for each combination of empty date and empty time, then loads it for the reminder
// window.
TEST_F(AlarmNoteTransferTest, LoadNoteFillsTheDataAndItsDateText) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const double date = DayNumbers::FromDate(QDate(2024, 3, 15));
    const double time = DayNumbers::FromTime(QTime(13, 5, 7));
    struct Case {
        bool dateEmpty;
        bool timeEmpty;
        QString text;
    };
    // DateText joins the locale's short date and time formats with ' - '. Without a date it is
    // empty even when a time is set, and without a time it shows only the date.
    const Case cases[] = {
        {false, false, QStringLiteral("15.03.24 - 13:05:07")},
        {false, true, QStringLiteral("15.03.24")},
        {true, false, QString()},
        {true, true, QString()},
    };
    TQuery query(db);
    for (const Case& c : cases) {
        TNoteTransfer note;
        note.SetTitle(QStringLiteral("Call O'Neil"));
        note.SetDate(date, c.dateEmpty);
        note.SetTime(time, c.timeEmpty);
        note.SetBody(QByteArray("<p>b</p>"));
        note.Save(true, query);

        TAlarmNoteTransfer t;
        ASSERT_TRUE(t.LoadNote(query, kRecordTypeNote, note.Key(), kNow, german));
        EXPECT_EQ(t.Data().DateText.toStdString(), c.text.toStdString());
        EXPECT_EQ(t.NoteKey(), note.Key());
        EXPECT_EQ(t.RecordType(), kRecordTypeNote);
        EXPECT_EQ(t.Title(), QStringLiteral("Call O'Neil"));
        EXPECT_EQ(t.Data().Body, QByteArray("<p>b</p>"));
        EXPECT_EQ(t.Data().DateEmpty, c.dateEmpty);
        EXPECT_TRUE(t.Data().DateEndEmpty && t.Data().TimeEndEmpty);
        // The loaded data has no end, and its end date defaults to the day of the now passed in.
        EXPECT_EQ(t.Data().DateEnd, DayNumbers::FromDate(kNow.date()));
    }
    // The time carries no time-zone field in any locale.
    EXPECT_EQ(TAlarmNoteTransfer::FormatDateText(date, false, time, false,
                                                 QLocale(QLocale::English, QLocale::UnitedStates))
                  .toStdString(),
              "3/15/24 - 1:05:07 PM");

    TAlarmNoteTransfer other;
    // LoadNote fails for a type other than note and for a key with no note, and NoteKey stays -1.
    EXPECT_FALSE(other.LoadNote(query, kRecordTypeNone, 1, kNow, german));
    EXPECT_FALSE(other.LoadNote(query, kRecordTypeNote, 9999, kNow, german));
    EXPECT_EQ(other.NoteKey(), -1);
}

// MarkNoteComplete runs nothing for a non-note type or a key of -1. Otherwise it issues one UPDATE
// of ALLCOMPLETE, which then reads back as 1.
TEST_F(AlarmNoteTransferTest, MarkNoteCompleteOnlyForANote) {
    TQuery query(db);
    TNoteTransfer note;
    note.Save(true, query);
    log.clear();
    TAlarmNoteTransfer::MarkNoteComplete(query, kRecordTypeNone, note.Key());
    TAlarmNoteTransfer::MarkNoteComplete(query, kRecordTypeNote, -1);
    EXPECT_TRUE(log.isEmpty());
    TAlarmNoteTransfer::MarkNoteComplete(query, kRecordTypeNote, note.Key());
    EXPECT_EQ(
        log,
        QStringList{QStringLiteral("UPDATE TBNOTE SET ALLCOMPLETE = TRUE WHERE KEY = %1;").arg(note.Key())});
    EXPECT_EQ(Count(QStringLiteral("SELECT ALLCOMPLETE FROM TBNOTE WHERE KEY=%1;").arg(note.Key())), 1);
}

}  // namespace
