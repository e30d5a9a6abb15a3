/*
 * Paints the five default 16×16 tree icons and turns a TFolderTree into QTreeWidget items. Each
 * item keeps its folder key and image indices as item data under custom roles. Fill rebuilds the
 * whole tree recursively from the roots, and AddFolder adds one item under a parent or at top
 * level. Searches walk the tree in pre-order through ForEachItem, which stops at the first false
 * answer, so FindByKey yields the first item with the key. The accessors return -1 for a null
 * item.
 */
#include "FolderTreeItems.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <functional>

#include "DialogTexts.h"
#include "ITextSource.h"
#include "TFolderTree.h"

namespace FolderTreeItems {

namespace {

QPixmap Canvas() {
    // A new QPixmap has undefined contents, so it is filled transparent before anything is painted
    // on it.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

// A folder: the tab and the back, then the front, lowered and slanted when open.
QPixmap Folder(bool open, const QColor& body, const QColor& edge, bool crossed) {
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    // The back is a shade darker than the front, so the two parts can be told apart.
    p.setBrush(body.darker(115));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(body);
    // The open front starts lower, at y 7.5, and its top edge is shifted right, which slants it.
    // The closed front is a plain rectangle from y 6.5 to 13.5.
    if (open)
        p.drawPolygon(
            QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
    else
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    // The red cross fills the lower right corner, from (9,8) to (15,14).
    if (crossed) {
        p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2));
        p.drawLine(QPointF(9, 8), QPointF(15, 14));
        p.drawLine(QPointF(15, 8), QPointF(9, 14));
    }
    return pm;
}

QPixmap RecycleBin() {
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(0x3d, 0x55, 0x6e);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0xc8, 0xd8, 0xe8));
    p.drawPolygon(
        QPolygonF({QPointF(3.5, 4.5), QPointF(12.5, 4.5), QPointF(11.5, 14.5), QPointF(4.5, 14.5)}));
    p.drawRect(QRectF(2.5, 2.5, 11, 2));
    p.drawLine(QPointF(6.5, 1.5), QPointF(9.5, 1.5));
    // Three vertical ribs are drawn at x 6, 8 and 10 inside the bin's body.
    for (double x : {6.0, 8.0, 10.0})
        p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
    return pm;
}

// stop is shared through the recursion, so a false answer at any depth also skips later siblings
// and later top-level items.
void ForEachItem(QTreeWidgetItem* item, const std::function<bool(QTreeWidgetItem*)>& visit, bool* stop) {
    if (*stop)
        return;
    if (!visit(item)) {
        *stop = true;
        return;
    }
    for (int i = 0; i < item->childCount() && !*stop; ++i)
        ForEachItem(item->child(i), visit, stop);
}

// Visits every item in pre-order until visit answers false.
void ForEachItem(QTreeWidget* tree, const std::function<bool(QTreeWidgetItem*)>& visit) {
    bool stop = false;
    for (int i = 0; i < tree->topLevelItemCount() && !stop; ++i)
        ForEachItem(tree->topLevelItem(i), visit, &stop);
}

}  // namespace

// The list order gives the image indices stored on items: 0 bin, 1 open folder, 2 closed folder, 3
// and 4 the crossed grey open and closed folders. AddFolder relies on indices 2 and 1.
QList<QIcon> DefaultImages() {
    const QColor yellow(0xf2, 0xc9, 0x4c), brown(0x8a, 0x6d, 0x1f);
    const QColor grey(0xc8, 0xc8, 0xc8), dark(0x70, 0x70, 0x70);
    return {QIcon(RecycleBin()), QIcon(Folder(true, yellow, brown, false)),
            QIcon(Folder(false, yellow, brown, false)), QIcon(Folder(true, grey, dark, true)),
            QIcon(Folder(false, grey, dark, true))};
}

