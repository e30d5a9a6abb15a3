/*
 * Converts between Qt dates and times and day numbers. The whole part counts days from Epoch with
 * daysTo/addDays, and the fraction is milliseconds since midnight divided by 86,400,000. Invalid
 * or non-finite input becomes 0 or the epoch instead of failing.
 */
#include "DayNumbers.h"

#include <cmath>

namespace DayNumbers {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

QDate Epoch() { return QDate(1899, 12, 30); }

double FromDate(const QDate& date) { return date.isValid() ? double(Epoch().daysTo(date)) : 0.0; }

double FromTime(const QTime& time) { return time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : 0.0; }

double FromDateTime(const QDateTime& dateTime) {
    return FromDate(dateTime.date()) + FromTime(dateTime.time());
}

double WholeDays(double dayNumber) { return std::isfinite(dayNumber) ? std::trunc(dayNumber) : 0.0; }

double Fraction(double dayNumber) { return std::isfinite(dayNumber) ? dayNumber - std::trunc(dayNumber) : 0.0; }

QDate ToDate(double dayNumber) {
    // Non-finite values and magnitudes beyond three million days fall back to the epoch instead of
    // being passed to addDays.
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6) return Epoch();
    return Epoch().addDays(qint64(std::trunc(dayNumber)));
}

QTime ToTime(double dayNumber) {
    // Negative numbers use the absolute fraction: -1.25 gives 29 December 1899 at 06:00, because
    // the date truncates toward zero.
    double f = std::fabs(Fraction(dayNumber));
    qint64 ms = qint64(std::llround(f * kMsPerDay));
    // Rounding can reach a full day (0.9999999999 rounds to 86,400,000 ms), so the result is
    // clamped to 23:59:59.999.
    if (ms >= qint64(kMsPerDay)) ms = qint64(kMsPerDay) - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime ToDateTime(double dayNumber) { return QDateTime(ToDate(dayNumber), ToTime(dayNumber)); }

}  // namespace DayNumbers
