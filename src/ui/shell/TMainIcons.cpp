/*
 * Draws every icon of the main window in code instead of loading image files. Each painter works
 * in a 16 x 16 coordinate space that Render scales to the pixmap's size, and MakeIcon stacks 16,
 * 24 and 32 pixel renderings into one QIcon. Small shape helpers (sheets, folders, cylinders,
 * arrows, badges) are combined per command glyph in Painted, while notes, priorities and the
 * remaining icons have their own painters. Cached keeps every built icon in a function-local hash
 * under a prefixed key, so each glyph, note colour and priority is painted once per run and later
 * calls return the stored icon.
 */
#include "TMainIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <numbers>

namespace TMainIcons {

namespace {

using Painter = std::function<void(QPainter& p)>;

// Each icon carries one pixmap per size listed here, and QIcon picks the closest one for a toolbar
// or menu; every extra size adds one more rendering on first use.
constexpr int kSizes[] = {16, 24, 32};

// Shared palette: kInk outlines and text lines, kPaper fills sheets and cells, and the folder,
// green, red and blue colours recur across several glyphs.
const QColor kInk(0x3c, 0x46, 0x5a);
const QColor kPaper(0xfd, 0xfd, 0xfb);
const QColor kFolderFill(0xf4, 0xc4, 0x4e);
const QColor kFolderEdge(0xa8, 0x7a, 0x14);
const QColor kGreen(0x2e, 0x9d, 0x4a);
const QColor kRed(0xd6, 0x3a, 0x32);
const QColor kBlue(0x2f, 0x6f, 0xc9);

// Paints in a 16 x 16 coordinate space, whatever the pixmap's size.
QPixmap Render(int size, const Painter& paint) {
    QPixmap pm(size, size);
    // The fill comes first because a new QPixmap holds undefined pixels, and most shapes leave
    // parts of the square unpainted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale factor maps the 16-unit space onto the pixmap: size 24 gives 1.5, so a coordinate
    // of 16 lands on pixel 24 and painters never need the real size.
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    return pm;
}

// selected defaults to null; when it is given, every size gets a second rendering registered for
// the Selected mode, otherwise only Normal pixmaps are added.
QIcon MakeIcon(const Painter& paint, const Painter& selected = nullptr) {
    QIcon icon;
    for (int size : kSizes) {
        icon.addPixmap(Render(size, paint), QIcon::Normal);
        if (selected)
            icon.addPixmap(Render(size, selected), QIcon::Selected);
    }
    return icon;
}

// Round joins and caps keep the short, thick strokes of 16-unit drawings from ending in sharp
// corners once they are scaled up.
QPen Pen(const QColor& c, qreal w = 1.0) {
    QPen pen(c, w);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A sheet with a folded top-right corner inside r.
void Page(QPainter& p, const QRectF& r, const QColor& fill = kPaper, bool lines = true) {
    // The fold is 32 percent of the width: a sheet 10 wide gets a 3.2-unit corner, so the outline
    // runs along the top to 3.2 short of the right edge, slants down, then goes around the other
    // three sides.
    const qreal fold = r.width() * 0.32;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    // The outline shade follows the fill: a light fill (lightness above 200, as kPaper) is
    // darkened by a factor of 1.9 and any other by 1.6, so the edge stays visible on pale and
    // strong colours alike.
    p.setPen(Pen(fill.darker(fill.lightness() > 200 ? 190 : 160), 0.8));
    p.setBrush(fill);
    p.drawPath(path);
    // The flap is the triangle cut off the corner, filled slightly darker than the sheet so it
    // reads as folded over.
    p.setBrush(fill.darker(118));
    p.drawPolygon(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)}));
    if (!lines)
        return;
    p.setPen(Pen(QColor(0x70, 0x78, 0x90, 170), 0.7));
    // Text lines start 1.6 below the fold and repeat every 2 units while more than 1.2 above the
    // bottom; a sheet at top 1 and height 13 (fold 3.2) gets lines at 5.8, 7.8, 9.8 and 11.8.
    for (qreal y = r.top() + fold + 1.6; y < r.bottom() - 1.2; y += 2.0)
        p.drawLine(QPointF(r.left() + 1.6, y), QPointF(r.right() - 1.6, y));
}

