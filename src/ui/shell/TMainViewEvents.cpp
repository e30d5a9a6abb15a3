/*
 * Turns mouse, drag and edit events of the main window's folder tree and note views into folder
 * moves, note moves and in-place folder renames. The constructor installs this object as an event
 * filter on each view's viewport, and eventFilter tracks a left-button press, starts a drag once
 * the mouse has moved far enough, and answers drag-enter, drag-move and drop on the tree.
 * AcceptsDrop judges each target while hovering and again inside Drop, so a refused target is
 * never acted on. Folder renames run from StartFolderRename through the tree's itemChanged signal
 * to FolderItemChanged, with renaming_ and renamingText_ holding the edit in progress until
 * EndFolderRename clears them.
 */
#include "TMainViewEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include "TDataSource_Tree.h"
#include "TNoteListSource.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

// What our own drags carry; the dragged things are the source's selection.
const QString kDragFormat = QStringLiteral("application/x-norvo-note-drag");

// A null item yields -1; an item without UserRole data yields 0, because an invalid QVariant
// converts to 0.
qint64 KeyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toLongLong() : -1;
}

// The walk starts at item's parent, so an item never counts as below itself, and a top-level item
// returns false.
bool IsBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

}  // namespace

// Qt delivers mouse and drag events to a view's viewport rather than to the view itself, so the
// viewports accept drops and are filtered. A note view that is not found by name is skipped.
TMainViewEvents::TMainViewEvents(TfmMainNorvoABook& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("MainViewEvents"));
    QTreeWidget* tree = window_.FolderTreeWidget();
    tree->setAcceptDrops(true);
    tree->viewport()->setAcceptDrops(true);
    tree->viewport()->installEventFilter(this);
    // itemChanged also fires for changes this class makes itself; those are wrapped in a
    // QSignalBlocker, so only the user's typed caption reaches FolderItemChanged.
    connect(tree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { FolderItemChanged(item); });
    // closeEditor fires whether the edit was committed or cancelled, so the editable flag is
    // removed either way; EndFolderRename returns early once the rename has ended, so the order of
    // the two signals does not matter.
    connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { EndFolderRename(); });
    for (const char* name : {"lvData", "cxGridTableView", "cxGridPersonalContactCardView"})
        if (auto* view = window_.findChild<QAbstractItemView*>(QLatin1String(name)))
            view->viewport()->installEventFilter(this);
}

// Drag sources are the view widgets, while filtered events come from viewports, so both count.
bool TMainViewEvents::IsFolderTree(QObject* o) const {
    QTreeWidget* tree = window_.FolderTreeWidget();
    return o != nullptr && (o == tree || o == tree->viewport());
}

// The folder tree is itself an item view, so it is excluded here to keep folder drags and note
// drags apart.
QAbstractItemView* TMainViewEvents::NoteViewOf(QObject* o) const {
    auto* view = qobject_cast<QAbstractItemView*>(o);
    if (view == nullptr)
        if (auto* w = qobject_cast<QWidget*>(o))  // a view's viewport
            view = qobject_cast<QAbstractItemView*>(w->parentWidget());
    return view != nullptr && !IsFolderTree(view) ? view : nullptr;
}

// A failed precondition or any exception from the window's accessors yields false, so hovering
// over empty space, a closed note book or a missing tree source is refused quietly.
bool TMainViewEvents::AcceptsDrop(QObject* source, QTreeWidgetItem* target) const {
    try {
        if (target == nullptr || source == nullptr || !window_.BaseOpen() || window_.TreeSource() == nullptr)
            return false;
        const qint64 targetKey = KeyOf(target);
        if (IsFolderTree(source)) {
            const QTreeWidgetItem* dragged = window_.SelectedFolderItem();
            if (dragged == nullptr)
                return false;
            const qint64 draggedKey = KeyOf(dragged);
            if (draggedKey == window_.RecycleBinKey() || draggedKey == window_.AllNotesKey())
                return false;
            // Dropping on the current parent would change nothing, and dropping on itself or a
            // descendant would cut the subtree off from the root. Example: dragging A, which has
            // child B, onto B makes IsBelow(B, A) true, so it is refused.
            return targetKey != window_.RecycleBinKey() && target != dragged->parent() && target != dragged &&
                   !IsBelow(target, dragged);
        }
        // Notes: only from the view of the active page.
        QAbstractItemView* view = NoteViewOf(source);
        if (view == nullptr || view != window_.ActiveView() || window_.ActiveSource() == nullptr)
            return false;
        // Moving notes into the folder already selected would change nothing.
        if (targetKey == window_.AllNotesKey() || targetKey == window_.SelectedFolderKey())
            return false;
        // The list page needs a selection to move; the other pages need a focused note, where -1
        // means none.
        if (window_.ActivePage() == TfmMainNorvoABook::Page::ListView)
            return view->selectionModel() != nullptr && view->selectionModel()->hasSelection();
        return window_.FocusedNoteKey() != -1;
    } catch (...) {
        return false;
    }
}

