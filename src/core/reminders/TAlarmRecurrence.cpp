/*
 * Decides whether a task's recurrence fires at a given moment and, if so, what its next start is.
 * Occurrence picks the kind with KindOf and rejects moments before RepetitionStart. It then
 * applies that kind's test: the week, weekday and day-of-month helpers serve the weekly and
 * monthly kinds, and RegularCount with NextUnitStart serves the regular kind. Nothing here holds
 * state; each call reads only the reminder and the moment passed in. The value returned is written
 * back as the next repetition start, so the check against the start is what keeps one occurrence
 * from firing on every later tick.
 */
#include "TAlarmRecurrence.h"

#include <cmath>

using namespace AlarmDates;

// The flags are tested in a fixed order and the first one set wins: a record with both
// REPETITIONONCE and REPETITIONDAYLY set is treated as Once. None means no recurrence, and
// Occurrence then gives nothing.
TAlarmRecurrence::Kind TAlarmRecurrence::KindOf(const RAlarm& a) {
    if (a.REPETITIONONCE)
        return Kind::Once;
    if (a.REPETITIONHOURLY)
        return Kind::Hourly;
    if (a.REPETITIONDAYLY)
        return Kind::Daily;
    if (a.REPETITIONWEEKLY)
        return Kind::Weekly;
    if (a.REPETITIONMONTLY)
        return Kind::Monthly;
    if (a.REPETITIONANNULARY)
        return Kind::Annually;
    if (a.REPETITIONREGULAR)
        return Kind::Regular;
    return Kind::None;
}

double TAlarmRecurrence::RepetitionStart(const RAlarm& a) {
    return Combine(a.REPETITIONONCESTARTDATE, a.REPETITIONONCESTARTTIME);
}

bool TAlarmRecurrence::MonthPasses(qint64 filter, int month) {
    return filter == 0 || filter == month;
}

namespace {

// Only the first week mode that is set is applied. The count mode passes once at least
// REPETITIONWEEKLYEVERYWEEK whole weeks lie between start and now. Even and odd go by the ISO week
// number. With no mode set the week never passes.
bool WeekPasses(const RAlarm& a, const TMoment& now, double start) {
    if (a.REPETITIONWEEKLYEVERYWEEKCOUNT)
        return WeeksBetween(now.value, start) >= double(a.REPETITIONWEEKLYEVERYWEEK);
    if (a.REPETITIONWEEKLYEVERYWEEKEVEN)
        return now.isoWeek % 2 == 0;
    if (a.REPETITIONWEEKLYEVERYWEEKODD)
        return now.isoWeek % 2 == 1;
    if (a.REPETITIONWEEKLYEVERYWEEKMONTH) {
        const bool weeks[] = {a.REPETITIONWEEKLYEVERYWEEKMONTH_1, a.REPETITIONWEEKLYEVERYWEEKMONTH_2,
                              a.REPETITIONWEEKLYEVERYWEEKMONTH_3, a.REPETITIONWEEKLYEVERYWEEKMONTH_4,
                              a.REPETITIONWEEKLYEVERYWEEKMONTH_5};
        // weekOfMonth is used as a 1-based index into the five flags, so it has to lie in 1 to 5.
        // The chosen week must also pass the month filter, where 0 means any month.
        return weeks[now.weekOfMonth - 1] &&
               TAlarmRecurrence::MonthPasses(a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE, now.month);
    }
    return false;
}

bool WeekdayPasses(const RAlarm& a, const TMoment& now) {
    const bool days[] = {a.REPETITIONWEEKLYTYPEDAY_1, a.REPETITIONWEEKLYTYPEDAY_2,
                         a.REPETITIONWEEKLYTYPEDAY_3, a.REPETITIONWEEKLYTYPEDAY_4,
                         a.REPETITIONWEEKLYTYPEDAY_5, a.REPETITIONWEEKLYTYPEDAY_6,
                         a.REPETITIONWEEKLYTYPEDAY_7};
    // dayOfWeek 1 is the Monday that RegularCount counts from, and it picks TYPEDAY_1. The index
    // needs dayOfWeek in 1 to 7.
    return days[now.dayOfWeek - 1];
}

// Either day n of the month, or the day n days before the month's last: with 30 days and n = 2
// that is the 28th, and n = 0 is the last day. With neither mode set the day never passes.
bool DayOfMonthPasses(const RAlarm& a, const TMoment& now) {
    const qint64 n = a.REPETITIONMONTLYEVERYCOUNT;
    if (a.REPETITIONMONTLYEVERYDAYOFMONTH)
        return now.dayOfMonth == n;
    if (a.REPETITIONMONTLYEVERYDAYSOFENDMONTH)
        return qint64(now.daysInMonth) - n == now.dayOfMonth;
    return false;
}

}  // namespace

