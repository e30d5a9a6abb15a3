/*
 * Paints note pictures into QImages and turns images into inline PNG text. NoteColor maps a code
 * to one of seven fixed colours. ColorNoteIcon draws the folded sheet in that colour at any size.
 * SmallNoteIcon draws a 16-pixel cream sheet on its first call and returns that same image on
 * every later call. DataUrl encodes any image as base64 PNG behind a data: prefix.
 */
#include "TNoteIcons.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace {

// A sheet with its top-right corner folded over, filled with fill; lines of text in ink.
QImage DrawSheet(int size, const QColor& fill, const QColor& ink) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 32-unit grid and then scaled, so a size of 16 halves every
    // coordinate and every line width.
    p.scale(size / 32.0, size / 32.0);

    // Fills with lightness above 200, such as the white of code 6, get a fixed grey outline; other
    // fills get their own colour darkened.
    const QColor outline = fill.lightness() > 200 ? QColor(110, 110, 110) : fill.darker(170);
    QPainterPath sheet;
    sheet.moveTo(5.5, 2.5);
    sheet.lineTo(20.5, 2.5);
    sheet.lineTo(27.5, 9.5);
    sheet.lineTo(27.5, 29.5);
    sheet.lineTo(5.5, 29.5);
    sheet.closeSubpath();
    p.setPen(QPen(outline, 1.2));
    p.setBrush(fill);
    p.drawPath(sheet);

    QPainterPath fold;
    fold.moveTo(20.5, 2.5);
    fold.lineTo(20.5, 9.5);
    fold.lineTo(27.5, 9.5);
    fold.closeSubpath();
    p.setBrush(fill.lighter(135));
    p.drawPath(fold);

    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double y = 14.5 + i * 4.0;
        // The last of the four text lines ends at 18.5 instead of 23.5, so it looks like a
        // paragraph's shorter last line.
        p.drawLine(QPointF(9.5, y), QPointF(i == 3 ? 18.5 : 23.5, y));
    }
    p.end();
    return image;
}

}  // namespace

QColor TNoteIcons::NoteColor(int colorCode) {
    static const QColor colors[kColorCount] = {
        QColor(226, 46, 46),  QColor(255, 140, 20), QColor(255, 221, 51), QColor(60, 170, 70),
        QColor(50, 110, 220), QColor(150, 80, 200), QColor(255, 255, 255)};
    // Codes outside 0 to 6 give an invalid QColor, which ColorNoteIcon turns into a null image.
    if (colorCode < 0 || colorCode >= kColorCount)
        return QColor();
    return colors[colorCode];
}

QImage TNoteIcons::ColorNoteIcon(int colorCode, int size) {
    const QColor fill = NoteColor(colorCode);
    if (!fill.isValid() || size <= 0)
        return QImage();
    const QColor ink = fill.lightness() > 200 ? QColor(120, 120, 120) : fill.darker(150);
    return DrawSheet(size, fill, ink);
}

QImage TNoteIcons::SmallNoteIcon() {
    // Function-local static: it is drawn once, on the first call, and later calls return that
    // image.
    static const QImage icon = DrawSheet(16, QColor(252, 252, 240), QColor(90, 110, 160));
    return icon;
}

QString TNoteIcons::DataUrl(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
