/*
 * Lays a cloned text document out on pages measured in 1/96 inch and draws any page onto a
 * painter, an image or a printer. The constructor fixes the page breaks once. It gives the clone a
 * page size equal to the printable area and a paint device with fixed 96 dpi metrics. DrawPage
 * then shows a page by shifting the single tall layout up by whole page heights and clipping.
 * Print builds the full sheet sequence for range, order, copies and collation before it opens the
 * painter.
 */
#include "TPrintLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <vector>

namespace {

QMarginsF Margins() {
    const double m = TPrintLayout::kMarginMillimetres;
    return QMarginsF(m, m, m, m);
}

}  // namespace

QPageLayout TPrintLayout::DefaultPageLayout() {
    QPageSize size(QPageSize::A4);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        size = printer.defaultPageSize();
    return QPageLayout(size, QPageLayout::Portrait, Margins(), QPageLayout::Millimeter);
}

QPageLayout TPrintLayout::PrinterPageLayout(const QPrinter& printer) {
    const QPageLayout current = printer.pageLayout();
    // Only size and orientation come from the printer; its own margins are replaced by the fixed
    // ones.
    return QPageLayout(current.pageSize(), current.orientation(), Margins(), QPageLayout::Millimeter);
}

TPrintLayout::TPrintLayout(const QTextDocument& source, const QPageLayout& page) : page_(page) {
    const int dpi = int(kLayoutDpi);
    paper_ = page_.fullRectPixels(dpi);
    area_ = page_.paintRectPixels(dpi);
    metrics_ = QImage(1, 1, QImage::Format_ARGB32);
    // Dots per inch to dots per metre, rounded: 96 / 0.0254 is about 3779.5, giving 3780.
    const int dotsPerMeter = int(kLayoutDpi / 0.0254 + 0.5);
    metrics_.setDotsPerMeterX(dotsPerMeter);
    metrics_.setDotsPerMeterY(dotsPerMeter);
    doc_.reset(source.clone());
    doc_->documentLayout()->setPaintDevice(&metrics_);
    // The margins are the page's; the document's own frame margin would add to them.
    QTextFrameFormat root = doc_->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    doc_->rootFrame()->setFrameFormat(root);
    doc_->setPageSize(area_.size());
    // With the page size set, the layout breaks the text at the printable area's height; the max
    // keeps at least one page.
    pages_ = std::max(1, doc_->pageCount());
}

TPrintLayout::~TPrintLayout() = default;

void TPrintLayout::DrawPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pages_)
        return;
    const double h = area_.height();
    painter.save();
    // The document is one long column of pages: page 2 with an area height of 900 units moves up
    // by 1800, so its text lands at the top margin.
    painter.translate(area_.left(), area_.top() - page * h);
    const QRectF clip(0, page * h, area_.width(), h);
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    // The same clip in the paint context lets the layout skip blocks outside this page.
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
    painter.restore();
}

QImage TPrintLayout::RenderPage(int page, double scale) const {
    const QSize size(std::max(1, int(paper_.width() * scale + 0.5)),
                     std::max(1, int(paper_.height() * scale + 0.5)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    DrawPage(painter, page);
    return image;
}

bool TPrintLayout::Print(QPrinter& printer) const {
    // The margins are drawn by the layout, so the painter starts at the sheet's corner.
    printer.setFullPage(true);
    int first = 1;
    int last = pages_;
    // The range applies only when the printer holds PageRange with a from page; for example, 3 to
    // 99 on 5 pages prints 3 to 5, and a to page of 0 means through the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, pages_);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages_, first, pages_);
    }
    std::vector<int> order;
    for (int p = first; p <= last; ++p)
        order.push_back(p - 1);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(order.begin(), order.end());

    // A printer that makes the copies itself gets one; otherwise each copy is drawn.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // With 2 copies of pages 0 and 1, collated gives 0,1,0,1 and uncollated gives 0,0,1,1.
    std::vector<int> sheets;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            sheets.insert(sheets.end(), order.begin(), order.end());
    } else {
        for (int p : order)
            sheets.insert(sheets.end(), size_t(copies), p);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Printer pixels per layout unit, e.g. 600 dpi / 96 = 6.25.
    const double scale = printer.resolution() / kLayoutDpi;
    painter.scale(scale, scale);
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Beginning the painter already opened the first page, so only later sheets start a new
        // one; a failure ends the painter and the job.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        DrawPage(painter, sheets[i]);
    }
    return painter.end();
}
