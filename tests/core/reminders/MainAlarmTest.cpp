/*
 * Tests TMainAlarm through MainAlarmFixture, one reminder setting at a time. The tests cover when
 * a reminder becomes due given its lead, reference point and active bounds, and what a due entry
 * carries. They also cover how the pop-up's and editor's decisions become fixed UPDATE statements,
 * and how recurrences, expiry and actions move, reopen and mark tasks. Most checks compare the
 * exact statement text from TakeLog, so rewording or reordering any SQL fails them. The failure
 * tests show each tick writing in one transaction with a savepoint per decision; a decision that
 * fails is undone both in the table and in the engine's memory.
 */
#include <functional>

#include "MainAlarmFixture.h"
#include "SqlLiterals.h"
#include "TAlarmNoteTransfer.h"
#include "TDbError.h"

using namespace ReminderTest;

namespace {

// The exact suffix of every per-reminder UPDATE expected below. The engine's reload SELECTs use
// the unspaced form "(KEYRECORD=%1)AND(TYPERECORD=3)", so this helper fits only the UPDATEs.
QString WhereAlarm(qint32 key) {
    return QStringLiteral(" WHERE (KEYRECORD = %1)AND(TYPERECORD = 3);").arg(key);
}

// A setup for one reminder, then moments checked in order against a fresh engine, each with the
// expected answer.
struct DueCase {
    const char* name;
    std::function<void(RAlarm&)> setup;
    std::vector<std::pair<QDateTime, bool>> ticks;  // moment, due expected
};

// The cases show the units: count 1 with unit 1 is an hour, unit 2 is a day and unit 3 a week.
// Unit 0 is used as minutes further below.
void Remind(RAlarm& a, int count, int unit) {
    a.Remind.REMIND = true;
    a.Remind.REMINDCOUNT = count;
    a.Remind.REMINDTYPETIME = unit;
}

// Built once, on the first call. std::function lets each case set any field.
const std::vector<DueCase>& DueCases() {
    static const std::vector<DueCase> cases = {
        {"WithoutABeginDateNeverDue",
         [](RAlarm& a) {
             Remind(a, 10, 0);
             // An empty begin date: the reminder is not due even years later.
             SetBegin(a, QDate(), QTime(10, 0));
         },
         {{At(2024, 5, 12, 10), false}, {At(2030, 1, 1), false}}},
        {"DateOnlyTaskIsDueAtTheFirstTickOfItsDay",
         [](RAlarm& a) {
             Remind(a, 10, 0);
             // A date-only task is due from midnight of its day. The 10-minute lead does not move
             // it to 23:50 the night before, so 23:59:57 is still false.
             SetBegin(a, QDate(2024, 5, 12));
         },
         {{At(2024, 5, 11, 23, 59, 57), false}, {At(2024, 5, 12), true}, {At(2024, 5, 12, 18), true}}},
        {"TaskAt10WithAnHourLeadIsDueFrom9",
         [](RAlarm& a) {
             Remind(a, 1, 1);
             // 10:00 minus one hour gives 09:00. The reminder stays due past the begin, as the
             // 10:30 tick shows.
             SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
         },
         {{At(2024, 5, 12, 8, 59, 57), false},
          {At(2024, 5, 12, 9), true},
          {At(2024, 5, 12, 9, 0, 3), true},
          {At(2024, 5, 12, 10, 30), true}}},
        {"LeadTimeInWeeksCountsWholeDaysForADateOnlyTask",
         [](RAlarm& a) {
             Remind(a, 2, 3);
             // Two weeks before 30 May is 16 May at 00:00, so 15 May 23:59:57 is not yet due.
             SetBegin(a, QDate(2024, 5, 30));
         },
         {{At(2024, 5, 15, 23, 59, 57), false}, {At(2024, 5, 16), true}}},
        {"ActiveTimeWindowNineToFive",
         [](RAlarm& a) {
             Remind(a, 0, 0);
             SetBegin(a, QDate(2024, 5, 12), QTime(8, 0));
             a.Remind.REMINDACTIVEPERIOD = false;
             a.Remind.REMINDACTIVETIME = true;
             a.Remind.REMINDACTIVEAFTER = true;
             a.Remind.REMINDACTIVEBEFORE = true;
             a.Remind.REMINDACTIVEAFTERTIME = DayNumbers::FromTime(QTime(9, 0));
             // Both bounds are included: 17:00 is due and 18:00 is not. The window opens again at
             // 09:00 the next day.
             a.Remind.REMINDACTIVEBEFORETIME = DayNumbers::FromTime(QTime(17, 0));
         },
         {{At(2024, 5, 12, 8, 30), false},
          {At(2024, 5, 12, 12), true},
          {At(2024, 5, 12, 17), true},
          {At(2024, 5, 12, 18), false},
          {At(2024, 5, 13, 8, 59, 57), false},
          {At(2024, 5, 13, 9), true}}},
        {"ActiveTimeWindowOverMidnight",
         [](RAlarm& a) {
             Remind(a, 0, 0);
             SetBegin(a, QDate(2024, 5, 12), QTime(8, 0));
             a.Remind.REMINDACTIVEPERIOD = false;
             a.Remind.REMINDACTIVETIME = true;
             a.Remind.REMINDACTIVEAFTER = true;
             a.Remind.REMINDACTIVEBEFORE = true;
             a.Remind.REMINDACTIVEAFTERTIME = DayNumbers::FromTime(QTime(22, 0));
             // After-time is later than before-time, so the window runs over midnight from 22:00
             // to 06:00. 06:00 is still due, and 06:00:03 is not.
             a.Remind.REMINDACTIVEBEFORETIME = DayNumbers::FromTime(QTime(6, 0));
         },
         {{At(2024, 5, 12, 12), false},
          {At(2024, 5, 12, 21, 59, 57), false},
          {At(2024, 5, 12, 22), true},
          {At(2024, 5, 13, 3), true},
          {At(2024, 5, 13, 6), true},
          {At(2024, 5, 13, 6, 0, 3), false}}},
        {"ActivePeriodFromADate",
         [](RAlarm& a) {
             Remind(a, 0, 0);
             SetBegin(a, QDate(2024, 5, 12), QTime(8, 0));
             a.Remind.REMINDACTIVEAFTER = true;
             // Only the after-date is set, without the time flag, so the reminder is due from
             // midnight of the 13th.
             a.Remind.REMINDACTIVEAFTERDATE = DayNumbers::FromDate(QDate(2024, 5, 13));
         },
         {{At(2024, 5, 12, 10), false}, {At(2024, 5, 13), true}}},
        {"ActivePeriodUntilADate",
         [](RAlarm& a) {
             Remind(a, 0, 0);
             SetBegin(a, QDate(2024, 5, 12), QTime(8, 0));
             a.Remind.REMINDACTIVEBEFORE = true;
             // The before-date covers its whole day: 23:59 on the 13th is due, and midnight of the
             // 14th is not.
             a.Remind.REMINDACTIVEBEFOREDATE = DayNumbers::FromDate(QDate(2024, 5, 13));
         },
         {{At(2024, 5, 13, 23, 59), true}, {At(2024, 5, 14), false}}},
        {"RelativeToTheEndUsesTheEndDateAndTime",
         [](RAlarm& a) {
             Remind(a, 1, 2);
             // REMINDWHEN 1 measures from the end: 14 May 16:00 minus one day gives 13 May 16:00.
             a.Remind.REMINDWHEN = 1;
             SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
             SetEnd(a, QDate(2024, 5, 14), QTime(16, 0));
         },
         {{At(2024, 5, 13, 15, 59, 57), false}, {At(2024, 5, 13, 16), true}}},
        {"RelativeToTheEndOfATaskWithoutAnEndUsesItsBeginning",
         [](RAlarm& a) {
             Remind(a, 1, 1);
             // With no end, the lead is taken from the begin: 10:00 minus one hour gives 09:00.
             a.Remind.REMINDWHEN = 1;
             SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
         },
         {{At(2024, 5, 12, 8, 59), false}, {At(2024, 5, 12, 9), true}}},
        {"UnknownReferencePointNeverDue",
         [](RAlarm& a) {
             Remind(a, 0, 0);
             a.Remind.REMINDWHEN = 7;
             SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
         },
         {{At(2024, 6, 1), false}}},
        {"UnknownUnitRemindsAtTheReference",
         [](RAlarm& a) {
             // Unit 9 is unknown, so the count of 5 is ignored and the reminder is due at the
             // begin, 10:00.
             Remind(a, 5, 9);
             SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
         },
         {{At(2024, 5, 12, 9, 59, 57), false}, {At(2024, 5, 12, 10), true}}},
        {"CompletedTaskNeverDue",
         [](RAlarm& a) {
             Remind(a, 0, 0);
             SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
             a.COMPLETERECORD = true;
         },
         {{At(2024, 5, 13), false}}},
        {"ReminderSwitchedOffNeverDue",
         [](RAlarm& a) {
             Remind(a, 0, 0);
             a.Remind.REMIND = false;
             SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
         },
         {{At(2024, 5, 13), false}}},
    };
    return cases;
}

// Only TBALARM is emptied between cases. Older notes remain, so each case's note gets a new key.
// Every case uses a fresh engine started at the fixture's default moment.
TEST_F(MainAlarmFixture, DueByLeadTimeAndActivePeriod) {
    for (const DueCase& c : DueCases()) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM TBALARM;"));
        RAlarm a = NoteAlarm(0);
        c.setup(a);
        const qint32 key = AddNote(a);
        Start();
        for (const auto& [t, due] : c.ticks)
            EXPECT_EQ(Tick(t, key), due) << t.toString(Qt::ISODate).toStdString();
    }
}

