/*
 * Draws one page of a borrowed TPrintLayout on a grey desk inside a scroll area. The scale is
 * computed afresh on each call from the zoom mode and the viewport size, and the sheet's pixel
 * size, the scroll ranges and the painting all follow from it. A zoom change or a resize therefore
 * only needs the scroll ranges recomputed and a repaint. The owner must clear the layout pointer
 * before destroying the layout. Wheel motion becomes page steps signalled to the owner instead of
 * scrolling.
 */
#include "TPreviewArea.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "TPrintLayout.h"

namespace {

constexpr int kDeskMargin = 12;  // grey around the sheet
constexpr int kShadow = 3;

}  // namespace

TPreviewArea::TPreviewArea(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(desk);
    viewport()->setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void TPreviewArea::SetLayout(const TPrintLayout* layout) {
    layout_ = layout;
    page_ = 0;
    UpdateScrollBars();
    viewport()->update();
}

void TPreviewArea::SetPage(int page) {
    // With no layout the count is 1, so the page is held at 0.
    const int count = layout_ ? layout_->PageCount() : 1;
    page = std::clamp(page, 0, count - 1);
    if (page == page_)
        return;
    page_ = page;
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TPreviewArea::SetCustomZoom(int percent) {
    mode_ = ZoomMode::Custom;
    percent_ = std::clamp(percent, 1, 1000);
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT ZoomChanged();
}

void TPreviewArea::SetZoomMode(ZoomMode mode) {
    mode_ = mode;
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT ZoomChanged();
}

double TPreviewArea::Scale() const {
    if (layout_ == nullptr)
        return 1;
    const QSizeF paper = layout_->PaperSize();
    // A custom percentage is relative to the screen's real size: at 96 logical dpi, 100% is one
    // viewport pixel per layout unit; at 144 dpi it is 1.5.
    const double screen = logicalDpiX() / TPrintLayout::kLayoutDpi;
    // The fitting modes fit the sheet inside the viewport less the desk margin on both sides;
    // max(1, …) keeps a collapsed viewport from giving a zero or negative scale.
    const double width = std::max(1, viewport()->width() - 2 * kDeskMargin);
    const double height = std::max(1, viewport()->height() - 2 * kDeskMargin);
    switch (mode_) {
        case ZoomMode::PageWidth:
            return width / paper.width();
        case ZoomMode::FullPage:
            return std::min(width / paper.width(), height / paper.height());
        case ZoomMode::Custom:
            break;
    }
    return percent_ / 100.0 * screen;
}

int TPreviewArea::ZoomPercent() const {
    if (mode_ == ZoomMode::Custom)
        return percent_;
    const double screen = logicalDpiX() / TPrintLayout::kLayoutDpi;
    // Turns a fitted scale back into a screen-relative percentage, e.g. a scale of 0.75 at 96 dpi
    // gives 75.
    return int(std::lround(Scale() / screen * 100));
}

QSize TPreviewArea::PageSize() const {
    if (layout_ == nullptr)
        return QSize();
    const double scale = Scale();
    return QSize(int(layout_->PaperSize().width() * scale + 0.5),
                 int(layout_->PaperSize().height() * scale + 0.5));
}

void TPreviewArea::UpdateScrollBars() {
    const QSize page = PageSize();
    const int width = page.width() + 2 * kDeskMargin;
    const int height = page.height() + 2 * kDeskMargin;
    // The range is how far the sheet plus its desk margins reach beyond the viewport; it is 0 when
    // everything fits.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void TPreviewArea::paintEvent(QPaintEvent*) {
    if (layout_ == nullptr)
        return;
    QPainter painter(viewport());
    const QSize page = PageSize();
    // A sheet narrower than the area stands in its middle.
    const int left =
        std::max(kDeskMargin, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int top =
        std::max(kDeskMargin, (viewport()->height() - page.height()) / 2) - verticalScrollBar()->value();
    const QRect sheet(QPoint(left, top), page);
    painter.fillRect(sheet.translated(kShadow, kShadow), QColor(64, 64, 64));
    painter.fillRect(sheet, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipping and translating happen before scaling, so the clip stays in viewport pixels while
    // DrawPage works in layout units from the sheet's corner.
    painter.setClipRect(sheet);
    painter.translate(sheet.topLeft());
    const double scale = Scale();
    painter.scale(scale, scale);
    layout_->DrawPage(painter, page_);
}

void TPreviewArea::resizeEvent(QResizeEvent* event) {
    // The base class settles the viewport geometry first; the fitting modes then signal because
    // their percentage changed with the size.
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    if (mode_ != ZoomMode::Custom)
        Q_EMIT ZoomChanged();
}

void TPreviewArea::wheelEvent(QWheelEvent* event) {
    // A notch is 120; finer wheels add up to one.
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ <= -120) {
        wheelRest_ += 120;
        // Turning the wheel down (a negative delta) steps towards the end; a remainder below one
        // notch is kept for the next event.
        Q_EMIT WheelPage(+1);
    }
    while (wheelRest_ >= 120) {
        wheelRest_ -= 120;
        Q_EMIT WheelPage(-1);
    }
    event->accept();
}

void TPreviewArea::scrollContentsBy(int, int) {
    // paintEvent reads the scroll bar values itself, so a scroll only needs a repaint, not a shift
    // of the viewport contents.
    viewport()->update();
}