// The back with its tab is always drawn first in a darker fill; the open and closed variants then
// only differ in what covers it.
void DrawFolder(QPainter& p, const QRectF& r, bool open) {
    const QColor back = kFolderFill.darker(112);
    QPainterPath tab;
    tab.moveTo(r.left(), r.top() + 1.5);
    tab.lineTo(r.left() + r.width() * 0.38, r.top() + 1.5);
    tab.lineTo(r.left() + r.width() * 0.48, r.top() + 3);
    tab.lineTo(r.right(), r.top() + 3);
    tab.lineTo(r.right(), r.bottom());
    tab.lineTo(r.left(), r.bottom());
    tab.closeSubpath();
    p.setPen(Pen(kFolderEdge, 0.8));
    p.setBrush(back);
    p.drawPath(tab);
    // An open folder shows a sheet inside the back and a front flap starting at 42 percent of the
    // height; its top edge reaches one unit past r's right side, so the drawing extends outside r.
    if (open) {
        p.setBrush(kPaper);
        p.drawRect(QRectF(r.left() + 2, r.top() + 3.5, r.width() - 4, r.height() - 5));
        QPainterPath front;
        front.moveTo(r.left() + 2.5, r.top() + r.height() * 0.42);
        front.lineTo(r.right() + 1, r.top() + r.height() * 0.42);
        front.lineTo(r.right() - 1.2, r.bottom());
        front.lineTo(r.left(), r.bottom());
        front.closeSubpath();
        p.setBrush(kFolderFill);
        p.drawPath(front);
    } else {
        // A closed folder covers everything but the top 4.5 units with a rounded front, leaving
        // only the tab of the back visible.
        p.setBrush(kFolderFill);
        p.drawRoundedRect(QRectF(r.left(), r.top() + 4.5, r.width(), r.height() - 4.5), 0.8, 0.8);
    }
}

// A round badge with a plus, bottom right.
void PlusBadge(QPainter& p, const QPointF& c = QPointF(12, 12), qreal radius = 3.6) {
    // With the default centre (12,12) and radius 3.6 the badge reaches 15.6 on both axes, just
    // inside the 16-unit square, and sits over whatever was drawn before it.
    p.setPen(Pen(kGreen.darker(140), 0.6));
    p.setBrush(kGreen);
    p.drawEllipse(c, radius, radius);
    p.setPen(Pen(Qt::white, 1.4));
    // Each bar spans 55 percent of the radius on either side of the centre, about 2 units each way
    // at the default radius.
    p.drawLine(QPointF(c.x() - radius * 0.55, c.y()), QPointF(c.x() + radius * 0.55, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - radius * 0.55), QPointF(c.x(), c.y() + radius * 0.55));
}

// Draws both diagonals of r with a thick round-capped pen; the painter's brush is left as it was.
void Cross(QPainter& p, const QRectF& r, const QColor& c = kRed, qreal w = 2.4) {
    p.setPen(Pen(c, w));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& c, qreal w = 1.6) {
    p.setPen(Pen(c, w));
    p.drawLine(from, to);
    // The head is built from the reversed line (to towards from): two copies turned 35 degrees
    // either way and cut to 3.2 units give the back corners of a filled triangle whose point is at
    // to.
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(3.2);
    a.setAngle(line.angle() + 35);
    QLineF b = line;
    b.setLength(3.2);
    b.setAngle(line.angle() - 35);
    // The brush stays set to the arrow colour afterwards, so a shape drawn next in the same glyph
    // sets its own brush first.
    p.setBrush(c);
    p.drawPolygon(QPolygonF({to, a.p2(), b.p2()}));
}

