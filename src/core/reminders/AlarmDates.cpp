/*
 * Arithmetic on moments stored as doubles, whose whole part is the day number and whose fraction
 * is the time of day. Non-finite input maps to 0. Spans are measured in rounded milliseconds and
 * capped. Unit codes 0 to 3 select minutes, hours, days or weeks. MomentOf breaks a moment into
 * calendar parts.
 */
#include "AlarmDates.h"

#include <algorithm>
#include <cmath>

#include "DayNumbers.h"

namespace AlarmDates {

namespace {
// About 2.7 million years: beyond every calendar span, far inside qint64.
constexpr double kMaxSpanMs = 1.0e9 * double(kMsPerDay);
}  // namespace

bool Finite(double v) {
    return std::isfinite(v);
}

double SaneDay(double v) {
    if (!std::isfinite(v))
        return 0;
    // The upper bound is one past the last day, so a moment on the last day keeps its time of day.
    return std::clamp(v, kFirstDay, kLastDay + 1.0);
}

double DateOf(double v) {
    return std::isfinite(v) ? std::trunc(v) : 0.0;
}

double TimeOf(double v) {
    return std::isfinite(v) ? v - std::trunc(v) : 0.0;
}

double Combine(double date, double time) {
    // A day number before the epoch still carries its time of day as a positive fraction.
    return DateOf(date) + std::fabs(TimeOf(time));
}

void SplitMoment(double v, double* date, double* time) {
    double day = DateOf(v);
    qint64 ms = std::llround(std::fabs(TimeOf(v)) * double(kMsPerDay));
    // Rounding can reach a full day; for example, a fraction of 0.9999999999 gives 86400000 ms.
    // The day then moves one step away from zero and the time becomes 0.
    if (ms >= kMsPerDay) {
        day += v < 0 ? -1 : 1;
        ms = 0;
    }
    *date = day;
    *time = double(ms) / double(kMsPerDay);
}

qint64 SpanMs(double a, double b) {
    const double ms = std::fabs(a - b) * double(kMsPerDay);
    // A NaN or huge difference becomes the cap instead of overflowing llround.
    if (!std::isfinite(ms) || ms >= kMaxSpanMs)
        return qint64(kMaxSpanMs);
    return qint64(std::llround(ms));
}

qint64 WholeMinutesBetween(double a, double b) {
    return SpanMs(a, b) / kMsPerMinute;
}

qint64 WholeHoursBetween(double a, double b) {
    return SpanMs(a, b) / kMsPerHour;
}

qint64 WholeDaysBetween(double a, double b) {
    return SpanMs(a, b) / kMsPerDay;
}

qint64 WholeWeeksBetween(double a, double b) {
    return SpanMs(a, b) / kMsPerWeek;
}

qint64 WholeYearsBetween(double a, double b) {
    return SpanMs(a, b) / kMsPerYear;
}

double WeeksBetween(double a, double b) {
    return double(SpanMs(a, b)) / double(kMsPerWeek);
}

double AddUnits(double v, double n, qint64 unit) {
    switch (unit) {
        case 0:
            // There are 1440 minutes in a day, so n = 90 adds 0.0625, which is 1.5 hours. An
            // unknown unit leaves v unchanged.
            return v + n / 1440.0;
        case 1:
            return v + n / 24.0;
        case 2:
            return v + n;
        case 3:
            return v + 7.0 * n;
        default:
            return v;
    }
}

qint64 WholeUnitsBetween(double a, double b, qint64 unit) {
    switch (unit) {
        case 0:
            return WholeMinutesBetween(a, b);
        case 1:
            return WholeHoursBetween(a, b);
        case 2:
            return WholeDaysBetween(a, b);
        case 3:
            return WholeWeeksBetween(a, b);
        // An unknown unit counts as no units at all.
        default:
            return 0;
    }
}

TMoment MomentOf(double v) {
    TMoment m;
    m.value = v;
    m.date = DayNumbers::ToDate(DateOf(v));
    qint64 ms = std::llround(std::fabs(TimeOf(v)) * double(kMsPerDay));
    // The clamp keeps a rounded full day from giving hour 24; unlike SplitMoment, the day is not
    // advanced.
    ms = std::clamp<qint64>(ms, 0, kMsPerDay - 1);
    m.hour = int(ms / kMsPerHour);
    m.minute = int(ms / kMsPerMinute % 60);
    m.dayOfWeek = m.date.dayOfWeek();
    m.isoWeek = m.date.weekNumber();
    m.dayOfMonth = m.date.day();
    m.month = m.date.month();
    m.daysInMonth = m.date.daysInMonth();
    m.dayOfYear = m.date.dayOfYear();
    m.daysInYear = m.date.daysInYear();
    // Days 1 to 7 form week 1 and days 8 to 14 week 2; for example, the 15th gives 14 / 7 + 1 = 3.
    m.weekOfMonth = (m.dayOfMonth - 1) / 7 + 1;
    // QDate numbers Monday as 1, so this steps back to the Monday of the week; for example, a
    // Thursday (4) goes back 3 days.
    m.startOfWeek = DayNumbers::FromDate(m.date) - (m.dayOfWeek - 1);
    return m;
}

}  // namespace AlarmDates