// Shows how reminder settings map onto the due entry: REMINDEVERY and its count and unit become
// RemindAgain, the two visualize flags become ShowTrayWindow and ShowNoWindow, and SOUND false
// becomes Mute. The book holds only this reminder, so it is DueAt(0).
TEST_F(MainAlarmFixture, DueEntryCarriesTheReminderSettings) {
    RAlarm a = NoteAlarm(0);
    Remind(a, 0, 0);
    SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
    a.Remind.REMINDEVERY = true;
    a.Remind.REMINDEVERYCOUNT = 7;
    a.Remind.REMINDEVERYTYPETIME = 1;
    // The apostrophe checks that a quote in the file name survives the saved row unchanged.
    a.Remind.SOUNDFILENAME = QStringLiteral("/usr/share/sounds/bell's.wav");
    a.Remind.SOUNDREPEATENOMBER = true;
    a.Remind.SOUNDREPEATENOMBERCOUNT = 3;
    a.Remind.SOUNDINTERVAL = 20;
    a.Remind.SOUND = false;
    a.Remind.VISUALIZETREYWINDOW = true;
    a.Remind.VISUALIZENOTWINDOW = true;
    const qint32 key = AddNote(a);
    Start();
    ASSERT_TRUE(Tick(At(2024, 5, 12, 10), key));
    const RAlarmNow& n = engine->DueAt(0);
    EXPECT_EQ(n.NoteKey, key);
    EXPECT_EQ(n.RecordType, kRecordTypeNote);
    EXPECT_FALSE(n.ShowTaskWindow);
    EXPECT_TRUE(n.ShowTrayWindow);
    EXPECT_TRUE(n.ShowNoWindow);
    EXPECT_TRUE(n.RemindAgain);
    EXPECT_EQ(n.RemindAgainCount, 7);
    EXPECT_EQ(n.RemindAgainUnit, 1);
    EXPECT_EQ(n.SoundFile, a.Remind.SOUNDFILENAME);
    EXPECT_TRUE(n.SoundLimitByCount);
    EXPECT_EQ(n.SoundCount, 3);
    EXPECT_EQ(n.SoundInterval, 20);
    EXPECT_TRUE(n.Mute);
}

// The pop-up's close: suppressed until the reminder is read again, then "remind once again".
TEST_F(MainAlarmFixture, ClosedPopUpSuppressesUntilTheReminderIsReadAgain) {
    RAlarm a = NoteAlarm(0);
    Remind(a, 1, 1);
    SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
    const qint32 key = AddNote(a);
    Start();
    ASSERT_TRUE(Tick(At(2024, 5, 12, 9), key));
    ASSERT_TRUE(Tick(At(2024, 5, 12, 9, 4), key));  // still due until the pop-up is closed

    // Close with "Remind once again" in 5 minutes, as the pop-up reports it.
    clock.now = At(2024, 5, 12, 9, 5);
    // The calls follow the pop-up's close in order: remind again in 5 of unit 0, suppress in
    // memory, stamp 09:05 as the last alarm, then set the form flag.
    engine->SetRemindLatest(*query, key, kRecordTypeNote, true, 5, 0);
    engine->SetSuppressed(key, kRecordTypeNote, true);
    engine->SetLastAlarm(*query, key, kRecordTypeNote, clock.now, false);
    engine->SetShowAlarmForm(*query, key, kRecordTypeNote, true);
    // While suppressed the reminder is not due, even at 09:20, after the interval has passed.
    EXPECT_FALSE(Tick(At(2024, 5, 12, 9, 6), key));
    EXPECT_FALSE(Tick(At(2024, 5, 12, 9, 20), key));

    // The note is saved in the editor: read again, and the remind-again interval has passed.
    engine->Reload(*query, key, kRecordTypeNote);
    EXPECT_FALSE(InEngine(key).Suppressed);
    EXPECT_TRUE(Tick(At(2024, 5, 12, 9, 20), key));

    // A restart reads it again too; before the interval has passed it is not due.
    engine->SetSuppressed(key, kRecordTypeNote, true);
    // SetSuppressed takes no query, so nothing is written. The new engine starts unsuppressed and
    // is due exactly at 09:10.
    Start();
    EXPECT_FALSE(Tick(At(2024, 5, 12, 9, 9, 59), key));
    EXPECT_TRUE(Tick(At(2024, 5, 12, 9, 10), key));
}