void Cylinder(QPainter& p, const QRectF& r, const QColor& fill) {
    // e is the height of the end ellipses, 22 percent of r's height; the body runs between the
    // ellipses' centres and closes along the lower half of the bottom ellipse.
    const qreal e = r.height() * 0.22;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + e / 2);
    body.lineTo(r.left(), r.bottom() - e / 2);
    // arcTo takes degrees: starting at 180 and sweeping 180 counter-clockwise goes from the left
    // side through the bottom to the right side, where the next lineTo continues upwards.
    body.arcTo(QRectF(r.left(), r.bottom() - e, r.width(), e), 180, 180);
    body.lineTo(r.right(), r.top() + e / 2);
    body.closeSubpath();
    p.setPen(Pen(fill.darker(170), 0.8));
    p.setBrush(fill);
    p.drawPath(body);
    p.setBrush(fill.lighter(125));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), e));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, unlike arcTo above; each call strokes the lower half
    // of an ellipse, giving bands at one third and three fifths of the height.
    p.drawArc(QRectF(r.left(), r.top() + r.height() * 0.33, r.width(), e), 180 * 16, 180 * 16);
    p.drawArc(QRectF(r.left(), r.top() + r.height() * 0.6, r.width(), e), 180 * 16, 180 * 16);
}

void Magnifier(QPainter& p, const QPointF& c, qreal radius) {
    p.setPen(Pen(kInk, 1.3));
    p.setBrush(QColor(0xd8, 0xec, 0xfb));
    p.drawEllipse(c, radius, radius);
    p.setPen(Pen(QColor(0x6b, 0x4a, 0x2a), 2.2));
    // The handle starts on the lens rim along the diagonal, 0.72 of the radius on each axis, about
    // 1.02 radii from the centre, and runs 3.2 units down and right.
    const QPointF h = c + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(h, h + QPointF(3.2, 3.2));
}

// Drawn in fixed 16-unit coordinates whatever the caller's layout; the clapper and the hanger stub
// reuse the pen and brush of the bell outline.
void Bell(QPainter& p) {
    QPainterPath bell;
    bell.moveTo(3, 12);
    bell.cubicTo(4.5, 10.5, 4, 8, 4.5, 6.5);
    bell.cubicTo(5, 3.6, 6.6, 2.4, 8, 2.4);
    bell.cubicTo(9.4, 2.4, 11, 3.6, 11.5, 6.5);
    bell.cubicTo(12, 8, 11.5, 10.5, 13, 12);
    bell.closeSubpath();
    p.setPen(Pen(QColor(0x9a, 0x6b, 0x06), 0.8));
    p.setBrush(QColor(0xf6, 0xc3, 0x2b));
    p.drawPath(bell);
    p.drawEllipse(QPointF(8, 13.2), 1.4, 1.4);
    p.drawLine(QPointF(8, 1.2), QPointF(8, 2.4));
}

// The path is left open and the brush cleared, so the tick is stroked only and never filled into a
// triangle.
void CheckMark(QPainter& p, const QColor& c = kGreen, qreal w = 2.2) {
    p.setPen(Pen(c, w));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(3, 8.5);
    path.lineTo(6.5, 12);
    path.lineTo(13, 4);
    p.drawPath(path);
}

void Gear(QPainter& p, const QPointF& c, qreal outer) {
    QPainterPath gear;
    const int teeth = 8;
    // Walks 16 slices of 22.5 degrees: even slices at the full radius form the 8 teeth, odd ones
    // at 74 percent form the gaps, and each slice adds both its ends so the outline steps straight
    // between the two levels.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : outer * 0.74;
        const qreal a0 = (i - 0.5) * std::numbers::pi / teeth;
        const qreal a1 = (i + 0.5) * std::numbers::pi / teeth;
        const QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
        const QPointF p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    // The hole is subtracted from the path instead of painted over, so whatever lies behind the
    // icon shows through the centre.
    hole.addEllipse(c, outer * 0.3, outer * 0.3);
    p.setPen(Pen(QColor(0x4d, 0x55, 0x66), 0.7));
    p.setBrush(QColor(0x9a, 0xa4, 0xb5));
    p.drawPath(gear.subtracted(hole));
}

