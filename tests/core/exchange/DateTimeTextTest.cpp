/*
 * Checks TDateTimeText, which writes day numbers as locale date and time text and reads such text
 * back as an optional day number. Day and At build expected values through DayNumbers, the same
 * conversion the class works with, and a date with a time is the sum of the two. The tests fix the
 * exact output for two locales, require a write-then-read round trip in several locales, and list
 * which inputs Parse accepts and which it rejects.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include "DayNumbers.h"
#include "TDateTimeText.h"

namespace {

// Gives the day number of a calendar date, the form FormatDate takes and Parse returns.
double Day(int y, int m, int d) {
    return DayNumbers::FromDate(QDate(y, m, d));
}
// Gives a time of day as a number; seconds default to zero, so At(9, 5) is 09:05:00.
double At(int h, int m, int s = 0) {
    return DayNumbers::FromTime(QTime(h, m, s));
}

// US text drops leading zeros and uses a 12-hour clock, so 13:05:07 becomes 1:05:07 PM; German
// text keeps leading zeros and a 24-hour clock.
TEST(DateTimeTextTest, WritesShortDatesWithFourDigitYearsAndTimesWithoutZone) {
    TDateTimeText us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.FormatDate(Day(2024, 3, 5)), QStringLiteral("3/5/2024"));
    EXPECT_EQ(us.FormatTime(At(13, 5, 7)), QStringLiteral("1:05:07 PM"));
    TDateTimeText de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.FormatDate(Day(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(de.FormatTime(At(9, 5)), QStringLiteral("09:05:00"));
}

TEST(DateTimeTextTest, WrittenValuesReadBackInEveryLocale) {
    const QLocale locales[] = {QLocale::c(),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedKingdom),
                               QLocale(QLocale::Japanese, QLocale::Japan),
                               QLocale(QLocale::Russian, QLocale::Russia)};
    // These years lie on both sides of the two-digit window and well outside it, so a round trip
    // only passes if every year is written with four digits.
    const double days[] = {Day(2024, 12, 31), Day(1999, 1, 2), Day(1899, 12, 30), Day(2050, 6, 15)};
    // Midnight, one second after noon and the last second of the day test the 12 AM and 12 PM
    // edges of 12-hour locales.
    const double times[] = {At(0, 0), At(9, 5), At(12, 0, 1), At(23, 59, 59)};
    for (const QLocale& l : locales) {
        TDateTimeText t(l);
        for (double d : days)
            EXPECT_EQ(t.Parse(t.FormatDate(d)), std::optional<double>(d))
                << l.name().toStdString() << " " << d;
        for (double tm : times) {
            // Dates are whole and compared exactly, but a time read back from text is a fraction
            // of a day, so it is compared within a tolerance.
            const auto v = t.Parse(t.FormatTime(tm));
            // A failed ASSERT here ends the whole test before *v is dereferenced.
            ASSERT_TRUE(v.has_value()) << l.name().toStdString() << " " << t.FormatTime(tm).toStdString();
            EXPECT_NEAR(*v, tm, 1e-9) << l.name().toStdString();
        }
    }
}

TEST(DateTimeTextTest, ReadsDatesDateTimesAndTimesAlone) {
    TDateTimeText t(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A case whose value is nullopt must be rejected: 2/30/2024 is no real date, 25:00 is out of
    // range, 13:00 PM mixes the two clocks, and trailing text spoils the whole input.
    const Case cases[] = {
        {"3/5/2024", Day(2024, 3, 5)},
        {"03/05/24", Day(2024, 3, 5)},  // two-digit years: 1950 to 2049
        {"3/5/75", Day(1975, 3, 5)},
        {"3/5/2024 1:05 PM", Day(2024, 3, 5) + At(13, 5)},
        {"3/5/2024 13:05:07", Day(2024, 3, 5) + At(13, 5, 7)},
        {"2024-03-05", Day(2024, 3, 5)},  // ISO dates whatever the locale
        {"2024-03-05T08:30:00", Day(2024, 3, 5) + At(8, 30)},
        {"12:00 AM", At(0, 0)},
        {"12:30 pm", At(12, 30)},
        {"  7:45  ", At(7, 45)},
        {"Tuesday, March 5, 2024", Day(2024, 3, 5)},  // the long date format
        {"", std::nullopt},
        {"tomorrow", std::nullopt},
        {"45000", std::nullopt},
        {"2/30/2024", std::nullopt},
        {"25:00", std::nullopt},
        {"13:00 PM", std::nullopt},
        {"3/5/2024 garbage", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = t.Parse(QString::fromUtf8(c.text));
        // This is checked first, so *v and *c.value are only read when both exist.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_NEAR(*v, *c.value, 1e-9) << c.text;
        }
    }
    // Day before month where the locale says so.
    TDateTimeText de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.Parse(QStringLiteral("5.3.2024")), std::optional<double>(Day(2024, 3, 5)));
}

}  // namespace
