// The reminder sentences of the shipped language files, and the Qt translations each one brings.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLocale>

#include "BuildAlarmSummary.h"
#include "DayNumbers.h"
#include "RAlarm.h"
#include "TQtTranslations.h"
#include "TestSupport.h"

namespace {

// cleanPath folds the ".." so the path leads into resources/lng beside the test data.
QString ShippedFile(const QString& name) {
    return QDir::cleanPath(TestSupport::DataDir() + QStringLiteral("/../../resources/lng/") + name);
}

// A reminder 15 minutes before the beginning, weekly on the given days from 10 June 2024 09:00.
RAlarm Weekly(std::initializer_list<int> days) {
    // REMINDWHEN 0, REMINDTYPETIME 0 and REMINDCOUNT 15 produce "15 minute(s) before the
    // beginning" in the English file.
    RAlarm a;
    a.Remind.REMIND = true;
    a.Remind.REMINDWHEN = 0;
    a.Remind.REMINDCOUNT = 15;
    a.Remind.REMINDTYPETIME = 0;
    a.NOTREPETITION = false;
    a.REPETITIONWEEKLY = true;
    a.REPETITIONWEEKLYEVERYWEEKCOUNT = true;
    a.REPETITIONWEEKLYEVERYWEEK = 1;
    a.REPETITIONONCESTARTDATE = DayNumbers::FromDate(QDate(2024, 6, 10));
    a.REPETITIONONCESTARTTIME = DayNumbers::FromTime(QTime(9, 0));
    // Day d sets flags[d - 1], so days must lie between 1 and 7. By the expected sentences, 1 is
    // Monday and 7 is Sunday.
    bool* flags[] = {&a.REPETITIONWEEKLYTYPEDAY_1, &a.REPETITIONWEEKLYTYPEDAY_2, &a.REPETITIONWEEKLYTYPEDAY_3,
                     &a.REPETITIONWEEKLYTYPEDAY_4, &a.REPETITIONWEEKLYTYPEDAY_5, &a.REPETITIONWEEKLYTYPEDAY_6,
                     &a.REPETITIONWEEKLYTYPEDAY_7};
    for (int d : days)
        *flags[d - 1] = true;
    return a;
}

struct SummaryCase {
    const char* file;
    std::initializer_list<int> days;
    const char* lead;
    const char* start;  // the start sentence up to the date
    const char* weekly;
};

// Lead time, a blank line, the start and the weekly sentence; how dates and times are written is
// the locale's business, so the start sentence is checked up to its date.
TEST(ShippedLanguageFilesTest, WeeklySummaryReadsAsSentences) {
    // The C locale also formats the expected date, so the comparison does not depend on the
    // machine's locale.
    const QLocale c(QLocale::C);
    const QString date = c.toString(QDate(2024, 6, 10), QLocale::ShortFormat);
    const SummaryCase cases[] = {
        {"English.lng",
         {1, 3, 5},
         "Remind me 15 minute(s) before the beginning of the task.",
         "The recurrence starts on ",
         "The task recurs every 1 week(s) on Monday, Wednesday and Friday."},
        {"English.lng",
         {1, 7},
         "Remind me 15 minute(s) before the beginning of the task.",
         "The recurrence starts on ",
         "The task recurs every 1 week(s) on Monday and Sunday."},
        {"English.lng",
         {7},
         "Remind me 15 minute(s) before the beginning of the task.",
         "The recurrence starts on ",
         "The task recurs every 1 week(s) on Sunday."},
        {"Russian.lng",
         {1, 3, 5},
         "Напомнить за 15 мин до начала задачи.",
         "Повторение начинается ",
         "Задача повторяется с интервалом 1 нед. по понедельникам, средам и пятницам."},
    };
    for (const SummaryCase& t : cases) {
        QStringList lines;
        BuildAlarmSummary(ShippedFile(QLatin1String(t.file)), Weekly(t.days), &lines, false, false, c);
        // The summary must have exactly four lines: lead, blank, start and weekly.
        ASSERT_EQ(lines.size(), 4) << t.file << ": " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines[0], QString::fromUtf8(t.lead)) << t.file;
        EXPECT_TRUE(lines[1].isEmpty());
        // Only the start up to the date and a blank is compared. The time after it is left to the
        // locale, and the line need only end with a full stop.
        EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8(t.start) + date + QLatin1Char(' ')))
            << lines[2].toStdString();
        EXPECT_TRUE(lines[2].endsWith(QLatin1Char('.'))) << lines[2].toStdString();
        // The days are joined as "a, b and c", as "a and b", or stand alone when only one is set.
        EXPECT_EQ(lines[3], QString::fromUtf8(t.weekly)) << t.file;
    }
}

// Every fragment of the shipped files is a valid format, so no reminder's summary fails on them.
TEST(ShippedLanguageFilesTest, EveryKindOfReminderIsDescribedWithoutError) {
    for (const char* file : {"English.lng", "Russian.lng"}) {
        // Every remind option is switched on, so each fragment of the file is used at least once.
        RAlarm a = Weekly({2, 4});
        a.Remind.REMINDEVERY = true;
        a.Remind.REMINDACTIVEAFTER = true;
        a.Remind.REMINDACTIVEBEFORE = true;
        a.Remind.REMINDACTIVEPERIOD = false;
        a.Remind.REMINDACTIVETIME = true;
        a.EXPIRATIONUSE = true;
        a.EXPIRATIONKEEPALARM = true;
        QStringList lines;
        // Each kind switches on exactly one repetition flag and clears the other six.
        for (int kind = 0; kind < 7; ++kind) {
            a.REPETITIONONCE = kind == 0;
            a.REPETITIONHOURLY = kind == 1;
            a.REPETITIONDAYLY = kind == 2;
            a.REPETITIONWEEKLY = kind == 3;
            a.REPETITIONMONTLY = kind == 4;
            a.REPETITIONANNULARY = kind == 5;
            a.REPETITIONREGULAR = kind == 6;
            a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
            a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
            a.REPETITIONWEEKLYEVERYWEEKMONTH_5 = true;
            EXPECT_NO_THROW(BuildAlarmSummary(ShippedFile(QLatin1String(file)), a, &lines, true, true))
                << file;
            EXPECT_GE(lines.size(), 3) << file << " kind " << kind;
            for (const QString& line : lines)
                EXPECT_FALSE(line.contains(QLatin1String("  "))) << file << ": " << line.toStdString();
        }
    }
}

TEST(ShippedLanguageFilesTest, QtTranslationsFollowTheLanguageFile) {
    EXPECT_EQ(TQtTranslations::LocaleOf(ShippedFile(QStringLiteral("Russian.lng"))).language(),
              QLocale::Russian);
    EXPECT_EQ(TQtTranslations::LocaleOf(ShippedFile(QStringLiteral("English.lng"))).language(),
              QLocale::English);
    // Files that cannot be read fall back to their name: "German" gives German, while an unknown
    // name gives English.
    EXPECT_EQ(TQtTranslations::LocaleOf(QStringLiteral("/nowhere/German.lng")).language(), QLocale::German);
    EXPECT_EQ(TQtTranslations::LocaleOf(QStringLiteral("/nowhere/Mine.lng")).language(), QLocale::English);

    TQtTranslations translations;
    ASSERT_TRUE(translations.Apply(ShippedFile(QStringLiteral("Russian.lng"))));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    // Applying English after Russian must remove the Russian translation again, so "Cancel" reads
    // as in the source.
    ASSERT_TRUE(translations.Apply(ShippedFile(QStringLiteral("English.lng"))));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace
