/*
 * Turns a QTextDocument into RTF (through TRtfWriter), HTML, plain text or a paged PDF, and writes
 * it through QSaveFile. An existing file is therefore replaced only after a complete write. For
 * paging, TPagedDocument clones the document and lays it out on an A4 printable area at 96 units
 * per inch against a 1-by-1 image; SavePdf, PageCount and RenderPage each build this same layout.
 * Plain text walks the frame tree recursively, turning tables into tab-separated rows and wrapping
 * every line with WrapLine.
 */
#include "TDocumentExport.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <memory>

#include "TRtfWriter.h"

namespace {

constexpr double kLayoutDpi = 96;  // pixel lengths of the documents are meant at 96 per inch

void RequireGui() {
    // Fails early with a readable error when only a core application exists, because laying out
    // text needs fonts.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw TDocumentExportError(QStringLiteral(
            "laying out pages needs fonts, which need a QGuiApplication (QT_QPA_PLATFORM=offscreen "
            "will do)"));
}

QPageLayout PageLayout() {
    // Uses the same margin, in millimetres, on all four sides.
    const double m = TDocumentExport::kMarginMillimetres;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                       QPageLayout::Millimeter);
}

// A copy of the document laid out on pages of the printable area, in 96-per-inch units.
struct TPagedDocument {
    std::unique_ptr<QTextDocument> doc;
    QImage metrics;  // the paint device of the layout: fixes the resolution of the font metrics
    QRectF area;     // the printable area of a page, margins as its offset
    int pages = 0;

    explicit TPagedDocument(const QTextDocument& source) {
        RequireGui();
        // The printable area in pixels at 96 per inch. With A4 and 20 mm margins the width is (210
        // - 40) / 25.4 * 96, about 642.
        area = PageLayout().paintRectPixels(int(kLayoutDpi));
        metrics = QImage(1, 1, QImage::Format_ARGB32);
        // QImage takes its resolution in dots per metre: 96 / 0.0254 + 0.5 truncates to 3780.
        const int dotsPerMeter = int(kLayoutDpi / 0.0254 + 0.5);
        metrics.setDotsPerMeterX(dotsPerMeter);
        metrics.setDotsPerMeterY(dotsPerMeter);
        // The clone is what gets laid out, so the caller's document keeps its own page size and
        // paint device.
        doc.reset(source.clone());
        doc->documentLayout()->setPaintDevice(&metrics);
        // Setting the page size makes the layout break into pages of this height, and pageCount
        // then reports how many.
        doc->setPageSize(area.size());
        pages = doc->pageCount();
    }

    // Draws page (from 0) with the painter's origin at the printable area's top left.
    void Draw(QPainter& painter, int page) const {
        const double h = area.height();
        painter.save();
        // Shifting up by page * h and clipping to that band puts the page at the origin. For
        // example, page 2 with h = 900 draws document heights 1800 to 2700 at 0 to 900.
        painter.translate(0, -page * h);
        doc->drawContents(&painter, QRectF(0, page * h, area.width(), h));
        painter.restore();
    }
};

void AppendLines(QStringList& out, const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        out += TDocumentExport::WrapLine(line);
}

QString BlockText(const QTextBlock& block) {
    // Removes inline object placeholders, turns soft line breaks into real ones for AppendLines to
    // split, and turns non-breaking spaces into plain ones. A list item gets its marker from
    // TRtfWriter, or "* " when that marker is empty.
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    if (block.textList() != nullptr) {
        const QString item = TRtfWriter::ListItemText(block);
        text.prepend(item.isEmpty() ? QStringLiteral("* ") : item + QLatin1Char(' '));
    }
    return text;
}

// The text of a frame's blocks joined by blanks (for a table cell).
QString FlatText(QTextFrame::iterator it) {
    QStringList parts;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            parts << FlatText(child->begin());
        else
            parts << BlockText(it.currentBlock()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    // Empty pieces are dropped so they leave no doubled blanks in the joined cell text.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

void FrameText(QTextFrame* frame, QStringList& out) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                for (int r = 0; r < table->rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        // cellAt returns a merged cell for every position it spans; only its
                        // top-left position writes it, so its text appears once.
                        if (cell.row() == r && cell.column() == c)
                            cells << FlatText(cell.begin());
                    }
                    // One table row becomes one tab-separated line, wrapped like any paragraph.
                    AppendLines(out, cells.join(QLatin1Char('\t')));
                }
            } else {
                FrameText(child, out);
            }
            continue;
        }
        // Blocks that TRtfWriter reports as spacers produce no line.
        if (TRtfWriter::IsSpacerBlock(it))
            continue;
        const QTextBlock block = it.currentBlock();
        // An empty block carrying a horizontal-rule width is written as 40 hyphens instead of an
        // empty line.
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) &&
            block.text().isEmpty())
            out << QString(40, QLatin1Char('-'));
        else
            AppendLines(out, BlockText(block));
    }
}

void WriteWhole(const QString& fileName, const QByteArray& bytes) {
    // Writes to a temporary file that replaces the target only on commit. If an exception is
    // thrown first, the QSaveFile is destroyed without a commit and the target is untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TDocumentExportError(fileName + QStringLiteral(": ") + file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw TDocumentExportError(fileName + QStringLiteral(": ") + file.errorString());
}

}  // namespace

TDocumentExport::Format TDocumentExport::FormatOfFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return Format::Rtf;
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return Format::Html;
    if (suffix == QLatin1String("txt"))
        return Format::Text;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    return Format::Unknown;
}

