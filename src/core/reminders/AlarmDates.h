#pragma once

#include <QDate>
#include <QtGlobal>

// Date and time arithmetic of the reminder engine on day numbers (days since 30 December 1899,
// the fraction the time of day), all in local time. Spans are measured in whole milliseconds, so
// a moment exactly N units after another counts as N units despite floating-point noise. Nothing
// here fails on absurd values: non-finite inputs are reported by Finite(), spans are clamped and
// calendar values of days far away come from DayNumbers' range guard.
namespace AlarmDates {

constexpr qint64 kMsPerMinute = 60000;
constexpr qint64 kMsPerHour = 3600000;
constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerWeek = 7 * kMsPerDay;
constexpr qint64 kMsPerYear = 31557600000;  // 365.25 days

// The first and last day numbers the program writes (1 January 100 and 31 December 9999).
constexpr double kFirstDay = -657434;
constexpr double kLastDay = 2958465;

bool Finite(double v);
// v limited to the range of writable day numbers; non-finite values give 0.
double SaneDay(double v);

double DateOf(double v);  // the whole-day part (truncation); 0 for non-finite values
double TimeOf(double v);  // v minus DateOf(v)
// The calendar date of DateOf(date) with the time of day of TimeOf(time).
double Combine(double date, double time);

// The day and the time of day of a moment, the time rounded to the millisecond: a moment held
// as one day number carries its time of day only to about a microsecond.
void SplitMoment(double v, double* date, double* time);

// |a - b| in whole milliseconds, clamped far beyond any calendar span.
qint64 SpanMs(double a, double b);
qint64 WholeMinutesBetween(double a, double b);
qint64 WholeHoursBetween(double a, double b);
qint64 WholeDaysBetween(double a, double b);
qint64 WholeWeeksBetween(double a, double b);
qint64 WholeYearsBetween(double a, double b);  // by 365.25 days
double WeeksBetween(double a, double b);       // not truncated

// Adds n units of a time-unit code (0 minutes, 1 hours, 2 days, 3 weeks) to v; another code
// leaves v as it is.
double AddUnits(double v, double n, qint64 unit);
// Whole units of a time-unit code between a and b; 0 for another code.
qint64 WholeUnitsBetween(double a, double b, qint64 unit);

// The calendar values of one moment that the recurrence rules look at, computed once.
struct TMoment {
    double value = 0;
    QDate date;
    int hour = 0;
    int minute = 0;
    int dayOfWeek = 1;  // ISO: 1 Monday ... 7 Sunday
    int isoWeek = 1;    // ISO 8601 week number
    int dayOfMonth = 1;
    int month = 1;
    int daysInMonth = 31;
    int dayOfYear = 1;  // 1 for 1 January
    int daysInYear = 365;
    int weekOfMonth = 1;     // n-th occurrence of the weekday in its month, 1 ... 5
    double startOfWeek = 0;  // Monday of the ISO week, 00:00
};
TMoment MomentOf(double v);

}  // namespace AlarmDates
