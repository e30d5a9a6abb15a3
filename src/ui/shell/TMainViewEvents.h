#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QAbstractItemView;
class QTreeWidgetItem;
class QWidget;
class TfmMainNorvoABook;

// The mouse and edit events of the main window's folder tree and note views that carry
// commands: dragging notes and folders onto the folder tree, renaming a folder in place, and
// refusing to rename a note in the icon list while its editor is open.
class TMainViewEvents : public QObject {
    Q_OBJECT
  public:
    // Watches the window's tvFolder, lvData, table and card views; a child of the window.
    explicit TMainViewEvents(TfmMainNorvoABook& window);

    // Whether what is dragged from source (tvFolder: its selected folder; lvData, the table or
    // the cards: their selected notes) may be dropped on target. Any error refuses.
    bool AcceptsDrop(QObject* source, QTreeWidgetItem* target) const;
    // Drops on target: a folder becomes the target's last child, notes move into the target
    // folder. Nothing when the drop is refused. Database errors raise.
    void Drop(QObject* source, QTreeWidgetItem* target);

    // Starts editing the selected folder's caption; refused for the two fixed folders.
    void StartFolderRename();
    // The folder being renamed, or null.
    QTreeWidgetItem* RenamingFolder() const { return renaming_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool IsFolderTree(QObject* o) const;
    QAbstractItemView* NoteViewOf(QObject* o) const;
    bool StartDrag(QWidget* source);
    void FolderItemChanged(QTreeWidgetItem* item);
    void EndFolderRename();
    void NoteEditorCreated(QWidget* editor);

    TfmMainNorvoABook& window_;
    QWidget* pressedIn_ = nullptr;
    QPoint pressedAt_;
    QTreeWidgetItem* renaming_ = nullptr;
    QString renamingText_;
};
