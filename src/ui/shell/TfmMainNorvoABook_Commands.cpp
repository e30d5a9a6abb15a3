// The commands of the main window on notes and folders.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

#include "FolderTreeItems.h"
#include "IAlarmEngine.h"
#include "IScheduleWindow.h"
#include "RAlarm.h"
#include "SqlLiterals.h"
#include "TDataSource_Card.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Table.h"
#include "TDataSource_Tree.h"
#include "TDocumentPrinter.h"
#include "TMainIcons.h"
#include "TMainViewEvents.h"
#include "TNoteListSource.h"
#include "TPasteContact.h"
#include "TPrintContacts.h"
#include "TQuery.h"
#include "TfmAbout.h"
#include "TfmCreateFolder.h"
#include "TfmGlobalException.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmOptions.h"
#include "TfmSelectMovedFolder.h"
#include "TfmVisibleFields.h"

namespace {

// The five edit commands that go to a text control instead of acting on the notes.
enum class EditCommand { Cut, Copy, Paste, Clear, SelectAll };

// Sends an edit command to a text control the way its own keys would.
void SendEditCommand(QWidget* control, EditCommand command) {
    // An editable combo box takes the commands through its line edit. A combo without one stays
    // the target and gets the key events at the end.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        control = combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : control;
    // A line edit has a method for each command, so nothing is sent as keys.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        switch (command) {
            case EditCommand::Cut:
                edit->cut();
                break;
            case EditCommand::Copy:
                edit->copy();
                break;
            case EditCommand::Paste:
                edit->paste();
                break;
            case EditCommand::Clear:
                // Only what is selected, as a clear does.
                if (edit->hasSelectedText() && !edit->isReadOnly())
                    edit->del();
                break;
            case EditCommand::SelectAll:
                edit->selectAll();
                break;
        }
        return;
    }
    // One generic lambda serves both QTextEdit and QPlainTextEdit, which have the same member
    // names for these commands.
    const auto text = [command](auto* edit) {
        switch (command) {
            case EditCommand::Cut:
                edit->cut();
                break;
            case EditCommand::Copy:
                edit->copy();
                break;
            case EditCommand::Paste:
                edit->paste();
                break;
            case EditCommand::Clear:
                // Clear removes only the selection, through the text cursor; a read-only editor is
                // left as it is.
                if (!edit->isReadOnly())
                    edit->textCursor().removeSelectedText();
                break;
            case EditCommand::SelectAll:
                edit->selectAll();
                break;
        }
    };
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        return text(edit);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return text(edit);
    // Date, time and number editors of the views: their own keys.
    QKeySequence::StandardKey key = QKeySequence::SelectAll;
    switch (command) {
        case EditCommand::Cut:
            key = QKeySequence::Cut;
            break;
        case EditCommand::Copy:
            key = QKeySequence::Copy;
            break;
        case EditCommand::Paste:
            key = QKeySequence::Paste;
            break;
        case EditCommand::Clear:
            key = QKeySequence::Delete;
            break;
        case EditCommand::SelectAll:
            key = QKeySequence::SelectAll;
            break;
    }
    // The platform may bind several sequences to one standard key; only the first is used. With no
    // binding the command does nothing.
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    if (bindings.isEmpty())
        return;
    // Only the first key of that sequence is sent, as a press and a release delivered at once
    // through sendEvent.
    const QKeyCombination combination = bindings.first()[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
}

// The paste reports to the window.
class TPasteHost : public IPasteHost {
  public:
    // Each callback of the paste goes unchanged to the window. The host keeps a reference, so it
    // lives only on the stack of the paste below.
    explicit TPasteHost(TfmMainNorvoABook& window) : window_(window) {}
    void NotifyAlarmsForNote(qint64 key, qint64 folder) override { window_.NotifyAlarmsForNote(key, folder); }
    void ShowPasteProgress(bool finished, int current, int mode, int total) override {
        window_.ShowPasteProgress(finished, current, mode, total);
    }

  private:
    TfmMainNorvoABook& window_;
};

