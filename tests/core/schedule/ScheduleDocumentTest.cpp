/*
 * Checks that TBusinessTodayTransfer::BuildSchedule fills a QTextDocument with a five-day note
 * schedule read from a fresh note book. Each test adds notes through the fixture's Add and builds
 * the shared document with Build. It then compares the flattened Outline of paragraphs and table
 * rows with expected lines, and reads block and character formats straight from the document where
 * looks matter. Every SQL text the connection runs is appended to log, so a test can count
 * statements per day. Dates are formatted with one fixed English locale, so the expected headings
 * do not depend on the machine running the tests.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "DayNumbers.h"
#include "TBusinessTodayTransfer.h"
#include "TDbConnection.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

// The five scheduled days start here and run Monday to Friday, which the weekday names in the
// expected headings rely on.
const QDate kDay(2024, 3, 11);  // a Monday
// ShortFormat dates and weekday names come from this locale both in the builder and in Dated, so
// both sides always agree.
const QLocale kLocale(QLocale::English, QLocale::UnitedStates);

// Texts of a language file: every entry asked for is answered with a marked text.
struct MarkedTexts : ITextSource {
    // Each answer carries the section, the entry and the built-in fallback text, e.g.
    // "[cbThursday/Caption:Thursday]". A test can therefore see which entry was asked for and with
    // which fallback.
    QString Text(const QString& section, const QString& entry, const QString& builtin) const override {
        return QStringLiteral("[%1/%2:%3]").arg(section, entry, builtin);
    }
};

class ScheduleDocumentTest : public ::testing::Test {
  protected:
    // The note book is created inside the temporary folder, so every test starts with no notes.
    // Add also runs statements, so tests that count statements clear log before building.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        db.SetStatementLog([this](const QString& s) { log << s; });
    }

    // The default category 5 differs from every bin key used here (99, 12, 40, -1), so a note is
    // listed unless a test moves it into the bin.
    struct NoteFixture {
        QString title;
        QDate date;  // invalid: no date
        QTime time;  // invalid: no time
        qint64 category = 5;
        bool complete = false;
    };
    // Builds and saves one note and returns the key it got on saving. Priority and colour are
    // fixed because no test varies them.
    qint64 Add(const NoteFixture& fixture) {
        TNoteTransfer note;
        note.SetTitle(fixture.title);
        // The flag is true exactly when the fixture's date is invalid, so a default NoteFixture
        // gives an undated note; the time works the same way.
        note.SetDate(DayNumbers::FromDate(fixture.date), !fixture.date.isValid());
        note.SetTime(DayNumbers::FromTime(fixture.time), !fixture.time.isValid());
        note.SetCategory(fixture.category);
        note.SetComplete(fixture.complete);
        note.SetPriority(3);
        note.SetColor(2);
        note.Save(true, query);
        return note.Key();
    }

    // The document as lines: one per paragraph with text, "| a | b | c" per table row.
    static QStringList Outline(const QTextDocument& doc) {
        // Only the root frame's direct children are visited, so each table is read row by row
        // rather than block by block. Empty paragraphs, such as spacing blocks, produce no line.
        QStringList out;
        for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
                for (int r = 0; r < table->rows(); ++r) {
                    QString row;
                    for (int c = 0; c < table->columns(); ++c) {
                        // The selection runs from the cell's first to its last position, so the
                        // whole cell text is taken even when it spans several fragments.
                        QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
                        cell.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
                        QString text = cell.selectedText();
                        // An inline image appears in the text as the object replacement character;
                        // spelling it out as "<img>" makes the expected rows readable.
                        text.replace(QChar::ObjectReplacementCharacter, QStringLiteral("<img>"));
                        row += QStringLiteral("|") + text;
                    }
                    out << row;
                }
            } else if (!it.currentBlock().text().isEmpty()) {
                out << it.currentBlock().text();
            }
        }
        return out;
    }

    // No text source is passed, so built-in English texts are used. The default today matches none
    // of the tested days, so every day heading is dated unless a test passes today itself.
    QStringList Build(const QDate& day, bool showCompleted = true, qint64 binKey = 99,
                      const QDate& today = QDate(2030, 1, 1)) {
        TBusinessTodayTransfer builder(nullptr, today, kLocale);
        builder.BuildSchedule(&doc, &query, binKey, showCompleted, day);
        return Outline(doc);
    }

    // Yields the ShortFormat date, then " ( ", the weekday and " ) " with its trailing space,
    // matching a dated day heading exactly.
    static QString Dated(const QDate& day, const char* weekday) {
        return kLocale.toString(day, QLocale::ShortFormat) + QStringLiteral(" ( ") + QLatin1String(weekday) +
               QStringLiteral(" ) ");
    }

    QTemporaryDir dir;
    TDbConnection db;
    TQuery query{db};
    QTextDocument doc;
    QStringList log;
};

// One note falls the day before and one on the sixth day (offset 5), both just outside the window
// of offsets 0 to 4.
TEST_F(ScheduleDocumentTest, NoNotesOnAnyOfTheFiveDaysGivesOnlyTheHeadingAndTheRemark) {
    Add({QStringLiteral("before"), kDay.addDays(-1), QTime(9, 0)});
    Add({QStringLiteral("after"), kDay.addDays(5), QTime(9, 0)});
    EXPECT_EQ(Build(kDay),
              (QStringList{QStringLiteral("Notes"), QStringLiteral("The nearest days there are no notes")}));

    // The heading is centred on its background, the remark centred in silver.
    const QTextBlock heading = doc.begin();
    // Masking drops any vertical alignment flags, so only the horizontal centring is compared.
    EXPECT_EQ(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(heading.blockFormat().background().color(), QColor(235, 243, 252));
    const QTextCharFormat chars = heading.begin().fragment().charFormat();
    EXPECT_EQ(chars.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(chars.fontPointSize(), 10);
    EXPECT_EQ(chars.fontWeight(), QFont::Bold);
    EXPECT_EQ(chars.foreground().color(), QColor(0, 0, 94));
    const QTextCharFormat remark = heading.next().begin().fragment().charFormat();
    EXPECT_EQ(remark.foreground().color(), QColor(192, 192, 192));
    EXPECT_EQ(remark.fontPointSize(), 8);
}

// The note sits at offset 2. Only the first day gets a "no notes" remark, while the other empty
// days add no heading at all.
TEST_F(ScheduleDocumentTest, NotesOnlyOnTheThirdDayLeaveNoTraceOfTheEmptyDays) {
    Add({QStringLiteral("Dentist"), kDay.addDays(2), QTime(14, 30)});
    EXPECT_EQ(Build(kDay), (QStringList{QStringLiteral("Notes"), Dated(kDay, "Monday"),
                                        QStringLiteral("For today there are no notes"),
                                        Dated(kDay.addDays(2), "Wednesday"),
                                        QStringLiteral("|  14:30    |<img>|Dentist")}));
    // Day headings: 8 pt, bold, underlined, dark blue, left aligned.
    const QTextBlock dayHeading = doc.begin().next();
    const QTextCharFormat f = dayHeading.begin().fragment().charFormat();
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.fontPointSize(), 8);
    EXPECT_EQ(f.foreground().color(), QColor(0, 0, 121));
}

// Notes on offsets 0, 1 and 4 show that only the first two headings turn into Today and Tomorrow;
// the fifth day stays dated.
TEST_F(ScheduleDocumentTest, TodayAndTomorrowHeadingsOnlyWhenTheFirstDayIsToday) {
    Add({QStringLiteral("first"), kDay, QTime(8, 0)});
    Add({QStringLiteral("second"), kDay.addDays(1), QTime(8, 0)});
    Add({QStringLiteral("fifth"), kDay.addDays(4), QTime(8, 0)});

    EXPECT_EQ(Build(kDay, true, 99, kDay),
              (QStringList{QStringLiteral("Notes"), QStringLiteral("Today"),
                           QStringLiteral("|  08:00    |<img>|first"), QStringLiteral("Tomorrow"),
                           QStringLiteral("|  08:00    |<img>|second"), Dated(kDay.addDays(4), "Friday"),
                           QStringLiteral("|  08:00    |<img>|fifth")}));

    // Seen from another day, every heading is dated.
    const QStringList other = Build(kDay, true, 99, kDay.addDays(-1));
    // mid(1, 4) skips the "Notes" heading and takes the first two day headings with their rows.
    EXPECT_EQ(other.mid(1, 4),
              (QStringList{Dated(kDay, "Monday"), QStringLiteral("|  08:00    |<img>|first"),
                           Dated(kDay.addDays(1), "Tuesday"), QStringLiteral("|  08:00    |<img>|second")}));
    EXPECT_FALSE(other.contains(QStringLiteral("Today")));
    EXPECT_FALSE(other.contains(QStringLiteral("Tomorrow")));
}

// The untimed note's time cell shows padded dots instead of a time. Both rows check that the link
// text is "note:" followed by the negated key.
TEST_F(ScheduleDocumentTest, TimeCellsAndTitlesAreLinksToTheNegatedKey) {
    const qint64 timed = Add({QStringLiteral("Call O'Neil"), kDay, QTime(9, 5)});
    const qint64 untimed = Add({QStringLiteral("All day"), kDay, QTime()});
    ASSERT_EQ(Build(kDay).mid(2), (QStringList{QStringLiteral("|  09:05    |<img>|Call O'Neil"),
                                               QStringLiteral("|      ...        |<img>|All day")}));

    QTextTable* table = nullptr;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd() && !table; ++it)
        table = qobject_cast<QTextTable*>(it.currentFrame());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->format().border(), 0);
    // Fixed widths of 90 and 20 for the time and image columns; the title column has no constraint
    // checked here.
    EXPECT_EQ(table->format().columnWidthConstraints().value(0), QTextLength(QTextLength::FixedLength, 90));
    EXPECT_EQ(table->format().columnWidthConstraints().value(1), QTextLength(QTextLength::FixedLength, 20));

    const qint64 keys[] = {timed, untimed};
    for (int row = 0; row < 2; ++row) {
        const QString link = QStringLiteral("note:-%1").arg(keys[row]);
        const QTextCharFormat time =
            table->cellAt(row, 0).firstCursorPosition().block().begin().fragment().charFormat();
        const QTextCharFormat title =
            table->cellAt(row, 2).firstCursorPosition().block().begin().fragment().charFormat();
        EXPECT_TRUE(time.isAnchor());
        EXPECT_EQ(time.anchorHref(), link);
        EXPECT_EQ(time.foreground().color(), QColor(92, 92, 92));
        EXPECT_EQ(time.fontPointSize(), 9);
        EXPECT_TRUE(title.isAnchor());
        EXPECT_EQ(title.anchorHref(), link);
        EXPECT_EQ(title.foreground().color(), QColor(96, 96, 2));

        qint64 key = 0;
        // Turning the link back into a key must give the positive key that Add returned.
        ASSERT_TRUE(TBusinessTodayTransfer::NoteKeyFromLink(link, &key));
        EXPECT_EQ(key, keys[row]);
    }
    // The anchor must also survive HTML export, not only the in-memory character format.
    EXPECT_TRUE(doc.toHtml().contains(QStringLiteral("href=\"note:-%1\"").arg(timed)));
}

// One note each stands for the listed case, an undated note, a note in the bin folder (category
// 40), a deleted note and a completed note.
TEST_F(ScheduleDocumentTest, OnlyDatedNotesOutsideTheBinAndNotDeletedAreListed) {
    const qint64 bin = 40;
    Add({QStringLiteral("listed"), kDay, QTime(10, 0), 7});
    Add({QStringLiteral("undated"), QDate(), QTime(10, 0), 7});
    Add({QStringLiteral("in the bin"), kDay, QTime(10, 0), bin});
    TNoteTransfer::MarkDeleted(Add({QStringLiteral("deleted"), kDay, QTime(10, 0), 7}), query);
    Add({QStringLiteral("done"), kDay, QTime(11, 0), 7, true});

    struct Case {
        bool showCompleted;
        qint64 binKey;
        QStringList titles;
    } cases[] = {
        {true, bin, {QStringLiteral("listed"), QStringLiteral("done")}},
        {false, bin, {QStringLiteral("listed")}},
        // No folder tree: no folder is excluded.
        {true, -1, {QStringLiteral("listed"), QStringLiteral("in the bin"), QStringLiteral("done")}},
    };
    for (const Case& c : cases) {
        QStringList titles;
        for (const QString& line : Build(kDay, c.showCompleted, c.binKey))
            if (line.startsWith(QLatin1Char('|')))
                titles << line.section(QLatin1Char('|'), 3);
        EXPECT_EQ(titles, c.titles) << c.showCompleted << " " << c.binKey;
    }
}

// "late" is added first and stays first, so the rows of a day are not sorted by time.
TEST_F(ScheduleDocumentTest, NotesOfADayKeepTheDatabaseOrder) {
    Add({QStringLiteral("late"), kDay, QTime(18, 0)});
    Add({QStringLiteral("early"), kDay, QTime(7, 0)});
    EXPECT_EQ(Build(kDay).mid(2), (QStringList{QStringLiteral("|  18:00    |<img>|late"),
                                               QStringLiteral("|  07:00    |<img>|early")}));
}

// Building issues exactly five statements, one per day, even when no day has notes. showCompleted
// false adds the ALLCOMPLETE clause, and the bin key appears as CATEGORY<>12.
TEST_F(ScheduleDocumentTest, OneStatementPerDayAndTheQueryIsLeftOpen) {
    log.clear();
    Build(kDay, false, 12);
    ASSERT_EQ(log.size(), 5);
    // DATE_ is compared with the whole day number of each date, so the fifth statement uses that
    // number plus 4.
    const double first = DayNumbers::FromDate(kDay);
    EXPECT_EQ(log.at(0),
              QStringLiteral("SELECT KEY,TITLE,DATE_,TIME_,TIMEEMPTY,PRIORITY,COLOR FROM TBNOTE WHERE "
                             "(DATEEMPTY=FALSE)AND(DATE_=%1)AND(DELETERECORD=FALSE)AND"
                             "(ALLCOMPLETE=FALSE)AND(CATEGORY<>12);")
                  .arg(qint64(first)));
    EXPECT_TRUE(log.at(4).contains(QStringLiteral("(DATE_=%1)").arg(qint64(first) + 4)));
    // With showCompleted true the ALLCOMPLETE clause is left out entirely.
    EXPECT_EQ(TBusinessTodayTransfer::DayQuery(kDay, -1, true),
              QStringLiteral("SELECT KEY,TITLE,DATE_,TIME_,TIMEEMPTY,PRIORITY,COLOR FROM TBNOTE WHERE "
                             "(DATEEMPTY=FALSE)AND(DATE_=%1)AND(DELETERECORD=FALSE)AND(CATEGORY<>-1);")
                  .arg(qint64(first)));
    EXPECT_TRUE(query.IsOpen());
}

// today equals the first day, so its heading is the Today text. The only note falls on offset 3, a
// Thursday, whose weekday name is asked for separately.
TEST_F(ScheduleDocumentTest, TextsComeFromTheLanguage) {
    Add({QStringLiteral("x"), kDay.addDays(3), QTime(8, 0)});
    MarkedTexts texts;
    TBusinessTodayTransfer builder(&texts, kDay, kLocale);
    builder.BuildSchedule(&doc, &query, -1, true, kDay);
    const QStringList lines = Outline(doc);
    EXPECT_EQ(
        lines.mid(0, 4),
        (QStringList{QStringLiteral("[BusinessToday_TEXT/Other_const_BusinessToday:Notes]"),
                     QStringLiteral("[BusinessToday_TEXT/Today_const_BusinessToday:Today]"),
                     QStringLiteral(
                         "[BusinessToday_TEXT/NoOtherItemsToday_BusinessToday:For today there are no notes]"),
                     kLocale.toString(kDay.addDays(3), QLocale::ShortFormat) +
                         QStringLiteral(" ( [cbThursday/Caption:Thursday] ) ")}));

    // The document is cleared and a second build starts ten days later, so no day in the window
    // has notes and the "nearest days" remark is used instead.
    doc.clear();
    TBusinessTodayTransfer empty(&texts, kDay, kLocale);
    empty.BuildSchedule(&doc, &query, -1, true, kDay.addDays(10));
    EXPECT_EQ(Outline(doc).value(1),
              QStringLiteral(
                  "[BusinessToday_TEXT/NoOtherItems_BusinessToday:The nearest days there are no notes]"));
}

// A default builder given a null query or a null document must neither change the document nor run
// any statement.
TEST_F(ScheduleDocumentTest, NothingHappensWithoutAViewOrAQuery) {
    doc.setPlainText(QStringLiteral("kept"));
    TBusinessTodayTransfer builder;
    builder.BuildSchedule(&doc, nullptr, -1, true, kDay);
    builder.BuildSchedule(nullptr, &query, -1, true, kDay);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(log.isEmpty());
}

// The number after an optional "note:" prefix is read and its absolute value returned. An empty or
// non-numeric number, or an empty link, fails; NoteLink writes the negated form.
TEST(ScheduleLinkTest, KeyOfALinkIsTheAbsoluteValueOfItsNumber) {
    struct Case {
        const char* link;
        bool ok;
        qint64 key;
    } cases[] = {{"note:-17", true, 17}, {"note:17", true, 17},  {"-5", true, 5},
                 {"note:", false, 0},    {"note:abc", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        qint64 key = 0;
        EXPECT_EQ(TBusinessTodayTransfer::NoteKeyFromLink(QLatin1String(c.link), &key), c.ok) << c.link;
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.link;
        }
    }
    EXPECT_EQ(TBusinessTodayTransfer::NoteLink(17), QStringLiteral("note:-17"));
}

}  // namespace