TEST_F(MainAlarmFixture, DecisionsOfTheWindowsWriteTheirFixedStatements) {
    RAlarm a = NoteAlarm(0);
    SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
    const qint32 key = AddNote(a);
    Start();
    // Drops the loading SELECT so that only the decisions' statements are compared.
    TakeLog();
    const QString where = WhereAlarm(key);
    const QDateTime moment = At(2024, 3, 14, 9, 41, 17);

    engine->SetLastAlarm(*query, key, kRecordTypeNote, moment, false);
    engine->SetShowAlarmForm(*query, key, kRecordTypeNote, true);
    // Setting true writes the interval together with REMINDEVERY. Setting false writes only
    // REMINDMELATEST=FALSE and ignores 99 and 3.
    engine->SetRemindLatest(*query, key, kRecordTypeNote, true, 10, 1);
    engine->SetRemindLatest(*query, key, kRecordTypeNote, false, 99, 3);  // ends the choice
    EXPECT_EQ(Strings(TakeLog()),
              Strings({QStringLiteral("UPDATE TBALARM SET DATETIMELASTALARM=45365.4036689815,"
                                      "DATETIMELASTALARMEMPTY=FALSE") +
                           where,
                       QStringLiteral("UPDATE TBALARM SET SHOWALARMFORM=TRUE") + where,
                       QStringLiteral("UPDATE TBALARM SET REMINDEVERY=TRUE,REMINDEVERYCOUNT=10,"
                                      "REMINDEVERYTYPETIME=1,REMINDMELATEST=TRUE") +
                           where,
                       QStringLiteral("UPDATE TBALARM SET REMINDMELATEST=FALSE") + where}));
    const RAlarm& r = InEngine(key);
    EXPECT_EQ(DayNumbers::ToDateTime(r.DATETIMELASTALARM), moment);
    EXPECT_TRUE(r.SHOWALARMFORM);
    EXPECT_FALSE(r.REMINDMELATEST);
    EXPECT_EQ(r.Remind.REMINDEVERYCOUNT, 10);  // the interval stays as chosen
    EXPECT_EQ(AlarmColumn(key, "REMINDMELATEST"), 0);
    EXPECT_EQ(AlarmColumn(key, "REMINDEVERYCOUNT"), 10);
    TakeLog();
    engine->SetRemindLatest(*query, key, kRecordTypeNote, false, 99, 3);  // no choice to end
    EXPECT_TRUE(TakeLog().isEmpty());

    // SetComplete writes in its own transaction. Reload then reads the row without a DELETERECORD
    // filter.
    engine->SetComplete(*query, key, kRecordTypeNote, true);
    engine->Reload(*query, key, kRecordTypeNote);
    EXPECT_EQ(
        Strings(TakeLog()),
        Strings({QStringLiteral("BEGIN IMMEDIATE;"),
                 QStringLiteral("UPDATE TBALARM SET COMPLETERECORD=TRUE") + where, QStringLiteral("COMMIT;"),
                 QStringLiteral("SELECT * FROM TBALARM WHERE (KEYRECORD=%1)AND(TYPERECORD=3);").arg(key)}));
    EXPECT_TRUE(InEngine(key).COMPLETERECORD);
    EXPECT_FALSE(InEngine(key).REMINDMELATEST);  // the ended choice does not come back with the row

    engine->SetDeleted(*query, key, kRecordTypeNote, true);
    EXPECT_EQ(engine->FindAlarm(key, kRecordTypeNote), -1);
    // For a key no longer in the list, suppressing and the form flag write nothing. SetDeleted
    // false still writes, then reads the row back with a DELETERECORD=FALSE filter, which puts it
    // in the list again.
    engine->SetSuppressed(key, kRecordTypeNote, true);  // not in the list: nothing at all
    engine->SetShowAlarmForm(*query, key, kRecordTypeNote, false);
    engine->SetDeleted(*query, key, kRecordTypeNote, false);
    EXPECT_EQ(
        Strings(TakeLog()),
        Strings({QStringLiteral("UPDATE TBALARM SET DELETERECORD=TRUE") + where,
                 QStringLiteral("UPDATE TBALARM SET DELETERECORD=FALSE") + where,
                 QStringLiteral(
                     "SELECT * FROM TBALARM WHERE (KEYRECORD=%1)AND(TYPERECORD=3)AND(DELETERECORD=FALSE);")
                     .arg(key)}));
    EXPECT_GE(engine->FindAlarm(key, kRecordTypeNote), 0);

    // A start loads every undeleted row with a single SELECT.
    Start();
    EXPECT_EQ(Strings(TakeLog()),
              Strings({QStringLiteral("SELECT * FROM TBALARM WHERE DELETERECORD = FALSE;")}));
}

TEST_F(MainAlarmFixture, DeletedRemindersAreNotLoaded) {
    RAlarm a = NoteAlarm(0);
    const qint32 kept = AddNote(a);
    RAlarm b = NoteAlarm(0);
    const qint32 deleted = AddNote(b);
    // Marks the second reminder deleted behind the engine's back, before Start loads.
    Exec(QStringLiteral("UPDATE TBALARM SET DELETERECORD=TRUE WHERE KEYRECORD=%1;").arg(deleted));
    Start();
    EXPECT_EQ(engine->Count(), 1);
    EXPECT_GE(engine->FindAlarm(kept, kRecordTypeNote), 0);
    // Completing a reminder that is not in the list still writes, then reads it (not deleted).
    engine->SetComplete(*query, deleted, kRecordTypeNote, true);
    EXPECT_EQ(AlarmColumn(deleted, "COMPLETERECORD"), 1);
    EXPECT_EQ(engine->Count(), 1);
    Exec(QStringLiteral("UPDATE TBALARM SET DELETERECORD=FALSE WHERE KEYRECORD=%1;").arg(deleted));
    engine->SetComplete(*query, deleted, kRecordTypeNote, false);
    // Once the row is undeleted, the read after writing finds it and adds it, so the count becomes
    // 2.
    EXPECT_EQ(engine->Count(), 2);
}

// After-completion options of a recurring task.
RAlarm RecurringDaily() {
    RAlarm a = NoteAlarm(0);
    Remind(a, 0, 0);
    SetBegin(a, QDate(2024, 5, 12), QTime(8, 0));
    SetRepetitionStart(a, At(2024, 5, 12, 8));
    a.REPETITIONDAYLY = true;
    a.REPETITIONDAYLYEVERYDAY = 1;
    return a;
}

TEST_F(MainAlarmFixture, CompletingWithDoNotUseTheRepetitionStopsIt) {
    RAlarm a = RecurringDaily();
    a.DONOTUSEREMIND = true;
    a.RESCHEDULETASKFORTHENEXTDATE_2 = false;
    const qint32 key = AddNote(a);
    Start();
    TakeLog();
    engine->SetComplete(*query, key, kRecordTypeNote, true);
    // One transaction holds the completion, the switch-off of all seven recurrence kinds, and the
    // note's REPETITION flag.
    EXPECT_EQ(
        Strings(TakeLog()),
        Strings({QStringLiteral("BEGIN IMMEDIATE;"),
                 QStringLiteral("UPDATE TBALARM SET COMPLETERECORD=TRUE") + WhereAlarm(key),
                 QStringLiteral("UPDATE TBALARM SET NOTREPETITION=TRUE,REPETITIONONCE=FALSE,"
                                "REPETITIONHOURLY=FALSE,REPETITIONDAYLY=FALSE,REPETITIONWEEKLY=FALSE,"
                                "REPETITIONMONTLY=FALSE,REPETITIONANNULARY=FALSE,REPETITIONREGULAR=FALSE") +
                     WhereAlarm(key),
                 QStringLiteral("UPDATE TBNOTE SET REPETITION=FALSE WHERE KEY = %1;").arg(key),
                 QStringLiteral("COMMIT;")}));
    EXPECT_EQ(AlarmColumn(key, "NOTREPETITION"), 1);
    // One query sums the seven flags, so 0 means that every one is false.
    EXPECT_EQ(AlarmColumn(key,
                          "REPETITIONONCE + REPETITIONHOURLY + REPETITIONDAYLY + REPETITIONWEEKLY + "
                          "REPETITIONMONTLY + REPETITIONANNULARY + REPETITIONREGULAR"),
              0);
    EXPECT_EQ(NoteColumn(key, "REPETITION"), 0);
    EXPECT_TRUE(InEngine(key).NOTREPETITION);
    EXPECT_TRUE(InEngine(key).COMPLETERECORD);
    // No longer recurs: the next day passes without a change.
    TakeLog();
    // At 08:00 on the next day the reminder is neither due nor written at all.
    EXPECT_FALSE(Tick(At(2024, 5, 13, 8), key));
    EXPECT_TRUE(TakeLog().isEmpty());
}