void Circle(QPainter& p, const QColor& fill, const QString& letter) {
    p.setPen(Pen(fill.darker(150), 0.8));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // The 10-pixel font is set in the scaled space, so at 32 pixels the letter is drawn 20 pixels
    // high and stays in proportion to the 13-unit disc it is centred in.
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, letter);
}

void Grid(QPainter& p, int columns, int rows, const QRectF& r, bool header) {
    p.setPen(Pen(kInk.lighter(150), 0.7));
    p.setBrush(kPaper);
    p.drawRect(r);
    // With header set, the first of the rows bands is tinted; the dividing lines drawn after it
    // split r evenly, so 3 columns over width 13 put lines about 4.33 and 8.67 units from the
    // left.
    if (header) {
        p.setBrush(QColor(0xc9, 0xd8, 0xee));
        p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() / rows));
    }
    for (int c = 1; c < columns; ++c) {
        const qreal x = r.left() + r.width() * c / columns;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (int i = 1; i < rows; ++i) {
        const qreal y = r.top() + r.height() * i / rows;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

void Tile(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Pen(c.darker(150), 0.6));
    p.setBrush(c);
    p.drawRoundedRect(r, 0.6, 0.6);
}

// A red top strip with two binding posts, then a 4 by 3 block of day squares drawn without an
// outline.
void Calendar(QPainter& p) {
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1, 1);
    p.setBrush(kRed);
    p.drawRect(QRectF(1.5, 2.5, 13, 3.2));
    p.setPen(Pen(kInk, 1.2));
    p.drawLine(QPointF(4.5, 1.2), QPointF(4.5, 3.8));
    p.drawLine(QPointF(11.5, 1.2), QPointF(11.5, 3.8));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk.lighter(140));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(3 + col * 2.7, 7 + row * 2.4, 1.6, 1.4));
}