// The print preparation reports to the window.
class TPrintHost : public IPrintProgress {
  public:
    // Progress and the record total of the print preparation go straight to the window; used only
    // for the length of one print build.
    explicit TPrintHost(TfmMainNorvoABook& window) : window_(window) {}
    void ShowPrintProgress(bool finished, int current, int total) override {
        window_.ShowPrintProgress(finished, current, total);
    }
    void ShowTotalRecords() override { window_.ShowTotalRecords(); }

  private:
    TfmMainNorvoABook& window_;
};

}  // namespace

namespace {

// What the dialogs of the window take from the program: its texts, its help pages and the
// folder pictures of the tree.
TDialogEnvironment DialogEnvironment(const TfmNorvoABook& form) {
    // Starts from the form's environment and replaces the first three tree images: the recycle
    // bin, the selected folder and the plain folder. The default list must hold at least three
    // icons.
    TDialogEnvironment env = form.DialogEnvironment();
    QList<QIcon> images = FolderTreeItems::DefaultImages();
    images[0] = TMainIcons::RecycleBin();
    // The selected look is a 16-pixel pixmap of the folder icon in Selected mode, wrapped as an
    // icon of its own.
    images[1] = QIcon(TMainIcons::Folder().pixmap(16, QIcon::Selected));
    images[2] = TMainIcons::Folder();
    env.FolderImages = images;
    return env;
}

// The reminder row of a note switched off (deleted) or on, as the engine does, for a window
// that runs without one.
void SetAlarmDeleted(TQuery& query, qint64 key, bool deleted) {
    // The query is closed first, so it can take new SQL even if it was left open. With no matching
    // reminder row the update changes nothing.
    query.Close();
    query.SetSQL(QStringLiteral("UPDATE TBALARM SET DELETERECORD=") + SqlLiterals::BoolToText(deleted) +
                 QStringLiteral(" WHERE (KEYRECORD=") + SqlLiterals::Integer(key) +
                 QStringLiteral(")AND(TYPERECORD=") + SqlLiterals::Integer(kStoredRecordTypeNote) +
                 QStringLiteral(");"));
    query.ExecSQL();
}

}  // namespace

