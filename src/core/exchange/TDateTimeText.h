#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <optional>

// Dates and times of notes as text in the user's locale, for the CSV export and import.
// Written: the short date format (always with a four-digit year, so dates read back into the
// same century) and the long time format (without a time zone: a note's time is a time of day).
// Read: a date, a date with a time, or a time alone, in the locale's formats or ISO 8601.
class TDateTimeText {
  public:
    explicit TDateTimeText(const QLocale& locale = QLocale());

    QString FormatDate(double dayNumber) const;
    QString FormatTime(double dayNumber) const;

    // The day number of the text (whole days for the date, the fraction for the time; a time
    // alone gives day 0); nothing when the text is no date or time.
    std::optional<double> Parse(const QString& text);

    QString DateFormat() const { return dateFormat_; }
    QString TimeFormat() const { return timeFormat_; }

  private:
    std::optional<double> ParseNumeric(const QString& text) const;
    std::optional<double> ParseWithLocale(const QString& text) const;

    QLocale locale_;
    QString dateFormat_;  // short date, four-digit year
    QString timeFormat_;  // long time, no zone
    // Position of day, month and year in the short date format (0, 1, 2), for numeric dates.
    int dayAt_ = 0;
    int monthAt_ = 1;
    int yearAt_ = 2;
    QString am_;
    QString pm_;
    // Values of a file repeat (dates of one month, times on the hour); parsing each distinct
    // text once keeps big imports fast.
    QHash<QString, std::optional<double>> cache_;
};
