/*
 * Checks how TPrintLayout splits a long document into pages and prints it, and how
 * TDocumentPrinter runs a print job. Each test builds a 400-paragraph document so the output
 * always spans several pages. A layout is made from the document plus a page layout, which is
 * either an explicit A4 page with 20 mm margins or one taken from a QPrinter. Printing goes to PDF
 * files in a temporary folder, and pages are counted by scanning the raw file bytes for page
 * objects.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "TDocumentPrinter.h"
#include "TPrintLayout.h"
#include "TestSupport.h"

namespace {

// insertBlock runs only between paragraphs, so n paragraphs give exactly n blocks with no empty
// one at the end.
std::unique_ptr<QTextDocument> Paragraphs(int n) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Line %1").arg(i));
    }
    return doc;
}

// "/Page" followed by anything but "s" counts page objects and skips the "/Pages" tree nodes.
// Latin-1 maps each byte to one character, so binary content cannot break the scan.
int PdfPages(const QString& path) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    const QString text = QString::fromLatin1(TestSupport::ReadAll(path));
    return int(text.count(page));
}

TEST(TPrintLayout, PagesKeepTwentyMillimetreMargins) {
    const auto doc = Paragraphs(400);
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                         QPageLayout::Millimeter);
    const TPrintLayout layout(*doc, a4);
    // Converts 20 mm to layout pixels: 20 / 25.4 gives about 0.787 inches, multiplied by the
    // layout resolution.
    const double margin = 20 / 25.4 * TPrintLayout::kLayoutDpi;
    EXPECT_NEAR(layout.PrintableArea().left(), margin, 0.5);
    EXPECT_NEAR(layout.PrintableArea().top(), margin, 0.5);
    EXPECT_NEAR(layout.PaperSize().width() - layout.PrintableArea().right(), margin, 0.5);
    // 400 lines need more than one page.
    EXPECT_GT(layout.PageCount(), 1);
    // Nothing is drawn into the margins.
    const QImage page = layout.RenderPage(0, 1);
    // Only columns left of margin − 2 are scanned, which leaves 2 pixels of tolerance at the
    // margin's edge for antialiased text.
    const int inside = int(margin) + 2;
    bool marked = false;
    for (int y = 0; y < page.height() && !marked; ++y)
        for (int x = 0; x < inside - 4 && !marked; ++x)
            marked = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_FALSE(marked);
    // The source stays as it was.
    EXPECT_EQ(doc->pageSize().height(), -1);
}

TEST(TPrintLayout, PrintsTheRangeInTheCopiesAsked) {
    QTemporaryDir dir;
    const auto doc = Paragraphs(400);
    const struct {
        bool range;
        int from, to, copies;
        bool collate;
        int sheets;  // pages to expect when the document has `pages` pages (-1: all)
    } cases[] = {
        {false, 0, 0, 1, true, -1}, {true, 2, 3, 1, true, 2},   {true, 2, 3, 2, true, 4},
        {true, 2, 3, 3, false, 6},  {true, 2, 99, 1, true, -2},  // to the last page
    };
    int n = 0;
    for (const auto& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("out%1.pdf").arg(++n));
        printer.setOutputFileName(pdf);
        const TPrintLayout layout(*doc, TPrintLayout::PrinterPageLayout(printer));
        const int pages = layout.PageCount();
        // At least 4 pages keep the range 2–3 inside the document and make 2-to-last differ from
        // the whole document.
        ASSERT_GE(pages, 4);
        if (c.range) {
            printer.setPrintRange(QPrinter::PageRange);
            // The upper bound is clamped to the real page count, which is why the sheets value −2
            // means pages − 1.
            printer.setFromTo(c.from, std::min(c.to, pages));
        }
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        ASSERT_TRUE(layout.Print(printer));
        // Decodes the sheets field: −1 means all pages, −2 means all but the first, and any other
        // value is taken as it is.
        const int expected = c.sheets == -1 ? pages : c.sheets == -2 ? pages - 1 : c.sheets;
        EXPECT_EQ(PdfPages(pdf), expected) << "case " << n;
    }
}

TEST(TDocumentPrinter, NamesTheJobAndOffersThePageCount) {
    QTemporaryDir dir;
    const auto doc = Paragraphs(400);
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("job.pdf"));
    int offered = 0;
    QString job;
    // PrintDocument hands the callback the configured printer and the page count. Returning true
    // means print, and this callback also sends the output to a PDF file.
    TDocumentPrinter::PrintDocument(
        *doc,
        [&](QPrinter& printer, int pages) {
            offered = pages;
            job = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        },
        nullptr);
    EXPECT_EQ(job, QStringLiteral("Norvo Note Manager"));
    EXPECT_GE(offered, 4);
    EXPECT_EQ(PdfPages(pdf), offered);

    // Cancelled, or nothing to print: no output at all.
    const QString none = QDir(dir.path()).filePath(QStringLiteral("none.pdf"));
    // Returning false cancels the job, so the file named here must never be written.
    const auto chooseNone = [&](QPrinter& printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(none);
        return false;
    };
    TDocumentPrinter::PrintDocument(*doc, chooseNone, nullptr);
    QTextDocument empty;
    int asked = 0;
    TDocumentPrinter::PrintDocument(
        empty, [&](QPrinter&, int) { return ++asked > 0; }, nullptr);
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_EQ(asked, 0);
}

}  // namespace
