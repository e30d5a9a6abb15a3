/*
 * Checks the static helpers of TOptions, which read and write one INI settings file named by
 * TOptions::FileName(). The tests cover numbers stored as text, yes/no values, trimmed texts, the
 * find history kept as numbered keys, and the rule that the file is rewritten only when a value
 * changes. Window bounds are also checked: what is saved and read back, and how RestoredBounds
 * places a window against the desktop and work area. The fixture clears the file before and after
 * each test. Put and KeysOf open their own QSettings to write raw values and list keys around
 * TOptions.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <QVariant>
#include <functional>
#include <ostream>

#include "TOptions.h"

// gtest looks for PrintTo for the argument type, so a failed QRect comparison prints as "x,y wxh"
// instead of raw bytes.
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// Each test starts from an empty settings file; raw values are written through a second
// QSettings on the same file, standing for values left by an older copy or a hand edit.
class TOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    // Removes every key in the file, so values left by one test cannot leak into the next.
    static void Clear() {
        QSettings s(TOptions::FileName(), QSettings::IniFormat);
        s.clear();
    }
    static void Put(const QString& key, const QVariant& value) {
        QSettings s(TOptions::FileName(), QSettings::IniFormat);
        s.setValue(key, value);
    }
    static QStringList KeysOf(const QString& group) {
        QSettings s(TOptions::FileName(), QSettings::IniFormat);
        s.beginGroup(group);
        return s.childKeys();
    }
};

TEST_F(TOptionsTest, IntegersFromTextThatIsNotANumberGiveTheDefault) {
    // An absent key gives the default width of 300.
    EXPECT_EQ(TOptions::ReadCardWidth(), 300);  // absent

    struct Case {
        QVariant stored;
        int expected;
    };
    // The stored text must be a whole number, though surrounding spaces are allowed. "12abc",
    // empty text and a value too large for an int all give 300, while negative numbers and values
    // stored as integers are taken as they are.
    const Case cases[] = {
        {QStringLiteral("abc"), 300},   {QStringLiteral(""), 300},
        {QStringLiteral("12abc"), 300}, {QStringLiteral("250"), 250},
        {QStringLiteral(" 42 "), 42},   {QVariant(410), 410},
        {QStringLiteral("-7"), -7},     {QStringLiteral("99999999999"), 300},
    };
    for (const Case& c : cases) {
        Put(QStringLiteral("Mainoptions/CardWidthPersonalContact"), c.stored);
        EXPECT_EQ(TOptions::ReadCardWidth(), c.expected) << c.stored.toString().toStdString();
    }

    TOptions::WriteCardWidth(280);
    EXPECT_EQ(TOptions::ReadCardWidth(), 280);
    TOptions::WriteTreePanelWidth(240);
    EXPECT_EQ(TOptions::ReadTreePanelWidth(), 240);
    // An absent key returns the default passed in.
    EXPECT_EQ(TOptions::ReadOptionInt(QStringLiteral("ListViewOptions"), 0), 0);
}

TEST_F(TOptionsTest, BooleansReadBackFromTextOrIntegers) {
    const QString name = QStringLiteral("cbCloseHideProgramInTrey");
    struct Case {
        QVariant stored;
        bool defaultValue;
        bool expected;
    };
    // Any integer other than 0 reads as true, even the smallest int. Text that is not a number,
    // including "true", gives the default.
    const Case cases[] = {
        {QStringLiteral("1"), false, true},
        {QStringLiteral("0"), true, false},
        {QVariant(1), false, true},
        {QVariant(0), true, false},
        {QVariant(5), false, true},
        {QStringLiteral("-2147483648"), false, true},  // the smallest integer is still "not 0"
        {QStringLiteral("abc"), true, true},
        {QStringLiteral("abc"), false, false},
        {QStringLiteral("true"), false, false},  // not a number: the default
    };
    for (const Case& c : cases) {
        Put(QStringLiteral("Mainoptions/") + name, c.stored);
        EXPECT_EQ(TOptions::ReadOptionBool(name, c.defaultValue), c.expected)
            << c.stored.toString().toStdString() << " default " << c.defaultValue;
    }

    // Written by the program as "1"/"0" text, read back either way.
    for (bool value : {true, false}) {
        // The raw stored value is read through a separate QSettings to confirm it is written as
        // the text "1" or "0".
        TOptions::WriteOptionBool(name, value);
        QSettings s(TOptions::FileName(), QSettings::IniFormat);
        EXPECT_EQ(s.value(QStringLiteral("Mainoptions/") + name).toString(), value ? "1" : "0");
        EXPECT_EQ(TOptions::ReadOptionBool(name, !value), value);
    }

    // Absent values give their documented defaults.
    EXPECT_TRUE(TOptions::ReadSplitterOpen());
    TOptions::WriteSplitterOpen(false);
    EXPECT_FALSE(TOptions::ReadSplitterOpen());
}

// A shorter list must replace the longer one whole, so F3 and F4 from the first write are gone
// afterwards.
TEST_F(TOptionsTest, FindHistoryIsReplacedWholeAndReadInListOrder) {
    TOptions::WriteFindHistory({"a", "b", "c", "d", "e"});
    TOptions::WriteFindHistory({"x", "y", "z"});
    QStringList keys = KeysOf(QStringLiteral("Mainoptions/FINDSTRINGIDENT"));
    keys.sort();
    EXPECT_EQ(keys, QStringList({"F0", "F1", "F2"}));
    EXPECT_EQ(TOptions::ReadFindHistory(), QStringList({"x", "y", "z"}));

    // More than ten entries: F10 and F11 come after F9, not after F1.
    QStringList many;
    // Twelve entries make F10 and F11 appear; ordering the keys as text would put them right after
    // F1.
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("item %1").arg(i);
    TOptions::WriteFindHistory(many);
    EXPECT_EQ(TOptions::ReadFindHistory(), many);

    // An empty history leaves no entries behind.
    TOptions::WriteFindHistory({});
    EXPECT_TRUE(KeysOf(QStringLiteral("Mainoptions/FINDSTRINGIDENT")).isEmpty());
}

// Blank and empty entries are skipped and the others trimmed. A duplicate is kept, and text with a
// comma stays one entry rather than being split.
TEST_F(TOptionsTest, FindHistorySkipsBlankEntriesAndTrimsTheRest) {
    Put(QStringLiteral("Mainoptions/FINDSTRINGIDENT/F0"), QStringLiteral("  first "));
    Put(QStringLiteral("Mainoptions/FINDSTRINGIDENT/F1"), QStringLiteral("   "));
    Put(QStringLiteral("Mainoptions/FINDSTRINGIDENT/F2"), QStringLiteral(""));
    Put(QStringLiteral("Mainoptions/FINDSTRINGIDENT/F3"), QStringLiteral("first"));  // duplicates stay
    Put(QStringLiteral("Mainoptions/FINDSTRINGIDENT/F4"), QStringLiteral("a, b"));
    EXPECT_EQ(TOptions::ReadFindHistory(), QStringList({"first", "first", "a, b"}));
}

// The base name is trimmed when written and read back without the outer spaces. ActivePage,
// written raw with spaces, is trimmed on reading, and an absent name gives an empty QString.
TEST_F(TOptionsTest, TrimmedTextValues) {
    TOptions::WriteCurrentBaseName(QStringLiteral("  /tmp/notes, old.nnm  "));
    EXPECT_EQ(TOptions::ReadCurrentBaseName(), QStringLiteral("/tmp/notes, old.nnm"));
    Put(QStringLiteral("Mainoptions/ActivePage"), QStringLiteral(" tsTable "));
    EXPECT_EQ(TOptions::ReadActivePage(), QStringLiteral("tsTable"));
    Clear();
    EXPECT_EQ(TOptions::ReadCurrentBaseName(), QString());
}

// The settings file is rewritten (and waited for on the disk) only when a value changes.
TEST_F(TOptionsTest, WritingTheStoredValueAgainLeavesTheFileAlone) {
    TOptions::WriteCurrentBaseName(QStringLiteral("/tmp/book.nnm"));
    TOptions::WriteCardWidth(280);
    TOptions::WriteSplitterOpen(false);
    // The modification time is pushed two days back, so any rewrite shows up as a changed time
    // whatever the file system's time resolution.
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    const auto age = [] { return QFileInfo(TOptions::FileName()).lastModified(); };
    const auto makeOld = [&] {
        QFile file(TOptions::FileName());
        // The file is opened read-write because setFileTime needs an open handle.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    };
    makeOld();
    const QDateTime before = age();

    // The name with extra spaces counts as unchanged because names are trimmed before they are
    // compared and stored.
    TOptions::WriteCurrentBaseName(QStringLiteral("  /tmp/book.nnm "));
    TOptions::WriteCardWidth(280);
    TOptions::WriteSplitterOpen(false);
    EXPECT_EQ(age(), before);

    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<bool()> readBack;
    };
    const Case changes[] = {
        {"name", [] { TOptions::WriteCurrentBaseName(QStringLiteral("/tmp/other.nnm")); },
         [] { return TOptions::ReadCurrentBaseName() == QStringLiteral("/tmp/other.nnm"); }},
        {"number", [] { TOptions::WriteCardWidth(281); }, [] { return TOptions::ReadCardWidth() == 281; }},
        {"yes/no", [] { TOptions::WriteSplitterOpen(true); }, [] { return TOptions::ReadSplitterOpen(); }},
    };
    // The time is reset before each change, so each write must move it on its own.
    for (const Case& c : changes) {
        makeOld();
        c.write();
        EXPECT_NE(age(), before) << c.what;
        EXPECT_TRUE(c.readBack()) << c.what;
    }
}

// Keys missing from the group keep the value passed in. cxColor_T is stored as "1" and turns on
// even though false was passed.
TEST_F(TOptionsTest, VisibilityDefaultsToTheCurrentState) {
    const QString group = QStringLiteral("Mainoptions/GVPC_TABLE");
    Put(group + QStringLiteral("/cxColor_T"), QStringLiteral("1"));
    const TOptions::Visibility read =
        TOptions::ReadVisibility(group, {{"cxTitle_T", true}, {"cxColor_T", false}, {"cxTime_T", false}});
    EXPECT_EQ(read, TOptions::Visibility({{"cxTitle_T", true}, {"cxColor_T", true}, {"cxTime_T", false}}));
}

// Each field of an absent group reads as -1. Bounds written for the main window group are not seen
// under a schedule group.
TEST_F(TOptionsTest, BoundsRoundTripAndAbsentValues) {
    const QString group = TOptions::MainWindowGroup();
    TOptions::Bounds absent = TOptions::ReadBounds(group);
    EXPECT_EQ(absent.Left, -1);
    EXPECT_EQ(absent.Height, -1);
    TOptions::WriteBounds(group, {10, 20, 640, 400});
    const TOptions::Bounds b = TOptions::ReadBounds(group);
    EXPECT_EQ(QRect(b.Left, b.Top, b.Width, b.Height), QRect(10, 20, 640, 400));
    EXPECT_EQ(TOptions::ReadBounds(TOptions::ScheduleGroup(QStringLiteral("fmSchedule"))).Width, -1);
}

// The work area is 40 pixels shorter than the desktop. Stored bounds are kept only when they lie
// wholly on the desktop with non-negative position and positive size: 1120+800 reaches 1920 and
// 480+600 reaches 1080 exactly, while one pixel more fails. Otherwise the main window gets the
// fallback centred in the work area and other windows get an invalid rect.
TEST(TOptionsBounds, RestoredBoundsFollowTheDesktop) {
    const QRect desktop(0, 0, 1920, 1080);
    const QRect work(0, 0, 1920, 1040);
    const QRect fallback(600, 280, 720, 480);  // 1920/2-360, 1040/2-240
    struct Case {
        TOptions::Bounds stored;
        QRect main;  // what the main window gets
        bool kept;   // the stored bounds are used (otherwise another window keeps its own)
    };
    const Case cases[] = {
        {{100, 50, 800, 600}, QRect(100, 50, 800, 600), true},
        {{1120, 480, 800, 600}, QRect(1120, 480, 800, 600), true},  // touches the right and bottom edge
        {{1121, 0, 800, 600}, fallback, false},                     // a monitor was removed
        {{0, 481, 800, 600}, fallback, false},
        {{2500, 100, 300, 200}, fallback, false},
        {{-5, 10, 300, 200}, fallback, false},
        {{10, -1, 300, 200}, fallback, false},
        {{-1, -1, -1, -1}, fallback, false},  // never saved
        {{10, 10, -1, 200}, fallback, false},
        {{10, 10, 0, 0}, fallback, false},  // a window of no size cannot be used
    };
    for (const Case& c : cases) {
        const QString what = QStringLiteral("%1,%2 %3x%4")
                                 .arg(c.stored.Left)
                                 .arg(c.stored.Top)
                                 .arg(c.stored.Width)
                                 .arg(c.stored.Height);
        EXPECT_EQ(TOptions::RestoredBounds(c.stored, desktop, work, true), c.main) << what.toStdString();
        const QRect other = TOptions::RestoredBounds(c.stored, desktop, work, false);
        if (c.kept)
            EXPECT_EQ(other, c.main) << what.toStdString();
        else
            EXPECT_FALSE(other.isValid()) << what.toStdString();
    }
}

// The fallback is 720x480, with left = (work width - 720)/2 and top = (work height - 480)/2,
// halves rounded to even. For 1366x768 that gives 646/2 = 323 and 288/2 = 144. A work area smaller
// than the window gives negative offsets. The large desktop keeps the desktop check out of the
// way.
TEST(TOptionsBounds, FallbackIsCentredWithHalvesRoundedToEven) {
    const TOptions::Bounds none;
    const QRect desktop(0, 0, 4000, 3000);
    struct Case {
        int workWidth, workHeight, left, top;
    };
    const Case cases[] = {
        {1366, 768, 323, 144},
        {1365, 769, 322, 144},  // 322.5 -> 322, 144.5 -> 144
        {1367, 771, 324, 146},  // 323.5 -> 324, 145.5 -> 146
        {640, 400, -40, -40},   // smaller than the window
    };
    for (const Case& c : cases) {
        const QRect r = TOptions::RestoredBounds(none, desktop, QRect(0, 0, c.workWidth, c.workHeight), true);
        EXPECT_EQ(r, QRect(c.left, c.top, 720, 480)) << c.workWidth << "x" << c.workHeight;
    }
}

}  // namespace