// In each table the rows are event codes and the columns are unit codes: 0 minutes, 1 hours, 2
// days, 3 weeks. Event 1 counts within the hour, 2 within the day, 3 within the week from Monday
// 00:00 and 4 within the year. Event 0 counts whole units from the program's start. For example,
// event 2 with unit 0 at 09:30 gives 9 * 60 + 30 = 570 minutes.
std::optional<qint64> TAlarmRecurrence::RegularCount(const RAlarm& a, const TMoment& now, double startTime) {
    const qint64 unit = a.REPETITIONREGULAREVERYTYPETIME;
    // The unit indexes the four-cell tables below, so any code outside 0 to 3 yields nothing
    // before a cell is read.
    if (unit < 0 || unit > 3)
        return std::nullopt;
    const qint64 h = now.hour;
    const qint64 mi = now.minute;
    const qint64 d = now.dayOfWeek - 1;  // whole days since Monday 00:00
    const qint64 y = now.dayOfYear;
    const qint64 dy = now.daysInYear;
    const qint64 week = now.isoWeek;
    if (!a.REPETITIONREGULARAFTER) {
        // Units elapsed since the start of the event's current period.
        switch (a.REPETITIONREGULAREVENTTYPE) {
            case 0:
                return WholeUnitsBetween(startTime, now.value, unit);
            case 1: {
                const qint64 cells[] = {mi, 0, 0, 0};
                return cells[unit];
            }
            case 2: {
                const qint64 cells[] = {h * 60 + mi, h, 0, 0};
                return cells[unit];
            }
            case 3: {
                const qint64 cells[] = {d * 1440 + h * 60 + mi, d * 24 + h, d, 0};
                return cells[unit];
            }
            case 4: {
                const qint64 cells[] = {y * 1440 + h * 60 + mi, y * 24 + h, y, week};
                return cells[unit];
            }
            default:
                return std::nullopt;
        }
    }
    // Units remaining until the start of the next period.
    switch (a.REPETITIONREGULAREVENTTYPE) {
        case 1: {
            // At 09:45 with unit 0 this gives 60 - 45 = 15 minutes left in the hour.
            const qint64 cells[] = {60 - mi, 0, 1, 1};
            return cells[unit];
        }
        case 2: {
            const qint64 cells[] = {1440 - (h * 60 + mi), 24 - h, 0, 1};
            return cells[unit];
        }
        case 3: {
            const qint64 cells[] = {10080 - (d * 1440 + h * 60 + mi), 168 - (d * 24 + h), 7 - d, 0};
            return cells[unit];
        }
        case 4: {
            const qint64 cells[] = {dy * 1440 - (y * 1440 + h * 60 + mi), dy * 24 - (y * 24 + h), dy - y,
                                    week};
            return cells[unit];
        }
        default:  // nothing counts down to the program's start
            return std::nullopt;
    }
}

// Seconds and milliseconds drop out because the result is built from the day plus whole minutes or
// hours. At 09:30:45, unit 0 gives the day plus 571 / 1440, which is 09:31:00, and unit 1 gives
// 10:00:00.
double TAlarmRecurrence::NextUnitStart(const TMoment& now, qint64 unit) {
    const double day = DateOf(now.value);
    switch (unit) {
        case 0:
            return day + (now.hour * 60.0 + now.minute + 1) / 1440.0;
        case 1:
            return day + (now.hour + 1) / 24.0;
        case 2:
            return day + 1;
        case 3:
            return now.startOfWeek + 7;
        default:
            return now.value;
    }
}