// Composes each command glyph from the helpers above; a value without a case paints nothing and so
// yields a fully transparent icon.
void Painted(Glyph glyph, QPainter& p) {
    switch (glyph) {
        case Glyph::CreateBase:
            Cylinder(p, QRectF(1.5, 1.5, 10, 12.5), QColor(0x6d, 0x9e, 0xdb));
            PlusBadge(p);
            break;
        case Glyph::OpenBase:
            DrawFolder(p, QRectF(0.5, 2, 15, 12), true);
            break;
        case Glyph::SaveAsBase: {
            p.setPen(Pen(QColor(0x23, 0x3f, 0x7a), 0.8));
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(0xdd, 0xe4, 0xee));
            p.drawRect(QRectF(3.5, 9, 9, 5.5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x23, 0x3f, 0x7a));
            p.drawRect(QRectF(9.5, 2.5, 1.6, 3));
            break;
        }
        case Glyph::PackBase:
            Cylinder(p, QRectF(3, 1.5, 10, 13), QColor(0x6d, 0x9e, 0xdb));
            Arrow(p, QPointF(0.8, 3), QPointF(4.5, 7), kRed, 1.4);
            Arrow(p, QPointF(15.2, 13), QPointF(11.5, 9), kRed, 1.4);
            break;
        case Glyph::CreateNote:
            Page(p, QRectF(2, 1, 10, 13), QColor(0xff, 0xe7, 0x7a));
            PlusBadge(p);
            break;
        case Glyph::CreateFolder:
            DrawFolder(p, QRectF(0.5, 1.5, 13, 10.5), false);
            PlusBadge(p);
            break;
        case Glyph::Open: {
            Page(p, QRectF(2, 1, 10.5, 14), QColor(0xff, 0xe7, 0x7a));
            // a pencil across the page
            p.save();
            // The pencil is drawn along the negative x axis after rotating 45 degrees about
            // (12,12): its body lies towards the upper left and its tip at (2,0) ends near
            // (13.4,13.4); save and restore undo the transform.
            p.translate(12, 12);
            p.rotate(45);
            p.setPen(Pen(QColor(0x6b, 0x4a, 0x2a), 0.6));
            p.setBrush(QColor(0xf0, 0xa0, 0x30));
            p.drawRect(QRectF(-9, -1.4, 8, 2.8));
            p.setBrush(QColor(0xf3, 0xd9, 0xb1));
            p.drawPolygon(QPolygonF({QPointF(-1, -1.4), QPointF(2, 0), QPointF(-1, 1.4)}));
            p.restore();
            break;
        }
        case Glyph::Import:
            Page(p, QRectF(5, 1, 10, 14));
            Arrow(p, QPointF(0.5, 8), QPointF(8.5, 8), kGreen, 1.8);
            break;
        case Glyph::Export:
            Page(p, QRectF(1, 1, 10, 14));
            Arrow(p, QPointF(7.5, 8), QPointF(15.5, 8), kBlue, 1.8);
            break;
        case Glyph::Synchronization:
            Cylinder(p, QRectF(0.8, 4, 5.5, 9), QColor(0x6d, 0x9e, 0xdb));
            Cylinder(p, QRectF(9.7, 4, 5.5, 9), QColor(0x8e, 0xc0, 0x6c));
            Arrow(p, QPointF(6, 5.5), QPointF(10.2, 5.5), kInk, 1.0);
            Arrow(p, QPointF(10, 10.5), QPointF(5.8, 10.5), kInk, 1.0);
            break;
        case Glyph::Preview:
            Page(p, QRectF(1, 1, 10.5, 13.5));
            Magnifier(p, QPointF(9.5, 9.5), 3.2);
            break;
        case Glyph::Print:
            p.setPen(Pen(kInk, 0.8));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(0x8d, 0x97, 0xa8));
            p.drawRoundedRect(QRectF(1, 6, 14, 6.5), 1.2, 1.2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 10, 8, 4.5));
            p.setPen(Pen(kGreen, 1.2));
            p.drawPoint(QPointF(12.8, 8));
            break;
        case Glyph::Exit:
            p.setPen(Pen(QColor(0x6b, 0x4a, 0x2a), 0.8));
            p.setBrush(QColor(0xb9, 0x84, 0x50));
            p.drawRect(QRectF(2, 1.5, 7.5, 13));
            Arrow(p, QPointF(6.5, 8), QPointF(15, 8), kRed, 1.8);
            break;
        case Glyph::Undo:
        case Glyph::Redo: {
            const bool undo = glyph == Glyph::Undo;
            p.save();
            // Redo mirrors the undo drawing: translating by 16 and scaling x by -1 maps x to 16 -
            // x, so the arrowhead at x 1.5 lands at 14.5.
            if (!undo) {
                p.translate(16, 0);
                p.scale(-1, 1);
            }
            p.setPen(Pen(kBlue, 1.8));
            p.setBrush(Qt::NoBrush);
            QPainterPath path;
            path.moveTo(4, 6);
            path.cubicTo(9, 3.5, 15, 6, 12.5, 12.5);
            p.drawPath(path);
            p.setBrush(kBlue);
            p.setPen(Pen(kBlue, 0.6));
            p.drawPolygon(QPolygonF({QPointF(1.5, 6.5), QPointF(6, 2.5), QPointF(6.5, 8.5)}));
            p.restore();
            break;
        }
        case Glyph::Cut:
            p.setPen(Pen(kInk, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
            p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
            p.setPen(Pen(QColor(0x8d, 0x97, 0xa8), 1.4));
            p.drawLine(QPointF(6, 10.2), QPointF(11.5, 1.5));
            p.drawLine(QPointF(10, 10.2), QPointF(4.5, 1.5));
            break;
        case Glyph::Copy:
            Page(p, QRectF(1.5, 1, 8.5, 11));
            // The second sheet is drawn after the first and offset down and right, so it sits in
            // front of it.
            Page(p, QRectF(6, 4.5, 8.5, 11));
            break;
        case Glyph::Paste:
            p.setPen(Pen(QColor(0x6b, 0x4a, 0x2a), 0.8));
            p.setBrush(QColor(0xc8, 0x95, 0x5a));
            p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
            p.setBrush(QColor(0x8d, 0x97, 0xa8));
            p.drawRoundedRect(QRectF(4, 1, 5, 3), 0.8, 0.8);
            Page(p, QRectF(6.5, 6, 8.5, 9.5));
            break;
        case Glyph::Delete:
            Cross(p, QRectF(3.5, 3.5, 9, 9));
            break;
        case Glyph::SelectAll:
            p.setPen(QPen(kInk, 0.9, Qt::DashLine));
            p.setBrush(QColor(0xc9, 0xd8, 0xee));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setPen(Pen(kInk, 1.0));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(4, 5 + i * 3), QPointF(12, 5 + i * 3));
            break;
        case Glyph::Find:
            Magnifier(p, QPointF(6.5, 6.5), 4.3);
            break;
        case Glyph::Clear:
            Magnifier(p, QPointF(6, 6), 3.8);
            Cross(p, QRectF(10.5, 1.2, 4.2, 4.2), kRed, 1.6);
            break;
        case Glyph::Folders:
            DrawFolder(p, QRectF(0.5, 0.5, 8, 6.5), false);
            p.setPen(Pen(kInk.lighter(150), 0.8));
            // Tree lines hang from the top folder to the two smaller ones below it.
            p.drawLine(QPointF(3, 7), QPointF(3, 13));
            p.drawLine(QPointF(3, 13), QPointF(6, 13));
            p.drawLine(QPointF(3, 10), QPointF(6, 10));
            DrawFolder(p, QRectF(6.5, 8, 6.5, 4), false);
            DrawFolder(p, QRectF(6.5, 11.5, 6.5, 4), false);
            break;
        case Glyph::ViewIcon:
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    Tile(p, QRectF(1.5 + c * 7, 1.5 + r * 7, 6, 6), QColor(0x6d, 0x9e, 0xdb));
            break;
        case Glyph::ViewSmallIcon:
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c) {
                    Tile(p, QRectF(1 + c * 7.5, 2 + r * 4.5, 3, 3), QColor(0x6d, 0x9e, 0xdb));
                    p.setPen(Pen(kInk, 0.9));
                    p.drawLine(QPointF(5 + c * 7.5, 3.5 + r * 4.5), QPointF(7.5 + c * 7.5, 3.5 + r * 4.5));
                }
            break;
        case Glyph::ViewList:
            for (int r = 0; r < 4; ++r) {
                Tile(p, QRectF(1.5, 1.5 + r * 3.5, 2.6, 2.6), QColor(0x6d, 0x9e, 0xdb));
                p.setPen(Pen(kInk, 0.9));
                p.drawLine(QPointF(5.5, 2.8 + r * 3.5), QPointF(14.5, 2.8 + r * 3.5));
            }
            break;
        case Glyph::ViewTable:
            Grid(p, 3, 4, QRectF(1.5, 2, 13, 12), true);
            break;
        case Glyph::ViewCards:
            for (int c = 0; c < 2; ++c) {
                p.setPen(Pen(kInk.lighter(140), 0.7));
                p.setBrush(kPaper);
                p.drawRoundedRect(QRectF(1 + c * 7.5, 2.5, 6.5, 11), 0.8, 0.8);
                p.setBrush(QColor(0xc9, 0xd8, 0xee));
                p.drawRect(QRectF(1 + c * 7.5, 2.5, 6.5, 2.8));
                p.setPen(Pen(kInk, 0.6));
                for (int i = 0; i < 3; ++i)
                    p.drawLine(QPointF(2.2 + c * 7.5, 7 + i * 2.1), QPointF(6.3 + c * 7.5, 7 + i * 2.1));
            }
            break;
        case Glyph::Update: {
            p.setPen(Pen(kGreen, 1.8));
            p.setBrush(Qt::NoBrush);
            // The arc sweeps 270 degrees counter-clockwise from 60 degrees, leaving the
            // upper-right quarter open where the filled arrowhead sits.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
            p.setBrush(kGreen);
            p.setPen(Pen(kGreen, 0.5));
            p.drawPolygon(QPolygonF({QPointF(9.5, 0.6), QPointF(13.8, 3.6), QPointF(9, 6)}));
            break;
        }
        case Glyph::FieldsList:
            Grid(p, 2, 4, QRectF(1.5, 2, 9, 12), true);
            CheckMark(p, kGreen, 1.6);
            break;
        case Glyph::SortIncrease:
        case Glyph::SortDecrease: {
            const bool up = glyph == Glyph::SortIncrease;
            p.setPen(Pen(kInk, 1.0));
            for (int i = 0; i < 4; ++i) {
                // Bar widths are 2, 4, 6, 8 for increase and 8, 6, 4, 2 for decrease, and the
                // arrow points up or down to match the ordering.
                const qreal w = up ? 2 + i * 2 : 8 - i * 2;
                p.drawLine(QPointF(1.5, 3 + i * 3.2), QPointF(1.5 + w, 3 + i * 3.2));
            }
            Arrow(p, QPointF(12.5, up ? 14.5 : 1.5), QPointF(12.5, up ? 2 : 14), kBlue, 1.5);
            break;
        }
        case Glyph::ShowComplete:
            p.setPen(Pen(kInk, 0.9));
            p.setBrush(kPaper);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
            CheckMark(p);
            break;
        case Glyph::ShowSchedule:
            Calendar(p);
            break;
        case Glyph::Options:
            Gear(p, QPointF(8, 8), 7);
            break;
        case Glyph::Language: {
            p.setPen(Pen(kBlue.darker(130), 0.9));
            p.setBrush(QColor(0xd8, 0xec, 0xfb));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
            p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
            break;
        }
        case Glyph::Help:
            Circle(p, kBlue, QStringLiteral("?"));
            break;
        case Glyph::Site: {
            p.setPen(Pen(kGreen.darker(130), 0.9));
            p.setBrush(QColor(0xd9, 0xf1, 0xdc));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            break;
        }
        case Glyph::Support:
            p.setPen(Pen(kInk, 0.8));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 3.5, 13, 9.5));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
            break;
        case Glyph::About:
            Circle(p, kGreen, QStringLiteral("i"));
            break;
    }
}

