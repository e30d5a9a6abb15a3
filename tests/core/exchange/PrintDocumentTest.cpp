/*
 * Checks that TPrintContacts turns stored notes into a QTextDocument made of small tables and body
 * text. Each test saves notes through TNoteTransfer into a fresh note book in a temporary
 * directory, prints a list of their keys, then compares the document's outline or its tables and
 * formats with what is expected. The fixture's query, document and progress recorder are shared by
 * every Print call in a test, while the printer is rebuilt each time. A second Print in the same
 * test is expected to show only its own notes.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextDocument>
#include <tuple>
#include <vector>

#include "DayNumbers.h"
#include "DocumentTestSupport.h"
#include "ITextSource.h"
#include "TDbConnection.h"
#include "TNoteIcons.h"
#include "TNoteTransfer.h"
#include "TPrintContacts.h"
#include "TQuery.h"
#include "TestSupport.h"

using DocumentTestSupport::Outline;
using DocumentTestSupport::Tables;

namespace {

// A fixed US English locale makes dates and times print as "3/11/24" and "9:05:00 AM" whatever the
// machine's own locale is.
const QLocale kLocale(QLocale::English, QLocale::UnitedStates);

// Keeps every progress callback in the order it came, so a test can compare the whole sequence at
// once.
struct ProgressRecorder : IPrintProgress {
    void ShowPrintProgress(bool finished, int current, int total) override {
        calls.emplace_back(finished, current, total);
    }
    void ShowTotalRecords() override { ++totals; }
    std::vector<std::tuple<bool, int, int>> calls;
    int totals = 0;
};

class PrintDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The note book is created inside the temporary directory, so nothing outlives the test.
        db.Open(TestSupport::MakeNoteBook(dir.path()));
    }

    // Defaults are priority 3 and colour 2; a default-constructed QDate or QTime is invalid and
    // stands for a note without a date or time.
    struct NoteFixture {
        QString title;
        int priority = 3;
        int color = 2;
        QDate date;  // invalid: no date
        QTime time;  // invalid: no time
        QString bodyHtml;
    };
    QString Add(const NoteFixture& fixture) {
        TNoteTransfer note;
        note.SetTitle(fixture.title);
        note.SetPriority(fixture.priority);
        note.SetColor(fixture.color);
        // The second argument marks the date as empty whenever the fixture's date is invalid, so
        // the converted number is then not used as a date.
        note.SetDate(DayNumbers::FromDate(fixture.date), !fixture.date.isValid());
        note.SetTime(DayNumbers::FromTime(fixture.time), !fixture.time.isValid());
        // The body is set only when there is HTML; running it through QTextDocument stores Qt's
        // full HTML as UTF-8 rather than the short fragment.
        if (!fixture.bodyHtml.isEmpty()) {
            QTextDocument body;
            body.setHtml(fixture.bodyHtml);
            note.SetBody(body.toHtml().toUtf8());
        }
        note.Save(true, query);
        // The new row's key is returned as a string, because Print takes its keys as strings.
        return QString::number(note.Key());
    }

    QStringList Print(const QStringList& keys, const ITextSource* texts = nullptr) {
        // The printer is rebuilt with the given text source, but the same progress recorder, so
        // progress calls pile up across Print calls in one test.
        printer = TPrintContacts(texts, &progress, kLocale);
        printer.BuildPrintDocument(&query, keys, &doc);
        return Outline(doc);
    }

    QTemporaryDir dir;
    TDbConnection db;
    // query must be declared after db, because it is built from db and members are constructed in
    // declaration order.
    TQuery query{db};
    QTextDocument doc;
    ProgressRecorder progress;
    // The printer is a member, so a test can read PrintedCount after printing.
    TPrintContacts printer;
};

TEST_F(PrintDocumentTest, ThreeNotesGiveThreeBlocksSeparatedByALine) {
    const QStringList keys = {
        Add({QStringLiteral("Dentist"), 1, 0, QDate(2024, 3, 11), QTime(9, 5),
             QStringLiteral("<p>Ask <b>now</b></p>")}),
        Add({QStringLiteral("Shopping"), 4, 3, QDate(), QTime(), QStringLiteral("<p>milk</p>")}),
        Add({QStringLiteral("Plain"), 3, 2, QDate(), QTime(), QString()}),
    };
    // Priority 1 prints as "Hight ", 4 as "Low " and 3 as "None ", each with its trailing blank.
    // Notes are separated by a "----" line, with none after the last note.
    EXPECT_EQ(Print(keys), (QStringList{
                               QStringLiteral("|<img>|Dentist"),
                               QStringLiteral("|Priority|Hight "),
                               QStringLiteral("|Date|3/11/24"),
                               QStringLiteral("|Time|9:05:00 AM"),
                               QStringLiteral("|Note text"),
                               QStringLiteral("Ask now"),
                               QStringLiteral("----"),
                               // Without date and time: title, priority and body only.
                               QStringLiteral("|<img>|Shopping"),
                               QStringLiteral("|Priority|Low "),
                               QStringLiteral("|Note text"),
                               QStringLiteral("milk"),
                               QStringLiteral("----"),
                               // An empty body has no "Note text" heading.
                               QStringLiteral("|<img>|Plain"),
                               QStringLiteral("|Priority|None "),
                           }));
    // The body keeps its formatting.
    const QTextBlock body = doc.findBlock(doc.toPlainText().indexOf(QStringLiteral("now")));
    // bold stays false if no fragment reads exactly "now", so the test also fails when the word
    // has been split or merged.
    bool bold = false;
    for (auto it = body.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == QLatin1String("now"))
            bold = it.fragment().charFormat().fontWeight() == QFont::Bold;
    EXPECT_TRUE(bold);
}

// Priority 7 and priority -1 have no name. Without a priority, date or time even the title table
// is dropped. "Gone" also has no body, so nothing is printed for it.
TEST_F(PrintDocumentTest, WithoutANamedPriorityDateOrTimeOnlyTheBodyIsPrinted) {
    EXPECT_EQ(Print({Add({QStringLiteral("Lost"), 7, 2, QDate(), QTime(), QStringLiteral("<p>text</p>")})}),
              (QStringList{QStringLiteral("|Note text"), QStringLiteral("text")}));
    EXPECT_EQ(Print({Add({QStringLiteral("Gone"), -1, 2, QDate(), QTime(), QString()})}), QStringList());
}

TEST_F(PrintDocumentTest, TitleTableCarriesTheColourIconAndTheStyles) {
    // Both notes have a date but no time, so each gives three tables. Colour 4 has an icon, colour
    // 12 does not.
    Print({Add({QStringLiteral("Blue"), 0, 4, QDate(2024, 1, 2), QTime(), QString()}),
           Add({QStringLiteral("No colour"), 0, 12, QDate(2024, 1, 2), QTime(), QString()})});
    const QList<QTextTable*> tables = Tables(doc);
    ASSERT_EQ(tables.size(), 6);  // title, priority, date per note

    QTextTable* title = tables[0];
    EXPECT_EQ(title->format().border(), 0);
    // The picture column is 32 wide, the same size the icon is drawn at.
    EXPECT_EQ(title->format().columnWidthConstraints().value(0), QTextLength(QTextLength::FixedLength, 32));
    const QTextCharFormat image =
        title->cellAt(0, 0).firstCursorPosition().block().begin().fragment().charFormat();
    ASSERT_TRUE(image.isImageFormat());
    // The image name must equal the icon's data URL, so the picture travels inside the document
    // itself.
    EXPECT_EQ(image.toImageFormat().name(), TNoteIcons::DataUrl(TNoteIcons::ColorNoteIcon(4, 32)));
    EXPECT_EQ(title->cellAt(0, 0).format().background().color(), TPrintContacts::LabelColor());
    EXPECT_EQ(title->cellAt(0, 1).format().background().color(), TPrintContacts::LabelColor());
    EXPECT_EQ(title->cellAt(0, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    const QTextBlock titleBlock = title->cellAt(0, 1).firstCursorPosition().block();
    EXPECT_EQ(titleBlock.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(titleBlock.begin().fragment().charFormat().fontPointSize(), 14);
    EXPECT_EQ(titleBlock.begin().fragment().charFormat().fontWeight(), QFont::Bold);

    QTextTable* priority = tables[1];
    EXPECT_EQ(priority->format().columnWidthConstraints().value(0),
              QTextLength(QTextLength::FixedLength, 150));
    EXPECT_EQ(priority->cellAt(0, 0).format().background().color(), TPrintContacts::LabelColor());
    EXPECT_EQ(priority->cellAt(0, 1).format().background().color(), QColor(Qt::white));

    // A colour code without an icon: a 3-pixel white picture cell without a picture.
    QTextTable* bare = tables[3];
    // tables[3] is the second note's title table.
    EXPECT_EQ(DocumentTestSupport::CellText(bare, 0, 0), QString());
    EXPECT_EQ(bare->format().columnWidthConstraints().value(0), QTextLength(QTextLength::FixedLength, 3));
    EXPECT_EQ(bare->cellAt(0, 0).format().background().color(), QColor(Qt::white));
}

TEST_F(PrintDocumentTest, KeysThatAreNoNumberOrNameNoNoteAreSkippedAndProgressIsReported) {
    const QString a = Add({QStringLiteral("A"), 2, 1, QDate(), QTime(), QString()});
    const QString b = Add({QStringLiteral("B"), 2, 1, QDate(), QTime(), QString()});
    // "x1" is no number and 999999 names no note. Both are skipped without leaving a separator
    // behind.
    EXPECT_EQ(
        Print({QStringLiteral("x1"), a, QStringLiteral("999999"), b}),
        (QStringList{QStringLiteral("|<img>|A"), QStringLiteral("|Priority|Medium "), QStringLiteral("----"),
                     QStringLiteral("|<img>|B"), QStringLiteral("|Priority|Medium ")}));
    // There is one call per key, skipped keys included, counting 1 to 4 of 4, then a finished call
    // with current 0. PrintedCount counts only the two notes that were printed.
    EXPECT_EQ(progress.calls, (std::vector<std::tuple<bool, int, int>>{
                                  {false, 1, 4}, {false, 2, 4}, {false, 3, 4}, {false, 4, 4}, {true, 0, 4}}));
    EXPECT_EQ(progress.totals, 1);
    EXPECT_EQ(printer.PrintedCount(), 2);
}

TEST_F(PrintDocumentTest, CaptionsAndHeadingComeFromTheLanguage) {
    // Texts answers by section and entry and falls back to the built-in text. The caption "
    // Wichtigkeit: " comes out as "Wichtigkeit", without its blanks and colon. Priority 2 is
    // looked up under entry "3T", and its value gains a trailing blank.
    struct Texts : ITextSource {
        QString Text(const QString& section, const QString& entry, const QString& builtin) const override {
            if (section == QLatin1String("lbPriorityNote"))
                return QStringLiteral("  Wichtigkeit: ");
            if (section == QLatin1String("cbPriority_T") && entry == QLatin1String("3T"))
                return QStringLiteral("Mittel");
            if (section == QLatin1String("NOTE_CONST"))
                return QStringLiteral("Notiztext");
            if (section == QLatin1String("lbDateNote"))
                return QStringLiteral(" ");  // a blank caption drops the date row
            return builtin;
        }
    } texts;
    EXPECT_EQ(
        Print({Add({QStringLiteral("T"), 2, 1, QDate(2024, 5, 6), QTime(), QStringLiteral("<p>b</p>")})},
              &texts),
        (QStringList{QStringLiteral("|<img>|T"), QStringLiteral("|Wichtigkeit|Mittel "),
                     QStringLiteral("|Notiztext"), QStringLiteral("b")}));
}

}  // namespace
