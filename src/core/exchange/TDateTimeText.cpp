/*
 * Converts between day numbers and text in one locale. The constructor derives three things from
 * the QLocale: a short date format widened to four-digit years, a long time format without its
 * zone, and the order of day, month and year within that date format. FormatDate and FormatTime
 * render through these formats. Parse trims the text and looks it up in a per-instance cache. On a
 * miss it tries the hand-written numeric scanner first, then a slower sweep over the locale's
 * formats and ISO 8601. Failed readings are cached too, as nullopt.
 */
#include "TDateTimeText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "DayNumbers.h"

namespace {

// Once the cache holds this many distinct texts, Parse clears it entirely rather than evicting
// single entries.
constexpr int kCacheLimit = 20000;

// Replaces each unquoted run of `letter` in a QDateTime format by what `replace` makes of its
// length; quoted literals ('...') are kept as they are.
template <typename F>
QString RewriteFormatRuns(const QString& format, QChar letter, F replace) {
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // An apostrophe toggles the quoted state and is copied, so a doubled '' toggles twice and
        // stays a literal.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (!quoted && c == letter) {
            int n = 0;
            // Counts the whole run, so "yy" in "dd.MM.yy" gives n = 2, and the replacement stands
            // in for the whole run at once.
            while (i + n < format.size() && format.at(i + n) == letter)
                ++n;
            out += replace(n);
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString WithFourDigitYear(const QString& format) {
    return RewriteFormatRuns(format, QLatin1Char('y'), [](int n) {
        // Only a run of exactly two letters is widened; a single y or a yyyy run is rebuilt
        // unchanged.
        return n == 2 ? QStringLiteral("yyyy") : QString(n, QLatin1Char('y'));
    });
}

QString WithoutTimeZone(const QString& format) {
    // Each run of t is dropped, and trimming removes the blank left at an end, so "HH:mm:ss t"
    // becomes "HH:mm:ss".
    return RewriteFormatRuns(format, QLatin1Char('t'), [](int) { return QString(); }).trimmed();
}

// Two-digit years: 1950 to 2049.
int WidenYear(int year) {
    if (year >= 100)
        return year;
    // For example, 49 becomes 2049 and 50 becomes 1950; years of three or four digits pass through
    // unchanged.
    return year < 50 ? 2000 + year : 1900 + year;
}

// A year read by Qt from a "yy" field lands in the 1900s; move it into the same window.
QDate WidenParsedYear(const QDate& d, const QString& format) {
    // Only formats with a yy run and no yyyy are touched. For example, "07" read as 1907 gives
    // year - 1900 = 7, which WidenYear turns into 2007.
    if (!d.isValid() || format.contains(QLatin1String("yyyy")) || !format.contains(QLatin1String("yy")))
        return d;
    return QDate(WidenYear(d.year() - 1900), d.month(), d.day());
}

bool IsBlank(QChar c) {
    // Counts every control character and the plain space as blank, besides whatever Unicode treats
    // as whitespace.
    return c.unicode() <= 0x20 || c.isSpace();
}

}  // namespace

TDateTimeText::TDateTimeText(const QLocale& locale) : locale_(locale) {
    dateFormat_ = WithFourDigitYear(locale_.dateFormat(QLocale::ShortFormat));
    timeFormat_ = WithoutTimeZone(locale_.timeFormat(QLocale::LongFormat));
    // Each field is ranked by how many of the other two come before it: "dd.MM.yyyy" gives day 0,
    // month 1, year 2, and "M/d/yyyy" gives month 0, day 1, year 2. If a letter is missing, the
    // defaults from the header remain.
    const int d = dateFormat_.indexOf(QLatin1Char('d'));
    const int m = dateFormat_.indexOf(QLatin1Char('M'));
    const int y = dateFormat_.indexOf(QLatin1Char('y'));
    if (d >= 0 && m >= 0 && y >= 0) {
        dayAt_ = (d > m) + (d > y);
        monthAt_ = (m > d) + (m > y);
        yearAt_ = (y > d) + (y > m);
    }
    am_ = locale_.amText();
    pm_ = locale_.pmText();
}

QString TDateTimeText::FormatDate(double dayNumber) const {
    return locale_.toString(DayNumbers::ToDate(dayNumber), dateFormat_);
}

QString TDateTimeText::FormatTime(double dayNumber) const {
    return locale_.toString(DayNumbers::ToTime(dayNumber), timeFormat_);
}

std::optional<double> TDateTimeText::Parse(const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const auto cached = cache_.constFind(s);
    if (cached != cache_.constEnd())
        return *cached;
    std::optional<double> value = ParseNumeric(s);
    if (!value)
        value = ParseWithLocale(s);
    // Clearing before the insert keeps the cache at kCacheLimit entries at most.
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    cache_.insert(s, value);
    return value;
}

// The common shapes without the cost of a format parser: "d.M.yyyy", "M/d/yy", "yyyy-MM-dd"
// (in the locale's order of day, month and year), optionally followed by a time, or a time
// alone: "H:mm", "H:mm:ss", "H:mm:ss.zzz", each with an optional AM/PM marker.
std::optional<double> TDateTimeText::ParseNumeric(const QString& s) const {
    const QChar* p = s.constData();
    const QChar* const end = p + s.size();
    auto readNumber = [&](int& value, int maxDigits) {
        int n = 0;
        value = 0;
        // Only ASCII digits count, and maxDigits caps the run. So "123456" read with a cap of 4
        // leaves "56", which the separator check then rejects.
        while (p < end && p->isDigit() && p->unicode() < 128 && n < maxDigits) {
            value = value * 10 + (p->unicode() - '0');
            ++p;
            ++n;
        }
        return n;
    };
    auto skipBlanks = [&] {
        while (p < end && IsBlank(*p))
            ++p;
    };

    double result = 0;

    // A time starts with a number followed by ':'; look ahead to tell a time from a date.
    auto timeAhead = [&] {
        const QChar* q = p;
        while (q < end && q->isDigit())
            ++q;
        // Needs at least one digit with a colon right after it, so "12:30" counts as a time and
        // "12.05.2024" as a date.
        return q > p && q < end && *q == QLatin1Char(':');
    };

    if (!timeAhead()) {
        int parts[3];
        int digits[3];
        // Reads exactly three numbers of up to four digits, each pair split by one separator. For
        // example, "1.2.2024" gives parts 1, 2, 2024 with digit counts 1, 1, 4.
        for (int i = 0; i < 3; ++i) {
            digits[i] = readNumber(parts[i], 4);
            if (digits[i] == 0)
                return std::nullopt;
            if (i < 2) {
                // One separator between the parts: anything but a digit, a letter or a blank.
                if (p >= end || p->isLetterOrNumber() || IsBlank(*p))
                    return std::nullopt;
                ++p;
            }
        }
        // After the third number only the end of the text, a blank or the ISO 'T' may follow.
        if (p < end && !IsBlank(*p) && *p != QLatin1Char('T'))
            return std::nullopt;
        int dayAt = dayAt_, monthAt = monthAt_, yearAt = yearAt_;
        // A four-digit first part is a year whatever the locale says (ISO dates).
        if (digits[0] == 4) {
            yearAt = 0;
            monthAt = 1;
            dayAt = 2;
        }
        // Day and month must have one or two digits. A year of one or two digits is widened, so
        // with year last "1/2/24" reads as 2024.
        if (digits[dayAt] > 2 || digits[monthAt] > 2)
            return std::nullopt;
        const int year = digits[yearAt] <= 2 ? WidenYear(parts[yearAt]) : parts[yearAt];
        const QDate date(year, parts[monthAt], parts[dayAt]);
        // An impossible day such as 31 February ends the numeric attempt, and Parse then tries the
        // locale formats.
        if (!date.isValid())
            return std::nullopt;
        result = DayNumbers::FromDate(date);
        if (p < end)
            ++p;  // the blank or the ISO 'T'
        skipBlanks();
        if (p == end)
            return result;
        // A date followed by anything other than a time is not numeric; Parse falls back to the
        // locale formats.
        if (!timeAhead())
            return std::nullopt;
    }

    int h = 0, m = 0, sec = 0, ms = 0;
    // Hours take one or two digits, while minutes and seconds need exactly two.
    if (readNumber(h, 2) == 0 || p >= end || *p != QLatin1Char(':'))
        return std::nullopt;
    ++p;
    if (readNumber(m, 2) != 2)
        return std::nullopt;
    if (p < end && *p == QLatin1Char(':')) {
        ++p;
        if (readNumber(sec, 2) != 2)
            return std::nullopt;
        if (p < end && (*p == QLatin1Char('.') || *p == QLatin1Char(','))) {
            ++p;
            int frac = 0;
            const int n = readNumber(frac, 3);
            if (n == 0)
                return std::nullopt;
            // The fraction is scaled to milliseconds by its digit count: ".5" gives 500, ".25"
            // gives 250, ".125" gives 125.
            ms = n == 1 ? frac * 100 : n == 2 ? frac * 10 : frac;
        }
    }
    skipBlanks();
    // Whatever remains must match the locale's AM/PM text or the English AM/PM, ignoring case.
    if (p < end) {
        const QString marker = QString(p, int(end - p));
        const bool isAm = marker.compare(am_, Qt::CaseInsensitive) == 0 ||
                          marker.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
        const bool isPm = !isAm && (marker.compare(pm_, Qt::CaseInsensitive) == 0 ||
                                    marker.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0);
        if (!isAm && !isPm)
            return std::nullopt;
        if (h < 1 || h > 12)
            return std::nullopt;
        // 12 AM becomes 0 and 12 PM stays 12; 3 PM gives 3 % 12 + 12 = 15.
        h = isPm ? (h % 12) + 12 : h % 12;
    }
    const QTime time(h, m, sec, ms);
    if (!time.isValid())
        return std::nullopt;
    // For a time alone result is still 0, so only the fraction of the day is returned.
    return result + DayNumbers::FromTime(time);
}

std::optional<double> TDateTimeText::ParseWithLocale(const QString& s) const {
    const QString shortDate = locale_.dateFormat(QLocale::ShortFormat);
    const QString longDate = locale_.dateFormat(QLocale::LongFormat);
    const QString shortTime = locale_.timeFormat(QLocale::ShortFormat);
    const QString longTime = timeFormat_;

    // Tries the widened short date, then the locale's own short and long dates. Each is tried with
    // the long and then the short time joined by a blank, and then alone. The first valid reading
    // wins.
    for (const QString& df : {dateFormat_, shortDate, longDate}) {
        for (const QString& tf : {longTime, shortTime}) {
            const QDateTime dt = locale_.toDateTime(s, df + QLatin1Char(' ') + tf);
            if (dt.isValid())
                return DayNumbers::FromDate(WidenParsedYear(dt.date(), df)) + DayNumbers::FromTime(dt.time());
        }
        const QDate d = WidenParsedYear(locale_.toDate(s, df), df);
        if (d.isValid())
            return DayNumbers::FromDate(d);
    }
    for (const QString& tf : {longTime, shortTime}) {
        const QTime t = locale_.toTime(s, tf);
        if (t.isValid())
            return DayNumbers::FromTime(t);
    }
    // The ISO readings come last, so when both fit, a locale reading takes precedence.
    const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (iso.isValid())
        return DayNumbers::FromDate(iso.date()) + DayNumbers::FromTime(iso.time());
    const QDate isoDate = QDate::fromString(s, Qt::ISODate);
    if (isoDate.isValid())
        return DayNumbers::FromDate(isoDate);
    const QTime isoTime = QTime::fromString(s, Qt::ISODateWithMs);
    if (isoTime.isValid())
        return DayNumbers::FromTime(isoTime);
    return std::nullopt;
}