// The static hash is never evicted and has no lock; a key stays bound to whichever painting first
// used it, so every icon family carries its own key prefix to keep codes from colliding.
QIcon Cached(const QString& key, const Painter& paint, const Painter& selected = nullptr) {
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const QIcon icon = MakeIcon(paint, selected);
    cache.insert(key, icon);
    return icon;
}

}  // namespace

QIcon ProgramIcon() {
    // Initialized once on first call and kept outside Cached; it carries larger sizes, up to 64
    // pixels, than the command icons.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64}) {
            i.addPixmap(Render(size, [](QPainter& p) {
                Page(p, QRectF(2, 1, 12, 14), QColor(0xff, 0xe0, 0x66));
                p.setPen(Pen(kRed, 1.2));
                p.drawLine(QPointF(4, 4.5), QPointF(8.5, 4.5));
            }));
        }
        return i;
    }();
    return icon;
}

QIcon Command(Glyph glyph) {
    // The key is cmd followed by the glyph's integer value; the lambda captures the glyph by
    // value, so the painter needs nothing else when MakeIcon runs it.
    return Cached(QStringLiteral("cmd%1").arg(int(glyph)), [glyph](QPainter& p) { Painted(glyph, p); });
}

QColor NoteColor(int code) {
    static const QColor colors[] = {QColor(0xe5, 0x4b, 0x43), QColor(0xf3, 0x94, 0x2f),
                                    QColor(0xf7, 0xd6, 0x3c), QColor(0x58, 0xb8, 0x5c),
                                    QColor(0x48, 0x8b, 0xe0), QColor(0x99, 0x68, 0xd3),
                                    QColor(0xfa, 0xfa, 0xf7)};
    // Codes 0 to 6 index the seven colours; anything else answers an invalid QColor, which Note
    // turns into an empty icon before touching the cache.
    if (code < 0 || code > 6)
        return QColor();
    return colors[code];
}

