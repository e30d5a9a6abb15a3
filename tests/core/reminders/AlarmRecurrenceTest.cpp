/*
 * Checks the recurrence rules of TAlarmRecurrence by replaying clock ticks over a span and
 * comparing the moments at which Occurrence reports a hit. A table of RecurrenceCase rows drives
 * one parameterised test. Each row's setup runs on a note alarm whose repetition start already
 * defaults to 1 January 2024. Simulate then feeds that alarm tick by tick, moving its start after
 * each hit. Separate tests pin down how NextUnitStart steps to the next minute, hour, day or
 * Monday, and the per-unit counts RegularCount returns for each event and direction at one fixed
 * moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReminderTestSupport.h"
#include "SqlLiterals.h"
#include "TAlarmRecurrence.h"

using namespace ReminderTest;

namespace {

// Ticks from `from` to `to` every `step` seconds and lists the moments at which an occurrence
// falls, moving the start as the engine does after each one (through the stored literals) and
// ending a once recurrence after it fired.
std::vector<std::string> Simulate(RAlarm a, const QDateTime& from, const QDateTime& to, int step,
                                  double startTime = 0) {
    // Ticks include `to` itself. A hit records the tick's own time, not the value Occurrence
    // returned, so every expectation lists tick moments.
    std::vector<std::string> fired;
    for (QDateTime t = from; t <= to; t = t.addSecs(step)) {
        // Each tick is turned into a day number, the form Occurrence takes. startTime goes
        // unchanged to every call, and the table sets it only for regular rows counted from the
        // program's start (event 0).
        const std::optional<double> next =
            TAlarmRecurrence::Occurrence(a, DayNumbers::FromDateTime(t), startTime);
        if (!next)
            continue;
        fired.push_back(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
        // The date and time parts go into separate fields, each parsed back from its literal text,
        // so the next tick measures from the moment just returned.
        a.REPETITIONONCESTARTDATE = SqlLiterals::Date(*next).toDouble();
        a.REPETITIONONCESTARTTIME = SqlLiterals::Time(*next).toDouble();
        if (a.REPETITIONONCE)
            a.REPETITIONONCE = false;
    }
    return fired;
}

// One table row. fired lists the expected tick moments in order, in the format Simulate produces,
// and an empty list means no tick may fire.
struct RecurrenceCase {
    const char* name;
    std::function<void(RAlarm&)> setup;
    QDateTime from;
    QDateTime to;
    int step;  // seconds between ticks
    std::vector<std::string> fired;
    // Passed as Occurrence's third argument. Rows that do not count from the program's start keep
    // the default 0.
    double startTime = 0;
};

// Order matters: setup runs after SetRepetitionStart, so a row may replace the start as well as
// choose the kind.
RAlarm Recurring(const QDateTime& start, const std::function<void(RAlarm&)>& setup) {
    RAlarm a = NoteAlarm(1);
    SetRepetitionStart(a, start);
    setup(a);
    return a;
}

void Weekly(RAlarm& a) {
    a.REPETITIONWEEKLY = true;
}

// Both direction flags are set, so exactly one is true. The count table below shows the codes:
// unit 0 minutes, 1 hours, 2 days, 3 weeks; event 0 the program's start, 1 hour, 2 day, 3 week, 4
// year.
void Regular(RAlarm& a, int every, int unit, bool after, int event) {
    a.REPETITIONREGULAR = true;
    a.REPETITIONREGULAREVERY = every;
    a.REPETITIONREGULAREVERYTYPETIME = unit;
    a.REPETITIONREGULARAFTER = after;
    a.REPETITIONREGULARBEFORE = !after;
    a.REPETITIONREGULAREVENTTYPE = event;
}

// Default repetition start for every table row, overridden by rows that set their own.
const QDateTime kStart2024 = At(2024, 1, 1);

const std::vector<RecurrenceCase>& Cases() {
    static const std::vector<RecurrenceCase> cases = {
        {"DailyEveryTwoDays",
         [](RAlarm& a) {
             // Start 1 March 09:00 plus two days gives 3 March 09:00, the only tick that fires
             // before the span ends at 09:05.
             SetRepetitionStart(a, At(2024, 3, 1, 9));
             a.REPETITIONDAYLY = true;
             a.REPETITIONDAYLYEVERYDAY = 2;
         },
         At(2024, 3, 1, 9),
         At(2024, 3, 3, 9, 5),
         60,
         {"2024-03-03 09:00:00"}},
        {"HourlyOneHourThirtyWaitsForTheSecondHour",
         [](RAlarm& a) {
             // With a 1 h 30 min interval from 10:00 the row expects 12:00, not 11:30. The
             // minutes-only row below likewise expects whole hours.
             SetRepetitionStart(a, At(2024, 5, 2, 10));
             a.REPETITIONHOURLY = true;
             a.REPETITIONHOURLYEVERYHOUR = 1;
             a.REPETITIONHOURLYEVERYMIN = 30;
         },
         At(2024, 5, 2, 10),
         At(2024, 5, 2, 12, 10),
         3,
         {"2024-05-02 12:00:00"}},
        {"WeeklyEveryWeekOnMonday",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 3, 4, 9));  // a Monday
             Weekly(a);
             a.REPETITIONWEEKLYTYPEDAY_1 = true;
         },
         At(2024, 3, 4, 9),
         At(2024, 3, 26),
         60,
         {"2024-03-11 09:00:00", "2024-03-25 00:00:00"}},
        {"WeeklyOnMondaysOfEvenWeeks",
         [](RAlarm& a) {
             // March 2024 Mondays (4, 11, 18, 25) fall in ISO weeks 10 to 13, so even weeks give
             // the 4th and 18th and odd weeks the 11th and 25th.
             Weekly(a);
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKEVEN = true;
             a.REPETITIONWEEKLYTYPEDAY_1 = true;
         },
         At(2024, 3, 1),
         At(2024, 3, 31, 23, 59),
         60,
         {"2024-03-04 00:00:00", "2024-03-18 00:00:00"}},
        {"WeeklyOnMondaysOfOddWeeks",
         [](RAlarm& a) {
             // Odd-week counterpart of the row above, ticked hourly.
             Weekly(a);
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKODD = true;
             a.REPETITIONWEEKLYTYPEDAY_1 = true;
         },
         At(2024, 3, 1),
         At(2024, 3, 31, 23, 59),
         3600,
         {"2024-03-11 00:00:00", "2024-03-25 00:00:00"}},
        {"WeeklyLastWeekOfTheMonthIsDays29To31",
         [](RAlarm& a) {
             // Week 5 of the month is days 29 to 31, not the final seven days. From January to
             // June 2024 only 29 January and 29 April are Mondays in that range.
             Weekly(a);
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTH_5 = true;
             a.REPETITIONWEEKLYTYPEDAY_1 = true;
         },
         At(2024, 1, 1),
         At(2024, 6, 30),
         3600,
         {"2024-01-29 00:00:00", "2024-04-29 00:00:00"}},
        {"WeeklySecondWeekOfMarchOnly",
         [](RAlarm& a) {
             // Week 2 covers days 8 to 14, and month type 3 limits the rule to March. In March
             // 2024 that week's Friday is the 8th and its Wednesday the 13th.
             Weekly(a);
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTH_2 = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE = 3;
             a.REPETITIONWEEKLYTYPEDAY_3 = true;
             a.REPETITIONWEEKLYTYPEDAY_5 = true;
         },
         At(2024, 1, 1),
         At(2024, 12, 31),
         3600,
         {"2024-03-08 00:00:00", "2024-03-13 00:00:00"}},
        {"WeeklyWithoutAWeekdayNeverFires",
         [](RAlarm& a) { Weekly(a); },
         At(2024, 3, 1),
         At(2024, 4, 1),
         3600,
         {}},
        {"MonthlyOnDay31SkipsShorterMonths",
         [](RAlarm& a) {
             // Day 31 exists only in January, March and May before 1 July, so February, April and
             // June give nothing.
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYCOUNT = 31;
         },
         At(2024, 1, 1),
         At(2024, 7, 1),
         3600,
         {"2024-01-31 00:00:00", "2024-03-31 00:00:00", "2024-05-31 00:00:00"}},
        {"MonthlyZeroDaysBeforeTheEndIsTheLastDay",
         [](RAlarm& a) {
             // A count of 0 days before the end means the last day itself: 28 February in 2023,
             // then 31, 30 and 31.
             SetRepetitionStart(a, At(2023, 1, 1));
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYDAYOFMONTH = false;
             a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = true;
             a.REPETITIONMONTLYEVERYCOUNT = 0;
         },
         At(2023, 2, 1),
         At(2023, 6, 1),
         3600,
         {"2023-02-28 00:00:00", "2023-03-31 00:00:00", "2023-04-30 00:00:00", "2023-05-31 00:00:00"}},
        {"MonthlyZeroDaysBeforeTheEndOfALeapFebruary",
         [](RAlarm& a) {
             // Same rule in a leap year, where the last day is 29 February.
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYDAYOFMONTH = false;
             a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = true;
             a.REPETITIONMONTLYEVERYCOUNT = 0;
         },
         At(2024, 2, 1),
         At(2024, 3, 1),
         3600,
         {"2024-02-29 00:00:00"}},
        {"MonthlyOnDay5OfMarchOnly",
         [](RAlarm& a) {
             // Month type 3 limits the rule to March, so a whole year of ticks gives one hit.
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYCOUNT = 5;
             a.REPETITIONMONTLYMONTHTYPE = 3;
         },
         At(2024, 1, 1),
         At(2024, 12, 31),
         3600,
         {"2024-03-05 00:00:00"}},
        {"AnnuallyCountsYearsOf365AndAQuarterDays",
         [](RAlarm& a) {
             // A year here is 365.25 days. 2005-06-01 10:00 plus 365 days plus 6 hours is
             // 2006-06-01 16:00, since no 29 February lies between.
             SetRepetitionStart(a, At(2005, 6, 1, 10));
             a.REPETITIONANNULARY = true;
             a.REPETITIONANNULARYCOUNT = 1;
         },
         At(2006, 6, 1),
         At(2006, 6, 2),
         60,
         {"2006-06-01 16:00:00"}},
        {"RegularEvery15MinutesBeforeTheHour",
         [](RAlarm& a) { Regular(a, 15, 0, false, 1); },
         At(2024, 5, 1, 10),
         At(2024, 5, 1, 11, 0, 2),
         3,
         {"2024-05-01 10:00:00", "2024-05-01 10:15:00", "2024-05-01 10:30:00", "2024-05-01 10:45:00",
          "2024-05-01 11:00:00"}},
        {"RegularEvery15MinutesAfterTheHour",
         [](RAlarm& a) { Regular(a, 15, 0, true, 1); },
         At(2024, 5, 1, 10),
         At(2024, 5, 1, 11, 0, 2),
         3,
         {"2024-05-01 10:00:00", "2024-05-01 10:15:00", "2024-05-01 10:30:00", "2024-05-01 10:45:00",
          "2024-05-01 11:00:00"}},
        {"RegularEveryTwoHoursBeforeTheHourFiresEveryHour",
         [](RAlarm& a) { Regular(a, 2, 1, false, 1); },
         At(2024, 5, 1, 10),
         At(2024, 5, 1, 12, 59, 57),
         3,
         {"2024-05-01 10:00:00", "2024-05-01 11:00:00", "2024-05-01 12:00:00"}},
        {"RegularAfterTheProgramsStartNeverFires",
         [](RAlarm& a) { Regular(a, 1, 0, true, 0); },
         At(2024, 5, 1),
         At(2024, 5, 2),
         60,
         {},
         Dn(2024, 5, 1)},
        {"RegularEvery30MinutesFromTheProgramsStart",
         [](RAlarm& a) { Regular(a, 30, 0, false, 0); },
         At(2024, 5, 1, 8, 10, 20),
         At(2024, 5, 1, 9, 15),
         3,
         {"2024-05-01 08:10:20", "2024-05-01 08:40:20", "2024-05-01 09:10:20"},
         Dn(2024, 5, 1, 8, 10, 20)},
        {"RegularEveryMinuteCarriesIntoTheNextYear",
         [](RAlarm& a) { Regular(a, 1, 0, false, 2); },
         At(2024, 12, 31, 23, 58, 30),
         At(2025, 1, 1, 0, 1, 10),
         3,
         {"2024-12-31 23:58:30", "2024-12-31 23:59:00", "2025-01-01 00:00:00", "2025-01-01 00:01:00"}},
        {"RegularEveryZeroUnitsNeverFires",
         [](RAlarm& a) { Regular(a, 0, 0, false, 1); },
         At(2024, 5, 1),
         At(2024, 5, 1, 2),
         60,
         {}},
        // An interval of nothing would fire on every tick: the task moved, the pop-up back and the
        // programs started every few seconds.
        {"HourlyWithoutHoursOrMinutesNeverFires",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 2, 10));
             a.REPETITIONHOURLY = true;
             a.REPETITIONHOURLYEVERYHOUR = 0;
             a.REPETITIONHOURLYEVERYMIN = 0;
         },
         At(2024, 5, 2, 10),
         At(2024, 5, 2, 10, 1),
         3,
         {}},
        {"HourlyWithMinutesOnlyWaitsForAWholeHour",
         [](RAlarm& a) {
             // Twenty minutes alone still waits for a whole hour: from a 10:00 start the hits are
             // 11:00 and 12:00.
             SetRepetitionStart(a, At(2024, 5, 2, 10));
             a.REPETITIONHOURLY = true;
             a.REPETITIONHOURLYEVERYHOUR = 0;
             a.REPETITIONHOURLYEVERYMIN = 20;
         },
         At(2024, 5, 2, 10),
         At(2024, 5, 2, 12, 10),
         60,
         {"2024-05-02 11:00:00", "2024-05-02 12:00:00"}},
        {"DailyEveryZeroDaysNeverFires",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 2, 10));
             a.REPETITIONDAYLY = true;
             a.REPETITIONDAYLYEVERYDAY = 0;
         },
         At(2024, 5, 2, 10),
         At(2024, 5, 2, 10, 1),
         3,
         {}},
        {"AnnuallyEveryZeroYearsNeverFires",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 2, 10));
             a.REPETITIONANNULARY = true;
             a.REPETITIONANNULARYCOUNT = 0;
         },
         At(2024, 5, 2, 10),
         At(2024, 5, 2, 10, 1),
         3,
         {}},
        {"OnceFiresAtTheFirstTickAtOrAfterItsMoment",
         [](RAlarm& a) {
             // Ticks run every 3 s from 07:59:57, so 08:00:00 is hit exactly. Simulate then clears
             // the once flag, and no later tick fires.
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             a.REPETITIONONCE = true;
         },
         At(2024, 5, 12, 7, 59, 57),
         At(2024, 5, 12, 9),
         3,
         {"2024-05-12 08:00:00"}},
    };
    return cases;
}

class RecurrenceTable : public ::testing::TestWithParam<RecurrenceCase> {};

// Every row starts from kStart2024 before its own setup. On a mismatch both tick lists are
// printed.
TEST_P(RecurrenceTable, FiresAtTheExpectedTicks) {
    const RecurrenceCase& c = GetParam();
    const RAlarm a = Recurring(kStart2024, c.setup);
    EXPECT_EQ(Simulate(a, c.from, c.to, c.step, c.startTime), c.fired);
}

// The row name becomes the test name, so names must stay unique and hold only letters, digits and
// underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Rules, RecurrenceTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecurrenceRules, NothingFiresBeforeTheStartOrWithoutAKind) {
    RAlarm a = NoteAlarm(1);
    SetRepetitionStart(a, At(2024, 5, 12, 8));
    a.REPETITIONONCE = true;
    // One second before the once moment nothing is due.
    EXPECT_FALSE(TAlarmRecurrence::Occurrence(a, Dn(2024, 5, 12, 7, 59, 59), 0));
    a.REPETITIONONCE = false;
    // With no recurrence kind set, even a moment after the start yields no occurrence.
    EXPECT_FALSE(TAlarmRecurrence::Occurrence(a, Dn(2024, 5, 13), 0));
}

TEST(RecurrenceRules, TheNextUnitStartsWithCalendarCarry) {
    // Units are 0 minute, 1 hour, 2 day and 3 week. From 23:59:30 on the last day of 2024 each one
    // carries into 2025, and the week steps to the following Monday, 6 January.
    const AlarmDates::TMoment m = AlarmDates::MomentOf(Dn(2024, 12, 31, 23, 59, 30));  // a Tuesday
    EXPECT_EQ(Show(TAlarmRecurrence::NextUnitStart(m, 0)), "2025-01-01 00:00:00");
    EXPECT_EQ(Show(TAlarmRecurrence::NextUnitStart(m, 1)), "2025-01-01 00:00:00");
    EXPECT_EQ(Show(TAlarmRecurrence::NextUnitStart(m, 2)), "2025-01-01 00:00:00");
    EXPECT_EQ(Show(TAlarmRecurrence::NextUnitStart(m, 3)), "2025-01-06 00:00:00");
    const AlarmDates::TMoment june = AlarmDates::MomentOf(Dn(2024, 6, 30, 14, 7, 12));
    // Seconds are dropped before stepping: 14:07:12 goes to 14:08:00, and the day after 30 June is
    // 1 July.
    EXPECT_EQ(Show(TAlarmRecurrence::NextUnitStart(june, 0)), "2024-06-30 14:08:00");
    EXPECT_EQ(Show(TAlarmRecurrence::NextUnitStart(june, 1)), "2024-06-30 15:00:00");
    EXPECT_EQ(Show(TAlarmRecurrence::NextUnitStart(june, 2)), "2024-07-01 00:00:00");
}

// The count tables of the regular recurrence at one moment: Friday 15 March 2024 10:20
// (day 75 of a leap year, ISO week 11, 4 whole days since Monday).
TEST(RecurrenceRules, RegularCountsBeforeAndAfterEachEvent) {
    // Expected count for one event and direction, given per unit in the order minutes, hours,
    // days, weeks.
    struct Row {
        int event;
        bool after;
        qint64 minutes, hours, days, weeks;
    };
    // Parts of the moment: hour 10, minute 20, 4 whole days since Monday, day 75, and 366 days in
    // 2024.
    const qint64 h = 10, mi = 20, d = 4, y = 75, dy = 366;
    // Before rows count whole units elapsed since the start of the event's period, and after rows
    // count the units left until the next one. For event 3 in hours, before is 4*24+10 = 106 and
    // after is 168-106 = 62. The 40 seconds are ignored, so event 1 after in minutes is 60-20 =
    // 40.
    const Row rows[] = {
        {1, false, mi, 0, 0, 0},
        {2, false, h * 60 + mi, h, 0, 0},
        {3, false, d * 1440 + h * 60 + mi, d * 24 + h, d, 0},
        {4, false, y * 1440 + h * 60 + mi, y * 24 + h, y, 11},
        {1, true, 60 - mi, 0, 1, 1},
        {2, true, 1440 - (h * 60 + mi), 24 - h, 0, 1},
        {3, true, 10080 - (d * 1440 + h * 60 + mi), 168 - (d * 24 + h), 7 - d, 0},
        {4, true, dy * 1440 - (y * 1440 + h * 60 + mi), dy * 24 - (y * 24 + h), dy - y, 11},
    };
    const AlarmDates::TMoment now = AlarmDates::MomentOf(Dn(2024, 3, 15, 10, 20, 40));
    for (const Row& row : rows) {
        const qint64 expected[] = {row.minutes, row.hours, row.days, row.weeks};
        // Each event and direction is tried with an interval of 1 in every unit, each time on a
        // fresh alarm.
        for (int unit = 0; unit < 4; ++unit) {
            RAlarm a = NoteAlarm(1);
            Regular(a, 1, unit, row.after, row.event);
            EXPECT_EQ(TAlarmRecurrence::RegularCount(a, now, 0), expected[unit])
                << "event " << row.event << (row.after ? " after" : " before") << " unit " << unit;
        }
    }
    // The program's start: whole units since then; nothing counts down to it.
    RAlarm a = NoteAlarm(1);
    // From 14 March 09:00 to 15 March 10:20:40 is 25 h 20 min, so 25 whole hours.
    Regular(a, 1, 1, false, 0);
    EXPECT_EQ(TAlarmRecurrence::RegularCount(a, now, Dn(2024, 3, 14, 9)), 25);
    Regular(a, 1, 1, true, 0);
    // Counting down to the program's start gives no value.
    EXPECT_FALSE(TAlarmRecurrence::RegularCount(a, now, Dn(2024, 3, 14, 9)));
    // An unknown unit (9) or an unknown event (5) also gives no count.
    Regular(a, 1, 9, false, 1);
    EXPECT_FALSE(TAlarmRecurrence::RegularCount(a, now, 0));
    Regular(a, 1, 0, false, 5);
    EXPECT_FALSE(TAlarmRecurrence::RegularCount(a, now, 0));
}

}  // namespace