void TfmMainNorvoABook::ConnectCommands() {
    // The rename action is connected to these view events further down.
    auto* viewEvents = new TMainViewEvents(*this);

    // The text control being edited, which takes the edit commands instead of the notes: the
    // find box, the name box of a folder being renamed, or an in-place editor of the active view.
    const auto editingControl = [this]() -> QWidget* {
        // The checks run in order: the find box, then an editor inside the folder tree, then an
        // in-place editor of the active view. Focus on the tree or a view itself, or on their
        // viewports, gives null, and the command then acts on folders and notes.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr)
            return nullptr;
        if (focus == edName_ || edName_->isAncestorOf(focus))
            return edName_;
        // Ctrl+D while typing a folder's name must not delete the notes of the view.
        if (focus != tvFolder_ && focus != tvFolder_->viewport() && tvFolder_->isAncestorOf(focus))
            return focus;
        // The active view is asked for only while the base is open.
        QAbstractItemView* view = BaseOpen() ? ActiveView() : nullptr;
        if (view != nullptr && focus != view && focus != view->viewport() && view->isAncestorOf(focus))
            return focus;
        return nullptr;
    };

    // Open the focused note (also the double click of the three views).
    connect(actOpen, &QAction::triggered, this, [this] {
        if (!BaseOpen())
            return;
        // A key of -1 means no note is focused, and nothing opens.
        const qint64 key = FocusedNoteKey();
        if (key != -1)
            RunGuarded([this, key] { applicationForm_.OpenNoteEditor(key); });
    });
    // A new note, from this window, the notes-for-today window or the tray.
    connect(actCreateNote, &QAction::triggered, this, [this] {
        // Any other active window leaves the shortcut alone. A key of -1 opens the editor on a new
        // note.
        QWidget* active = QApplication::activeWindow();
        if (active == this || dynamic_cast<IScheduleWindow*>(active) != nullptr ||
            applicationForm_.MainWindowState == TfmNorvoABook::MainWindowInTray)
            RunGuarded([this] { applicationForm_.OpenNoteEditor(-1); });
    });

    // Delete: the selected notes go into the recycle bin, or are marked deleted there.
    connect(actDelete, &QAction::triggered, this, [this, editingControl] {
        // Each edit command first checks that this window is active. It then gives the editing
        // control its turn before it acts on the notes.
        if (!isActiveWindow())
            return;
        if (QWidget* control = editingControl())
            return SendEditCommand(control, EditCommand::Clear);
        if (SelectedFolderItem() == nullptr)
            return;
        // Confirmation comes before anything changes. The selected folder is passed as the move
        // target, with deleteNotes set.
        if (!AskYesNo(programTexts_.Get(u"DELETERECORDST_CONST")))
            return;
        const qint64 folder = SelectedFolderKey();
        RunGuarded([this, folder] { MoveOrDeleteSelection(folder, true); });
    });

    // The note clipboard: a copy pastes any number of times, a cut once.
    const auto copyOrCut = [this, editingControl](int mode) {
        if (!isActiveWindow())
            return;
        if (QWidget* control = editingControl())
            return SendEditCommand(control, mode == 1 ? EditCommand::Copy : EditCommand::Cut);
        if (FocusedNoteKey() == -1 || ActiveSource() == nullptr)
            return;
        try {
            SetClipboard(SelectedNoteKeys(), mode);
        } catch (...) {
            SetClipboard(ClipboardKeys, 2);
        }
    };
    connect(actCopy, &QAction::triggered, this, [copyOrCut] { copyOrCut(1); });
    connect(actCut, &QAction::triggered, this, [copyOrCut] { copyOrCut(0); });
    connect(actPaste, &QAction::triggered, this, [this, editingControl] {
        if (!isActiveWindow())
            return;
        if (QWidget* control = editingControl())
            return SendEditCommand(control, EditCommand::Paste);
        const qint64 folder = SelectedFolderKey();
        const int mode = ClipboardMode;
        // Paste refuses when there is no tree source, no selected folder, a mode other than copy
        // or cut, or no keys. The clipboard is then set to mode 2.
        if (!treeSource_ || folder == -1 || (mode != 0 && mode != 1) || ClipboardKeys.isEmpty()) {
            SetClipboard(ClipboardKeys, 2);
            return;
        }
        RunGuarded([this, folder, mode] {
            // The paste gets a pointer to this local copy of the keys, which lives until the
            // guarded lambda ends.
            const QStringList keys = ClipboardKeys;
            TPasteHost host(*this);
            const auto refresh = [this, mode] {
                ReloadViews();
                applicationForm_.RefreshSchedule();
                // After a cut the clipboard is emptied, so cut notes paste once. A copy stays for
                // further pastes.
                if (mode == 0)
                    SetClipboard(QStringList(), 2);
            };
            try {
                TPasteContact::Paste(Query(), mode, folder, &keys, &host);
            } catch (...) {
                // Whatever was pasted shows; nothing is pasted again until the next copy or cut.
                try {
                    refresh();
                } catch (...) {
                }
                SetClipboard(ClipboardKeys, 2);
                // The error goes on to RunGuarded after the clipboard is set to mode 2.
                throw;
            }
            refresh();
        });
    });
    connect(actSelectAll, &QAction::triggered, this, [this, editingControl] {
        if (!isActiveWindow())
            return;
        if (QWidget* control = editingControl())
            return SendEditCommand(control, EditCommand::SelectAll);
        // Without an open base there are no notes to select.
        if (BaseOpen())
            ActiveView()->selectAll();
    });

    // Colour of the focused note.
    for (QAction* a : colorActions_)
        connect(a, &QAction::triggered, this, [this] {
            if (!BaseOpen())
                return;
            // The code is the index of the checked colour action. With none checked, find returns
            // end and the code equals the count, for example 8 of 8, which the next test rejects.
            const int code =
                int(std::find(colorActions_.begin(), colorActions_.end(), colorGroup_->checkedAction()) -
                    colorActions_.begin());
            const qint64 key = FocusedNoteKey();
            if (code >= int(colorActions_.size()) || key == -1)
                return;
            // A note being edited keeps its colour; its editor comes forward.
            if (applicationForm_.FindNoteEditor(key, true))
                return;
            // Source and row are read again inside the guard, since either may be gone by then.
            RunGuarded([this, code, key] {
                TNoteListSource* source = ActiveSource();
                const int row = FocusedSourceRow();
                if (source == nullptr || row < 0)
                    return;
                source->SetColor(Query(), row, key, code);
                // After a colour change only the list view page reloads its views.
                if (page_ == Page::ListView)
                    ReloadViews();
            });
        });
    // Before the note menu shows, the colour of the focused note is checked in the colour group.
    // With the base closed, the colour toolbox is disabled instead.
    connect(pmContact_, &QMenu::aboutToShow, this, [this] {
        if (!BaseOpen()) {
            tbxColor_->setEnabled(false);
            return;
        }
        const TNoteListSource* source = ActiveSource();
        const int row = FocusedSourceRow();
        // With no focused row, the previous check stays.
        if (source == nullptr || row < 0)
            return;
        const int color = source->ColorAt(row);
        // A colour outside the action range, for example -1, shows as the action at index 2, so
        // there must be at least three colour actions.
        colorActions_[size_t(color >= 0 && color < int(colorActions_.size()) ? color : 2)]->setChecked(true);
    });

    // Folders.
    connect(actCreateFolder, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            if (!BaseOpen() || !treeSource_)
                return;
            // The dialog preselects the selected folder, or the all-notes folder when none is
            // selected.
            TfmCreateFolder dialog(*Query(), RecycleBinKey(), DialogEnvironment(applicationForm_), this);
            const qint64 selected = SelectedFolderKey();
            dialog.Preselect(selected != -1 ? selected : AllNotesKey());
            dialog.SetOKState();
            // Each folder created while the dialog is open is added to the tree at once, under its
            // parent.
            dialog.FolderCreated = [this](qint64 parent, const QString& name, qint64 key) {
                AddFolderNode(parent, key, name);
            };
            dialog.exec();
        });
    });
    connect(actRenameFolder, &QAction::triggered, viewEvents, &TMainViewEvents::StartFolderRename);
    connect(actDeleteFolder, &QAction::triggered, this, [this] {
        QTreeWidgetItem* item = SelectedFolderItem();
        if (item == nullptr || !treeSource_)
            return;
        // A folder's key is kept in the UserRole data of column 0.
        const qint64 key = item->data(0, Qt::UserRole).toLongLong();
        // The fixed folders stay whatever asks.
        if (key == RecycleBinKey() || key == AllNotesKey())
            return;
        if (!AskYesNo(programTexts_.Get(u"DELETERECORDST_CONST")))
            return;
        RunGuarded([this, item, key] {
            TFolderNode* node = folderTree_.FindByKey(key);
            if (node == nullptr)
                return;
            // Only a folder with notes or subfolders asks where its notes go. Cancelling that
            // dialog leaves the folder and its notes as they are.
            if (RecordCount() > 0 || item->childCount() > 0) {
                TfmSelectMovedFolder dialog(*Query(), RecycleBinKey(), DialogEnvironment(applicationForm_),
                                            this);
                dialog.MarkFolder(key);
                dialog.SetOKState();
                dialog.exec();
                if (!dialog.Accepted())
                    return;
                QStringList folders;
                // The folder and all its subfolders, in pre-order, are collected as key texts.
                for (QTreeWidgetItem* i : FolderTreeItems::PreOrder(item))
                    folders << QString::number(i->data(0, Qt::UserRole).toLongLong());
                // Notes that go to the bin with their folder stop reminding, as deleted notes do.
                QStringList toBin;
                // Only a move into the recycle bin collects the note keys, folder by folder,
                // before the notes leave those folders.
                if (dialog.FolderKey() == RecycleBinKey()) {
                    TQuery q(Query()->Connection());
                    for (const QString& folder : folders) {
                        q.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE WHERE CATEGORY = ") +
                                 SqlLiterals::Integer(folder.toLongLong()) + QStringLiteral(";"));
                        for (q.Open(); !q.Eof(); q.Next())
                            toBin << QString::number(q.AsInteger(0));
                        q.Close();
                    }
                }
                // The notes of every collected folder move to the folder picked in the dialog.
                if (TNoteListSource* source = ActiveSource())
                    source->MoveFolderNotes(Query(), folders, dialog.FolderKey());
                // An empty list, as for a move to a normal folder, changes no reminders.
                NotifyAlarmsForNotes(toBin, true);
            }
            // The folder leaves the database first, then the in-memory tree, then the widget.
            TDataSource_Tree::DeleteFolder(*Query(), node);
            folderTree_.Remove(node);
            // The tree selects another folder, which loads the views.
            delete item;
        });
    });

    // Other dialogs.
    connect(actFieldsList, &QAction::triggered, this, [this] {
        // The fields dialog serves only the table and card pages. On any other page the command
        // does nothing.
        if (!actTable->isChecked() && !actCards->isChecked())
            return;
        const bool table = actTable->isChecked();
        RunGuarded([this, table] {
            const QStringList names = table ? TableColumnNames() : CardRowNames();
            // Without a model, the field names themselves serve as captions.
            const TNoteTableModel* model = table ? static_cast<const TNoteTableModel*>(tableSource_.get())
                                                 : static_cast<const TNoteTableModel*>(cardSource_.get());
            QList<TVisibleFieldItem> items;
            for (int i = 0; i < names.size(); ++i) {
                const QString caption =
                    model ? model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString() : names[i];
                items.append(
                    {i, names[i], caption, table ? TableColumnVisible(names[i]) : CardRowVisible(names[i])});
            }
            TfmVisibleFields dialog(DialogEnvironment(applicationForm_), this);
            // The id of each item is its index in names. The dialog's changes map back through
            // names.value, which gives an empty name for an id out of range.
            dialog.SetVisible = [this, table, names](int id, bool visible) {
                if (table)
                    SetTableColumnVisible(names.value(id), visible);
                else
                    SetCardRowVisible(names.value(id), visible);
            };
            dialog.SetMode(table ? TfmVisibleFields::Table : TfmVisibleFields::Cards, items);
            dialog.exec();
        });
    });
    // Import, export and synchronisation first close every note editor; if any stays open, nothing
    // runs. The open query is then closed before the master gets this window as parent. An empty
    // master only does the closing.
    const auto exchange = [this](const std::function<void(QWidget*)>& master) {
        RunGuarded([this, master] {
            if (!applicationForm_.CloseAllNoteEditors())
                return;
            if (TQuery* query = Query())
                query->Close();
            if (master)
                master(this);
        });
    };
    connect(actImport, &QAction::triggered, this,
            [this, exchange] { exchange(applicationForm_.ImportMaster); });
    connect(actExport, &QAction::triggered, this,
            [this, exchange] { exchange(applicationForm_.ExportDialog); });
    connect(actSynchronization, &QAction::triggered, this,
            [this, exchange] { exchange(applicationForm_.SynchronizationMaster); });
    connect(actOptions, &QAction::triggered, this, [this] {
        TfmOptions dialog(
            DialogEnvironment(applicationForm_),
            [this] { applicationForm_.TrayOptions = TTrayOptions::Read(); }, this);
        dialog.exec();
    });
    connect(actAbout, &QAction::triggered, this, [this] {
        // The dialog shows the edition text of the form.
        TfmAbout::Execute(DialogEnvironment(applicationForm_), applicationForm_.EditionText, this);
    });

    // Printing: the selected notes into the print buffer, then the printer or the preview.
    const auto print = [this](bool preview) {
        RunGuarded([this, preview] {
            // With no focused note, an empty key list goes to the builder.
            const QStringList keys = FocusedNoteKey() == -1 ? QStringList() : SelectedNoteKeys();
            TPrintHost host(*this);
            TPrintContacts builder(&applicationForm_.Texts(), &host);
            // The document of rvPrint_ is built here and then read by both PrintDocument and
            // PreviewDocument.
            builder.BuildPrintDocument(Query(), keys, rvPrint_->document());
            if (preview)
                PreviewDocument();
            else
                PrintDocument();
        });
    };
    connect(actPrint, &QAction::triggered, this, [print] { print(false); });
    connect(actPreview, &QAction::triggered, this, [print] { print(true); });
}