TEST_F(MainAlarmFixture, CompletingWithCopyTheTaskLeavesACopyThatRecurs) {
    RAlarm a = RecurringDaily();
    a.COPYTHETASKFORTHENEXTDATE = true;
    a.RESCHEDULETASKFORTHENEXTDATE_2 = false;
    a.Remind.SOUNDFILENAME = QStringLiteral("/home/o'neil/bell.wav");
    const qint32 key = AddNote(a, QStringLiteral("Water the plants"));
    Start();
    // The pop-up's Check: the note is marked complete, then the engine is told.
    TAlarmNoteTransfer::MarkNoteComplete(*query, kRecordTypeNote, key);
    engine->SetComplete(*query, key, kRecordTypeNote, true);

    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 2);
    // The copy is taken to be the highest key; ASSERT_NE ensures it is not the original.
    const qint32 copy = qint32(Value(QStringLiteral("SELECT MAX(KEY) FROM TBNOTE;")));
    ASSERT_NE(copy, key);
    TNoteTransfer note;
    ASSERT_TRUE(note.Load(copy, *query));
    EXPECT_EQ(note.Title(), QStringLiteral("Water the plants"));
    EXPECT_FALSE(note.Complete());
    EXPECT_TRUE(note.Repetition());
    RAlarm copied;
    ASSERT_TRUE(TAlarmTransfer::LoadAlarm(*query, copy, kRecordTypeNote, copied));
    EXPECT_FALSE(copied.COMPLETERECORD);
    EXPECT_FALSE(copied.SHOWALARMFORM);
    EXPECT_FALSE(copied.NOTREPETITION);
    EXPECT_TRUE(copied.REPETITIONDAYLY);
    EXPECT_EQ(copied.Remind.SOUNDFILENAME, a.Remind.SOUNDFILENAME);
    // The completed note stays completed and no longer recurs.
    EXPECT_EQ(NoteColumn(key, "ALLCOMPLETE"), 1);
    EXPECT_EQ(NoteColumn(key, "REPETITION"), 0);
    EXPECT_EQ(AlarmColumn(key, "COMPLETERECORD"), 1);
    EXPECT_EQ(AlarmColumn(key, "NOTREPETITION"), 1);
    // The copy enters the engine when the note book is opened again.
    EXPECT_EQ(engine->FindAlarm(copy, kRecordTypeNote), -1);
    Start();
    EXPECT_GE(engine->FindAlarm(copy, kRecordTypeNote), 0);
}

TEST_F(MainAlarmFixture, CompletedRecurringTaskIsMovedOnAndUncompletedByItsRecurrence) {
    RAlarm a = RecurringDaily();  // "Reschedule the task for the next date"
    const qint32 key = AddNote(a);
    Start();
    engine->SetComplete(*query, key, kRecordTypeNote, true);
    // Completed, so 09:00 on the 12th and the moment just before 08:00 on the 13th change nothing.
    EXPECT_FALSE(Tick(At(2024, 5, 12, 9), key));
    EXPECT_FALSE(Tick(At(2024, 5, 13, 7, 59, 57), key));
    EXPECT_FALSE(Tick(At(2024, 5, 13, 8), key));  // fires: moved, not due in the same pass
    EXPECT_EQ(AlarmColumn(key, "COMPLETERECORD"), 0);
    EXPECT_EQ(NoteColumn(key, "ALLCOMPLETE"), 0);
    // The firing at 08:00 moves the note's date to the 13th and uncompletes it in both tables. The
    // due entry appears at the next tick, 08:00:03.
    EXPECT_EQ(NoteColumn(key, "DATE_"), DayNumbers::FromDate(QDate(2024, 5, 13)));
    EXPECT_TRUE(Tick(At(2024, 5, 13, 8, 0, 3), key));
}

// "Remind once again" holds the recurrence off while it lasts; once the user is done with it
// (closed without it, or the task completed) the task recurs again, after a restart too.
TEST_F(MainAlarmFixture, ARemindAgainChoiceEndsAndTheTaskRecursAgain) {
    // The same flow for both ways of ending a remind-again choice: completing the task, or closing
    // without remind again.
    for (const bool completeIt : {false, true}) {
        SCOPED_TRACE(completeIt ? "completed" : "closed without remind again");
        Exec(QStringLiteral("DELETE FROM TBALARM;"));
        RAlarm a = RecurringDaily();
        const qint32 key = AddNote(a);
        Start();
        ASSERT_TRUE(Tick(At(2024, 5, 12, 8), key));
        // Closed with "Remind once again" in 5 minutes.
        clock.now = At(2024, 5, 12, 8, 1);
        engine->SetRemindLatest(*query, key, kRecordTypeNote, true, 5, 0);
        engine->SetSuppressed(key, kRecordTypeNote, true);
        engine->SetLastAlarm(*query, key, kRecordTypeNote, clock.now, false);
        engine->SetShowAlarmForm(*query, key, kRecordTypeNote, true);
        // REMINDMELATEST is stored, so after the restart it is due at 08:01 + 5 min = 08:06 and
        // not at 08:05.
        Start();  // a restart: the choice is kept and is due once its interval has passed
        EXPECT_FALSE(Tick(At(2024, 5, 12, 8, 5), key));
        ASSERT_TRUE(Tick(At(2024, 5, 12, 8, 6), key));
        clock.now = At(2024, 5, 12, 8, 7);
        if (completeIt) {
            // The pop-up's Check.
            TAlarmNoteTransfer::MarkNoteComplete(*query, kRecordTypeNote, key);
            engine->SetComplete(*query, key, kRecordTypeNote, true);
        } else {
            // Closing without "remind once again" ends the choice.
            engine->SetRemindLatest(*query, key, kRecordTypeNote, false, 5, 0);
        }
        engine->SetSuppressed(key, kRecordTypeNote, true);
        engine->SetLastAlarm(*query, key, kRecordTypeNote, clock.now, false);
        engine->SetShowAlarmForm(*query, key, kRecordTypeNote, true);
        // Either path leaves REMINDMELATEST as 0 in the row.
        EXPECT_EQ(AlarmColumn(key, "REMINDMELATEST"), 0);

        Start();  // the program is closed until the next day
        EXPECT_FALSE(InEngine(key).REMINDMELATEST);
        if (!completeIt)  // the old occurrence pops up again after the restart, as any past one
            engine->SetSuppressed(key, kRecordTypeNote, true);
        // The recurrence fires at 08:30, not 08:00, because the task is moved to the current
        // moment.
        EXPECT_FALSE(Tick(At(2024, 5, 13, 8, 30), key));  // fires: moved to now, uncompleted
        EXPECT_EQ(NoteColumn(key, "DATE_"), DayNumbers::FromDate(QDate(2024, 5, 13)));
        EXPECT_EQ(AlarmColumn(key, "COMPLETERECORD"), 0);
        EXPECT_EQ(NoteColumn(key, "ALLCOMPLETE"), 0);
        EXPECT_TRUE(Tick(At(2024, 5, 13, 8, 30, 3), key));
    }
}