// Acceptance is checked again here, so a direct call obeys the same rules as a drag.
void TMainViewEvents::Drop(QObject* source, QTreeWidgetItem* target) {
    if (!AcceptsDrop(source, target))
        return;
    const qint64 targetKey = KeyOf(target);
    if (!IsFolderTree(source)) {
        window_.MoveOrDeleteSelection(targetKey, false);
        return;
    }

    QTreeWidget* tree = window_.FolderTreeWidget();
    QTreeWidgetItem* dragged = window_.SelectedFolderItem();
    const qint64 draggedKey = KeyOf(dragged);
    // The old parent and row are recorded before the move, so a failed database update can put the
    // item back where it was; a top-level folder has a null parent and key -1.
    QTreeWidgetItem* oldParent = dragged->parent();
    const qint64 oldParentKey = KeyOf(oldParent);
    const int oldIndex = oldParent ? oldParent->indexOfChild(dragged) : tree->indexOfTopLevelItem(dragged);
    TFolderTree& folders = window_.FolderTree();
    TFolderNode* node = folders.FindByKey(draggedKey);

    // The node first, as the user sees it, then the note book; the selection stays on it.
    const auto place = [&](QTreeWidgetItem* from, QTreeWidgetItem* to, int index) {
        // Signals are blocked so that taking and reinserting the item triggers none of the tree's
        // handlers; index -1 appends the item as the last child.
        const QSignalBlocker block(tree);
        if (from)
            from->removeChild(dragged);
        else
            tree->takeTopLevelItem(tree->indexOfTopLevelItem(dragged));
        if (to)
            to->insertChild(index < 0 ? to->childCount() : index, dragged);
        else
            tree->insertTopLevelItem(index < 0 ? tree->topLevelItemCount() : index, dragged);
        tree->setCurrentItem(dragged);
    };
    place(oldParent, target, -1);
    target->setExpanded(true);
    try {
        // On failure the item returns to its old parent at its old row and the exception goes on
        // to the caller, which for drops is the window's RunGuarded.
        TDataSource_Tree::MoveFolder(*window_.Query(), draggedKey, targetKey, oldParentKey);
    } catch (...) {
        // The tree shows what the note book holds.
        place(target, oldParent, oldIndex);
        throw;
    }
    // The in-memory folder tree changes last, only after the database has accepted the move; a
    // node that was not found is left alone.
    if (node != nullptr)
        folders.Move(node, folders.FindByKey(targetKey));
}

// The payload is empty, because the drop side reads the drag source's selection instead. exec runs
// until the drag ends, and true tells eventFilter that the mouse move was consumed.
bool TMainViewEvents::StartDrag(QWidget* source) {
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    data->setData(kDragFormat, QByteArray());
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    return true;
}