std::optional<double> TAlarmRecurrence::Occurrence(const RAlarm& a, const TMoment& now, double startTime) {
    const Kind kind = KindOf(a);
    if (kind == Kind::None)
        return std::nullopt;
    const double start = RepetitionStart(a);
    // The returned value becomes the new repetition start, so this test keeps the same occurrence
    // from firing again until that start is reached. Moments that are not finite never fire.
    if (!Finite(now.value) || !Finite(start) || now.value < start)
        return std::nullopt;
    switch (kind) {
        case Kind::Once:
            // Once fires as soon as its start is reached; Repeat then writes the statements that
            // stop the repetition.
            return now.value;
        case Kind::Hourly: {
            // Whole hours against the fractional need: 1 h 30 min waits for the second hour. An
            // interval of nothing (0 h 0 min, which the settings window allows) never fires:
            // it would move the task, bring the pop-up back and start its programs on every tick.
            const double need =
                double(a.REPETITIONHOURLYEVERYHOUR) + double(a.REPETITIONHOURLYEVERYMIN) / 60.0;
            if (need > 0 && double(WholeHoursBetween(now.value, start)) >= need)
                return now.value;
            return std::nullopt;
        }
        // Fires once at least the given number of whole days lie between start and now; a count of
        // 0 or less never fires. The new start is now, so the count begins again from here.
        case Kind::Daily:
            if (a.REPETITIONDAYLYEVERYDAY > 0 &&
                WholeDaysBetween(now.value, start) >= qint64(a.REPETITIONDAYLYEVERYDAY))
                return now.value;
            return std::nullopt;
        case Kind::Weekly:
            // The start moves on by a day so the same day does not fire twice.
            if (WeekPasses(a, now, start) && WeekdayPasses(a, now))
                return now.value + 1;
            return std::nullopt;
        case Kind::Monthly:
            // As with the weekly kind, a hit moves the start one day on, which blocks the rest of
            // that day.
            if (DayOfMonthPasses(a, now) && MonthPasses(a.REPETITIONMONTLYMONTHTYPE, now.month))
                return now.value + 1;
            return std::nullopt;
        case Kind::Annually:
            if (a.REPETITIONANNULARYCOUNT > 0 &&
                WholeYearsBetween(now.value, start) >= qint64(a.REPETITIONANNULARYCOUNT))
                return now.value;
            return std::nullopt;
        case Kind::Regular: {
            // Every 0 (or fewer) units cannot come from the settings window: never fires.
            const qint64 every = a.REPETITIONREGULAREVERY;
            if (every <= 0)
                return std::nullopt;
            // With every = 15, event 1 and unit 0, the count is the minute of the hour, so minutes
            // 00, 15, 30 and 45 fire.
            const std::optional<qint64> count = RegularCount(a, now, startTime);
            if (!count || *count % every != 0)
                return std::nullopt;
            const qint64 unit = a.REPETITIONREGULAREVERYTYPETIME;
            if (a.REPETITIONREGULAREVENTTYPE == 0 && Finite(startTime) && now.value >= startTime) {
                // Units counted from the program's start do not begin on the clock's boundaries:
                // the next one begins a whole unit after the start, or the same count would fire
                // again after the boundary (and start the actions twice).
                const double next = AddUnits(startTime, double(*count + 1), unit);
                if (next > now.value)
                    return next;
            }
            // In every other case the next start is the beginning of the next unit on the clock.
            // This includes a computed next that does not lie after now.
            return NextUnitStart(now, unit);
        }
        case Kind::None:
            break;
    }
    return std::nullopt;
}

// Breaks the day number into its calendar parts once and hands them to the overload above.
std::optional<double> TAlarmRecurrence::Occurrence(const RAlarm& a, double now, double startTime) {
    return Occurrence(a, MomentOf(now), startTime);
}