QIcon Note(int code) {
    const QColor color = NoteColor(code);
    if (!color.isValid())
        return QIcon();
    return Cached(QStringLiteral("note%1").arg(code), [color](QPainter& p) {
        // A light colour (lightness above 200) keeps its fill, as lighter(100) leaves it
        // unchanged; a darker one is lightened by a factor of 1.18 so the sheet stays pale enough
        // to see the lines on it.
        Page(p, QRectF(2, 0.8, 12, 14.4), color.lighter(color.lightness() > 200 ? 100 : 118));
    });
}

QIcon Priority(int code) {
    // Accepts the same 0 to 6 range as NoteColor; code 6 reaches the default branch and paints a
    // grey question mark.
    if (code < 0 || code > 6)
        return QIcon();
    return Cached(QStringLiteral("priority%1").arg(code), [code](QPainter& p) {
        const QColor high(0xd6, 0x3a, 0x32), low(0x2f, 0x6f, 0xc9), grey(0x9a, 0xa1, 0xad);
        const auto chevron = [&p](qreal y, bool up, const QColor& c) {
            p.setPen(Pen(c, 2.0));
            p.setBrush(Qt::NoBrush);
            // d sets the direction: up gives -3.2, putting the ends at y+1.6 and the middle point
            // at y-1.6, so at y 8 the ends sit at 9.6 and the peak at 6.4.
            const qreal d = up ? -3.2 : 3.2;
            p.drawPolyline(
                QPolygonF({QPointF(3.5, y - d / 2), QPointF(8, y + d / 2), QPointF(12.5, y - d / 2)}));
        };
        switch (code) {
            case 0:  // Highest
                chevron(5.5, true, high);
                chevron(10.5, true, high);
                break;
            case 1:  // Hight
                chevron(8, true, high);
                break;
            case 2:  // Medium
                p.setPen(Pen(QColor(0xe8, 0x8a, 0x1a), 2.0));
                p.drawLine(QPointF(3.5, 6.2), QPointF(12.5, 6.2));
                p.drawLine(QPointF(3.5, 9.8), QPointF(12.5, 9.8));
                break;
            case 3:  // None
                p.setPen(Pen(grey, 1.6));
                p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
                break;
            case 4:  // Low
                chevron(8, false, low);
                break;
            case 5:  // Lowest
                chevron(5.5, false, low);
                chevron(10.5, false, low);
                break;
            default:  // Unknown
                Circle(p, grey, QStringLiteral("?"));
                break;
        }
    });
}