// Nothing happens without a focused note, an active source and a selected folder. The caller
// passes the target folder and whether the notes are deleted.
void TfmMainNorvoABook::MoveOrDeleteSelection(qint64 target, bool deleteNotes) {
    TNoteListSource* source = ActiveSource();
    if (FocusedNoteKey() == -1 || source == nullptr || SelectedFolderItem() == nullptr)
        return;
    const auto refresh = [this] {
        ClearViewSelection();
        ReloadViews();
        applicationForm_.RefreshSchedule();
    };
    try {
        const QStringList keys = SelectedNoteKeys();
        if (!keys.isEmpty()) {
            source->MoveOrDelete(Query(), keys, target, RecycleBinKey(), deleteNotes);
            // Reminders are switched off when the notes are deleted or land in the recycle bin,
            // and on for any other target. For example, a move into a normal folder passes false.
            NotifyAlarmsForNotes(keys, deleteNotes || target == RecycleBinKey());
        }
    } catch (...) {
        // What was moved before the error shows.
        try {
            // The views refresh even after an error, so the moved notes show. An error from the
            // refresh itself is dropped, so the first error goes on.
            refresh();
        } catch (...) {
        }
        throw;
    }
    refresh();
}

void TfmMainNorvoABook::MoveNoteToRecycleBin(qint64 key) {
    if (key == -1)
        return;
    const auto refresh = [this] {
        ClearViewSelection();
        ReloadViews();
        applicationForm_.RefreshSchedule();
    };
    try {
        if (TNoteListSource* source = ActiveSource())
            source->MoveOrDelete(Query(), QStringList{QString::number(key)}, -1, RecycleBinKey(), true);
    } catch (...) {
        try {
            refresh();
        } catch (...) {
        }
        throw;
    }
    refresh();
}

