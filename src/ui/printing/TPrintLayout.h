#pragma once

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

// A print document laid out on pages: a copy of the document, in units of 1/96 inch, on the
// paper of a page layout with its margins. The preview draws its pages on the screen and the
// print command on the printer, so both show the same page breaks.
class TPrintLayout {
  public:
    static constexpr double kLayoutDpi = 96;
    static constexpr double kMarginMillimetres = 20;

    // The paper of the default printer (A4 without one), portrait, 20 mm margins on every side.
    static QPageLayout DefaultPageLayout();
    // The paper the printer is set to, with the 20 mm margins.
    static QPageLayout PrinterPageLayout(const QPrinter& printer);

    // Lays out a copy of source; the source is not changed and may go away afterwards.
    TPrintLayout(const QTextDocument& source, const QPageLayout& page);
    ~TPrintLayout();
    TPrintLayout(const TPrintLayout&) = delete;
    TPrintLayout& operator=(const TPrintLayout&) = delete;

    // At least 1: an empty document still has its blank page.
    int PageCount() const { return pages_; }
    const QPageLayout& Page() const { return page_; }
    // The whole sheet and the printable area on it, in layout units.
    QSizeF PaperSize() const { return paper_.size(); }
    QRectF PrintableArea() const { return area_; }
    // The laid-out copy (for saving what the pages show).
    const QTextDocument& Document() const { return *doc_; }

    // Draws page (from 0) with the painter's origin at the sheet's top left, in layout units;
    // the paper itself is not filled.
    void DrawPage(QPainter& painter, int page) const;
    // One page on white paper, scale device pixels per layout unit.
    QImage RenderPage(int page, double scale) const;

    // The pages the printer's range asks for (all of them when it names none), in the copies
    // and the collation it asks for, on the printer's paper as it was laid out. False when the
    // printer could not be started.
    bool Print(QPrinter& printer) const;

  private:
    QPageLayout page_;
    std::unique_ptr<QTextDocument> doc_;
    QImage metrics_;  // the layout's paint device: font metrics at 96 per inch on every screen
    QRectF paper_;
    QRectF area_;
    int pages_ = 1;
};
