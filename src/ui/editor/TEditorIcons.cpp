/*
 * Draws the formatting-toolbar glyphs with QPainter instead of loading image files. Paint draws
 * each glyph on a 16-unit grid. Make paints a glyph twice, into transparent 16- and 24-pixel
 * pixmaps scaled by 1 and 1.5, and adds both to one QIcon. FormatIcon passes a default bar colour,
 * yellow for the background glyph and red otherwise, while ColorIcon takes the colour from its
 * caller. The colour shows only in the text-colour and background-colour glyphs.
 */
#include "TEditorIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace TEditorIcons {

namespace {

const QColor kInk(0x3c, 0x46, 0x5a);
const QColor kBlue(0x2f, 0x6f, 0xc9);

// Draws one letter centred in a box 16 wide. top and height move that box; for U, top -1 and
// height 15 lift the letter to leave room for its underline.
void Letter(QPainter& p, const QString& letter, bool bold, bool italic, qreal top = 0, qreal height = 16) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(0, top, 16, height), Qt::AlignCenter, letter);
}

// Lines of text: widths in sixteenths, each line aligned as asked.
void Lines(QPainter& p, Qt::Alignment align, const QList<qreal>& widths, qreal left = 1.5,
           qreal right = 14.5) {
    // Lines start at y 3 and step down by 3.2, so four lines sit at 3, 6.2, 9.4 and 12.6.
    p.setPen(QPen(kInk, 1.3));
    qreal y = 3;
    for (qreal w : widths) {
        qreal x = left;
        // Right alignment ends each line at right. Centring splits the spare width: an 8-unit line
        // between 1.5 and 14.5 starts at 1.5 + (13 - 8) / 2 = 4.
        if (align & Qt::AlignRight)
            x = right - w;
        else if (align & Qt::AlignHCenter)
            x = left + (right - left - w) / 2;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
        y += 3.2;
    }
}

void Paint(QPainter& p, Format format, const QColor& color) {
    switch (format) {
        case Format::Bold:
            Letter(p, QStringLiteral("B"), true, false);
            break;
        case Format::Italic:
            Letter(p, QStringLiteral("I"), false, true);
            break;
        case Format::Underline:
            Letter(p, QStringLiteral("U"), false, false, -1, 15);
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(3.5, 14.5), QPointF(12.5, 14.5));
            break;
        case Format::TextColor:
            Letter(p, QStringLiteral("A"), true, false, -2, 14);
            // The bar under the letter shows the colour chosen for the icon.
            p.fillRect(QRectF(1.5, 12.5, 13, 3), color);
            break;
        case Format::BackColor: {
            // The slanted pen shape has diagonal edges, so antialiasing is turned on for it.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(kInk, 1.1));
            p.setBrush(QColor(0xf0, 0xf0, 0xf0));
            QPainterPath pen;
            pen.moveTo(5, 10);
            pen.lineTo(10.5, 2);
            pen.lineTo(13.5, 4.5);
            pen.lineTo(8, 12);
            pen.closeSubpath();
            p.drawPath(pen);
            p.fillRect(QRectF(1.5, 12.5, 13, 3), color);
            break;
        }
        case Format::AlignLeft:
            Lines(p, Qt::AlignLeft, {13, 9, 13, 7});
            break;
        case Format::AlignCenter:
            Lines(p, Qt::AlignHCenter, {13, 8, 13, 6});
            break;
        case Format::AlignRight:
            Lines(p, Qt::AlignRight, {13, 9, 13, 7});
            break;
        case Format::AlignJustify:
            // Justify is drawn as left alignment with every line at full width.
            Lines(p, Qt::AlignLeft, {13, 13, 13, 13});
            break;
        case Format::Bullets:
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QPointF(3, 3.5 + i * 4.5), 1.5, 1.5);
            p.setPen(QPen(kInk, 1.3));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(6.5, 3.5 + i * 4.5), QPointF(14.5, 3.5 + i * 4.5));
            break;
        case Format::Numbering: {
            QFont font(QStringLiteral("DejaVu Sans"));
            // A 5-pixel font keeps the digits 1 to 3 inside their 6 x 5 cells at the left.
            font.setPixelSize(5);
            p.setFont(font);
            p.setPen(kBlue);
            for (int i = 0; i < 3; ++i)
                p.drawText(QRectF(0, 1 + i * 4.5, 6, 5), Qt::AlignCenter, QString::number(i + 1));
            p.setPen(QPen(kInk, 1.3));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(6.5, 3.5 + i * 4.5), QPointF(14.5, 3.5 + i * 4.5));
            break;
        }
        case Format::IndentDec:
        // Both indent glyphs share right-aligned lines whose short middle pair leaves room at the
        // left. Only the arrow differs: it points right for an increase and left for a decrease.
        case Format::IndentInc: {
            Lines(p, Qt::AlignRight, {13, 7, 7, 13}, 1.5, 14.5);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            QPolygonF arrow;
            if (format == Format::IndentInc)
                arrow << QPointF(1.5, 5.5) << QPointF(5.5, 8) << QPointF(1.5, 10.5);
            else
                arrow << QPointF(5.5, 5.5) << QPointF(1.5, 8) << QPointF(5.5, 10.5);
            p.drawPolygon(arrow);
            break;
        }
    }
}

QIcon Make(Format format, const QColor& color) {
    QIcon icon;
    for (int size : {16, 24}) {
        QPixmap pixmap(size, size);
        // A new QPixmap has undefined content, so it is cleared to transparent before painting.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // Scaling by 16/16 or 24/16 = 1.5 lets one set of coordinates serve both sizes.
        p.scale(size / 16.0, size / 16.0);
        Paint(p, format, color);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon FormatIcon(Format format) {
    const QColor defaultColor = format == Format::BackColor ? QColor(Qt::yellow) : QColor(Qt::red);
    return Make(format, defaultColor);
}

QIcon ColorIcon(Format format, const QColor& color) {
    return Make(format, color);
}

}  // namespace TEditorIcons