bool TMainViewEvents::eventFilter(QObject* watched, QEvent* event) {
    QTreeWidget* tree = window_.FolderTreeWidget();
    auto* viewport = qobject_cast<QWidget*>(watched);
    // owner is the view holding the watched viewport; pressedIn_ keeps the view of the last left
    // press, so only a move within that same view can start a drag.
    QWidget* owner = viewport ? viewport->parentWidget() : nullptr;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // A right or middle press clears pressedIn_, so only a left press can lead to a drag.
            pressedIn_ = e->button() == Qt::LeftButton ? owner : nullptr;
            pressedAt_ = e->position().toPoint();
            break;
        }
        case QEvent::MouseButtonRelease:
            pressedIn_ = nullptr;
            break;
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // Example: a press at (10,10) and a move to (13,12) give a Manhattan length of 5,
            // which is under a start distance of 10, so no drag starts yet.
            if (pressedIn_ == nullptr || pressedIn_ != owner || !(e->buttons() & Qt::LeftButton) ||
                (e->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
                break;
            // A drag starts only on what is selected: a folder, or a selected note.
            auto* view = qobject_cast<QAbstractItemView*>(owner);
            bool draggable = false;
            if (owner == tree)
                draggable = tree->itemAt(pressedAt_) != nullptr &&
                            tree->itemAt(pressedAt_) == window_.SelectedFolderItem();
            else if (view != nullptr && view->selectionModel() != nullptr)
                draggable = view->selectionModel()->isSelected(view->indexAt(pressedAt_));
            // The press is forgotten whether or not a drag starts, so a press on an unselected
            // item does not retry on every later move.
            pressedIn_ = nullptr;
            if (draggable)
                return StartDrag(owner);
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag events over the note views keep their default handling; only the folder tree is
            // a drop target here.
            if (owner != tree)
                break;
            auto* e = static_cast<QDragMoveEvent*>(event);
            // A drag in any other format, such as files from outside, is ignored and consumed, so
            // the tree's own drop handling never sees it.
            if (!e->mimeData()->hasFormat(kDragFormat)) {
                e->ignore();
                return true;
            }
            // Enter is accepted wherever it happens so that drag-move events keep arriving; the
            // decision for each item is made on every move.
            if (event->type() == QEvent::DragEnter) {
                e->acceptProposedAction();
                return true;
            }
            QTreeWidgetItem* target = tree->itemAt(e->position().toPoint());
            if (AcceptsDrop(e->source(), target)) {
                e->setDropAction(Qt::MoveAction);
                // Passing the item's rectangle marks the answer as holding for that whole row; an
                // empty rectangle on a miss covers no area.
                e->accept(tree->visualItemRect(target));
            } else {
                e->ignore(target ? tree->visualItemRect(target) : QRect());
            }
            return true;
        }
        case QEvent::Drop: {
            if (owner != tree)
                break;
            auto* e = static_cast<QDropEvent*>(event);
            QObject* source = e->source();
            QTreeWidgetItem* target = tree->itemAt(e->position().toPoint());
            if (!e->mimeData()->hasFormat(kDragFormat) || !AcceptsDrop(source, target)) {
                e->ignore();
                return true;
            }
            e->setDropAction(Qt::MoveAction);
            e->accept();
            // The drop is accepted before the move runs; the window's RunGuarded receives any
            // exception that Drop rethrows after restoring the tree.
            window_.RunGuarded([this, source, target] { Drop(source, target); });
            return true;
        }
        case QEvent::ChildAdded:
            // Any widget added to the icon list's viewport is treated as its caption editor.
            if (owner != nullptr && owner->objectName() == QLatin1String("lvData")) {
                auto* child = static_cast<QChildEvent*>(event)->child();
                if (child->isWidgetType())
                    NoteEditorCreated(static_cast<QWidget*>(child));
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// The two fixed folders cannot be renamed. Any earlier rename is ended first so that only one item
// is editable, and the old caption is kept to compare against and to restore.
void TMainViewEvents::StartFolderRename() {
    QTreeWidgetItem* item = window_.SelectedFolderItem();
    if (item == nullptr || window_.TreeSource() == nullptr)
        return;
    const qint64 key = KeyOf(item);
    if (key == window_.RecycleBinKey() || key == window_.AllNotesKey())
        return;
    EndFolderRename();
    renaming_ = item;
    renamingText_ = item->text(0);
    {
        // Without the blocker, the itemChanged from setFlags would reach FolderItemChanged, find
        // the text unchanged and end the rename before editItem opens the editor.
        const QSignalBlocker block(window_.FolderTreeWidget());
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    window_.FolderTreeWidget()->editItem(item, 0);
}

// The rename ends before any database work, so a failure cannot leave the item editable. Example:
// with old caption "Work", typing "  " trims to empty and restores "Work", and typing "Work"
// writes nothing.
void TMainViewEvents::FolderItemChanged(QTreeWidgetItem* item) {
    if (item == nullptr || item != renaming_)
        return;
    const QString name = item->text(0);
    const QString old = renamingText_;
    EndFolderRename();
    if (name == old)
        return;
    QTreeWidget* tree = window_.FolderTreeWidget();
    // A blank name would leave a folder nobody can see; the old caption stays.
    if (name.trimmed().isEmpty()) {
        const QSignalBlocker block(tree);
        item->setText(0, old);
        return;
    }
    // The database is written first; on failure the caption is restored under a blocker and the
    // error is rethrown, and the in-memory node takes the new name only after success.
    window_.RunGuarded([&] {
        try {
            TDataSource_Tree::RenameFolder(*window_.Query(), KeyOf(item), name);
        } catch (...) {
            const QSignalBlocker block(tree);
            item->setText(0, old);
            throw;
        }
        if (TFolderNode* node = window_.FolderTree().FindByKey(KeyOf(item)))
            node->Text = name;
    });
}

void TMainViewEvents::EndFolderRename() {
    if (renaming_ == nullptr)
        return;
    QTreeWidgetItem* item = renaming_;
    // renaming_ is cleared before the flag change, so a re-entrant call returns at the null check.
    renaming_ = nullptr;
    const QSignalBlocker block(window_.FolderTreeWidget());
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

void TMainViewEvents::NoteEditorCreated(QWidget* editor) {
    // The caption editor of the icon list is being opened: not while the note's own editor
    // window is open, which comes to the front instead.
    auto* view = window_.findChild<QAbstractItemView*>(QStringLiteral("lvData"));
    if (view == nullptr || window_.ListSource() == nullptr)
        return;
    const qint64 key = window_.FocusedNoteKey();
    // With no focused note, or no open editor window for it, the caption edit goes ahead.
    if (key == -1 || !window_.ApplicationForm().FindNoteEditor(key, true))
        return;
    QPointer<QWidget> guard(editor);
    QPointer<QAbstractItemView> viewGuard(view);
    // The close is deferred to a later pass of the event loop, because the editor is only being
    // added when ChildAdded arrives; the QPointer guards skip the close if the editor or the view
    // is gone by then.
    QTimer::singleShot(0, this, [guard, viewGuard] {
        if (guard && viewGuard)
            Q_EMIT viewGuard->itemDelegate()->closeEditor(guard, QAbstractItemDelegate::RevertModelCache);
    });
}