void TfmMainNorvoABook::DeleteNoteOfReminder(int recordType, qint64 key) {
    // Only reminders of notes lead to a delete.
    if (recordType != kRecordTypeNote)
        return;
    // A note being edited is not deleted under its editor, which comes forward instead.
    if (applicationForm_.FindNoteEditor(key, true))
        return;
    MoveNoteToRecycleBin(key);
}

void TfmMainNorvoABook::NotifyAlarmsForNotes(const QStringList& keys, bool toRecycleBin) {
    TQuery* query = Query();
    // Without a query, no reminder changes.
    if (query == nullptr)
        return;
    for (const QString& text : keys) {
        bool ok = false;
        // Key texts that are not whole numbers are skipped.
        const qint64 key = text.toLongLong(&ok);
        if (!ok)
            continue;
        // The alarm engine does the change when there is one. Otherwise the reminder row is
        // updated directly through the query.
        if (alarmEngine_)
            alarmEngine_->SetDeleted(*query, key, kRecordTypeNote, toRecycleBin);
        else
            SetAlarmDeleted(*query, key, toRecycleBin);
    }
}

void TfmMainNorvoABook::NotifyAlarmsForNote(qint64 key, qint64 folder) {
    // Called for each pasted note through the paste host. A note pasted into the recycle bin stops
    // reminding, and one pasted anywhere else reminds again.
    if (!treeSource_ || key == -1)
        return;
    NotifyAlarmsForNotes(QStringList{QString::number(key)}, folder == RecycleBinKey());
}

void TfmMainNorvoABook::PrintDocument() {
    QTextDocument* document = rvPrint_->document();
    // An empty print document is not sent to the printer.
    if (document->isEmpty())
        return;
    // The busy state ends on both the normal and the error path.
    BeginBusy();
    try {
        TDocumentPrinter::PrintDocument(*document, ChoosePrinter, this);
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TfmMainNorvoABook::PreviewDocument() {
    // A preview window supplied by the form takes precedence. Otherwise the Qt preview dialog
    // paints the document again on each paint request.
    if (applicationForm_.PreviewWindow) {
        applicationForm_.PreviewWindow(*rvPrint_->document(), this);
        return;
    }
    QPrintPreviewDialog dialog(this);
    QTextDocument* document = rvPrint_->document();
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [document](QPrinter* printer) { document->print(printer); });
    dialog.exec();
}
