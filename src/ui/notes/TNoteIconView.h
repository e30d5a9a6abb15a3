#pragma once

#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

// The icon list of the notes (lvData) in its three styles, laid out as a flow of equal cells so
// that a folder of 100,000 notes is laid out at once: large icons with the title below, small
// icons with the title beside, and a list in columns. Each item shows the note in its colour;
// a cut note is drawn faded until it is pasted.
class TNoteIconView : public QListView {
    Q_OBJECT
  public:
    enum class Style { Icon, SmallIcon, List };

    explicit TNoteIconView(QWidget* parent = nullptr);

    void SetStyle(Style style);
    Style CurrentStyle() const { return style_; }

    // Notes drawn as cut (faded); empty for none.
    void SetCutKeys(const QSet<qint64>& keys);
    bool IsCut(qint64 key) const { return cutKeys_.contains(key); }
    bool HasCutKeys() const { return !cutKeys_.isEmpty(); }

  protected:
    void initViewItemOption(QStyleOptionViewItem* option) const override;

  private:
    Style style_ = Style::Icon;
    QSet<qint64> cutKeys_;
};

// Item painter of TNoteIconView: the note picture by the item's colour code, the cut look.
class TNoteIconDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TNoteIconDelegate(const TNoteIconView& view);

    // Every item fills its cell, so a title uses the whole width the style gives it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Large icons: the title in at most two centred lines under the picture, the second elided.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    const TNoteIconView& view_;
};
