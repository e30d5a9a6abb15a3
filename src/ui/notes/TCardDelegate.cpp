/*
 * Draws each note row as a rounded card and toggles Complete when its box is clicked. sizeHint,
 * CheckRect and paint share one geometry: the card is inset by kMargin in its cell, then comes a
 * title band of TitleHeight, then one RowHeight row for each shown column from ColComplete on,
 * each row split at kCaptionShare percent into a header caption and a value. SetCardWidth and
 * SetRowVisible emit LayoutChanged only when a value really changes.
 */
#include "TCardDelegate.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "TMainIcons.h"

namespace {

constexpr int kMargin = 4;         // space around a card inside its cell
constexpr int kPadding = 8;        // text inset inside the card
// A 300-pixel card gives its captions 114 pixels (300 * 38 / 100), and every value starts at that
// point.
constexpr int kCaptionShare = 38;  // percent of the card width for the row captions

// Dates and times use the user's locale in short form; any other value uses its plain string
// conversion.
QString ValueText(const QModelIndex& cell) {
    const QVariant v = cell.data(Qt::DisplayRole);
    switch (v.typeId()) {
        case QMetaType::QDate:
            return QLocale().toString(v.toDate(), QLocale::ShortFormat);
        case QMetaType::QTime:
            return QLocale().toString(v.toTime(), QLocale::ShortFormat);
        default:
            return v.toString();
    }
}

}  // namespace

TCardDelegate::TCardDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TCardDelegate::SetCardWidth(int width) {
    if (width == cardWidth_)
        return;
    cardWidth_ = width;
    Q_EMIT LayoutChanged();
}

// The title column, any column before it, columns past the end and calls that change nothing are
// all ignored.
void TCardDelegate::SetRowVisible(int column, bool visible) {
    if (column <= TDataSource_Card::ColTitle || column >= TDataSource_Card::ColumnCount ||
        visible_[size_t(column)] == visible)
        return;
    visible_[size_t(column)] = visible;
    Q_EMIT LayoutChanged();
}

// Out-of-range columns read as hidden.
bool TCardDelegate::RowVisible(int column) const {
    return column >= 0 && column < TDataSource_Card::ColumnCount && visible_[size_t(column)];
}

// The index is ignored, so every card has the same size. For example, with a 16-pixel font and
// four rows shown, the height is 26 (title) + 4 * 22 (rows) + 6 + 8 (margins) = 128. The width is
// cardWidth_ plus both margins.
QSize TCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics fm(option.font);
    int rows = 0;
    for (int c = TDataSource_Card::ColComplete; c < TDataSource_Card::ColumnCount; ++c)
        rows += visible_[size_t(c)] ? 1 : 0;
    return QSize(cardWidth_ + 2 * kMargin, TitleHeight(fm) + rows * RowHeight(fm) + 6 + 2 * kMargin);
}

// This must match where paint puts the Complete row. The row loop visits that column first, so
// when shown it always sits at card top + title height + 3, which is paint's titleRect.bottom() +
// 4. An empty rectangle means the row is hidden, and editorEvent then finds no box.
QRect TCardDelegate::CheckRect(const QStyleOptionViewItem& option) const {
    if (!visible_[TDataSource_Card::ColComplete])
        return QRect();
    const QFontMetrics fm(option.font);
    const QRect card = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int valueLeft = card.left() + card.width() * kCaptionShare / 100;
    const int top = card.top() + TitleHeight(fm) + 3;
    const int size = std::min(16, RowHeight(fm) - 2);
    return QRect(valueLeft, top + (RowHeight(fm) - size) / 2, size, size);
}

void TCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const QAbstractItemModel* model = index.model();
    if (model == nullptr)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    const QPalette& pal = option.palette;
    const QFontMetrics fm(option.font);
    const QRect card = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The path is inset by half a pixel so a one-pixel stroke falls on pixel centres. The same
    // path is filled here and stroked as the border at the end.
    frame.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // Cards stand out white against the view's background, whatever the view's palette says.
    painter->fillPath(frame, QApplication::palette().color(QPalette::Base));

    // Caption row: the note's colour, then its title.
    const int titleH = TitleHeight(fm);
    const QRect titleRect(card.left(), card.top(), card.width(), titleH);
    // The band is clipped to the rounded frame so its square corners do not cover the card's round
    // ones. The inner restore drops the clip before the title is drawn.
    painter->save();
    painter->setClipPath(frame);
    const QColor band = selected ? pal.color(QPalette::Highlight) : QColor(0xe6, 0xed, 0xf7);
    painter->fillRect(titleRect, band);
    painter->restore();
    // The title's picture comes from the colour column's code. The title text moves right by 20
    // pixels (a 16-pixel picture plus a gap) only when a picture was drawn.
    const QVariant colorCode =
        index.siblingAtColumn(TDataSource_Card::ColColor).data(TNoteListSource::ImageIndexRole);
    int textLeft = card.left() + kPadding;
    if (colorCode.isValid()) {
        const QIcon icon = TMainIcons::Note(colorCode.toInt());
        if (!icon.isNull()) {
            icon.paint(painter, QRect(textLeft, titleRect.top() + (titleH - 16) / 2, 16, 16));
            textLeft += 20;
        }
    }
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    const QRect titleText(textLeft, titleRect.top(), card.right() - kPadding - textLeft, titleH);
    // The title is elided with bold metrics, because bold text is wider than option.font would
    // measure.
    painter->drawText(titleText, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    titleText.width()));
    painter->setFont(option.font);

    // The shown rows.
    const int rowH = RowHeight(fm);
    const int valueLeft = card.left() + card.width() * kCaptionShare / 100;
    int top = titleRect.bottom() + 4;
    for (int c = TDataSource_Card::ColComplete; c < TDataSource_Card::ColumnCount; ++c) {
        if (!visible_[size_t(c)])
            continue;
        const QModelIndex cell = index.siblingAtColumn(c);
        const QRect captionRect(card.left() + kPadding, top, valueLeft - card.left() - kPadding - 4, rowH);
        painter->setPen(pal.color(QPalette::PlaceholderText));
        // Captions are the model's horizontal header texts, drawn in the placeholder colour and
        // elided to the caption share.
        painter->drawText(captionRect, Qt::AlignVCenter | Qt::AlignLeft,
                          fm.elidedText(model->headerData(c, Qt::Horizontal).toString(), Qt::ElideRight,
                                        captionRect.width()));
        QRect valueRect(valueLeft, top, card.right() - kPadding - valueLeft, rowH);
        painter->setPen(pal.color(QPalette::Text));
        if (c == TDataSource_Card::ColComplete) {
            QStyleOptionButton box;
            // The box is placed by CheckRect, not by valueRect, so the painted box and the area
            // editorEvent tests are the same rectangle.
            box.rect = CheckRect(option);
            box.state =
                QStyle::State_Enabled |
                (cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            box.palette = pal;
            const QWidget* widget = option.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
        } else {
            QIcon icon;
            // Only priority and colour cells carry a picture code. When a picture is drawn, the
            // value text starts 20 pixels further right.
            if (c == TDataSource_Card::ColPriority || c == TDataSource_Card::ColColor) {
                const QVariant code = cell.data(TNoteListSource::ImageIndexRole);
                if (code.isValid())
                    icon = c == TDataSource_Card::ColPriority ? TMainIcons::Priority(code.toInt())
                                                              : TMainIcons::Note(code.toInt());
            }
            if (!icon.isNull()) {
                icon.paint(painter, QRect(valueRect.left(), top + (rowH - 16) / 2, 16, 16));
                valueRect.setLeft(valueRect.left() + 20);
            }
            painter->drawText(valueRect, Qt::AlignVCenter | Qt::AlignLeft,
                              fm.elidedText(ValueText(cell), Qt::ElideRight, valueRect.width()));
        }
        top += rowH;
    }

    // The border is stroked last so it lies over the fill and the band. It uses the highlight
    // colour when selected and border_ otherwise, and is two pixels wide when the card is selected
    // or focused.
    painter->setPen(QPen(selected ? pal.color(QPalette::Highlight) : border_, selected || focused ? 2 : 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(frame);
    painter->restore();
}

// Only a left-button release inside the check box, grown by two pixels on each side, is consumed.
// Any other event, a hidden Complete row or a missing model goes to the base class. The click
// flips the Complete cell's check state through setData, and returning true stops any further
// handling.
bool TCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease || model == nullptr)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QRect box = CheckRect(option);
    if (mouse->button() != Qt::LeftButton || !box.isValid() ||
        !box.adjusted(-2, -2, 2, 2).contains(mouse->position().toPoint()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QModelIndex cell = index.siblingAtColumn(TDataSource_Card::ColComplete);
    const bool checked = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model->setData(cell, int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
    return true;
}