TEST_F(MainAlarmFixture, ActionsRunOncePerOccurrence) {
    RAlarm a = RecurringDaily();
    a.Remind.REMIND = false;
    a.ACTION_ = true;
    // The second block's file name is only two spaces.
    a.ACTIONTEXT = QStringLiteral(
        "<BEGINACTIONSTRING><ACTIONTITLE>Backup</ACTIONTITLE><ACTIONFILENAME>/usr/bin/backup</ACTIONFILENAME>"
        "<ACTIONARGUMENTS>--all</ACTIONARGUMENTS><ACTIONSTARTIN>/tmp</ACTIONSTARTIN><ACTIONRUN>1</ACTIONRUN>"
        "</BEGINACTIONSTRING><BEGINACTIONSTRING><ACTIONTITLE>Nothing</ACTIONTITLE><ACTIONFILENAME>  "
        "</ACTIONFILENAME><ACTIONARGUMENTS></ACTIONARGUMENTS><ACTIONSTARTIN></ACTIONSTARTIN><ACTIONRUN>0"
        "</ACTIONRUN></BEGINACTIONSTRING>");
    const qint32 key = AddNote(a);
    Start();
    // Nothing runs before 08:00. At 08:00 the first block runs once, and ACTIONRUN=1 is written to
    // the row.
    Tick(At(2024, 5, 12, 7, 59, 57), key);
    EXPECT_TRUE(runner.calls.empty());
    Tick(At(2024, 5, 12, 8), key);
    ASSERT_EQ(runner.calls.size(), 1u);  // the block with a blank file name is skipped
    EXPECT_EQ(runner.calls[0].file, QStringLiteral("/usr/bin/backup"));
    EXPECT_EQ(runner.calls[0].arguments, QStringLiteral("--all"));
    EXPECT_EQ(runner.calls[0].startIn, QStringLiteral("/tmp"));
    // The mode comes from the block's ACTIONRUN value, 1.
    EXPECT_EQ(runner.calls[0].mode, 1);
    EXPECT_EQ(AlarmColumn(key, "ACTIONRUN"), 1);

    Tick(At(2024, 5, 12, 8, 0, 3), key);
    Start();  // a restart
    // The stored mark holds across later ticks of the same occurrence, including after a restart.
    Tick(At(2024, 5, 12, 8, 5), key);
    EXPECT_EQ(runner.calls.size(), 1u);

    // The recurrence moves the task to its next beginning and clears the mark; the actions run
    // again at the next tick.
    Tick(At(2024, 5, 13, 8), key);
    EXPECT_EQ(AlarmColumn(key, "ACTIONRUN"), 0);
    EXPECT_EQ(runner.calls.size(), 1u);
    Tick(At(2024, 5, 13, 8, 0, 3), key);
    EXPECT_EQ(runner.calls.size(), 2u);
}

