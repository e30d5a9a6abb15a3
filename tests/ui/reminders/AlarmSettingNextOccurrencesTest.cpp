/*
 * Checks the list of upcoming firings on the recurrence page of TfmAlarmSetting. Each test pins
 * the default locale to British English and gives the window a fixed clock through its Now hook,
 * so the expected date strings stay the same from run to run. The helpers find the list widget by
 * its object name. Edits made through the controls reach the list only after a delay, so
 * ItemsAfterPause polls until the text changes. ShowRecord fills the list at once. The cases cover
 * editing the interval and the mode, regular repetition counted from the program's start, an
 * hourly rule with no interval, and texts taken from a language file.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "DayNumbers.h"
#include "TLanguageTextSource.h"
#include "TestSupport.h"
#include "TfmAlarmSetting.h"

namespace {

// The recurrence page's list of next occurrences, with a fixed clock and a fixed locale.
class AlarmSettingNextOccurrences : public ::testing::Test {
  protected:
    // The expected strings such as "Sun, 03/03/2024  09:00" rely on the UK day/month/year order
    // and on English day names.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Restores the system locale so the pinned one does not leak into later tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The lambda captures now by value, so every call to the window's Now returns the same instant
    // for the whole life of the window.
    std::unique_ptr<TfmAlarmSetting> Make(const QDateTime& now) {
        auto w = std::make_unique<TfmAlarmSetting>(env);
        w->Now = [now] { return now; };
        return w;
    }

    // Daily every two days from 1 March 2024 09:00.
    static RAlarm EveryTwoDays() {
        RAlarm a;
        ResetAlarm(a, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        a.NOTREPETITION = false;
        a.REPETITIONDAYLY = true;
        a.REPETITIONDAYLYEVERYDAY = 2;
        a.REPETITIONONCESTARTDATE = DayNumbers::FromDate(QDate(2024, 3, 1));
        a.REPETITIONONCESTARTTIME = DayNumbers::FromTime(QTime(9, 0));
        return a;
    }

    // Uses EXPECT rather than ASSERT because ASSERT only works in void functions. If the list is
    // missing, the loop's null check makes the result an empty list.
    static QStringList Items(TfmAlarmSetting& w) {
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lvNextOccurrences"));
        EXPECT_NE(list, nullptr);
        QStringList texts;
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Waits for the pause after a change, then reads the list.
    static QStringList ItemsAfterPause(TfmAlarmSetting& w, const QStringList& before) {
        // Polls for up to 5000 ms until the list differs from before. A change that leaves the
        // list as it was runs into the timeout and fails the test, so callers must pass a before
        // that the change will alter.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Items(w) != before; }, 5000));
        return Items(w);
    }

    template <typename W>
    static W* Child(QWidget& w, const char* name) {
        W* c = w.findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    TDialogEnvironment env;
};

TEST_F(AlarmSettingNextOccurrences, FollowTheRecurrenceAsItIsEdited) {
    // Now is 08:00 on 1 March, one hour before the 09:00 start.
    auto w = Make(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    w->ShowRecord(EveryTwoDays());
    const QStringList everyTwo = Items(*w);
    ASSERT_EQ(everyTwo.size(), TfmAlarmSetting::kNextOccurrences);
    // The daily list begins one interval after the start date: 1 + 2 = 3 March. Two-day steps from
    // 3 to 21 March give ten entries, which is the size the ASSERT above ties to kNextOccurrences.
    EXPECT_EQ(everyTwo.first(), QStringLiteral("Sun, 03/03/2024  09:00"));
    EXPECT_EQ(everyTwo.at(1), QStringLiteral("Tue, 05/03/2024  09:00"));
    EXPECT_EQ(everyTwo.last(), QStringLiteral("Thu, 21/03/2024  09:00"));

    // A change shows once the user pauses, not while the spin box still turns.
    Child<QSpinBox>(*w, "edDays")->setValue(3);
    // Read straight after setValue, the list still shows the two-day dates, because the new value
    // has not been applied yet.
    EXPECT_EQ(Items(*w), everyTwo);
    const QStringList everyThree = ItemsAfterPause(*w, everyTwo);
    ASSERT_EQ(everyThree.size(), TfmAlarmSetting::kNextOccurrences);
    // With three days the list starts at 1 + 3 = 4 March, followed by 7 March.
    EXPECT_EQ(everyThree.first(), QStringLiteral("Mon, 04/03/2024  09:00"));
    EXPECT_EQ(everyThree.at(1), QStringLiteral("Thu, 07/03/2024  09:00"));

    Child<QRadioButton>(*w, "rbNotRepetition")->setChecked(true);
    // With no repetition the list holds a single None entry.
    EXPECT_EQ(ItemsAfterPause(*w, everyThree), QStringList{QStringLiteral("None")});

    // Once: the start alone.
    Child<QRadioButton>(*w, "rbOnce")->setChecked(true);
    EXPECT_EQ(ItemsAfterPause(*w, {QStringLiteral("None")}),
              QStringList{QStringLiteral("Fri, 01/03/2024  09:00")});
}

TEST_F(AlarmSettingNextOccurrences, CountFromTheProgramsStartAndShowSecondsWhenFiringsCrowd) {
    // The program started at 07:20, forty minutes before the fixed now.
    env.ProgramStart = QDateTime(QDate(2024, 3, 1), QTime(7, 20));
    auto w = Make(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    RAlarm a = EveryTwoDays();
    a.REPETITIONDAYLY = false;
    a.REPETITIONREGULAR = true;
    a.REPETITIONREGULAREVERY = 2;
    a.REPETITIONREGULAREVERYTYPETIME = 1;  // hours
    a.REPETITIONREGULAREVENTTYPE = 0;      // the program's start
    // This 07:00 start time does not anchor the list: the expected times step from 07:20, the
    // program's start.
    a.REPETITIONONCESTARTTIME = DayNumbers::FromTime(QTime(7, 0));
    w->ShowRecord(a);
    const QStringList fromStart = Items(*w);
    ASSERT_GE(fromStart.size(), 3);
    // Count 0 at once, then every second hour after 07:20.
    EXPECT_EQ(fromStart.mid(0, 3),
              (QStringList{QStringLiteral("Fri, 01/03/2024  08:00"), QStringLiteral("Fri, 01/03/2024  09:20"),
                           QStringLiteral("Fri, 01/03/2024  11:20")}));

    // Hourly with no interval never fires (the engine does not move the task on every tick).
    a.REPETITIONREGULAR = false;
    a.REPETITIONHOURLY = true;
    a.REPETITIONHOURLYEVERYHOUR = 0;
    a.REPETITIONHOURLYEVERYMIN = 0;
    // Showing a new record refills the list without the pause, so Items is read directly.
    w->ShowRecord(a);
    EXPECT_EQ(Items(*w), QStringList{QStringLiteral("None")});
}

TEST_F(AlarmSettingNextOccurrences, LanguageNamesTheListAndItsNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = TestSupport::WriteFile(
        dir.path(), QStringLiteral("Test.lng"),
        "[lbNextOccurrences]\nCaption=Naechste Termine:\n[NEXTOCCURRENCESNONE_CONST]\nCaption=Keine\n");
    // language is declared before w, so it is destroyed after the window that reads it through
    // env.Texts.
    TLanguageTextSource language(path);
    env.Texts = &language;
    env.LanguageFile = path;
    auto w = Make(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    RAlarm a = EveryTwoDays();
    a.NOTREPETITION = true;
    a.REPETITIONDAYLY = false;
    w->ShowRecord(a);
    // Both the label caption and the None entry below come from sections of the temporary file.
    EXPECT_EQ(Child<QLabel>(*w, "lbNextOccurrences")->text(), QStringLiteral("Naechste Termine:"));
    EXPECT_EQ(Items(*w), QStringList{QStringLiteral("Keine")});
}

}  // namespace
