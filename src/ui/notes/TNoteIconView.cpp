/*
 * A list view of notes in three styles, each with one fixed grid, plus the delegate that paints
 * its items. SetStyle sets the flow, icon size and grid from the current font. The delegate sizes
 * each item from that grid, paints large icons itself with a two-line title, and reads the view's
 * style and cut keys for every item. Cut notes lose their enabled state in initStyleOption, which
 * makes paint use the disabled colours.
 */
#include "TNoteIconView.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include "TMainIcons.h"
#include "TNoteListSource.h"

TNoteIconView::TNoteIconView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("lvData"));
    setViewMode(QListView::ListMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWrapping(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setTextElideMode(Qt::ElideRight);
    // The delegate is parented to this view, so the view deletes it.
    setItemDelegate(new TNoteIconDelegate(*this));
    SetStyle(Style::Icon);
}

void TNoteIconView::SetStyle(Style style) {
    style_ = style;
    const QFontMetrics fm(font());
    const int line = fm.height();
    switch (style) {
        case Style::Icon:
            setFlow(QListView::LeftToRight);
            setIconSize(QSize(32, 32));
            setWordWrap(true);
            // With a 16-pixel line and an average character width of 7, the large-icon cell is 98
            // by 76: a 32-pixel icon, two title lines and 12 spare. The other styles are one line
            // plus 6 high, and at least 20.
            setGridSize(QSize(std::max(96, fm.averageCharWidth() * 14), 32 + 2 * line + 12));
            break;
        case Style::SmallIcon:
            setFlow(QListView::LeftToRight);
            setIconSize(QSize(16, 16));
            setWordWrap(false);
            setGridSize(QSize(std::max(180, fm.averageCharWidth() * 26), std::max(20, line + 6)));
            break;
        case Style::List:
            setFlow(QListView::TopToBottom);
            setIconSize(QSize(16, 16));
            setWordWrap(false);
            setGridSize(QSize(std::max(220, fm.averageCharWidth() * 32), std::max(20, line + 6)));
            break;
    }
    // Wrapping is set after the flow in every style: left-to-right flows wrap into rows,
    // top-to-bottom flows into columns.
    setWrapping(true);
    // The new grid needs a fresh layout, and the repaint picks up the new alignments.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TNoteIconView::SetCutKeys(const QSet<qint64>& keys) {
    if (keys == cutKeys_)
        return;
    cutKeys_ = keys;
    viewport()->update();
}

void TNoteIconView::initViewItemOption(QStyleOptionViewItem* option) const {
    QListView::initViewItemOption(option);
    // Large icons put the picture and title centred at the top; the other styles put the picture
    // to the left of a vertically centred title.
    if (style_ == Style::Icon) {
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->decorationAlignment = Qt::AlignHCenter | Qt::AlignTop;
    } else {
        option->decorationPosition = QStyleOptionViewItem::Left;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option->decorationAlignment = Qt::AlignCenter;
    }
}

TNoteIconDelegate::TNoteIconDelegate(const TNoteIconView& view)
    : QStyledItemDelegate(const_cast<TNoteIconView*>(&view)), view_(view) {}

QSize TNoteIconDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize cell = view_.gridSize();
    // Each item is two pixels smaller than its grid cell on each axis; with no grid, the base size
    // is used.
    return cell.isValid() ? cell - QSize(2, 2) : QStyledItemDelegate::sizeHint(option, index);
}

void TNoteIconDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (view_.CurrentStyle() != TNoteIconView::Style::Icon) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // For large icons, the style draws the background, selection and picture with the text
    // removed, and the title is then drawn here below the picture.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QFontMetrics fm(opt.font);
    const QRect area(opt.rect.left() + 3, opt.rect.top() + opt.decorationSize.height() + 6,
                     opt.rect.width() - 6, 2 * fm.height());
    QTextLayout layout(text, opt.font);
    QTextOption textOption(Qt::AlignHCenter);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    layout.beginLayout();
    // One line is laid out at the area's width to find where the first line breaks; a word too
    // long on its own is broken inside.
    QTextLine first = layout.createLine();
    if (first.isValid())
        first.setLineWidth(area.width());
    layout.endLayout();
    QString line1 = text, line2;
    // If the text fits, it all goes on line one; otherwise line two takes the rest, trimmed and
    // elided to the width.
    if (first.isValid() && first.textLength() < text.size()) {
        line1 = text.left(first.textStart() + first.textLength()).trimmed();
        line2 = fm.elidedText(text.mid(first.textStart() + first.textLength()).trimmed(), Qt::ElideRight,
                              area.width());
    }
    const bool selected = opt.state & QStyle::State_Selected;
    // The disabled group applies whenever State_Enabled is missing, as the cut look leaves it.
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(area.left(), area.top(), area.width(), fm.height()),
                      Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(line1, Qt::ElideRight, area.width()));
    if (!line2.isEmpty())
        painter->drawText(QRect(area.left(), area.top() + fm.height(), area.width(), fm.height()),
                          Qt::AlignHCenter | Qt::AlignTop, line2);
    painter->restore();
}

void TNoteIconDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant code = index.data(TNoteListSource::ImageIndexRole);
    const QIcon icon = code.isValid() ? TMainIcons::Note(code.toInt()) : QIcon();
    // The key lookup is skipped while nothing is cut.
    const bool cut = view_.HasCutKeys() && view_.IsCut(index.data(TNoteListSource::KeyRole).toLongLong());
    if (!icon.isNull()) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = icon;
        option->decorationSize = view_.iconSize();
    }
    if (cut) {
        // The cut look: the note fades until it is pasted.
        option->state &= ~QStyle::State_Enabled;
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    }
}