QIcon Folder() {
    // The only icon here with a Selected rendering: a closed folder normally and an open one while
    // its item is selected.
    return Cached(
        QStringLiteral("folder"), [](QPainter& p) { DrawFolder(p, QRectF(0.5, 1.5, 15, 12.5), false); },
        [](QPainter& p) { DrawFolder(p, QRectF(0.5, 1.5, 15, 12.5), true); });
}

QIcon RecycleBin() {
    return Cached(QStringLiteral("bin"), [](QPainter& p) {
        const QColor body(0x9a, 0xa8, 0xb8);
        p.setPen(Pen(body.darker(160), 0.8));
        p.setBrush(body);
        // The lid is drawn first, then a can whose bottom is 0.9 narrower on each side than its
        // top, then three vertical ribs in a darker pen.
        p.drawRoundedRect(QRectF(3, 1.8, 10, 1.8), 0.6, 0.6);
        QPainterPath can;
        can.moveTo(3.5, 4.2);
        can.lineTo(12.5, 4.2);
        can.lineTo(11.6, 14.8);
        can.lineTo(4.4, 14.8);
        can.closeSubpath();
        p.setBrush(body.lighter(120));
        p.drawPath(can);
        p.setPen(Pen(body.darker(170), 0.8));
        for (qreal x : {6.2, 8.0, 9.8})
            p.drawLine(QPointF(x, 6), QPointF(x, 13.2));
    });
}

QIcon Alarm() {
    // Alarm and Check reuse the Bell and CheckMark helpers with their default pens, cached under
    // their own keys.
    return Cached(QStringLiteral("alarm"), [](QPainter& p) { Bell(p); });
}

QIcon Check() {
    return Cached(QStringLiteral("check"), [](QPainter& p) { CheckMark(p); });
}

}  // namespace TMainIcons