void SetImages(QTreeWidgetItem* item, int imageIndex, int selectedIndex, int stateIndex,
               const QList<QIcon>& images) {
    if (item == nullptr)
        return;
    // Indices are stored as given, even when out of range, so the accessors return them unchanged.
    // Only the icon leaves out pixmaps that do not exist.
    item->setData(0, ImageIndexRole, imageIndex);
    item->setData(0, SelectedIndexRole, selectedIndex);
    item->setData(0, StateIndexRole, stateIndex);
    QIcon icon;
    // The normal state takes its pixmap from imageIndex and the selected state from selectedIndex.
    // For example, 2 and 1 show a closed folder that opens while selected. stateIndex adds no
    // pixmap.
    if (imageIndex >= 0 && imageIndex < images.size())
        icon.addPixmap(images.at(imageIndex).pixmap(16, 16), QIcon::Normal);
    if (selectedIndex >= 0 && selectedIndex < images.size())
        icon.addPixmap(images.at(selectedIndex).pixmap(16, 16), QIcon::Selected);
    item->setIcon(0, icon);
}

namespace {

QTreeWidgetItem* NewItem(const QString& text, qint64 key, int imageIndex, int selectedIndex,
                         const QList<QIcon>& images) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    // A new item stores -1 as its state index.
    SetImages(item, imageIndex, selectedIndex, -1, images);
    return item;
}

void AddChildren(QTreeWidgetItem* item, const TFolderNode& node, const QList<QIcon>& images) {
    for (const auto& child : node.Children) {
        // Each child's own children are added before the next sibling, which copies the node tree
        // depth-first.
        QTreeWidgetItem* c =
            NewItem(child->Text, child->Key, child->ImageIndex, child->SelectedIndex, images);
        item->addChild(c);
        AddChildren(c, *child, images);
    }
}

}  // namespace

void Fill(QTreeWidget* tree, const TFolderTree& folders, const QList<QIcon>& images) {
    // clear deletes all earlier items, so pointers held to them are no longer valid after Fill.
    tree->clear();
    for (const auto& root : folders.Roots()) {
        QTreeWidgetItem* item = NewItem(root->Text, root->Key, root->ImageIndex, root->SelectedIndex, images);
        tree->addTopLevelItem(item);
        AddChildren(item, *root, images);
    }
}

QTreeWidgetItem* AddFolder(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, qint64 key,
                           const QList<QIcon>& images) {
    // A new folder shows the closed image, and the open one while selected.
    QTreeWidgetItem* item = NewItem(text, key, 2, 1, images);
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* FindByKey(QTreeWidget* tree, qint64 key) {
    QTreeWidgetItem* found = nullptr;
    ForEachItem(tree, [&](QTreeWidgetItem* item) {
        // The walk goes on until the first matching key; when keys repeat, the first item in
        // pre-order wins.
        if (KeyOf(item) != key)
            return true;
        found = item;
        return false;
    });
    return found;
}

qint64 KeyOf(const QTreeWidgetItem* item) {
    // A null item gives -1, but an item without key data gives 0, because that is what toLongLong
    // returns for an empty value.
    return item ? item->data(0, KeyRole).toLongLong() : -1;
}

int ImageIndexOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, ImageIndexRole).toInt() : -1;
}

int SelectedIndexOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, SelectedIndexRole).toInt() : -1;
}

int StateIndexOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, StateIndexRole).toInt() : -1;
}

void SetSpecialFolderCaptions(QTreeWidget* tree, qint64 binKey, qint64 allNotesKey,
                              const ITextSource& texts) {
    // A key of -1 means there is no such folder, so no search is made. The caption comes from the
    // text source, with the built-in text as its default.
    if (QTreeWidgetItem* bin = binKey == -1 ? nullptr : FindByKey(tree, binKey))
        bin->setText(0, texts.Message(QStringLiteral("BIN_CONST"), DialogTexts::BIN_CONST.toString()));
    if (QTreeWidgetItem* all = allNotesKey == -1 ? nullptr : FindByKey(tree, allNotesKey))
        all->setText(
            0, texts.Message(QStringLiteral("ALLCONTACT_CONST"), DialogTexts::ALLCONTACT_CONST.toString()));
}

// Lists item and its whole subtree, with item first. The visitor never answers false, so the walk
// always covers every item.
QList<QTreeWidgetItem*> PreOrder(QTreeWidgetItem* item) {
    QList<QTreeWidgetItem*> out;
    if (item == nullptr)
        return out;
    bool stop = false;
    ForEachItem(
        item,
        [&out](QTreeWidgetItem* i) {
            out << i;
            return true;
        },
        &stop);
    return out;
}

}  // namespace FolderTreeItems
