#pragma once

#include <QIcon>
#include <QList>
#include <QString>

class ITextSource;
class QTreeWidget;
class QTreeWidgetItem;
class TFolderTree;

// A QTreeWidget that mirrors the folder store's tree: one item per folder node, the folder key
// and the image indexes kept in the item's data.
namespace FolderTreeItems {

enum Role {
    KeyRole = Qt::UserRole,  // folder key (qint64)
    ImageIndexRole,          // image index in the folder images
    SelectedIndexRole,       // image index while selected
    StateIndexRole,          // state image index (-1: none)
};

// Folder images by index: 0 recycle bin, 1 open folder (selected), 2 folder, 3 folder that is
// being removed (selected), 4 folder that is being removed. Drawn, 16 pixels.
QList<QIcon> DefaultImages();

// Clears the widget and adds an item for every node, in the tree's order.
void Fill(QTreeWidget* tree, const TFolderTree& folders, const QList<QIcon>& images);

// A new last child of parent (a new root when null), image 2, selected 1, no state image.
QTreeWidgetItem* AddFolder(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, qint64 key,
                           const QList<QIcon>& images);

// The first item with that key from the top, in pre-order; null if none.
QTreeWidgetItem* FindByKey(QTreeWidget* tree, qint64 key);

qint64 KeyOf(const QTreeWidgetItem* item);  // -1 for null
int ImageIndexOf(const QTreeWidgetItem* item);
int SelectedIndexOf(const QTreeWidgetItem* item);
int StateIndexOf(const QTreeWidgetItem* item);

// Sets the item's image indexes and its icon (the selected image shows while it is selected).
void SetImages(QTreeWidgetItem* item, int imageIndex, int selectedIndex, int stateIndex,
               const QList<QIcon>& images);

// Captions the recycle bin and the All notes node in the current language; the names stored in
// the note book are never shown.
void SetSpecialFolderCaptions(QTreeWidget* tree, qint64 binKey, qint64 allNotesKey, const ITextSource& texts);

// The item and every item below it, the item first, each followed by its own subtree.
QList<QTreeWidgetItem*> PreOrder(QTreeWidgetItem* item);

}  // namespace FolderTreeItems
