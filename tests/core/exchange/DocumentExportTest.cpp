/*
 * Checks TDocumentExport, which turns a QTextDocument into RTF, plain text, HTML or PDF, and the
 * TRtfWriter escaping it uses. FillSample builds one document with special characters, character
 * and paragraph formats, and a two-by-two table with a fixed-width column, a shaded cell and an
 * icon picture. The RTF tests check both the raw bytes and the text ReadRtf recovers from them.
 * The plain text tests check tab-separated cells, list markers and wrapping at 255 characters. The
 * file tests check how names choose or complete a format and that Save throws TDocumentExportError
 * when it fails.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "DocumentTestSupport.h"
#include "TDocumentExport.h"
#include "TNoteIcons.h"
#include "TRtfWriter.h"
#include "TestSupport.h"

using DocumentTestSupport::ReadRtf;
using DocumentTestSupport::RtfReading;

namespace {

// A document with the formatting the writer keeps.
void FillSample(QTextDocument& doc) {
    // The first line mixes RTF syntax characters (backslash and braces), Latin-1 letters, a dash,
    // a character outside the BMP that a QString stores as a surrogate pair, and curly quotes.
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Back\\slash {braces} Gr\u00f6\u00dfe \u2013 \U0001D11E \u201cquoted\u201d"));
    c.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), bold);
    // The blank gets a plain format so bold does not run into it, and the bold word becomes its
    // own "{\b bold}" group.
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    QTextCharFormat styled;
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontPointSize(12);
    styled.setForeground(QColor(192, 0, 0));
    styled.setFontFamilies({QStringLiteral("Courier New")});
    c.insertText(QStringLiteral("styled"), styled);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("centre"), QTextCharFormat());
    QTextTableFormat tf;
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::VariableLength, 0)});
    QTextTable* table = c.insertTable(2, 2, tf);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a1"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("b1"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("a2"));
    // The cell's own format is read and changed, so its other properties stay as they are; the
    // grey becomes colour table entry 2.
    QTextTableCellFormat shaded = table->cellAt(1, 1).format().toTableCellFormat();
    shaded.setBackground(QColor(235, 235, 235));
    table->cellAt(1, 1).setFormat(shaded);
    QTextImageFormat image;
    // The icon is 32 pixels and given as a data URL, so the RTF picture is 32 by 32 pixels.
    image.setName(TNoteIcons::DataUrl(TNoteIcons::ColorNoteIcon(0, 32)));
    table->cellAt(1, 1).firstCursorPosition().insertImage(image);
    // Moving to the end leaves the table, so "after" goes into the paragraph after the table and
    // not into a cell.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("after"));
}

TEST(DocumentExportRtfTest, OutputIsReadableAndKeepsTextAndFormatting) {
    QTextDocument doc;
    FillSample(doc);
    const QByteArray rtf = TDocumentExport::ToRtf(doc);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    const RtfReading read = ReadRtf(rtf);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // ReadRtf turns each \cell into a tab and each \row into a line end, so a row reads as its
    // cells, each followed by a tab; an empty cell gives only its tab.
    EXPECT_EQ(read.text,
              QStringLiteral("Back\\slash {braces} Gr\u00f6\u00dfe \u2013 \U0001D11E \u201cquoted\u201d\n"
                             "bold styled\ncentre\na1\tb1\t\na2\t\t\nafter\n"));
    EXPECT_EQ(read.pictures, 1);

    EXPECT_TRUE(rtf.contains("Back\\\\slash \\{braces\\} Gr\\u246?\\u223?e \\u8211? \\u-10188?\\u-8930?"));
    EXPECT_TRUE(rtf.contains("{\\b bold}"));
    EXPECT_TRUE(rtf.contains("\\fs24\\i\\ul\\cf1 styled}"));
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red192\\green0\\blue0;\\red235\\green235\\blue235;}"));
    EXPECT_TRUE(rtf.contains("Courier New;}"));
    EXPECT_TRUE(rtf.contains("\\qc"));
    // Two rows of two cells; the fixed column is 100 pixels, 1500 twips.
    EXPECT_EQ(rtf.count("\\trowd"), 2);
    EXPECT_EQ(rtf.count("\\row"), 2);
    EXPECT_TRUE(rtf.contains("\\cellx1500"));
    EXPECT_TRUE(rtf.contains("\\clcbpat2\\cellx"));
    // The picture is 32 pixels each way with a goal size of 480 twips (32 pixels at 15 twips
    // each), and its hex data starts on the next line.
    EXPECT_TRUE(rtf.contains("\\pngblip\\picw32\\pich32\\picwgoal480\\pichgoal480\n89504e47"));
}

TEST(DocumentExportRtfTest, TablesInARowStayTogether) {
    // The empty paragraphs a document keeps around its tables show nothing, so the files have
    // none either.
    QTextDocument doc;
    QTextCursor c(&doc);
    // Each table is inserted at the end, after the one before it. Three tables joined back to back
    // give two "\row\n\trowd" joins, with no empty paragraph between them.
    for (int i = 0; i < 3; ++i) {
        c.insertTable(1, 2)->cellAt(0, 0).firstCursorPosition().insertText(QString::number(i));
        c.movePosition(QTextCursor::End);
    }
    const QByteArray rtf = TDocumentExport::ToRtf(doc);
    EXPECT_EQ(rtf.count("\\row\n\\trowd"), 2);
    EXPECT_EQ(ReadRtf(rtf).text, QStringLiteral("0\t\t\n1\t\t\n2\t\t\n"));
    // Plain text joins a row's cells with tabs and adds no tab after the last cell, whereas the
    // RTF reading adds one tab per \cell.
    EXPECT_EQ(TDocumentExport::ToPlainText(doc), QStringLiteral("0\t\n1\t\n2\t\n"));
}

TEST(DocumentExportRtfTest, EscapesRtfSyntaxAndEveryNonAsciiCharacter) {
    struct Case {
        QString text;
        QByteArray rtf;
    } cases[] = {
        {QStringLiteral("a\\b"), "a\\\\b"},    {QStringLiteral("{x}"), "\\{x\\}"},
        {QStringLiteral("\u00e9"), "\\u233?"}, {QStringLiteral("\u044f"), "\\u1103?"},
        {QStringLiteral("\uffff"), "\\u-1?"},  {QStringLiteral("a\tb"), "a\\tab b"},
        {QStringLiteral("x\u00a0y"), "x\\~y"}, {QStringLiteral("bell\a"), "bell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRtfWriter::EscapeText(c.text), c.rtf) << c.text.toStdString();
}

// Three hard cases are added to the sample: 120 words, 600 x's without a blank, and 254 y's
// followed by a surrogate pair and "z".
TEST(DocumentExportTextTest, TableCellsAreSeparatedByTabsAndNoLineExceeds255Characters) {
    QTextDocument doc;
    FillSample(doc);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    QString words;
    for (int i = 0; i < 120; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    c.insertText(words.trimmed());
    c.insertBlock();
    c.insertText(QString(600, QLatin1Char('x')));
    c.insertBlock();
    c.insertText(QString(254, QLatin1Char('y')) + QStringLiteral("\U0001D11Ez"));

    const QString text = TDocumentExport::ToPlainText(doc);
    // The text ends with a line end, so the split ends with an empty string.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 255) << line.left(20).toStdString();
    EXPECT_EQ(lines.mid(0, 6),
              (QStringList{QStringLiteral("Back\\slash {braces} Gr\u00f6\u00dfe \u2013 \U0001D11E "
                                          "\u201cquoted\u201d"),
                           QStringLiteral("bold styled"), QStringLiteral("centre"), QStringLiteral("a1\tb1"),
                           QStringLiteral("a2\t"), QStringLiteral("after")}));
    // Words are kept whole; a line without blanks is cut at the limit; no pair is split.
    const qsizetype first = lines.indexOf(QString(255, QLatin1Char('x')));
    ASSERT_GT(first, 7);
    const QStringList wrapped = lines.mid(6, first - 6);
    EXPECT_GE(wrapped.size(), 4);
    // Joining the wrapped lines with blanks gives back the paragraph, so wrapping only turned
    // blanks into line ends.
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), words.trimmed());
    for (const QString& line : wrapped)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(word\\d+ )*word\\d+$")).match(line).hasMatch())
            << line.toStdString();
    // The 600 x's split as 255, 255 and 90. The y line stops at 254 because the two-unit surrogate
    // pair would make it 256, and a pair is never split, so the pair moves to the next line with
    // "z". The last empty string comes from the final line end.
    EXPECT_EQ(lines.mid(first), (QStringList{QString(255, QLatin1Char('x')), QString(255, QLatin1Char('x')),
                                             QString(90, QLatin1Char('x')), QString(254, QLatin1Char('y')),
                                             QStringLiteral("\U0001D11Ez"), QString()}));
}

// Plain text writes list numbers and "*"; the RTF reads as a number or a bullet, then a tab, then
// the item.
TEST(DocumentExportTextTest, ListItemsKeepTheirNumbersAndBullets) {
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<ol><li>one</li><li>two</li></ol><ul><li>dot</li></ul>"));
    EXPECT_EQ(TDocumentExport::ToPlainText(doc), QStringLiteral("1. one\n2. two\n* dot\n"));
    const RtfReading read = ReadRtf(TDocumentExport::ToRtf(doc));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.text, QStringLiteral("1.\tone\n2.\ttwo\n\u2022\tdot\n"));
}

// The HTML title element is empty whatever title the document carries, and links keep their href.
TEST(DocumentExportHtmlTest, HtmlHasAnEmptyTitleAndKeepsLinks) {
    QTextDocument doc;
    doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Secret"));
    QTextCursor c(&doc);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("note:-17"));
    c.insertText(QStringLiteral("Dentist"), link);
    const QString html = TDocumentExport::ToHtml(doc);
    EXPECT_TRUE(html.contains(QLatin1String("<title></title>")));
    EXPECT_FALSE(html.contains(QLatin1String("Secret")));
    EXPECT_TRUE(html.contains(QLatin1String("href=\"note:-17\"")));

    QTextDocument untitled;
    untitled.setPlainText(QStringLiteral("x"));
    // A document without a title still gets exactly one empty title element.
    EXPECT_EQ(TDocumentExport::ToHtml(untitled).count(QLatin1String("<title></title>")), 1);
}

// The extension is matched ignoring case; .htm and .html both mean HTML, and an unknown or missing
// extension gives Unknown. Filters 1 to 3 are RTF, HTML and text. A name that already ends in one
// of those extensions is kept whatever the filter; any other name gets the filter's extension
// added, .pdf included.
TEST(DocumentExportFileTest, FileNamesChooseTheFormatAndTheDialogFilterCompletesThem) {
    using F = TDocumentExport::Format;
    const struct {
        const char* name;
        F format;
    } formats[] = {{"a.rtf", F::Rtf},  {"a.RTF", F::Rtf}, {"a.htm", F::Html},    {"a.Html", F::Html},
                   {"a.txt", F::Text}, {"a.pdf", F::Pdf}, {"a.doc", F::Unknown}, {"a", F::Unknown}};
    for (const auto& c : formats)
        EXPECT_EQ(TDocumentExport::FormatOfFileName(QLatin1String(c.name)), c.format) << c.name;

    const struct {
        const char* name;
        int filter;
        const char* result;
    } names[] = {{"notes", 1, "notes.rtf"},        {"notes", 2, "notes.html"},
                 {"notes", 3, "notes.txt"},        {"notes.HTM", 1, "notes.HTM"},
                 {"notes.txt", 2, "notes.txt"},    {"notes.doc", 3, "notes.doc.txt"},
                 {"notes.pdf", 1, "notes.pdf.rtf"}};
    for (const auto& c : names)
        EXPECT_EQ(TDocumentExport::CompleteFileName(QLatin1String(c.name), c.filter), QLatin1String(c.result))
            << c.name;
    // The filter text alternates label and pattern, separated by "|", in the order of filters 1 to
    // 3; PDF is not among them.
    EXPECT_EQ(TDocumentExport::SaveFilter(),
              QStringLiteral(
                  "Rich Text Format (*.rtf)|*.rtf|HTML (*.html; *.htm)|*.html; *.htm|Text (*.txt)|*.txt"));
}

TEST(DocumentExportFileTest, SavesByExtensionAndReportsFailuresWithoutTouchingTheTarget) {
    QTemporaryDir dir;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Gr\u00fc\u00dfe"));
    TDocumentExport::Save(doc, dir.filePath(QStringLiteral("a.txt")));
    // The text file is UTF-8 without a byte order mark and ends with a line end.
    EXPECT_EQ(TestSupport::ReadAll(dir.filePath(QStringLiteral("a.txt"))), QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                                                      "e\n"));
    TDocumentExport::Save(doc, dir.filePath(QStringLiteral("a.html")));
    EXPECT_TRUE(TestSupport::ReadAll(dir.filePath(QStringLiteral("a.html")))
                    .contains("Gr\xc3\xbc\xc3\x9f"
                              "e"));
    TDocumentExport::Save(doc, dir.filePath(QStringLiteral("a.rtf")));
    EXPECT_TRUE(ReadRtf(TestSupport::ReadAll(dir.filePath(QStringLiteral("a.rtf")))).error.isEmpty());

    // An unknown extension and a missing folder both throw instead of writing.
    EXPECT_THROW(TDocumentExport::Save(doc, dir.filePath(QStringLiteral("a.doc"))), TDocumentExportError);
    EXPECT_THROW(TDocumentExport::Save(doc, dir.filePath(QStringLiteral("missing/a.txt"))),
                 TDocumentExportError);
    // Pages need a graphical session; without one the failure is an error, not a crash.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        EXPECT_THROW(TDocumentExport::Save(doc, dir.filePath(QStringLiteral("a.pdf"))), TDocumentExportError);
        // A failed PDF save must leave no file at the target.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.pdf"))));
    }
}

}  // namespace