QString TDocumentExport::SaveFilter() {
    // Offers three entries, so CompleteFileName knows indexes 1 to 3; Save accepts PDF, but this
    // filter does not offer it.
    return QStringLiteral("Rich Text Format (*.rtf)|*.rtf") + QLatin1Char('|') +
           QStringLiteral("HTML (*.html; *.htm)|*.html; *.htm") + QLatin1Char('|') +
           QStringLiteral("Text (*.txt)|*.txt");
}

QString TDocumentExport::CompleteFileName(const QString& fileName, int filterIndex) {
    const Format format = FormatOfFileName(fileName);
    // Only the three filter extensions count as complete here, so "notes.pdf" with index 1 becomes
    // "notes.pdf.rtf".
    if (format == Format::Rtf || format == Format::Html || format == Format::Text)
        return fileName;
    switch (filterIndex) {
        case 1:
            return fileName + QStringLiteral(".rtf");
        case 2:
            return fileName + QStringLiteral(".html");
        case 3:
            return fileName + QStringLiteral(".txt");
        default:
            return fileName;
    }
}

QString TDocumentExport::ToHtml(const QTextDocument& document) {
    QString html = document.toHtml();
    // Replaces everything from <title> up to </title> with "<title>", which leaves an empty title.
    // A head without a title gets an empty one inserted just after "<head>".
    const qsizetype title = html.indexOf(QLatin1String("<title>"));
    if (title >= 0) {
        const qsizetype end = html.indexOf(QLatin1String("</title>"), title);
        if (end > title)
            html.replace(title, end - title, QStringLiteral("<title>"));
    } else {
        const qsizetype head = html.indexOf(QLatin1String("<head>"));
        if (head >= 0)
            html.insert(head + 6, QStringLiteral("<title></title>"));
    }
    return html;
}

QString TDocumentExport::ToPlainText(const QTextDocument& document) {
    QStringList lines;
    FrameText(document.rootFrame(), lines);
    // Every line, including the last, ends in a single LF.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray TDocumentExport::ToRtf(const QTextDocument& document) {
    return TRtfWriter::Write(document);
}

QStringList TDocumentExport::WrapLine(const QString& line, int maxLength) {
    QStringList out;
    QString rest = line;
    // For maxLength of 1 or less the line is returned whole; the loop needs room for at least a
    // surrogate pair to make progress.
    while (rest.size() > maxLength && maxLength > 1) {
        // Searches backward from index maxLength - 1, so the kept piece has at most maxLength
        // characters. With maxLength 10, "aaaa bbbbbbbbbb" breaks at index 4 into "aaaa" and
        // "bbbbbbbbbb".
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), maxLength - 1);
        qsizetype next = cut + 1;  // the blank at the break is dropped
        // A blank only at index 0 counts as no blank. The cut then falls at the limit, or one
        // earlier if a high surrogate would otherwise be separated from its low half.
        if (cut <= 0) {
            cut = maxLength;
            if (rest.at(cut - 1).isHighSurrogate())
                --cut;
            next = cut;
        }
        out << rest.left(cut);
        rest = rest.mid(next);
    }
    out << rest;
    return out;
}

void TDocumentExport::Save(const QTextDocument& document, const QString& fileName) {
    Save(document, fileName, FormatOfFileName(fileName));
}

void TDocumentExport::Save(const QTextDocument& document, const QString& fileName, Format format) {
    switch (format) {
        case Format::Rtf:
            WriteWhole(fileName, ToRtf(document));
            return;
        case Format::Html:
            WriteWhole(fileName, ToHtml(document).toUtf8());
            return;
        case Format::Text:
            WriteWhole(fileName, ToPlainText(document).toUtf8());
            return;
        case Format::Pdf:
            SavePdf(document, fileName);
            return;
        case Format::Unknown:
            break;
    }
    // Only Unknown leaves the switch; the message lists every extension Save accepts.
    throw TDocumentExportError(fileName +
                               QStringLiteral(": unknown file type (use .rtf, .html, .htm, .txt or .pdf)"));
}

void TDocumentExport::SavePdf(const QTextDocument& document, const QString& fileName) {
    // Paging runs first, so a missing QGuiApplication throws before the target file is opened.
    const TPagedDocument paged(document);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TDocumentExportError(fileName + QStringLiteral(": ") + file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(PageLayout());
        writer.setCreator(QStringLiteral("Norvo Note Manager"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw TDocumentExportError(fileName + QStringLiteral(": the PDF could not be started"));
        // The painter's origin is the printable area's corner; the layout is in 96-per-inch units.
        const double scale = writer.resolution() / kLayoutDpi;
        painter.scale(scale, scale);
        for (int page = 0; page < paged.pages; ++page) {
            // The writer already has the first page open, so a new page starts only before the
            // second and later pages.
            if (page > 0)
                writer.newPage();
            paged.Draw(painter, page);
        }
        painter.end();
    }
    if (!file.commit())
        throw TDocumentExportError(fileName + QStringLiteral(": ") + file.errorString());
}

int TDocumentExport::PageCount(const QTextDocument& document) {
    return TPagedDocument(document).pages;
}

QImage TDocumentExport::RenderPage(const QTextDocument& document, int page, int dotsPerInch) {
    const TPagedDocument paged(document);
    const QRectF full = PageLayout().fullRectPixels(int(kLayoutDpi));
    const double scale = dotsPerInch / kLayoutDpi;
    // The image covers the full A4 page at the requested resolution, rounded to whole pixels. The
    // translate below then shifts drawing by the margins.
    QImage image(int(full.width() * scale + 0.5), int(full.height() * scale + 0.5), QImage::Format_RGB32);
    image.fill(Qt::white);
    // An out-of-range page gives a blank white page rather than an error.
    if (page < 0 || page >= paged.pages)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.translate(paged.area.topLeft());
    paged.Draw(painter, page);
    return image;
}
