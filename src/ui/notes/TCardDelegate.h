#pragma once

#include <QStyledItemDelegate>
#include <array>

#include "TDataSource_Card.h"

// Paints one note of the card view as a card: the title as its caption row, then the shown rows
// (Complete, Priority, Color, Date, Time) as caption and value. Every card has the same size, so
// the view lays out many thousands of them at once. A click on the Complete box toggles it.
class TCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TCardDelegate(QObject* parent = nullptr);

    void SetCardWidth(int width);
    int CardWidth() const { return cardWidth_; }
    // Rows by card column; the title row is always shown.
    void SetRowVisible(int column, bool visible);
    bool RowVisible(int column) const;
    QColor BorderColor() const { return border_; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  Q_SIGNALS:
    // Card size changed: the view lays the cards out again.
    void LayoutChanged();

  protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    int RowHeight(const QFontMetrics& fm) const { return fm.height() + 6; }
    int TitleHeight(const QFontMetrics& fm) const { return fm.height() + 10; }
    QRect CheckRect(const QStyleOptionViewItem& option) const;

    int cardWidth_ = 300;
    std::array<bool, TDataSource_Card::ColumnCount> visible_{true, true, true, false, true, false};
    QColor border_{0x9f, 0xb3, 0xcc};
};
