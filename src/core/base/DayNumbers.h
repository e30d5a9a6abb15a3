#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Dates and times as day numbers counted from 30 December 1899; the fraction is the time of day.
namespace DayNumbers {

QDate Epoch();
double FromDate(const QDate& date);
double FromTime(const QTime& time);
double FromDateTime(const QDateTime& dateTime);
QDate ToDate(double dayNumber);
QTime ToTime(double dayNumber);
QDateTime ToDateTime(double dayNumber);
double WholeDays(double dayNumber);  // truncated toward zero
double Fraction(double dayNumber);   // value minus its truncation

}  // namespace DayNumbers
