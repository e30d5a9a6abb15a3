/*
 * Checks how BuildAlarmSummary turns an alarm into readable lines using the phrase fragments of a
 * language file, which the fixture writes into a temporary directory under a new name each time.
 * The Lines helper runs it with a UK locale and returns the filled list. Tests that need the
 * returned text call it directly; that text is the list joined with CRLF plus a final CRLF. The
 * cases cover the reminder, recurrence, expiration and action paragraphs, fragments that are
 * missing or partial, the include and remove flags, and how percent signs pass through the
 * formatter. A malformed format throws TFormatError and leaves the caller's list as it was.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "BuildAlarmSummary.h"
#include "CoreUtils.h"
#include "ReminderTestSupport.h"
#include "TActionText.h"
#include "TestSupport.h"

using namespace ReminderTest;

namespace {

// English wording; quoted values keep their blanks.
const char kEnglish[] =
    "[LNG]\n"
    "LanguageName=English\n"
    "[SummaryAlarmText]\n"
    "Remind_st1=Remind\nRemind_st2=me\nRemind_st3=me\n"
    "Remind_st4=before the task begins\nRemind_st5=before the task ends\n"
    "Remind_st6=Remind again every\nRemind_st7=Reminder is active\nRemind_st8=after\n"
    "Remind_st9=until\nRemind_st10=from\nRemind_st11=The task recurs from\n"
    "Remind_st12=The task happens once.\n"
    "Remind_st13=Every %s hour(s) and %s minute(s).\n"
    "Remind_st14=Every %s day(s).\n"
    "Remind_st15=\"Every %s week(s) \"\nRemind_st16=\"Every even week \"\nRemind_st17=\"Every odd week \"\n"
    "Remind_st18=In the\nRemind_st18_1=first\nRemind_st18_2=second\nRemind_st18_3=third\n"
    "Remind_st18_4=fourth\nRemind_st18_5=last\n"
    "Remind_st19=\"week(s) of the month, \"\nRemind_st20=on\n"
    "Remind_st21=Monday\nRemind_st22=Tuesday\nRemind_st23=Wednesday\nRemind_st24=Thursday\n"
    "Remind_st25=Friday\nRemind_st26=Saturday\nRemind_st27=Sunday\n"
    "Remind_st28=.\nRemind_st29=and\n"
    "Remind_st30=On day %s of\nRemind_st31=%s day(s) before the end of\n"
    "Remind_st32=Every %s year(s).\nRemind_st33=Every %s %s\n"
    "Remind_st33_After=before the start of\nRemind_st33_Before=after the start of\n"
    "Remind_st33_1=the program\nRemind_st33_2=the hour\nRemind_st33_3=the day\nRemind_st33_4=the week\n"
    "Remind_st33_5=the year\n"
    "TimeType_st_min=minute(s)\nTimeType_st_hor=hour(s)\nTimeType_st_day=day(s)\nTimeType_st_wek=week(s)\n"
    "MonthType_1=every month\nMonthType_2=January\nMonthType_3=February\nMonthType_4=March\n"
    "MonthType_13=December\n"
    "Expiration_st1=When used or expired:\nExpiration_st1_1=keep the alarm;\nExpiration_st1_2=delete the "
    "alarm;\n"
    "Expiration_st2=If the task has expired:\nExpiration_st2_1=leave its date;\nExpiration_st2_2=reschedule "
    "it;\n"
    "Expiration_st2_3=move it to now;\n"
    "Expiration_st3=When a recurring task is "
    "completed:\nExpiration_st3_1=stop;\nExpiration_st3_2=reschedule;\n"
    "Expiration_st3_3=copy;\n"
    "Action_st3_3=Files to open:\n";

// Owns the temporary directory for the language files. Each Lng call writes a new numbered file,
// so no test reads a file written for another.
class SummaryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes text as lang1.lng, lang2.lng and so on, and returns the path BuildAlarmSummary reads.
    QString Lng(const QByteArray& text) {
        return TestSupport::WriteFile(dir.path(), QStringLiteral("lang%1.lng").arg(++files), text);
    }
    QString English() { return Lng(kEnglish); }
    // Only the given entries of the section.
    QString Section(const QByteArray& entries) { return Lng("[SummaryAlarmText]\n" + entries); }

    // include adds the expiration and action paragraphs. remove drops entries that are empty or
    // hold only blanks and line breaks, as the tests below show.
    QStringList Lines(const QString& lng, const RAlarm& a, bool include = true, bool remove = false) {
        QStringList lines;
        BuildAlarmSummary(lng, a, &lines, include, remove, uk);
        return lines;
    }

    QTemporaryDir dir;
    int files = 0;
    // The UK locale gives dates as 12/05/2024 and times as 17:00:00 in the expected lines.
    const QLocale uk{QLocale::English, QLocale::UnitedKingdom};
};

// Expiration is off, so its paragraph appears only in rows that turn it on.
RAlarm Base() {
    RAlarm a = NoteAlarm(1);
    a.EXPIRATIONUSE = false;
    return a;
}

// Days 1 to 7 are Monday to Sunday, and an empty list ticks no weekday. The start is fixed at 12
// May 2024 08:30, which the "recurs from" line shows.
void Weekly(RAlarm& a, std::initializer_list<int> days) {
    SetRepetitionStart(a, At(2024, 5, 12, 8, 30));
    a.REPETITIONWEEKLY = true;
    bool* flags[] = {&a.REPETITIONWEEKLYTYPEDAY_1, &a.REPETITIONWEEKLYTYPEDAY_2, &a.REPETITIONWEEKLYTYPEDAY_3,
                     &a.REPETITIONWEEKLYTYPEDAY_4, &a.REPETITIONWEEKLYTYPEDAY_5, &a.REPETITIONWEEKLYTYPEDAY_6,
                     &a.REPETITIONWEEKLYTYPEDAY_7};
    for (int d : days)
        *flags[d - 1] = true;
}

TEST_F(SummaryTest, DescribesAReminderInTheLanguagesWords) {
    RAlarm a = Base();
    a.Remind.REMIND = true;
    a.Remind.REMINDCOUNT = 15;
    a.Remind.REMINDEVERY = true;
    a.Remind.REMINDEVERYCOUNT = 5;
    a.Remind.REMINDACTIVEAFTER = true;
    a.Remind.REMINDACTIVEBEFORE = true;
    a.Remind.REMINDACTIVEAFTERDATE = DayNumbers::FromDate(QDate(2024, 5, 12));
    a.Remind.REMINDACTIVEBEFOREDATE = DayNumbers::FromDate(QDate(2024, 5, 20));
    Weekly(a, {1, 3, 5});
    a.REPETITIONWEEKLYEVERYWEEK = 2;
    a.EXPIRATIONUSE = true;
    a.ACTION_ = true;
    // Three actions. The one whose file name is a single blank is left out of the "Files to open"
    // list.
    a.ACTIONTEXT =
        TActionText::EncodeAction({QStringLiteral("Backup"), QStringLiteral("/usr/bin/backup"),
                                   QStringLiteral("--all"), QString(), 0}) +
        TActionText::EncodeAction({QStringLiteral("Nothing"), QStringLiteral(" "), QString(), QString(), 0}) +
        TActionText::EncodeAction(
            {QStringLiteral("Site"), QStringLiteral("https://example.org"), QString(), QString(), 0});
    // Pre-filled to show the list is replaced, not appended to.
    QStringList lines{QStringLiteral("replaced")};
    const QString text = BuildAlarmSummary(English(), a, &lines, true, false, uk);
    // Paragraphs are separated by empty entries: reminder, recurrence, expiration, action. The
    // three expiration options are the ones the defaults switch on; a later test turns exactly
    // these off. Each file name in the action entry is followed by \n\r.
    const QStringList expected{
        QStringLiteral("Remind me 15 minute(s) before the task begins."),
        QStringLiteral("Remind again every 5 minute(s)."),
        QStringLiteral("Reminder is active from 12/05/2024 until 20/05/2024."),
        QString(),
        QStringLiteral("The task recurs from 12/05/2024 08:30:00."),
        QStringLiteral("Every 2 week(s) on Monday, Wednesday and Friday."),
        QString(),
        QStringLiteral("When used or expired: keep the alarm; If the task has expired: move it to now; "
                       "When a recurring task is completed: reschedule;"),
        QString(),
        QStringLiteral("Files to open:\n\r/usr/bin/backup\n\rhttps://example.org\n\r"),
    };
    EXPECT_EQ(Strings(lines), Strings(expected));
    // The returned text is the entries joined with CRLF, ended with one more CRLF.
    EXPECT_EQ(text, expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // Without the expiration and action paragraphs.
    EXPECT_EQ(Strings(Lines(English(), a, false)), Strings(expected.mid(0, 6)));
}

TEST_F(SummaryTest, OtherSentences) {
    struct Row {
        const char* name;
        std::function<void(RAlarm&)> setup;
        QStringList lines;
    };
    const Row rows[] = {
        {"RelativeToTheEndWithAnActiveTimeOfDay",
         [](RAlarm& a) {
             a.Remind.REMIND = true;
             // REMINDWHEN 1 gives the "ends" wording and REMINDTYPETIME 1 gives hours. With a time
             // of day instead of a period, the bound prints as 17:00:00.
             a.Remind.REMINDWHEN = 1;
             a.Remind.REMINDCOUNT = 2;
             a.Remind.REMINDTYPETIME = 1;
             a.Remind.REMINDACTIVEPERIOD = false;
             a.Remind.REMINDACTIVETIME = true;
             a.Remind.REMINDACTIVEBEFORE = true;
             a.Remind.REMINDACTIVEBEFORETIME = DayNumbers::FromTime(QTime(17, 0));
         },
         {QStringLiteral("Remind me 2 hour(s) before the task ends."),
          QStringLiteral("Reminder is active until 17:00:00.")}},
        {"OnlyALowerBound",
         [](RAlarm& a) {
             a.Remind.REMIND = true;
             // Unit 9 has no word, leaving two blanks after the count of 1. A lower bound on its
             // own gives the "after" wording.
             a.Remind.REMINDTYPETIME = 9;
             a.Remind.REMINDACTIVEAFTER = true;
             a.Remind.REMINDACTIVEAFTERDATE = DayNumbers::FromDate(QDate(2024, 5, 12));
         },
         {QStringLiteral("Remind me 1  before the task begins."),
          QStringLiteral("Reminder is active after 12/05/2024.")}},
        {"Once",
         [](RAlarm& a) {
             // Rows without a reminder still begin with an empty entry, because the separator
             // comes before the recurrence paragraph.
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             a.REPETITIONONCE = true;
             a.REPETITIONDAYLY = true;  // the first kind set decides
         },
         {QString(), QStringLiteral("The task recurs from 12/05/2024 08:00:00."),
          QStringLiteral("The task happens once.")}},
        {"Hourly",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             a.REPETITIONHOURLY = true;
             a.REPETITIONHOURLYEVERYHOUR = 1;
             a.REPETITIONHOURLYEVERYMIN = 30;
         },
         {QString(), QStringLiteral("The task recurs from 12/05/2024 08:00:00."),
          QStringLiteral("Every 1 hour(s) and 30 minute(s).")}},
        {"MonthlyFromTheEndInFebruary",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYDAYOFMONTH = false;
             a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = true;
             // The count is taken from the month's end. Month type n reads key MonthType_(n+1), so
             // 2 names February.
             a.REPETITIONMONTLYEVERYCOUNT = 3;
             a.REPETITIONMONTLYMONTHTYPE = 2;
         },
         {QString(), QStringLiteral("The task recurs from 12/05/2024 08:00:00."),
          QStringLiteral("3 day(s) before the end of February.")}},
        {"MonthlyWithoutAModeSaysNothing",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             a.REPETITIONMONTLY = true;
             // Neither day-of-month nor days-before-the-end is chosen, so no recurrence paragraph
             // is made, not even its opening line.
             a.REPETITIONMONTLYEVERYDAYOFMONTH = false;
         },
         {}},
        {"Annually",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             a.REPETITIONANNULARY = true;
             a.REPETITIONANNULARYCOUNT = 3;
         },
         {QString(), QStringLiteral("The task recurs from 12/05/2024 08:00:00."),
          QStringLiteral("Every 3 year(s).")}},
        {"RegularAfter",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             // The unit is left at its default, which the expectation shows as minutes; event 2 is
             // the day.
             a.REPETITIONREGULAR = true;
             a.REPETITIONREGULAREVERY = 15;
             a.REPETITIONREGULARAFTER = true;
             a.REPETITIONREGULARBEFORE = false;
             a.REPETITIONREGULAREVENTTYPE = 2;
         },
         {QString(), QStringLiteral("The task recurs from 12/05/2024 08:00:00."),
          QStringLiteral("Every 15 minute(s) before the start of the day")}},
        {"RegularWithAnUnknownEventAndUnit",
         [](RAlarm& a) {
             SetRepetitionStart(a, At(2024, 5, 12, 8));
             a.REPETITIONREGULAR = true;
             // Unit 9 and event 5 have no words, so both places stay empty. The count shows 1, and
             // with AFTER unset the direction text comes from Remind_st33_Before.
             a.REPETITIONREGULAREVERYTYPETIME = 9;
             a.REPETITIONREGULAREVENTTYPE = 5;
         },
         {QString(), QStringLiteral("The task recurs from 12/05/2024 08:00:00."),
          QStringLiteral("Every 1  after the start of ")}},
        {"WeeksOfTheMonth",
         [](RAlarm& a) {
             Weekly(a, {2});
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
             // The ticked weeks are joined with "and", followed by the "week(s) of the month, "
             // fragment, the weekday list, and the month name after a full stop. Type 12 reads
             // MonthType_13, December.
             a.REPETITIONWEEKLYEVERYWEEKMONTH_1 = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTH_3 = true;
             a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE = 12;
         },
         {QString(), QStringLiteral("The task recurs from 12/05/2024 08:30:00."),
          QStringLiteral("In the first and third week(s) of the month, on Tuesday. December.")}},
        {"ExpirationWithEveryOption",
         [](RAlarm& a) {
             a.EXPIRATIONUSE = true;
             // Every option is on. Within a group the texts follow each other with no blank, and
             // groups are separated by one blank.
             a.EXPIRATIONDELETEALARM = true;
             a.LEAVETASKDATE = true;
             a.RESCHEDULETASKFORTHENEXTDATE = true;
             a.DONOTUSEREMIND = true;
             a.COPYTHETASKFORTHENEXTDATE = true;
         },
         {QString(),
          QStringLiteral("When used or expired: keep the alarm;delete the alarm; If the task has expired: "
                         "leave its date;reschedule it;move it to now; When a recurring task is "
                         "completed: stop;reschedule;copy;")}},
    };
    const QString lng = English();
    // One language file serves all rows, and SCOPED_TRACE names the failing row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RAlarm a = Base();
        row.setup(a);
        EXPECT_EQ(Strings(Lines(lng, a)), Strings(row.lines));
    }
}

// With no reminder, no recurrence and include off there is nothing to say: the text is empty and
// the old list is cleared.
TEST_F(SummaryTest, NothingToSayIsTheEmptyText) {
    RAlarm a = Base();
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(BuildAlarmSummary(English(), a, &lines, false, false, uk), QString());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(SummaryTest, WithoutFragmentsOnlyTheProgramsOwnPiecesRemain) {
    RAlarm a = Base();
    a.Remind.REMIND = true;
    a.Remind.REMINDCOUNT = 15;
    // A file that does not exist yields no fragments at all.
    const QString missing = dir.filePath(QStringLiteral("missing.lng"));
    QStringList lines;
    // Only the count survives, with the blanks placed around the missing words, and the text still
    // ends in CRLF.
    EXPECT_EQ(BuildAlarmSummary(missing, a, &lines, false, false, uk), QStringLiteral("  15  \r\n"));
    EXPECT_EQ(Strings(lines), Strings({QStringLiteral("  15  ")}));
    // A file without the section reads the same.
    EXPECT_EQ(Strings(Lines(Lng("[LNG]\nLanguageName=X\n"), a, false)), Strings({QStringLiteral("  15  ")}));
}

TEST_F(SummaryTest, AnUnknownReferencePointLeavesAnEmptyFirstLine) {
    RAlarm a = Base();
    a.Remind.REMIND = true;
    // REMINDWHEN 2 matches neither "begins" nor "ends", so the first line is empty.
    // REMINDEVERYCOUNT keeps its default, shown as 5.
    a.Remind.REMINDWHEN = 2;
    a.Remind.REMINDEVERY = true;
    const QString lng = English();
    EXPECT_EQ(Strings(Lines(lng, a, false, false)),
              Strings({QString(), QStringLiteral("Remind again every 5 minute(s).")}));
    // The remove flag drops that empty line.
    EXPECT_EQ(Strings(Lines(lng, a, false, true)),
              Strings({QStringLiteral("Remind again every 5 minute(s).")}));
}

TEST_F(SummaryTest, WeekdayListsJoinTheirLastTwoNames) {
    // Short names make the joining rule easy to see.
    const QString lng = Section(
        "Remind_st20=on\nRemind_st21=Mon\nRemind_st22=Tue\nRemind_st23=Wed\nRemind_st24=Thu\nRemind_st25="
        "Fri\n"
        "Remind_st26=Sat\nRemind_st27=Sun\nRemind_st29=and\n");
    struct Row {
        std::initializer_list<int> days;
        QString sentence;
    };
    // Every name but the last two is followed by a comma, and the last two are joined with "and".
    // A single name stands alone.
    for (const Row& row :
         {Row{{1, 3, 5}, QStringLiteral("on Mon, Wed and Fri")},
          Row{{1, 2, 3, 7}, QStringLiteral("on Mon, Tue, Wed and Sun")},
          Row{{1, 7}, QStringLiteral("on Mon and Sun")}, Row{{7}, QStringLiteral("on Sun")}}) {
        RAlarm a = Base();
        Weekly(a, row.days);
        const QStringList lines = Lines(lng, a);
        // The three entries are the separator, the "recurs from" line and the weekday sentence.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[2], row.sentence);
    }
}

TEST_F(SummaryTest, WeeklyWithoutDaysOrWeeksHasNoRecurrenceParagraph) {
    const QString lng = English();
    RAlarm a = Base();
    // With no weekday ticked there is no paragraph at all.
    Weekly(a, {});
    EXPECT_TRUE(Lines(lng, a).isEmpty());
    Weekly(a, {3});
    a.REPETITIONWEEKLYEVERYWEEKMONTH = true;  // chosen weeks of the month, none ticked
    EXPECT_TRUE(Lines(lng, a).isEmpty());
    a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
    a.REPETITIONWEEKLYEVERYWEEKMONTH_5 = true;
    // One week of the month is ticked, and the file holds only the head and the "last" name.
    const QStringList lines = Lines(Section("Remind_st18=In the\nRemind_st18_5=last\n"), a);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("In the last ")));  // the head, then the name directly
}

TEST_F(SummaryTest, APercentSignInANameGoesThroughTheFormatterOnlyWhereItIsFormatted) {
    // The file holds a doubled percent sign.
    const QString lng = Section("Remind_st21=100%%\n");
    RAlarm a = Base();
    Weekly(a, {1});
    // Where the sentence is formatted, the doubled sign becomes one. The missing fragments leave
    // the leading blank.
    const QString expectedFormatted = QStringLiteral(" 100%");
    EXPECT_EQ(Lines(lng, a).value(2), expectedFormatted);  // every N weeks
    a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
    a.REPETITIONWEEKLYEVERYWEEKEVEN = true;
    EXPECT_EQ(Lines(lng, a).value(2), expectedFormatted);
    a.REPETITIONWEEKLYEVERYWEEKEVEN = false;
    a.REPETITIONWEEKLYEVERYWEEKODD = true;
    EXPECT_EQ(Lines(lng, a).value(2), expectedFormatted);
    a.REPETITIONWEEKLYEVERYWEEKODD = false;
    a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
    a.REPETITIONWEEKLYEVERYWEEKMONTH_2 = true;
    // The weeks-of-the-month sentence keeps the doubled sign as written.
    EXPECT_EQ(Lines(lng, a).value(2), QStringLiteral("   100%% "));
}

TEST_F(SummaryTest, ExpirationAndActionParagraphsWithoutWords) {
    RAlarm a = Base();
    a.EXPIRATIONUSE = true;
    // These three are the options the defaults switch on, so with them off no option text is left.
    a.EXPIRATIONKEEPALARM = false;
    a.TRANSFERTHETASKTOCURRENTTIME = false;
    a.RESCHEDULETASKFORTHENEXTDATE_2 = false;
    a.ACTION_ = true;
    a.ACTIONTEXT =
        TActionText::EncodeAction({QStringLiteral("t"), QStringLiteral("  "), QString(), QString(), 0});
    // A section with no entries, so every fragment is empty.
    const QString empty = Section("");
    // The openings and their blanks still make a paragraph; the heading of an action list
    // whose file names are all blank keeps only its line break.
    EXPECT_EQ(Strings(Lines(empty, a)),
              Strings({QString(), QStringLiteral("     "), QString(), QStringLiteral("\n\r")}));
    // With remove, the blank-only entries and the separators all go, leaving nothing.
    EXPECT_TRUE(Lines(empty, a, true, true).isEmpty());

    // With the remove flag a paragraph of several lines stays one entry.
    a.ACTIONTEXT += TActionText::EncodeAction(
        {QStringLiteral("t"), QStringLiteral("/bin/true"), QString(), QString(), 0});
    // The action entry spans two lines yet stays a single list entry.
    EXPECT_EQ(Strings(Lines(Section("Action_st3_3=Files:\n"), a, true, true)),
              Strings({QStringLiteral("Files:\n\r/bin/true\n\r")}));
}

TEST_F(SummaryTest, AMalformedFormatIsReportedAndNothingIsReturned) {
    RAlarm a = Base();
    a.Remind.REMIND = true;
    SetRepetitionStart(a, At(2024, 5, 12, 8));
    a.REPETITIONDAYLY = true;
    // A %d, one %s too many and a lone % each break the single-%s format that Remind_st14 expects.
    for (const QByteArray& entry :
         {QByteArray("Remind_st14=Every %d days\n"), QByteArray("Remind_st14=Every %s and %s days\n"),
          QByteArray("Remind_st14=100%\n")}) {
        SCOPED_TRACE(entry.constData());
        QStringList lines{QStringLiteral("kept")};
        // The format error reaches the caller as TFormatError.
        EXPECT_THROW(BuildAlarmSummary(Section(entry), a, &lines, true, false, uk), TFormatError);
        // On failure the list is left as it was.
        EXPECT_EQ(Strings(lines), Strings({QStringLiteral("kept")}));
    }
}

TEST_F(SummaryTest, ReadsSeventyFourKeys) {
    // Number of fragment keys the summary reads.
    EXPECT_EQ(SummaryFragmentKeys().size(), 74);
    QStringList keys = SummaryFragmentKeys();
    // removeDuplicates returns how many entries it removed, so 0 means every key is distinct.
    EXPECT_EQ(keys.removeDuplicates(), 0);
}

}  // namespace
