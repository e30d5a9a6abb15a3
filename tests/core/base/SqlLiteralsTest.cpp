/*
 * Pins the exact text that SqlLiterals produces for SQL literals, the day-number conversions in
 * DayNumbers, and two CoreUtils helpers. A day number is a double: its whole part counts days from
 * 1899-12-30 and its fraction is the time of day. The tests cover apostrophe quoting, NULL for
 * flagged-empty values, truncation of dates, locale-independent decimals, OR-joined key lists,
 * placeholder formatting and GUID strings.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "CoreUtils.h"
#include "DayNumbers.h"
#include "SqlLiterals.h"

namespace {

TEST(SqlLiterals, TextDoublesApostrophes) {
    EXPECT_EQ(SqlLiterals::Text(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    // Each of the two apostrophes becomes two, which gives four, and the enclosing quotes add two
    // more: six in all.
    EXPECT_EQ(SqlLiterals::Text(QStringLiteral("''")), QStringLiteral("''''''"));
    // QuoteSqlText doubles apostrophes like Text does, but it adds no enclosing quotes.
    EXPECT_EQ(SqlLiterals::QuoteSqlText(QStringLiteral("a'b")), QStringLiteral("a''b"));
}

TEST(SqlLiterals, NumbersBooleansAndEmptyValues) {
    EXPECT_EQ(SqlLiterals::Integer(-17), QStringLiteral("-17"));
    EXPECT_EQ(SqlLiterals::BoolToText(true), QStringLiteral("TRUE"));
    EXPECT_EQ(SqlLiterals::BoolToText(false), QStringLiteral("FALSE"));
    // When the flag is true the value is ignored and the literal NULL is written instead.
    EXPECT_EQ(SqlLiterals::DateOrNull(46000.7, true), QStringLiteral("NULL"));
    EXPECT_EQ(SqlLiterals::TimeOrNull(0.5, true), QStringLiteral("NULL"));
}

TEST(SqlLiterals, DateIsTruncatedTowardZero) {
    struct Case { double in; const char* out; };
    // -1.5 gives -1 rather than -2, which shows the date is truncated toward zero, not floored.
    for (const Case& c : {Case{46000.99, "46000"}, Case{-1.5, "-1"}, Case{0.25, "0"}, Case{2.0, "2"}})
        EXPECT_EQ(SqlLiterals::Date(c.in), QLatin1String(c.out)) << c.in;
}

TEST(SqlLiterals, TimeIsTheFractionWithFifteenDigitsAndAPointInAnyLocale) {
    const QLocale before;
    // Under a German default locale a plain conversion would write a decimal comma, yet every
    // result below must still use a point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Thirteen hours is 13/24 = 0.5416666…, written with fifteen digits after the point and the
    // last digit rounded up.
    EXPECT_EQ(SqlLiterals::Time(13.0 / 24.0), QStringLiteral("0.541666666666667"));
    // Only the fraction is kept, so 46000.5 gives 0.5, and trailing zeros are dropped, so a whole
    // day gives 0.
    EXPECT_EQ(SqlLiterals::Time(46000.5), QStringLiteral("0.5"));
    EXPECT_EQ(SqlLiterals::Time(46000.0), QStringLiteral("0"));
    EXPECT_EQ(SqlLiterals::Float(46000.25), QStringLiteral("46000.25"));
    // The default locale is restored, so later tests do not run under the German one.
    QLocale::setDefault(before);
    EXPECT_EQ(SqlLiterals::CommaToPoint(QStringLiteral("0,5")), QStringLiteral("0.5"));
}

TEST(SqlLiterals, KeyDisjunction) {
    // Each key becomes its own parenthesised equality, and the terms are joined by OR with no
    // spaces around it.
    EXPECT_EQ(SqlLiterals::KeyDisjunction({QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("12")}),
              QStringLiteral("(KEY = 5)OR(KEY = 9)OR(KEY = 12)"));
    EXPECT_EQ(SqlLiterals::KeyDisjunction({QStringLiteral("5")}), QStringLiteral("(KEY = 5)"));
    // Text that is not a key never reaches the statement.
    EXPECT_EQ(SqlLiterals::KeyDisjunction({QStringLiteral("1;DROP TABLE TBNOTE")}), QStringLiteral("(KEY = NULL)"));
}

TEST(DayNumbers, RoundTripDatesAndTimes) {
    EXPECT_EQ(DayNumbers::FromDate(QDate(1899, 12, 30)), 0.0);
    // 1900-01-01 is two days after the base date 1899-12-30.
    EXPECT_EQ(DayNumbers::FromDate(QDate(1900, 1, 1)), 2.0);
    EXPECT_EQ(DayNumbers::ToDate(DayNumbers::FromDate(QDate(2026, 12, 12))), QDate(2026, 12, 12));
    EXPECT_EQ(DayNumbers::ToTime(13.0 / 24.0), QTime(13, 0));
    // A time written as text and parsed back lands on the same minute.
    EXPECT_EQ(DayNumbers::ToTime(SqlLiterals::Time(13.0 / 24.0).toDouble()), QTime(13, 0));
}

TEST(FormatText, FillsPlaceholdersAndRejectsOtherFormats) {
    using CoreUtils::FormatText;
    // Each %s takes the next argument in order, and %% yields a single percent sign.
    EXPECT_EQ(FormatText(QStringLiteral("Copied %s of %s (%s%%)..."), {"3", "40", "5"}),
              QStringLiteral("Copied 3 of 40 (5%)..."));
    EXPECT_EQ(FormatText(QStringLiteral("no placeholders"), {"x"}), QStringLiteral("no placeholders"));
    // Only %s and %% are accepted: %d, too few arguments for the placeholders and a lone trailing
    // % each throw TFormatError.
    EXPECT_THROW(FormatText(QStringLiteral("%d files"), {"1"}), TFormatError);
    EXPECT_THROW(FormatText(QStringLiteral("%s and %s"), {"1"}), TFormatError);
    EXPECT_THROW(FormatText(QStringLiteral("50%"), {}), TFormatError);
}

TEST(CoreUtils, GuidIsInRegistryForm) {
    const QString g = CoreUtils::NewGuidString();
    // 38 characters, braces included.
    EXPECT_EQ(g.size(), 38);
    EXPECT_TRUE(g.startsWith('{') && g.endsWith('}'));
    EXPECT_NE(g, CoreUtils::NewGuidString());
}

}  // namespace
