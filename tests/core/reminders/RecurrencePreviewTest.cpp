/*
 * Table-driven tests check that TRecurrencePreview::NextOccurrences lists the moments a reminder's
 * recurrence rules fire at, for each kind of rule and for rules that never fire. The helpers build
 * an RAlarm through Recurring, which applies a case's setup lambda, and Shown turns the returned
 * day numbers into text so a mismatch prints readable times. Further tests check that ApplyFiring
 * moves the task and the recurrence start, and that the horizon and a zero count cut the list
 * short. A final suite builds the same reminder in MainAlarmFixture's engine, ticks it on the
 * preview's millisecond grid, and expects the same firing moments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MainAlarmFixture.h"
#include "ReminderTestSupport.h"
#include "TRecurrencePreview.h"

using namespace ReminderTest;

namespace {

// Compares text rather than doubles, so moments are matched at the resolution Show prints and
// gtest shows readable times when they differ.
std::vector<std::string> Shown(const std::vector<double>& moments) {
    std::vector<std::string> out;
    for (double m : moments)
        out.push_back(Show(m).toStdString());
    return out;
}

// Begin and repetition start are both set to `start` before `setup` runs, so a case's lambda can
// still override either of them.
RAlarm Recurring(const QDateTime& start, const std::function<void(RAlarm&)>& setup) {
    RAlarm a = NoteAlarm(1);
    SetBegin(a, start.date(), start.time());
    SetRepetitionStart(a, start);
    setup(a);
    return a;
}

// Day d sets flag d - 1, so only values 1 to 7 are valid; 1 is Monday, since 2024-03-04, a Monday,
// fires under {1}. An empty list sets no day, and WeeklyWithoutAWeekday expects that to never
// fire.
void Weekly(RAlarm& a, std::initializer_list<int> days) {
    a.REPETITIONWEEKLY = true;
    bool* flags[7] = {&a.REPETITIONWEEKLYTYPEDAY_1, &a.REPETITIONWEEKLYTYPEDAY_2,
                      &a.REPETITIONWEEKLYTYPEDAY_3, &a.REPETITIONWEEKLYTYPEDAY_4,
                      &a.REPETITIONWEEKLYTYPEDAY_5, &a.REPETITIONWEEKLYTYPEDAY_6,
                      &a.REPETITIONWEEKLYTYPEDAY_7};
    for (int d : days)
        *flags[d - 1] = true;
}

// `count` is a day of the month, or a number of days before the month's end when `fromEnd` is set;
// the two mode flags are always written as opposites. With month 0 every month qualifies, as
// DayThirtyOneSkipsShorterMonths shows; any other value keeps only that month.
void Monthly(RAlarm& a, int count, bool fromEnd, int month = 0) {
    a.REPETITIONMONTLY = true;
    a.REPETITIONMONTLYEVERYCOUNT = count;
    a.REPETITIONMONTLYEVERYDAYOFMONTH = !fromEnd;
    a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = fromEnd;
    a.REPETITIONMONTLYMONTHTYPE = month;
}

// After and before are always written as opposites. `unit` and `event` are passed through as raw
// codes; the cases pair unit 0 with minute steps and unit 1 with hour steps.
void Regular(RAlarm& a, int every, int unit, bool after, int event) {
    a.REPETITIONREGULAR = true;
    a.REPETITIONREGULAREVERY = every;
    a.REPETITIONREGULAREVERYTYPETIME = unit;
    a.REPETITIONREGULARAFTER = after;
    a.REPETITIONREGULARBEFORE = !after;
    a.REPETITIONREGULAREVENTTYPE = event;
}

// One row of the table: `from` is where the search begins and `count` caps the number of moments.
// `programStart` and `tickMs` default to 2024-01-01 and a 1 ms tick, so most rows fire at the
// rule's exact moment.
struct PreviewCase {
    const char* name;
    QDateTime start;  // the recurrence's start
    std::function<void(RAlarm&)> setup;
    QDateTime from;
    int count;
    std::vector<std::string> moments;
    QDateTime programStart = At(2024, 1, 1);
    qint64 tickMs = 1;
};

class RecurrencePreviewTable : public ::testing::TestWithParam<PreviewCase> {};

// The moments are passed as day numbers; `from` and `programStart` are converted the same way.
TEST_P(RecurrencePreviewTable, ListsTheMomentsTheRulesFireAt) {
    const PreviewCase& c = GetParam();
    const RAlarm a = Recurring(c.start, c.setup);
    TRecurrencePreview::TOptions options;
    options.TickMs = c.tickMs;
    const std::vector<double> moments = TRecurrencePreview::NextOccurrences(
        a, DayNumbers::FromDateTime(c.from), DayNumbers::FromDateTime(c.programStart), c.count, options);
    EXPECT_EQ(Shown(moments), c.moments);
}

// Rows that expect nothing check that the preview returns an empty list, not a hang, when no
// moment can match. DayThirtyOneOfFebruary asks for day 31 in month 2, and RegularEveryZeroUnits
// steps by zero.
const PreviewCase kCases[] = {
    {"DailyEveryTwoDaysKeepsTheTimeOfTheStart",
     At(2024, 3, 1, 9),
     [](RAlarm& a) {
         // The start itself is not listed: from 08:00 the first moment is two days after the 09:00
         // start.
         a.REPETITIONDAYLY = true;
         a.REPETITIONDAYLYEVERYDAY = 2;
     },
     At(2024, 3, 1, 8),
     3,
     {"2024-03-03 09:00:00", "2024-03-05 09:00:00", "2024-03-07 09:00:00"}},
    // The engine only sees its ticks: each firing falls on the first one after the rule's moment.
    {"DailyOnAThreeSecondTickFiresAtTheFirstTickAfterTheMoment",
     At(2024, 3, 1, 9),
     [](RAlarm& a) {
         // Ticks run every 3 s from 08:00:01. 09:00:00 is 3599 s later, which is not a multiple of
         // 3, so the first tick at or after it is the 1200th, at 3600 s: 09:00:01.
         a.REPETITIONDAYLY = true;
         a.REPETITIONDAYLYEVERYDAY = 2;
     },
     At(2024, 3, 1, 8, 0, 1),
     2,
     {"2024-03-03 09:00:01", "2024-03-05 09:00:01"},
     At(2024, 1, 1),
     3000},
    {"HourlyWithMinutesWaitsForTheNextWholeHour",
     At(2024, 3, 1, 10),
     [](RAlarm& a) {
         // As the expectations show, 10:00 plus 1 h 30 is 11:30, which waits for 12:00; 12:00 plus
         // 1 h 30 waits for 14:00.
         a.REPETITIONHOURLY = true;
         a.REPETITIONHOURLYEVERYHOUR = 1;
         a.REPETITIONHOURLYEVERYMIN = 30;
     },
     At(2024, 3, 1, 10),
     3,
     {"2024-03-01 12:00:00", "2024-03-01 14:00:00", "2024-03-01 16:00:00"}},
    // A whole week after each start, then the next ticked weekday from its first moment.
    {"WeeklyOnMondayWednesdayFridayWaitsAWeekAfterEachFiring",
     At(2024, 3, 4, 9),
     [](RAlarm& a) {
         // Trace: from 03-04, a week on gives Monday 03-11 09:00. A week after that is Monday
         // 03-18, and the next ticked day after it is Wednesday 03-20 00:00. A week later is
         // 03-27, so the next is Friday 03-29; 04-05 then gives Monday 04-08.
         Weekly(a, {1, 3, 5});
     },
     At(2024, 3, 4, 9),
     4,
     {"2024-03-11 09:00:00", "2024-03-20 00:00:00", "2024-03-29 00:00:00", "2024-04-08 00:00:00"}},
    {"WeeklyOnMondayAloneSkipsTheMondayWithinAWeekOfTheNewStart",
     At(2024, 3, 4, 9),
     [](RAlarm& a) { Weekly(a, {1}); },
     At(2024, 3, 1),
     2,
     {"2024-03-11 09:00:00", "2024-03-25 00:00:00"}},
    {"EvenWeeksFireOnTheirMondaysOnly",
     At(2024, 3, 1),
     [](RAlarm& a) {
         // The Mondays listed are two weeks apart. The Monday 03-11 between them is skipped.
         Weekly(a, {1});
         a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
         a.REPETITIONWEEKLYEVERYWEEKEVEN = true;
     },
     At(2024, 3, 1),
     3,
     {"2024-03-04 00:00:00", "2024-03-18 00:00:00", "2024-04-01 00:00:00"}},
    {"LastWeekOfTheMonthMatchesDays29To31",
     At(2024, 1, 1),
     [](RAlarm& a) {
         // From January to July 2024, only the Mondays of April and July fall on day 29 or later,
         // so February, March, May and June give none.
         Weekly(a, {1});
         a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
         a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
         a.REPETITIONWEEKLYEVERYWEEKMONTH_5 = true;
     },
     At(2024, 1, 1),
     3,
     {"2024-01-29 00:00:00", "2024-04-29 00:00:00", "2024-07-29 00:00:00"}},
    {"DayThirtyOneSkipsShorterMonths",
     At(2024, 1, 1),
     [](RAlarm& a) { Monthly(a, 31, false); },
     At(2024, 1, 1),
     4,
     {"2024-01-31 00:00:00", "2024-03-31 00:00:00", "2024-05-31 00:00:00", "2024-07-31 00:00:00"}},
    {"ZeroDaysUntilTheEndIsTheLastDayOfEachMonth",
     At(2023, 1, 1, 8, 30),
     [](RAlarm& a) { Monthly(a, 0, true); },
     At(2023, 1, 1),
     5,
     {"2023-01-31 00:00:00", "2023-02-28 00:00:00", "2023-03-31 00:00:00", "2023-04-30 00:00:00",
      "2023-05-31 00:00:00"}},
    {"ZeroDaysUntilTheEndFindsTheLeapDay",
     At(2024, 2, 1),
     [](RAlarm& a) { Monthly(a, 0, true); },
     At(2024, 2, 1),
     1,
     {"2024-02-29 00:00:00"}},
    {"MonthFilterKeepsOneMonthOfEachYear",
     At(2024, 1, 1),
     [](RAlarm& a) { Monthly(a, 5, false, 3); },
     At(2024, 1, 1),
     3,
     {"2024-03-05 00:00:00", "2025-03-05 00:00:00", "2026-03-05 00:00:00"}},
    {"AnnuallyCountsYearsOf365AndAQuarterDays",
     At(2005, 6, 1, 10),
     [](RAlarm& a) {
         // 2005-06-01 10:00 plus 365.25 days gives 2006-06-01 16:00. 2008's 29 February makes the
         // third step land at 2008-06-01 04:00 rather than on 31 May.
         a.REPETITIONANNULARY = true;
         a.REPETITIONANNULARYCOUNT = 1;
     },
     At(2005, 6, 1, 10),
     3,
     {"2006-06-01 16:00:00", "2007-06-01 22:00:00", "2008-06-01 04:00:00"},
     At(2005, 1, 1)},
    {"OnceFiresAtItsStartAndThenNeverAgain",
     At(2024, 5, 12, 8),
     [](RAlarm& a) { a.REPETITIONONCE = true; },
     At(2024, 5, 1),
     10,
     {"2024-05-12 08:00:00"}},
    {"OnceWithAStartInThePastFiresAtTheFirstTick",
     At(2024, 5, 12, 8),
     [](RAlarm& a) { a.REPETITIONONCE = true; },
     At(2024, 5, 20, 14, 30),
     10,
     {"2024-05-20 14:30:00"}},
    {"RegularQuarterHoursOfTheHour",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 15, 0, false, 1); },
     At(2024, 3, 1, 10, 7),
     4,
     {"2024-03-01 10:15:00", "2024-03-01 10:30:00", "2024-03-01 10:45:00", "2024-03-01 11:00:00"}},
    // Only counts since the program's start depend on it.
    {"RegularOfTheHourWhateverTheProgramsStart",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 15, 0, false, 1); },
     At(2024, 3, 1, 10, 7),
     2,
     {"2024-03-01 10:15:00", "2024-03-01 10:30:00"},
     At(2024, 3, 1, 12)},
    {"RegularMinutesAcrossMidnight",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 1, 0, false, 1); },
     At(2024, 3, 1, 23, 58, 30),
     3,
     {"2024-03-01 23:58:30", "2024-03-01 23:59:00", "2024-03-02 00:00:00"}},
    // Count 0 (the program started 40 minutes ago) fires too; then every second hour after it.
    {"RegularCountedFromTheProgramsStart",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 2, 1, false, 0); },
     At(2024, 3, 1, 10),
     3,
     {"2024-03-01 10:00:00", "2024-03-01 11:20:00", "2024-03-01 13:20:00"},
     At(2024, 3, 1, 9, 20)},
    {"RegularWeeksOfTheYearOnOddWeeks",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 2, 3, false, 4); },
     At(2024, 3, 1),
     2,
     {"2024-03-04 00:00:00", "2024-03-18 00:00:00"}},
    // Never firing.
    {"NotRepetition", At(2024, 3, 1), [](RAlarm& a) { a.NOTREPETITION = true; }, At(2024, 3, 1), 10, {}},
    {"WeeklyWithoutAWeekday", At(2024, 3, 1), [](RAlarm& a) { Weekly(a, {}); }, At(2024, 3, 1), 10, {}},
    {"DayThirtyOneOfFebruary",
     At(2024, 1, 1),
     [](RAlarm& a) { Monthly(a, 31, false, 2); },
     At(2024, 1, 1),
     10,
     {}},
    {"RegularAfterTheProgramsStart",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 1, 0, true, 0); },
     At(2024, 3, 1),
     10,
     {}},
    {"RegularEveryZeroUnits",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 0, 1, false, 2); },
     At(2024, 3, 1),
     10,
     {}},
    // 60 − minute never reaches a multiple of 61: the search gives up on its budget.
    {"RegularMinutesBeyondTheHour",
     At(2024, 3, 1),
     [](RAlarm& a) { Regular(a, 61, 0, true, 1); },
     At(2024, 3, 1),
     10,
     {}},
};

// The row's name becomes the test name, so each name must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Kinds, RecurrencePreviewTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The begin time 2024-03-04 09:00 and the end 03-06 11:00 are 2 days 2 hours apart. The firing at
// 03-11 09:30 moves the end to 03-13 11:30, and the second argument becomes the new repetition
// start.
TEST(RecurrencePreview, FiringMovesTheTaskAndTheStartAsTheEngineWrites) {
    RAlarm a = Recurring(At(2024, 3, 4, 9), [](RAlarm& r) { Weekly(r, {1}); });
    SetEnd(a, QDate(2024, 3, 6), QTime(11, 0));
    a.ACTIONRUN = true;
    a.COMPLETERECORD = true;
    a.SHOWALARMFORM = true;
    a.Suppressed = true;
    TRecurrencePreview::ApplyFiring(a, Dn(2024, 3, 11, 9, 30), Dn(2024, 3, 12, 9, 30));
    EXPECT_EQ(Show(a.DATETIMELASTALARM).toStdString(), "2024-03-11 09:30:00");
    EXPECT_TRUE(a.DATETIMELASTALARMEMPTY);
    // The task keeps its two days and two hours.
    EXPECT_EQ(Show(a.DATEBEGIN + a.TIMEBEGIN).toStdString(), "2024-03-11 09:30:00");
    EXPECT_EQ(Show(a.DATEEND + a.TIMEEND).toStdString(), "2024-03-13 11:30:00");
    EXPECT_EQ(Show(a.REPETITIONONCESTARTDATE + a.REPETITIONONCESTARTTIME).toStdString(),
              "2024-03-12 09:30:00");
    EXPECT_FALSE(a.COMPLETERECORD);
    EXPECT_FALSE(a.SHOWALARMFORM);
    EXPECT_FALSE(a.ACTIONRUN);
    EXPECT_FALSE(a.Suppressed);
    EXPECT_FALSE(a.NOTREPETITION);
    EXPECT_TRUE(a.REPETITIONWEEKLY);

    // A one-off rule that fires becomes NOTREPETITION, so NextOccurrences would list nothing more
    // for it.
    RAlarm once = Recurring(At(2024, 5, 12, 8), [](RAlarm& r) { r.REPETITIONONCE = true; });
    TRecurrencePreview::ApplyFiring(once, Dn(2024, 5, 12, 8), Dn(2024, 5, 12, 8));
    EXPECT_TRUE(once.NOTREPETITION);
    EXPECT_FALSE(once.REPETITIONONCE);
}

TEST(RecurrencePreview, StopsAtTheHorizonAndAsksForNothingWhenNoneIsWanted) {
    const RAlarm a = Recurring(At(2024, 1, 1), [](RAlarm& r) { Monthly(r, 5, false, 3); });
    TRecurrencePreview::TOptions options;
    // 366 days of 2024 plus 334 days of 2025 reach 1 December 2025, so the 2026-03-05 firing falls
    // outside and only two are returned.
    options.HorizonDays = 700;  // to 1 December 2025
    EXPECT_EQ(Shown(TRecurrencePreview::NextOccurrences(a, Dn(2024, 1, 1), Dn(2024, 1, 1), 10, options)),
              (std::vector<std::string>{"2024-03-05 00:00:00", "2025-03-05 00:00:00"}));
    // Uses the default options, checking that a zero count returns an empty list.
    EXPECT_TRUE(TRecurrencePreview::NextOccurrences(a, Dn(2024, 1, 1), Dn(2024, 1, 1), 0).empty());
}

// The same reminder in a note book, ticked by the engine itself: it fires at exactly the moments
// the preview lists.
struct EngineCase {
    const char* name;
    QDateTime start;
    std::function<void(RAlarm&)> setup;
    QDateTime from;
    QDateTime to;
    qint64 tickMs;
    bool remind;  // with a pop-up at each occurrence, closed at once
    // The default programStart has odd seconds, so counts since the program's start do not line up
    // with whole minutes.
    QDateTime programStart = At(2024, 3, 1, 9, 20, 17);
};

// MainAlarmFixture supplies the engine, its query and the note book behind AddNote, Start and
// InEngine.
class RecurrencePreviewEngine : public MainAlarmFixture, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(RecurrencePreviewEngine, ListsTheMomentsTheEngineFiresAt) {
    const EngineCase& c = GetParam();
    RAlarm a = Recurring(c.start, c.setup);
    // The task's own pop-up comes at the first tick and is closed there; the preview assumes
    // pop-ups are answered, so only the recurrence's own ones follow.
    SetBegin(a, c.from.date(), c.from.time());
    a.Remind.REMIND = c.remind;
    a.Remind.REMINDCOUNT = 0;
    AddNote(a);
    Start(c.programStart);

    const double from = DayNumbers::FromDateTime(c.from);
    const double to = DayNumbers::FromDateTime(c.to);
    TRecurrencePreview::TOptions options;
    options.TickMs = c.tickMs;
    std::vector<std::string> expected;
    // The preview asks for up to 100 moments and keeps only those up to `to`, the window the loop
    // below ticks through.
    for (double m :
         TRecurrencePreview::NextOccurrences(a, from, DayNumbers::FromDateTime(c.programStart), 100, options))
        if (m <= to)
            expected.push_back(Show(m).toStdString());
    // Guards against an empty preview, which would make the final comparison pass without the
    // engine firing at all.
    ASSERT_FALSE(expected.empty());

    // Ticks on the same grid as the preview: whole milliseconds from `from`.
    const qint64 fromMs = std::llround(from * double(AlarmDates::kMsPerDay));
    std::vector<std::string> fired;
    double last = InEngine(a.KEYRECORD).DATETIMELASTALARM;
    for (qint64 ms = fromMs;; ms += c.tickMs) {
        const double now = double(ms) / double(AlarmDates::kMsPerDay);
        if (now > to)
            break;
        // With `remind` set, each pop-up the check raises is closed at once through SetSuppressed,
        // as the preview assumes.
        if (engine->Check(*query, now) && c.remind)
            engine->SetSuppressed(a.KEYRECORD, kRecordTypeNote, true);
        const RAlarm& r = InEngine(a.KEYRECORD);
        // A firing is detected when the engine's last-alarm value changes, and it is recorded at
        // the tick time `now` rather than that value.
        if (r.DATETIMELASTALARM != last) {
            fired.push_back(Show(now).toStdString());
            last = r.DATETIMELASTALARM;
        }
    }
    EXPECT_EQ(fired, expected);
}

const EngineCase kEngineCases[] = {
    {"HourlyOnTheScanTick", At(2024, 3, 1, 10, 0, 1),
     [](RAlarm& a) {
         // Starts at 10:00:01 on a 3 s grid from 09:59:59, so the rule's moments fall between
         // ticks.
         a.REPETITIONHOURLY = true;
         a.REPETITIONHOURLYEVERYHOUR = 1;
         a.REPETITIONHOURLYEVERYMIN = 30;
     },
     At(2024, 3, 1, 9, 59, 59), At(2024, 3, 1, 17), 3000, false},
    {"RegularQuarterHoursWithPopUps", At(2024, 3, 1, 10), [](RAlarm& a) { Regular(a, 15, 0, false, 1); },
     At(2024, 3, 1, 10, 7, 2), At(2024, 3, 1, 12, 1), 3000, true},
    {"RegularFromTheProgramsStart", At(2024, 3, 1, 9), [](RAlarm& a) { Regular(a, 2, 1, false, 0); },
     At(2024, 3, 1, 10), At(2024, 3, 1, 17), 3000, false},
    // A tick that does not divide the day moves each firing off the day's start.
    {"WeeklyThreeDaysOnAnUnevenTick", At(2024, 3, 4, 9),
     [](RAlarm& a) {
         // 47 s does not divide 86400 s, so each day's firing lands at a different offset from
         // midnight.
         Weekly(a, {1, 3, 5});
     },
     At(2024, 3, 4, 8), At(2024, 4, 1, 12), 47000, false},
    {"MonthEndsOnACoarseTick", At(2024, 1, 15, 8), [](RAlarm& a) { Monthly(a, 0, true); }, At(2024, 1, 15, 7),
     At(2024, 5, 2), 601000, true},
    {"OnceWithAPopUp", At(2024, 3, 1, 12, 0, 10), [](RAlarm& a) { a.REPETITIONONCE = true; },
     At(2024, 3, 1, 11, 59), At(2024, 3, 1, 12, 10), 3000, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RecurrencePreviewEngine, ::testing::ValuesIn(kEngineCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
