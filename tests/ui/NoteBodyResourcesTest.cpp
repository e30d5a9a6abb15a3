/*
 * Tests that note bodies loaded by TNoteBodyDocument::LoadBytesInto, or placed in a print document
 * by TPrintContacts, show only pictures embedded in the body itself and ignore pictures and style
 * sheets referred to outside it. They also test that out-of-range lengths in tables, paragraphs
 * and pictures are brought into range while ordinary lengths are kept exactly. Helpers encode
 * solid-colour images as PNG and render a document onto a white page, counting pure red and pure
 * blue pixels. In the resources test, red comes only from the outside files and blue only from the
 * body's own picture. The fixture writes those outside files into a temporary folder, makes it the
 * working folder for the test, and restores the previous folder in TearDown.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <functional>

#include "TDbConnection.h"
#include "TNoteBodyDocument.h"
#include "TNoteTransfer.h"
#include "TPrintContacts.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

// Encodes the image as PNG bytes in memory through a QBuffer, so it can be embedded in a body as a
// base64 data URL.
QByteArray PngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage Solid(QColor color) {
    // A single opaque colour with no alpha channel, so its pixels can match the exact qRgb
    // comparisons in Render.
    QImage image(37, 23, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Numbers of pixels that are exactly pure red and exactly pure blue; near-matches are not counted.
struct RPixels {
    int red = 0;
    int blue = 0;
};

RPixels Render(QTextDocument& document) {
    // A white page large enough for the small test bodies; white pixels match neither colour, so
    // only drawn content is counted.
    QImage page(900, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The painter is scoped so it finishes painting before the page's pixels are read.
        QPainter painter(&page);
        document.drawContents(&painter);
    }
    RPixels p;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // The comparison yields a bool, which adds 0 or 1 to the count.
            p.red += c == qRgb(255, 0, 0);
            p.blue += c == qRgb(0, 0, 255);
        }
    return p;
}

// A body that came from someone else's note book refers to a picture and a style sheet on this
// machine (by absolute path, file URL and a name relative to the working folder) beside a
// picture of its own. Shown or printed, only its own picture appears; nothing outside is read.
class NoteBodyResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Solid(Qt::red).save(dir.filePath(QStringLiteral("outside.png")));
        TestSupport::WriteFile(dir.path(), QStringLiteral("outside.css"), "p { color: #ff0000; }");
        // The previous working folder is saved so TearDown can restore it; making the temporary
        // folder current lets the bare name "outside.png" resolve to the red file.
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QString folder = dir.path();
        // %1 is the temporary folder and %2 is the base64 of a blue PNG. The outside picture is
        // reached three ways: by absolute path (as background and as an img), by file URL, and by
        // a relative name. The style sheet, which would make paragraphs red, is reached by file
        // URL.
        body = (QStringLiteral(
                    "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"file://%1/outside.css\">"
                    "</head><body background=\"%1/outside.png\"><p>Shopping list</p>"
                    "<p><img src=\"%1/outside.png\"><img src=\"file://%1/outside.png\">"
                    "<img src=\"outside.png\"><img src=\"data:image/png;base64,%2\"></p>"
                    "</body></html>")
                    .arg(folder, QString::fromLatin1(PngOf(Solid(Qt::blue)).toBase64())))
                   .toUtf8();
    }
    void TearDown() override { QDir::setCurrent(oldCurrent); }

    QTemporaryDir dir;
    QString oldCurrent;
    QByteArray body;
};

TEST_F(NoteBodyResourcesTest, OutsideReferencesAreNotFollowed) {
    // Without the guard a document does show the outside picture: the fixture can find it.
    QTextDocument plain;
    plain.setHtml(QString::fromUtf8(body));
    // This control shows that an unguarded document does load the outside picture. A red count of
    // zero later therefore comes from the guard, not from a fixture that failed to find its files.
    ASSERT_GT(Render(plain).red, 0);

    const auto shown = [&](QTextDocument& d) { TNoteBodyDocument::LoadBytesInto(body, &d); };
    const auto printed = [&](QTextDocument& d) {
        // The printed path stores the body in a new note book inside the temporary folder, then
        // builds a print document for that note's key.
        const QString path = TestSupport::MakeNoteBook(dir.path());
        TDbConnection db;
        db.Open(path);
        TQuery q(db);
        TNoteTransfer note;
        note.SetTitle(QStringLiteral("Imported"));
        note.SetBody(body);
        note.Save(true, q);
        TPrintContacts().BuildPrintDocument(&q, {QString::number(note.Key())}, &d);
    };
    // Both paths go through the same checks; SCOPED_TRACE names which path a failure came from.
    const std::pair<const char*, std::function<void(QTextDocument&)>> cases[] = {{"shown", shown},
                                                                                 {"printed", printed}};
    for (const auto& [how, load] : cases) {
        SCOPED_TRACE(how);
        QTextDocument document;
        load(document);
        ASSERT_TRUE(document.toPlainText().contains(QLatin1String("Shopping list")));
        const RPixels pixels = Render(document);
        EXPECT_EQ(pixels.red, 0);
        EXPECT_GT(pixels.blue, 0);  // the body's own picture
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
            if (b.text().contains(QLatin1String("Shopping list"))) {
                // A red foreground on the list's text would mean the outside style sheet had been
                // applied.
                EXPECT_NE(b.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
            }
        }
    }
}

// Absurd lengths in a body (from a damaged or hostile note book) overflowed the layout's fixed
// point arithmetic and kept it busy for minutes; they are brought into range on loading, while
// the sizes of an ordinary body stay exactly as they were.
TEST(NoteBodySizesTest, AbsurdLengthsAreBroughtIntoRangeOrdinaryOnesKept) {
    // Each body carries lengths far beyond what layout can handle, including negative padding, a
    // negative picture width, a 1e9 height and a colspan wider than its row.
    const char* absurd[] = {
        "<table cellpadding=99999999><tr><td>x</td></tr></table>",
        "<table cellspacing=99999999><tr><td>x</td></tr></table>",
        "<table border=99999999 width=99999999><tr><td>x</td></tr></table>",
        "<table cellpadding=-1><tr><td>x</td></tr><tr><td colspan=3><img src=\"a.png\" width=-5 "
        "height=1e9></td></tr></table>",
        "<p style=\"margin-left:99999999px; text-indent:99999999px\">x y</p>",
        "<p style=\"font-size:99999999pt; letter-spacing:99999999px\">x y</p>",
        "<style>td{padding:99999999px; width:99999999px}</style><table><tr><td>x</td><td>y</td></tr></table>",
    };
    for (const char* html : absurd) {
        SCOPED_TRACE(html);
        QTextDocument document;
        TNoteBodyDocument::LoadBytesInto(QByteArray("<html><body>") + html + "</body></html>", &document);
        // A fixed text width makes the layout compute a real size. Keeping both sides under 1e6
        // shows the lengths were clamped, and the 'x' check shows the content itself survived.
        document.setTextWidth(400);
        const QSizeF size = document.documentLayout()->documentSize();
        EXPECT_LT(size.width(), 1e6);
        EXPECT_LT(size.height(), 1e6);
        EXPECT_TRUE(document.toPlainText().contains(QLatin1Char('x')));
    }

    // An ordinary body must come through with every size unchanged: padding 4, spacing 2, border
    // 1, margin 30, 14pt and a 20x25 picture.
    QTextDocument document;
    TNoteBodyDocument::LoadBytesInto(
        "<html><body><table cellpadding=4 cellspacing=2 border=1><tr><td>cell</td></tr></table>"
        "<p style=\"margin-left:30px; font-size:14pt\">text <img src=\"data:image/png;base64," +
            PngOf(Solid(Qt::blue)).toBase64() + "\" width=\"20\" height=\"25\"></p></body></html>",
        &document);
    // The table is the first child frame of the root frame; value(0) yields null if there is none,
    // and the ASSERT catches that.
    QTextTable* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->format().cellPadding(), 4);
    EXPECT_EQ(table->format().cellSpacing(), 2);
    EXPECT_EQ(table->format().border(), 1);
    // The styled paragraph follows the table, so it is the document's last block.
    const QTextBlock paragraph = document.lastBlock();
    ASSERT_TRUE(paragraph.text().startsWith(QLatin1String("text")));
    EXPECT_EQ(paragraph.blockFormat().leftMargin(), 30);
    EXPECT_EQ(paragraph.begin().fragment().charFormat().fontPointSize(), 14);
    bool sawPicture = false;
    for (auto it = paragraph.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
            sawPicture = true;
            EXPECT_EQ(it.fragment().charFormat().toImageFormat().width(), 20);
            EXPECT_EQ(it.fragment().charFormat().toImageFormat().height(), 25);
        }
    EXPECT_TRUE(sawPicture);
}

// A picture whose size makes no sense shows at its own size; a huge one is brought down.
TEST(NoteBodySizesTest, PictureSizesThatMakeNoSenseAreDropped) {
    const QByteArray picture = "data:image/png;base64," + PngOf(Solid(Qt::red)).toBase64();
    struct Case {
        const char* size;
        bool hasWidth;
        qreal width;
        bool hasHeight;
        qreal height;
    };
    // A negative dimension is dropped entirely, so the picture falls back to its own size in that
    // direction. A width of 1e9 is reduced to 20000, and zero is kept as zero. For example, "-5"
    // and "30" leave only a height of 30.
    const Case cases[] = {
        {"width=\"-5\" height=\"-7\"", false, 0, false, 0},
        {"width=\"-5\" height=\"30\"", false, 0, true, 30},
        {"width=\"1e9\" height=\"12\"", true, 20000, true, 12},
        {"width=\"0\" height=\"0\"", true, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QTextDocument document;
        TNoteBodyDocument::LoadBytesInto("<html><body><p>x<img src=\"" + picture + "\" " + c.size +
                                             "></p></body></html>",
                                         &document);
        bool sawPicture = false;
        for (auto it = document.firstBlock().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            sawPicture = true;
            // Checking hasProperty separates a dimension that was dropped from one that was set to
            // zero.
            EXPECT_EQ(format.hasProperty(QTextFormat::ImageWidth), c.hasWidth);
            EXPECT_EQ(format.hasProperty(QTextFormat::ImageHeight), c.hasHeight);
            if (c.hasWidth)
                EXPECT_EQ(format.toImageFormat().width(), c.width);
            if (c.hasHeight)
                EXPECT_EQ(format.toImageFormat().height(), c.height);
        }
        EXPECT_TRUE(sawPicture);
    }
}

}  // namespace
