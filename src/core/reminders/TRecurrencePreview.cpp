#include "TRecurrencePreview.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "AlarmDates.h"
#include "SqlLiterals.h"
#include "TAlarmRecurrence.h"
#include "TMainAlarm.h"

using namespace AlarmDates;

namespace {

using Kind = TAlarmRecurrence::Kind;

constexpr qint64 kNoEnd = std::numeric_limits<qint64>::max();

// Moments are handled as whole milliseconds: the calendar values the rules read (the date, the
// hour, the minute) then change exactly at the millisecond a boundary below names.
double DayOf(qint64 ms) {
    return double(ms) / double(kMsPerDay);
}
qint64 MsOf(double day) {
    return std::llround(day * double(kMsPerDay));
}

// A value as the engine reads it back after writing it in its literal form.
double Stored(const QString& literal) {
    return literal.toDouble();
}

qint64 UnitMs(qint64 unit) {
    switch (unit) {
        case 0:
            return kMsPerMinute;
        case 1:
            return kMsPerHour;
        case 2:
            return kMsPerDay;
        case 3:
            return kMsPerWeek;
        default:
            return 0;
    }
}

// Division rounding toward minus infinity / plus infinity, for a positive divisor.
qint64 FloorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
qint64 CeilDiv(qint64 a, qint64 b) {
    return -FloorDiv(-a, b);
}

// The first millisecond after ms at which anything but the passing of time since the start may
// change the rule's answer. Up to there the answer can only turn from "no" to "yes" (the start and
// the counts of hours, days, weeks or years since it are reached once and then stay reached), so
// one test at the last tick before it tells whether an occurrence falls in between, and halving
// finds the first one.
qint64 PieceEnd(const RAlarm& a, qint64 ms, double programStart) {
    const double v = DayOf(ms);
    switch (TAlarmRecurrence::KindOf(a)) {
        case Kind::Weekly:
        case Kind::Monthly:
            // The weekday, the week of the year or month, the day and the month hold for a day.
            return MsOf(TAlarmRecurrence::NextUnitStart(MomentOf(v), 2));
        case Kind::Regular: {
            const qint64 unit = a.REPETITIONREGULAREVERYTYPETIME;
            const qint64 unitMs = UnitMs(unit);
            if (unitMs == 0)
                return kNoEnd;
            if (a.REPETITIONREGULAREVENTTYPE == 0 && v >= programStart) {
                // Units counted from the program's start change a whole unit after it.
                const qint64 units = WholeUnitsBetween(programStart, v, unit);
                return MsOf(programStart) + (units + 1) * unitMs;
            }
            // Every other count is made of the calendar values of one unit of the clock.
            return MsOf(TAlarmRecurrence::NextUnitStart(MomentOf(v), unit));
        }
        default:
            return kNoEnd;
    }
}

}  // namespace

void TRecurrencePreview::ApplyFiring(RAlarm& a, double now, double nextStart) {
    a.DATETIMELASTALARM = Stored(SqlLiterals::Float(now));
    a.DATETIMELASTALARMEMPTY = true;

    RAlarm moved = a;
    TMainAlarm::MoveTaskStatements(a, now, &moved);
    moved.DATEBEGIN = Stored(SqlLiterals::Date(moved.DATEBEGIN));
    moved.TIMEBEGIN = Stored(SqlLiterals::Time(moved.TIMEBEGIN));
    moved.DATEEND = Stored(SqlLiterals::Date(moved.DATEEND));
    moved.TIMEEND = Stored(SqlLiterals::Float(moved.TIMEEND));
    a = std::move(moved);

    if (TAlarmRecurrence::KindOf(a) == Kind::Once) {
        a.NOTREPETITION = true;
        a.REPETITIONONCE = a.REPETITIONHOURLY = a.REPETITIONDAYLY = a.REPETITIONWEEKLY = false;
        a.REPETITIONMONTLY = a.REPETITIONANNULARY = a.REPETITIONREGULAR = false;
    }
    double startDate = 0;
    double startTime = 0;
    SplitMoment(SaneDay(nextStart), &startDate, &startTime);
    a.REPETITIONONCESTARTDATE = Stored(SqlLiterals::Date(startDate));
    a.REPETITIONONCESTARTTIME = Stored(SqlLiterals::Time(startTime));
    a.ACTIONRUN = false;
    a.Suppressed = false;
}

std::vector<double> TRecurrencePreview::NextOccurrences(const RAlarm& alarm, double from, double programStart,
                                                        int count, const TOptions& options) {
    std::vector<double> moments;
    if (count <= 0 || !Finite(from) || !(options.HorizonDays > 0))
        return moments;
    RAlarm a = alarm;
    const qint64 tick = std::max<qint64>(1, options.TickMs);
    const qint64 fromMs = MsOf(SaneDay(from));
    const double horizonMs = std::min(options.HorizonDays, kLastDay - kFirstDay) * double(kMsPerDay);
    const qint64 lastIndex = qint64(horizonMs) / tick;
    const auto at = [&](qint64 k) { return fromMs + k * tick; };
    qint64 checks = 0;
    const auto test = [&](qint64 k) {
        ++checks;
        return TAlarmRecurrence::Occurrence(a, DayOf(at(k)), programStart);
    };
    // The first tick at or after a millisecond.
    const auto firstAtOrAfter = [&](qint64 ms) { return CeilDiv(ms - fromMs, tick); };

    qint64 k = 0;
    while (int(moments.size()) < count && k <= lastIndex && checks < options.MaxChecks) {
        if (a.NOTREPETITION || TAlarmRecurrence::KindOf(a) == Kind::None)
            break;
        // No rule fires before the recurrence's start: the ticks before it need no test.
        const double start = TAlarmRecurrence::RepetitionStart(a);
        if (Finite(start))
            k = std::max(k, firstAtOrAfter(MsOf(start) - 1));
        // Nor does the engine run before the program started, which a count of units since
        // then would otherwise see as counting backwards.
        if (TAlarmRecurrence::KindOf(a) == Kind::Regular && a.REPETITIONREGULAREVENTTYPE == 0 &&
            Finite(programStart))
            k = std::max(k, firstAtOrAfter(MsOf(programStart)));
        if (k > lastIndex)
            break;

        const qint64 end = std::max(PieceEnd(a, at(k), programStart), at(k) + 1);
        const qint64 last = end == kNoEnd ? lastIndex : std::min(lastIndex, FloorDiv(end - 1 - fromMs, tick));
        if (!test(last)) {
            k = last + 1;
            continue;
        }
        qint64 lo = k;
        qint64 hi = last;
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo) / 2;
            if (test(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        const std::optional<double> next = test(lo);
        if (!next)  // cannot happen while the answer only turns from "no" to "yes"
            break;
        const double now = DayOf(at(lo));
        moments.push_back(now);
        ApplyFiring(a, now, *next);
        k = lo + 1;
    }
    return moments;
}