// With expiry on, only the combination of a delete setting and an already shown form switches the
// reminder off in TBALARM and TBNOTE. Every other row keeps it on, and the reminder is due at
// 11:00, an hour after its 10:00 begin.
TEST_F(MainAlarmFixture, DeleteAlarmSwitchesTheReminderAndItsNoteOff) {
    struct Row {
        bool deleteAlarm;
        bool shown;
        bool remindAfter;
    };
    for (const Row& row : {Row{true, true, false}, Row{true, false, true}, Row{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "delete " << row.deleteAlarm << " shown " << row.shown);
        RAlarm a = NoteAlarm(0);
        Remind(a, 0, 0);
        SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
        a.EXPIRATIONUSE = true;
        a.EXPIRATIONDELETEALARM = row.deleteAlarm;
        a.EXPIRATIONKEEPALARM = !row.deleteAlarm;
        a.TRANSFERTHETASKTOCURRENTTIME = false;
        a.LEAVETASKDATE = true;
        a.SHOWALARMFORM = row.shown;
        const qint32 key = AddNote(a);
        Start();
        TakeLog();
        const bool due = Tick(At(2024, 5, 12, 11), key);
        const QStringList written = TakeLog();
        EXPECT_EQ(due, row.remindAfter);
        EXPECT_EQ(AlarmColumn(key, "REMIND"), row.remindAfter ? 1 : 0);
        EXPECT_EQ(NoteColumn(key, "REMIND"), row.remindAfter ? 1 : 0);
        // Within the tick's transaction, the decision is a unit of its own.
        const QStringList expected{QStringLiteral("BEGIN IMMEDIATE;"),
                                   QStringLiteral("SAVEPOINT sp1;"),
                                   QStringLiteral("UPDATE TBALARM SET REMIND=FALSE") + WhereAlarm(key),
                                   QStringLiteral("UPDATE TBNOTE SET REMIND=FALSE WHERE KEY = %1;").arg(key),
                                   QStringLiteral("RELEASE sp1;"),
                                   QStringLiteral("COMMIT;")};
        // When the reminder is kept, nothing is written, not even BEGIN.
        EXPECT_EQ(Strings(written), Strings(row.remindAfter ? QStringList() : expected));
    }
}

TEST_F(MainAlarmFixture, ExpiredTaskIsMovedToTheCurrentMomentKeepingItsLength) {
    struct Row {
        QDateTime begin, end, now, newBegin, newEnd;
        bool expiredAgain;
    };
    // Row 1 keeps the length of 2 days 2 h: 10 June 14:30 to 12 June 16:30. Row 2's 2 h from 23:30
    // gives 25:30 on the same date.
    const Row rows[] = {
        {At(2024, 5, 1, 9), At(2024, 5, 3, 11), At(2024, 6, 10, 14, 30), At(2024, 6, 10, 14, 30),
         At(2024, 6, 12, 16, 30), false},
        // The end time is kept as computed, past midnight: 25:30 on the same day, whose time of
        // day (01:30) has passed, so the task follows the clock from then on.
        {At(2024, 5, 1, 9), At(2024, 5, 1, 11), At(2024, 6, 10, 23, 30), At(2024, 6, 10, 23, 30),
         At(2024, 6, 11, 1, 30), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.now.toString(Qt::ISODate).toStdString());
        RAlarm a = NoteAlarm(0);
        SetBegin(a, row.begin.date(), row.begin.time());
        SetEnd(a, row.end.date(), row.end.time());
        a.EXPIRATIONUSE = true;
        // The first tick must leave the begin at its old date.
        a.COMPLETERECORD = true;  // a completed task is not expired ...
        const qint32 key = AddNote(a);
        Start();
        EXPECT_FALSE(Tick(row.now, key));
        EXPECT_EQ(AlarmColumn(key, "DATEBEGIN"), DayNumbers::FromDate(row.begin.date()));
        engine->SetComplete(*query, key, kRecordTypeNote, false);  // ... until it is reopened
        // The new end time is the new begin time plus the old time gap, for example 14:30 + (11:00
        // − 09:00) = 16:30. Row 2 gives 23:30 + 2 h, which is above one whole day.
        const double timeEnd = DayNumbers::FromTime(row.now.time()) +
                               (AlarmColumn(key, "TIMEEND") - AlarmColumn(key, "TIMEBEGIN"));
        TakeLog();
        Tick(row.now, key);
        const double newBegin =
            DayNumbers::FromDate(row.newBegin.date()) + DayNumbers::FromTime(row.newBegin.time());
        const QString d = SqlLiterals::Date(newBegin);
        const QString t = SqlLiterals::Time(DayNumbers::FromTime(row.newBegin.time()));
        // The new end date is the new begin date plus the whole days from the old begin to the old
        // end: 2 in row 1 and 0 in row 2.
        const QString e =
            SqlLiterals::Date(DayNumbers::FromDate(row.newBegin.date()) + row.begin.daysTo(row.end));
        EXPECT_EQ(
            Strings(TakeLog()),
            Strings({QStringLiteral("BEGIN IMMEDIATE;"), QStringLiteral("SAVEPOINT sp1;"),
                     QStringLiteral("UPDATE TBALARM SET DATEBEGIN=%1,DATEBEGINEMPTY=FALSE,TIMEBEGIN=%2,"
                                    "TIMEBEGINEMPTY=FALSE,DATEEND=%3,DATEENDEMPTY=FALSE,TIMEEND=%4,"
                                    "TIMEENDEMPTY=FALSE,SHOWALARMFORM=FALSE,COMPLETERECORD=FALSE")
                             .arg(d, t, e, SqlLiterals::Float(timeEnd)) +
                         WhereAlarm(key),
                     QStringLiteral("UPDATE TBNOTE SET DATE_=%1,DATEEMPTY=FALSE,TIME_=%2,TIMEEMPTY=FALSE,"
                                    "ALLCOMPLETE=FALSE WHERE KEY = %3;")
                         .arg(d, t)
                         .arg(key),
                     QStringLiteral("RELEASE sp1;"), QStringLiteral("COMMIT;")}));
        const RAlarm& r = InEngine(key);
        EXPECT_EQ(DayNumbers::ToDateTime(AlarmDates::Combine(r.DATEBEGIN, r.TIMEBEGIN)), row.newBegin);
        EXPECT_EQ(DayNumbers::ToDateTime(r.DATEEND + r.TIMEEND), row.newEnd);
        EXPECT_EQ(DayNumbers::ToDateTime(AlarmColumn(key, "DATEEND") + AlarmColumn(key, "TIMEEND")),
                  row.newEnd);
        EXPECT_EQ(NoteColumn(key, "DATE_"), DayNumbers::FromDate(row.newBegin.date()));
        TakeLog();
        Tick(row.now.addSecs(3), key);
        // Row 2's end (01:30 by the clock) has passed, so the next tick moves the task again; row
        // 1 writes nothing.
        EXPECT_EQ(TakeLog().isEmpty(), !row.expiredAgain);
        Exec(QStringLiteral("DELETE FROM TBALARM;"));
    }
}

TEST_F(MainAlarmFixture, OnceRecurrenceFiresInOneTransactionAndSwitchesItselfOff) {
    RAlarm a = NoteAlarm(0);
    Remind(a, 0, 0);
    SetBegin(a, QDate(2024, 5, 20), QTime(10, 0));
    a.DATEEND = a.DATEBEGIN;  // no end: the editor leaves it at the begin, marked empty
    a.TIMEEND = a.TIMEBEGIN;
    SetRepetitionStart(a, At(2024, 5, 12, 8));
    a.REPETITIONONCE = true;
    // ACTIONRUN starts true, so the firing clears it with its last UPDATE.
    a.ACTIONRUN = true;
    const qint32 key = AddNote(a);
    Start();
    // Suppressed before the firing. The reload SELECT after RELEASE clears it, as the check on
    // r.Suppressed below shows.
    engine->SetSuppressed(key, kRecordTypeNote, true);
    EXPECT_FALSE(Tick(At(2024, 5, 12, 7, 59, 57), key));
    TakeLog();
    // At 08:00:01, one savepoint holds these steps in order: the last alarm is stamped but marked
    // empty, the begin and end move to now with the end still marked empty, and the note moves.
    // Then both tables switch the recurrence off, the once-start moves to now, and the action mark
    // is cleared. The reload follows, and finally the commit.
    EXPECT_FALSE(Tick(At(2024, 5, 12, 8, 0, 1), key));
    const double now = Dn(2024, 5, 12, 8, 0, 1);
    const QString d = SqlLiterals::Date(now);
    const QString t = SqlLiterals::Time(DayNumbers::FromTime(QTime(8, 0, 1)));
    const QString where = WhereAlarm(key);
    EXPECT_EQ(
        Strings(TakeLog()),
        Strings({
            QStringLiteral("BEGIN IMMEDIATE;"),
            QStringLiteral("SAVEPOINT sp1;"),
            QStringLiteral("UPDATE TBALARM SET DATETIMELASTALARM=%1,DATETIMELASTALARMEMPTY=TRUE")
                    .arg(SqlLiterals::Float(now)) +
                where,
            QStringLiteral(
                "UPDATE TBALARM SET DATEBEGIN=%1,DATEBEGINEMPTY=FALSE,TIMEBEGIN=%2,TIMEBEGINEMPTY=FALSE,"
                "DATEEND=%1,DATEENDEMPTY=TRUE,TIMEEND=%2,TIMEENDEMPTY=TRUE,SHOWALARMFORM=FALSE,"
                "COMPLETERECORD=FALSE")
                    .arg(d, t) +
                where,
            QStringLiteral(
                "UPDATE TBNOTE SET DATE_=%1,DATEEMPTY=FALSE,TIME_=%2,TIMEEMPTY=FALSE,ALLCOMPLETE=FALSE "
                "WHERE KEY = %3;")
                .arg(d, t)
                .arg(key),
            QStringLiteral(
                "UPDATE TBALARM SET NOTREPETITION=TRUE,REPETITIONONCE=FALSE,REPETITIONHOURLY=FALSE,"
                "REPETITIONDAYLY=FALSE,REPETITIONWEEKLY=FALSE,REPETITIONMONTLY=FALSE,"
                "REPETITIONANNULARY=FALSE,REPETITIONREGULAR=FALSE") +
                where,
            QStringLiteral("UPDATE TBNOTE SET REPETITION=FALSE WHERE KEY = %1;").arg(key),
            QStringLiteral("UPDATE TBALARM SET REPETITIONONCESTARTDATE=%1,REPETITIONONCESTARTTIME=%2")
                    .arg(d, t) +
                where,
            QStringLiteral("UPDATE TBALARM SET ACTIONRUN=FALSE") + where,
            QStringLiteral("RELEASE sp1;"),
            QStringLiteral("SELECT * FROM TBALARM WHERE (KEYRECORD=%1)AND(TYPERECORD=3);").arg(key),
            QStringLiteral("COMMIT;"),
        }));
    const RAlarm& r = InEngine(key);
    EXPECT_TRUE(r.NOTREPETITION);
    EXPECT_FALSE(r.REPETITIONONCE);
    EXPECT_FALSE(r.Suppressed);
    EXPECT_TRUE(r.DATETIMELASTALARMEMPTY);
    EXPECT_EQ(DayNumbers::ToDateTime(AlarmDates::Combine(r.DATEBEGIN, r.TIMEBEGIN)),
              At(2024, 5, 12, 8, 0, 1));
    // The task begins now, so the reminder is due at the next tick; the recurrence is over.
    EXPECT_TRUE(Tick(At(2024, 5, 12, 8, 0, 4), key));
    engine->SetSuppressed(key, kRecordTypeNote, true);
    TakeLog();
    // With the recurrence off, 08:00 on the next day writes nothing.
    EXPECT_FALSE(Tick(At(2024, 5, 13, 8), key));
    EXPECT_TRUE(TakeLog().isEmpty());
}

// A failing statement leaves the whole decision undone, in the table and in memory.
TEST_F(MainAlarmFixture, ADecisionIsWrittenWhollyOrNotAtAll) {
    RAlarm a = NoteAlarm(0);
    SetBegin(a, QDate(2024, 5, 1), QTime(9, 0));
    a.EXPIRATIONUSE = true;
    const qint32 key = AddNote(a);
    Start();
    // The trigger aborts every TBNOTE update, so the expiry move fails after its TBALARM UPDATE,
    // and Check throws.
    Exec(
        QStringLiteral("CREATE TRIGGER no_note_update BEFORE UPDATE ON TBNOTE BEGIN "
                       "SELECT RAISE(ABORT, 'disk says no'); END;"));
    EXPECT_THROW(engine->Check(*query, At(2024, 6, 10, 14, 30)), TDbError);
    EXPECT_EQ(AlarmColumn(key, "DATEBEGIN"), DayNumbers::FromDate(QDate(2024, 5, 1)));
    EXPECT_EQ(InEngine(key).DATEBEGIN, DayNumbers::FromDate(QDate(2024, 5, 1)));
    // No transaction is left open after the throw.
    EXPECT_FALSE(db.InTransaction());
    // The next tick scans again from the start.
    Exec(QStringLiteral("DROP TRIGGER no_note_update;"));
    // The same moment, once the trigger is dropped, moves both tables.
    engine->Check(*query, At(2024, 6, 10, 14, 30));
    EXPECT_EQ(AlarmColumn(key, "DATEBEGIN"), DayNumbers::FromDate(QDate(2024, 6, 10)));
    EXPECT_EQ(NoteColumn(key, "DATE_"), DayNumbers::FromDate(QDate(2024, 6, 10)));
}

TEST_F(MainAlarmFixture, OneTickWritesItsDecisionsInOneTransactionAndKeepsThoseBeforeAFailure) {
    std::vector<qint32> keys;
    for (int i = 0; i < 3; ++i) {
        RAlarm a = NoteAlarm(0);
        SetBegin(a, QDate(2024, 5, 1 + i), QTime(9, 0));
        a.EXPIRATIONUSE = true;
        keys.push_back(AddNote(a));
    }
    Start();
    TakeLog();
    engine->Check(*query, At(2024, 6, 10, 14, 30));
    const QStringList written = TakeLog();
    EXPECT_EQ(written.count(QStringLiteral("COMMIT;")), 1);
    // The savepoint name is reused: one RELEASE for each of the three decisions, all within one
    // commit.
    EXPECT_EQ(written.count(QStringLiteral("RELEASE sp1;")), 3);
    for (qint32 key : keys)
        EXPECT_EQ(AlarmColumn(key, "DATEBEGIN"), DayNumbers::FromDate(QDate(2024, 6, 10)));

    // The second of three fails: the first stays moved, in the note book and in memory.
    for (qint32 key : keys) {
        // Each row is set back to 1 May and reloaded, so the engine matches the table.
        Exec(QStringLiteral("UPDATE TBALARM SET DATEBEGIN=%1 WHERE KEYRECORD=%2;")
                 .arg(DayNumbers::FromDate(QDate(2024, 5, 1)))
                 .arg(key));
        engine->Reload(*query, key, kRecordTypeNote);
    }
    // Only keys[1]'s note update aborts. Its savepoint is undone, while keys[0]'s decision made
    // earlier in that tick stays written.
    Exec(QStringLiteral("CREATE TRIGGER no_second BEFORE UPDATE ON TBNOTE WHEN NEW.KEY=%1 BEGIN "
                        "SELECT RAISE(ABORT, 'disk says no'); END;")
             .arg(keys[1]));
    EXPECT_THROW(engine->Check(*query, At(2024, 6, 11, 14, 30)), TDbError);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(AlarmColumn(keys[0], "DATEBEGIN"), DayNumbers::FromDate(QDate(2024, 6, 11)));
    EXPECT_EQ(InEngine(keys[0]).DATEBEGIN, DayNumbers::FromDate(QDate(2024, 6, 11)));
    EXPECT_EQ(AlarmColumn(keys[1], "DATEBEGIN"), DayNumbers::FromDate(QDate(2024, 5, 1)));
    EXPECT_EQ(InEngine(keys[1]).DATEBEGIN, DayNumbers::FromDate(QDate(2024, 5, 1)));
}

// A full disk takes the whole tick's transaction with it: every reminder is read again once,
// and a pop-up the user closed stays closed.
TEST_F(MainAlarmFixture, AfterALostTickEachReminderIsReadAgainOnce) {
    std::vector<qint32> keys;
    for (int i = 0; i < 2; ++i) {
        RAlarm a = NoteAlarm(0);
        SetBegin(a, QDate(2024, 5, 1 + i), QTime(9, 0));
        a.EXPIRATIONUSE = true;
        keys.push_back(AddNote(a));
    }
    RAlarm closed = NoteAlarm(0);
    Remind(closed, 0, 0);
    SetBegin(closed, QDate(2024, 6, 10), QTime(9, 0));
    const qint32 closedKey = AddNote(closed);
    Start();
    engine->SetSuppressed(closedKey, kRecordTypeNote, true);  // its pop-up was closed

    // Updating keys[1]'s note inserts a 20 MB blob, while the file may grow only 20 pages beyond
    // its current size. Unlike the trigger abort above, this failure undoes keys[0]'s move as
    // well.
    Exec(QStringLiteral("CREATE TABLE FILLER (X BLOB);"));
    Exec(QStringLiteral("CREATE TRIGGER fill BEFORE UPDATE ON TBNOTE WHEN NEW.KEY=%1 BEGIN "
                        "INSERT INTO FILLER VALUES (zeroblob(20000000)); END;")
             .arg(keys[1]));
    Exec(QStringLiteral("PRAGMA max_page_count=%1;")
             .arg(qint64(Value(QStringLiteral("PRAGMA page_count;"))) + 20));
    EXPECT_THROW(engine->Check(*query, At(2024, 6, 10, 14, 30)), TDbError);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(AlarmColumn(keys[0], "DATEBEGIN"), DayNumbers::FromDate(QDate(2024, 5, 1)));  // undone

    Exec(QStringLiteral("DROP TRIGGER fill;"));
    clock.now = At(2024, 6, 10, 14, 30, 3);
    // The next tick reads every reminder again: both are moved, the count stays 3, the closed
    // reminder is still suppressed, and nothing is due.
    engine->Check(*query, clock.now);
    EXPECT_EQ(engine->Count(), 3);
    for (qint32 key : keys) {
        EXPECT_EQ(AlarmColumn(key, "DATEBEGIN"), DayNumbers::FromDate(QDate(2024, 6, 10)));
        EXPECT_EQ(InEngine(key).DATEBEGIN, DayNumbers::FromDate(QDate(2024, 6, 10)));
    }
    EXPECT_TRUE(InEngine(closedKey).Suppressed);
    EXPECT_EQ(engine->DueCount(), 0);
}

TEST_F(MainAlarmFixture, TheActionMarkIsOnDiskBeforeTheProgramStarts) {
    // What another connection (a restart after a crash) sees at the moment the program starts.
    class TCheckingRunner final : public IProgramRunner {
      public:
        QString path;
        qint32 key = 0;
        std::vector<double> seen;
        void RunProgram(const QString&, const QString&, const QString&, int) override {
            TDbConnection other;
            other.Open(path, true);
            TQuery q(other);
            q.SetSQL(QStringLiteral("SELECT ACTIONRUN FROM TBALARM WHERE KEYRECORD=%1;").arg(key));
            q.Open();
            seen.push_back(q.AsFloat(0));
        }
    } checking;
    RAlarm expired = NoteAlarm(0);
    SetBegin(expired, QDate(2024, 5, 1), QTime(9, 0));
    expired.EXPIRATIONUSE = true;
    AddNote(expired);  // moved in the same tick, before the action
    RAlarm a = RecurringDaily();
    a.Remind.REMIND = false;
    a.ACTION_ = true;
    a.ACTIONTEXT = QStringLiteral(
        "<BEGINACTIONSTRING><ACTIONTITLE>Backup</ACTIONTITLE><ACTIONFILENAME>/usr/bin/backup</ACTIONFILENAME>"
        "<ACTIONARGUMENTS></ACTIONARGUMENTS><ACTIONSTARTIN></ACTIONSTARTIN><ACTIONRUN>1</ACTIONRUN>"
        "</BEGINACTIONSTRING>");
    checking.key = AddNote(a);
    checking.path = path;
    clock.now = At(2024, 5, 12, 8);
    // An engine with the checking runner in place of the fixture's, loading both reminders.
    TMainAlarm own(*query, clock, checking, At(2024, 1, 1));
    own.Check(*query, clock.now);
    ASSERT_EQ(checking.seen.size(), 1u);
    // Seeing 1 means the mark was committed before the program ran, even though the expired
    // reminder was also moved in that tick.
    EXPECT_EQ(checking.seen[0], 1);
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(MainAlarmFixture, RemindersOfOtherRecordTypesWriteNoNoteStatements) {
    RAlarm a = NoteAlarm(0);
    Remind(a, 0, 0);
    SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
    a.EXPIRATIONUSE = true;
    a.EXPIRATIONDELETEALARM = true;
    a.SHOWALARMFORM = true;
    const qint32 key = AddNote(a);
    Exec(QStringLiteral("UPDATE TBALARM SET TYPERECORD=7;"));  // read back as record type 0
    Start();
    ASSERT_EQ(engine->FindAlarm(key, kRecordTypeNone), 0);
    // The Check moment's 12:00 is 0.5 of a day, and the old time gap is added to it.
    const double timeEnd = 0.5 + (AlarmColumn(key, "TIMEEND") - AlarmColumn(key, "TIMEBEGIN"));
    TakeLog();
    engine->Check(*query, At(2024, 5, 13, 12));
    // Stored type codes other than a note's are written as -1, so these statements match no row.
    const QString where = QStringLiteral(" WHERE (KEYRECORD = %1)AND(TYPERECORD = -1);").arg(key);
    // Each decision gets its own savepoint: first the switch-off, then the expiry move. Only
    // TBALARM statements appear, with no TBNOTE statement.
    EXPECT_EQ(Strings(TakeLog()),
              Strings({QStringLiteral("BEGIN IMMEDIATE;"), QStringLiteral("SAVEPOINT sp1;"),
                       QStringLiteral("UPDATE TBALARM SET REMIND=FALSE") + where,
                       QStringLiteral("RELEASE sp1;"), QStringLiteral("SAVEPOINT sp1;"),
                       QStringLiteral("UPDATE TBALARM SET DATEBEGIN=45425,DATEBEGINEMPTY=FALSE,TIMEBEGIN=0.5,"
                                      "TIMEBEGINEMPTY=FALSE,DATEEND=45293,DATEENDEMPTY=TRUE,TIMEEND=%1,"
                                      "TIMEENDEMPTY=TRUE,SHOWALARMFORM=FALSE,COMPLETERECORD=FALSE")
                               .arg(SqlLiterals::Float(timeEnd)) +
                           where,
                       QStringLiteral("RELEASE sp1;"), QStringLiteral("COMMIT;")}));
    EXPECT_FALSE(engine->At(0).Remind.REMIND);
    // The engine's copy is switched off, but the note's REMIND stays 1 because no statement
    // reached TBNOTE.
    EXPECT_EQ(NoteColumn(key, "REMIND"), 1);
}

// Rows no settings window writes: the scan never fails on their arithmetic.
TEST_F(MainAlarmFixture, AbsurdRowsNeverMakeTheScanThrow) {
    // Each assignment is applied on its own as raw SQL over a saved, valid reminder.
    const char* const assignments[] = {
        "REMINDTYPETIME=9",
        "REMINDCOUNT=-5",
        "REMINDCOUNT=0",
        "REMINDCOUNT=2147483647,REMINDTYPETIME=3",
        "REMINDCOUNT=-2147483648,REMINDTYPETIME=3",
        "REMINDWHEN=7",
        "REMINDWHEN=1,DATEEND=1e308,DATEENDEMPTY=FALSE",
        "REMINDMELATEST=TRUE,DATETIMELASTALARMEMPTY=FALSE,REMINDEVERYTYPETIME=9",
        "REMINDMELATEST=TRUE,DATETIMELASTALARMEMPTY=FALSE,DATETIMELASTALARM=-1e308,REMINDEVERYCOUNT=-"
        "2147483648",
        "DATETIMELASTALARM=1e999,REMINDMELATEST=TRUE,DATETIMELASTALARMEMPTY=FALSE",
        "DATEBEGIN=1e308",
        "DATEBEGIN=-1e308",
        "DATEBEGIN=9.3e18,TIMEBEGIN=1e300",
        "DATEBEGIN=1e999",
        "DATEBEGIN=-1e999,DATEEND=1e999,DATEENDEMPTY=FALSE,TIMEEND=-1e999,TIMEENDEMPTY=FALSE",
        "DATEEND=-3e9,DATEENDEMPTY=FALSE",
        "REMINDACTIVEAFTER=TRUE,REMINDACTIVEAFTERDATE=1e308",
        "REMINDACTIVEBEFORE=TRUE,REMINDACTIVEPERIOD=FALSE,REMINDACTIVETIME=TRUE,REMINDACTIVEBEFORETIME=-"
        "1e999",
        "REPETITIONHOURLY=TRUE,REPETITIONHOURLYEVERYHOUR=-2147483648,REPETITIONHOURLYEVERYMIN=2147483647",
        "REPETITIONDAYLY=TRUE,REPETITIONDAYLYEVERYDAY=0,REPETITIONONCESTARTDATE=-1e300",
        "REPETITIONWEEKLY=TRUE,REPETITIONWEEKLYEVERYWEEK=-7",
        "REPETITIONWEEKLY=TRUE,REPETITIONWEEKLYEVERYWEEKCOUNT=FALSE,REPETITIONWEEKLYEVERYWEEKMONTH=TRUE,"
        "REPETITIONWEEKLYEVERYWEEKMONTH_5=TRUE,REPETITIONWEEKLYEVERYWEEKMONTHTYPE=40,REPETITIONWEEKLYTYPEDAY_"
        "3=TRUE",
        "REPETITIONMONTLY=TRUE,REPETITIONMONTLYEVERYCOUNT=-2147483648,REPETITIONMONTLYEVERYDAYOFMONTH=FALSE,"
        "REPETITIONMONTLYEVERYDAYSOFENDMONTH=TRUE",
        "REPETITIONMONTLY=TRUE,REPETITIONMONTLYMONTHTYPE=40",
        "REPETITIONANNULARY=TRUE,REPETITIONANNULARYCOUNT=-1,REPETITIONONCESTARTTIME=1e300",
        "REPETITIONREGULAR=TRUE,REPETITIONREGULAREVERY=0",
        "REPETITIONREGULAR=TRUE,REPETITIONREGULAREVERY=-3,REPETITIONREGULAREVENTTYPE=4",
        "REPETITIONREGULAR=TRUE,REPETITIONREGULAREVERYTYPETIME=9,REPETITIONREGULAREVENTTYPE=3",
        "REPETITIONREGULAR=TRUE,REPETITIONREGULAREVENTTYPE=77,REPETITIONREGULARAFTER=TRUE",
        "REPETITIONREGULAR=TRUE,REPETITIONREGULAREVERY=2147483647,REPETITIONREGULAREVERYTYPETIME=3",
        "ACTION_=TRUE,ACTIONTEXT='<BEGINACTIONSTRING><ACTIONRUN>99999999999</ACTIONRUN></BEGINACTIONSTRING>'",
    };
    for (const char* assignment : assignments) {
        SCOPED_TRACE(assignment);
        Exec(QStringLiteral("DELETE FROM TBALARM;"));
        RAlarm a = NoteAlarm(0);
        Remind(a, 10, 0);
        SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
        SetRepetitionStart(a, At(2024, 5, 1, 8));
        a.NOTREPETITION = false;
        a.EXPIRATIONUSE = true;
        const qint32 key = AddNote(a);
        // Writes values that no settings window writes.
        Exec(QStringLiteral("UPDATE TBALARM SET %1;").arg(QLatin1String(assignment)));
        EXPECT_NO_THROW({
            Start(At(2024, 5, 1));
            for (const QDateTime& t :
                 {At(2024, 5, 12, 9), At(2024, 5, 12, 10, 30), At(2024, 6, 30, 23, 59, 59), At(1900, 1, 1),
                  At(9999, 12, 31, 23, 59)}) {
                // Suppressed after each tick, as a closed pop-up would be.
                Tick(t, key);
                engine->SetSuppressed(key, kRecordTypeNote, true);
            }
        });
        // Whatever the scan wrote is a number again.
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE typeof(DATEBEGIN) NOT IN "
                                       "('integer','real') OR typeof(TIMEEND) NOT IN ('integer','real');")),
                  0);
    }
}

}  // namespace
