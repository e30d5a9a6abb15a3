/*
 * Runs the whole main window over a small note book and drives its commands through their QAction
 * objects. Each test checks both the rows stored in TBNOTE and TBTREE and what the window shows.
 * Message boxes, the error dialog, the beep, opening URLs and the reminder engine are replaced by
 * recorders on the fixture, so a test can queue answers and inspect what was asked or told. Every
 * test first calls Start; helpers then select folders and notes, trigger actions and let the event
 * loop settle before reading results. A modal dialog is answered by OnNextDialog, which has to be
 * armed before the action that opens it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <tuple>

#include "FolderTreeItems.h"
#include "IAlarmEngine.h"
#include "INoteWindow.h"
#include "SqlLiterals.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TMainViewEvents.h"
#include "TNoteIconView.h"
#include "TNoteListSource.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TShellOpen.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmCreateFolder.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmOptions.h"
#include "TfmSelectMovedFolder.h"
#include "TfmVisibleFields.h"

namespace {

// What the window told the reminder engine.
class RecordingEngine : public IAlarmEngine {
  public:
    // Points to the fixture's vector, which outlives every engine the form creates; the engine
    // does not own it.
    std::vector<std::tuple<qint64, int, bool>>* calls;
    explicit RecordingEngine(std::vector<std::tuple<qint64, int, bool>>* c) : calls(c) {}
    // Never reports a reminder as due, so no reminder window opens during a test.
    bool Check(TQuery&, const QDateTime&) override { return false; }
    int DueCount() const override { return 0; }
    qint64 DueNoteKey(int) const override { return -1; }
    bool DueShowsWindow(int) const override { return false; }
    const RAlarmNow& DueEntry(int) const override { return entry; }
    RAlarmNow entry;
    // The only call recorded: the note key, the record type and the deleted flag, in the order the
    // window makes the calls.
    void SetDeleted(TQuery&, qint64 key, quint8 type, bool deleted) override {
        calls->emplace_back(key, type, deleted);
    }
    // Reload is ignored; the tests assert on SetDeleted calls only.
    void Reload(TQuery&, qint64, quint8) override {}
};

// The application form on a small note book:
//   All notes > Work (Report, Slides, Alpha) > Drafts (Draft)
//   All notes > Home (Shopping)
//   Recycle Bin (Old)
// Message boxes answer from a queue, the error dialog is recorded.
class MainCommandsTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* w = nullptr;
    QStringList boxes;
    // Queued answers for message boxes; ShowBox takes them from the front.
    QList<QMessageBox::StandardButton> answers;  // taken in order; none left: Yes
    QStringList errors;
    std::vector<std::tuple<qint64, int, bool>> alarmCalls;
    qint64 work = -1, drafts = -1, home = -1;
    qint64 report = -1, slides = -1, alpha = -1, draft = -1, shopping = -1, old = -1;
    TShellOpen::Opener previousOpener;

    // Settings are cleared first so options saved by an earlier test do not change this one. The
    // opener answers true without opening anything, so no command launches a real program.
    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
        previousOpener = TShellOpen::SetOpener([](const QUrl&) { return true; });
    }
    // The form is destroyed before the old opener comes back, so anything the window does while
    // closing still uses the test's opener.
    void TearDown() override {
        form.reset();
        TShellOpen::SetOpener(previousOpener);
        ClearSettings();
    }
    static void ClearSettings() { QSettings(TOptions::FileName(), QSettings::IniFormat).clear(); }

    // The template copy Data.~nnm is made once per test folder, and TProgramPaths::InFolder points
    // the program at that folder. The hooks are installed before CreateDataModule and BaseOpen, so
    // those calls already use the recorders.
    void Start() {
        const QString templateBase = QDir(dir.path()).filePath(QStringLiteral("Data.~nnm"));
        if (!QFileInfo(templateBase).isFile())
            TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        w = form->MainWindow();
        w->ShowBox = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            boxes << text;
            // With the queue empty, every further box is answered Yes.
            return answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
        };
        form->ShowErrorDialog = [this](const QString& message) { errors << message; };
        form->Beep = [] {};
        form->AlarmEngineFactory = [this](TQuery&) { return std::make_unique<RecordingEngine>(&alarmCalls); };
        form->CreateDataModule();
        // A failed ASSERT returns only from Start, so a test that goes on after it works on an
        // unopened book and reports further failures.
        ASSERT_TRUE(form->BaseOpen());
        Fill();
        w->show();
        // The window is made active so focus changes and keyboard handling in the tests behave as
        // in a window the user is working in.
        QApplication::setActiveWindow(w);
        Settle();
    }

    TDbConnection& Db() { return form->DataModule()->ADOConnection(); }
    // Stores a visible note in folder with COLOR 2, PRIORITY 3, empty date and time, and a GUID
    // made from the title; "Report" gives "{G-Report}". Returns the new key.
    qint64 AddNote(const QString& title, qint64 folder) {
        Db().Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,COLOR,PRIORITY,DATEEMPTY,TIMEEMPTY,"
                                    "DELETERECORD,GUID_ID) VALUES (") +
                     SqlLiterals::Text(title) + QLatin1Char(',') + SqlLiterals::Integer(folder) +
                     QStringLiteral(",2,3,TRUE,TRUE,FALSE,") +
                     SqlLiterals::Text(QStringLiteral("{G-") + title + "}") + QStringLiteral(");"));
        return Db().LastInsertKey();
    }
    // Writes three folders and six notes, then rebuilds the folder tree so it shows the new rows.
    // Selecting Work at the end makes the view show Report, Slides and Alpha.
    void Fill() {
        TQuery q(Db());
        const qint64 all = w->AllNotesKey();
        work = TDataSource_Tree::AddFolderRow(q, all, false, false, true, QStringLiteral("Work"));
        drafts = TDataSource_Tree::AddFolderRow(q, work, false, false, true, QStringLiteral("Drafts"));
        home = TDataSource_Tree::AddFolderRow(q, all, false, false, true, QStringLiteral("Home"));
        report = AddNote(QStringLiteral("Report"), work);
        slides = AddNote(QStringLiteral("Slides"), work);
        alpha = AddNote(QStringLiteral("Alpha"), work);
        draft = AddNote(QStringLiteral("Draft"), drafts);
        shopping = AddNote(QStringLiteral("Shopping"), home);
        old = AddNote(QStringLiteral("Old"), w->RecycleBinKey());
        w->BuildFolderTree();
        SelectFolder(work);
    }

    qint64 Number(const QString& sql) {
        TQuery q(Db());
        q.SetSQL(sql);
        q.Open();
        // -1 stands for "no row", so CategoryOf on a missing note answers -1.
        return q.Eof() ? -1 : q.AsInteger(0);
    }
    qint64 CategoryOf(qint64 key) {
        return Number(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE KEY=%1;").arg(key));
    }
    bool Deleted(qint64 key) {
        return Number(QStringLiteral("SELECT DELETERECORD FROM TBNOTE WHERE KEY=%1;").arg(key)) != 0;
    }
    qint64 NotesIn(qint64 folder) {
        return Number(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE CATEGORY=%1;").arg(folder));
    }

    QAction* Action(const char* name) const {
        QAction* a = w->findChild<QAction*>(QLatin1String(name));
        // Only a non-fatal check: Trigger skips a missing action, and the test goes on.
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    void Trigger(const char* name) {
        if (QAction* a = Action(name))
            a->trigger();
        Settle();
    }
    void SelectFolder(qint64 key) {
        QTreeWidgetItem* item = w->FolderItem(key);
        ASSERT_NE(item, nullptr);
        w->FolderTreeWidget()->setCurrentItem(item);
        Settle();
    }
    // Reads the key role from column 0 of each row of the active view in display order; with no
    // model the list is empty.
    QList<qint64> ShownKeys() const {
        QList<qint64> keys;
        QAbstractItemModel* model = w->ActiveView()->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            keys << model->index(row, 0).data(TNoteListSource::KeyRole).toLongLong();
        return keys;
    }
    // Selects the notes in the active view, the first one current.
    void Select(const QList<qint64>& keys) {
        QAbstractItemView* view = w->ActiveView();
        QAbstractItemModel* model = view->model();
        view->clearSelection();
        // The first key found becomes the current index as well as selected. Later keys are only
        // added to the selection, so the current note stays the first one.
        bool first = true;
        for (qint64 key : keys) {
            bool found = false;
            // Every row is scanned, so a key shown twice is selected twice.
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (index.data(TNoteListSource::KeyRole).toLongLong() != key)
                    continue;
                const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
                if (first)
                    view->selectionModel()->setCurrentIndex(index, flags);
                else
                    view->selectionModel()->select(index, flags);
                first = false;
                found = true;
            }
            EXPECT_TRUE(found) << "note " << key << " is not shown";
        }
        Settle();
    }
    TMainViewEvents* Events() const { return w->findChild<TMainViewEvents*>(); }
    // Three passes of processEvents also run events posted by the handlers of the first pass. The
    // count is fixed; the loop does not wait for idle.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Runs answer on the next modal dialog that opens.
    template <typename Dialog>
    static void OnNextDialog(std::function<void(Dialog&)> answer) {
        // The zero-time timer fires once the action's dialog runs its own modal event loop, and
        // activeModalWidget then returns that dialog. A failed ASSERT here leaves only the lambda,
        // not the test.
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
        });
    }
};

// The first Delete gets No from the queue, so nothing moves. The second gets the default Yes after
// one box. It moves both notes to the bin without the deleted flag and tells the engine about each
// with type 1 and true. The engine calls are sorted because their order is not part of the check.
TEST_F(MainCommandsTest, DeleteAsksOnceThenMovesToTheBinAndMarksDeletedThere) {
    Start();
    Select({report, slides});
    answers = {QMessageBox::No};
    Trigger("actDelete");
    EXPECT_EQ(boxes, QStringList{QStringLiteral("You really want to remove?")});
    EXPECT_EQ(CategoryOf(report), work);

    boxes.clear();
    Trigger("actDelete");
    EXPECT_EQ(boxes.size(), 1);
    for (qint64 key : {report, slides}) {
        EXPECT_EQ(CategoryOf(key), w->RecycleBinKey());
        EXPECT_FALSE(Deleted(key));
    }
    EXPECT_EQ(ShownKeys(), QList<qint64>{alpha});
    // The reminders went to the bin with their notes (record type 1).
    const std::vector<std::tuple<qint64, int, bool>> toBin{{report, 1, true}, {slides, 1, true}};
    std::vector<std::tuple<qint64, int, bool>> sorted = alarmCalls;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, toBin);

    // In the bin the same command marks the notes deleted; the engine hears the same flag.
    alarmCalls.clear();
    // Inside the bin the same command sets DELETERECORD, and the note leaves the view.
    SelectFolder(w->RecycleBinKey());
    Select({report});
    Trigger("actDelete");
    EXPECT_TRUE(Deleted(report));
    EXPECT_FALSE(ShownKeys().contains(report));
    EXPECT_EQ(alarmCalls, (std::vector<std::tuple<qint64, int, bool>>{{report, 1, true}}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainCommandsTest, DeleteInATextBoxDeletesItsSelectedTextNotNotes) {
    Start();
    Select({alpha});
    auto* find = w->findChild<QComboBox*>(QStringLiteral("edName"));
    find->setEditText(QStringLiteral("keep this"));
    find->setFocus();
    // Characters 4 to 8 are selected, so Delete must cut them out of the text box rather than act
    // on the selected note.
    find->lineEdit()->setSelection(4, 5);  // " this"
    Settle();
    Trigger("actDelete");
    EXPECT_EQ(find->currentText(), QStringLiteral("keep"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(CategoryOf(alpha), work);

    // The same in the name box of a folder being renamed.
    Events()->StartFolderRename();
    Settle();
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Work done"));
    name->setSelection(4, 5);  // " done"
    Trigger("actDelete");
    EXPECT_EQ(name->text(), QStringLiteral("Work"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(CategoryOf(alpha), work);
}

// A note drop is refused on the folder the notes are already in, on All notes, with no target item
// and with no source view. Another folder or the bin accepts, and the view's viewport counts as
// the view.
TEST_F(MainCommandsTest, NotesAreNotDroppedOnTheirOwnFolderOrAllNotes) {
    Start();
    TMainViewEvents* events = Events();
    ASSERT_NE(events, nullptr);
    QAbstractItemView* view = w->ActiveView();
    QTreeWidget* tree = w->FolderTreeWidget();
    Select({alpha});
    EXPECT_FALSE(events->AcceptsDrop(view, w->FolderItem(work)));
    EXPECT_FALSE(events->AcceptsDrop(view, w->FolderItem(w->AllNotesKey())));
    EXPECT_FALSE(events->AcceptsDrop(view, nullptr));
    EXPECT_FALSE(events->AcceptsDrop(nullptr, w->FolderItem(home)));
    EXPECT_TRUE(events->AcceptsDrop(view, w->FolderItem(drafts)));
    EXPECT_TRUE(events->AcceptsDrop(view->viewport(), w->FolderItem(w->RecycleBinKey())));

    // Dropped on the bin, notes are moved there, not deleted, and their reminders go with them.
    events->Drop(view, w->FolderItem(w->RecycleBinKey()));
    EXPECT_EQ(CategoryOf(alpha), w->RecycleBinKey());
    EXPECT_FALSE(Deleted(alpha));
    EXPECT_EQ(alarmCalls, (std::vector<std::tuple<qint64, int, bool>>{{alpha, 1, true}}));
    EXPECT_FALSE(ShownKeys().contains(alpha));

    // Without a selection the list view offers nothing to drop.
    view->clearSelection();
    EXPECT_FALSE(events->AcceptsDrop(view, w->FolderItem(home)));
    (void)tree;
}

// refusedFor selects the dragged folder in the tree and asks whether the tree may drop it on
// target. A folder cannot go onto itself, below itself, onto its current parent or into the bin;
// the bin and the root cannot be dragged at all.
TEST_F(MainCommandsTest, FoldersMoveOnlyOutsideTheirOwnBranch) {
    Start();
    TMainViewEvents* events = Events();
    QTreeWidget* tree = w->FolderTreeWidget();
    const auto refusedFor = [&](qint64 dragged, qint64 target) {
        SelectFolder(dragged);
        return !events->AcceptsDrop(tree, w->FolderItem(target));
    };
    EXPECT_TRUE(refusedFor(work, drafts));              // onto its child
    EXPECT_TRUE(refusedFor(work, work));                // onto itself
    EXPECT_TRUE(refusedFor(work, w->AllNotesKey()));    // onto its parent
    EXPECT_TRUE(refusedFor(work, w->RecycleBinKey()));  // into the bin
    EXPECT_TRUE(refusedFor(w->RecycleBinKey(), home));  // the bin itself
    EXPECT_TRUE(refusedFor(w->AllNotesKey(), home));    // the root
    EXPECT_FALSE(refusedFor(drafts, home));
    EXPECT_FALSE(refusedFor(drafts, w->AllNotesKey()));

    SelectFolder(drafts);
    // After the drop, the row's parent, the tree item's parent and the folder mirror all follow
    // the move; Drafts stays selected and Work is left without children.
    events->Drop(tree, w->FolderItem(home));
    EXPECT_EQ(Number(QStringLiteral("SELECT PARENT_KEY FROM TBTREE WHERE KEY=%1;").arg(drafts)), home);
    QTreeWidgetItem* moved = w->FolderItem(drafts);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent(), w->FolderItem(home));
    EXPECT_EQ(w->SelectedFolderKey(), drafts);
    EXPECT_EQ(w->FolderItem(work)->childCount(), 0);
    // The store's mirror follows, so a later delete of Home takes Drafts with it.
    const TFolderNode* node = w->FolderTree().FindByKey(drafts);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent ? node->Parent->Key : -1, home);
}

// ClipboardMode reads 0 after Cut, 2 after the cut is pasted and 1 after Copy. A cut pastes once:
// afterwards Paste is disabled, and triggering it anyway leaves Drafts with its single note. A
// copy pastes into every folder it is pasted into: Work and Drafts each get a new Shopping, so
// three exist while the original stays in Home.
TEST_F(MainCommandsTest, CutPastesOnceCopyPastesAgain) {
    Start();
    QAction* paste = Action("actPaste");
    Select({report, slides});
    Trigger("actCut");
    EXPECT_EQ(w->ClipboardMode, 0);
    auto* icons = w->findChild<TNoteIconView*>(QStringLiteral("lvData"));
    EXPECT_TRUE(icons->IsCut(report));
    EXPECT_FALSE(icons->IsCut(alpha));
    w->UpdateActions();
    EXPECT_TRUE(paste->isEnabled());
    SelectFolder(home);
    Trigger("actPaste");
    EXPECT_EQ(CategoryOf(report), home);
    EXPECT_EQ(CategoryOf(slides), home);
    EXPECT_EQ(w->ClipboardMode, 2);
    EXPECT_FALSE(icons->IsCut(report));
    w->UpdateActions();
    EXPECT_FALSE(paste->isEnabled());
    // Triggered anyway, nothing happens.
    SelectFolder(drafts);
    Trigger("actPaste");
    EXPECT_EQ(NotesIn(drafts), 1);

    SelectFolder(home);
    Select({shopping});
    Trigger("actCopy");
    EXPECT_EQ(w->ClipboardMode, 1);
    for (qint64 folder : {work, drafts}) {
        SelectFolder(folder);
        w->UpdateActions();
        EXPECT_TRUE(paste->isEnabled());
        Trigger("actPaste");
    }
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE TITLE='Shopping';")), 3);
    EXPECT_EQ(NotesIn(drafts), 2);
    EXPECT_EQ(CategoryOf(shopping), home);
    EXPECT_EQ(w->ClipboardMode, 1);
    EXPECT_TRUE(errors.isEmpty());
}

// The trigger aborts any change of CATEGORY for Slides. Delete then shows exactly one error,
// leaves Slides in Work and in the view, and the next Delete on Alpha works without a second
// error.
TEST_F(MainCommandsTest, ADatabaseErrorShowsTheErrorDialogAndTheWindowStaysUsable) {
    Start();
    Db().Execute(
        QStringLiteral("CREATE TRIGGER stuck BEFORE UPDATE OF CATEGORY ON TBNOTE WHEN OLD.TITLE='Slides' "
                       "BEGIN SELECT RAISE(ABORT,'the note is locked'); END;"));
    Select({slides});
    Trigger("actDelete");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("the note is locked"))) << errors[0].toStdString();
    EXPECT_EQ(CategoryOf(slides), work);
    EXPECT_TRUE(ShownKeys().contains(slides));

    // The next command runs as usual.
    Select({alpha});
    Trigger("actDelete");
    EXPECT_EQ(CategoryOf(alpha), w->RecycleBinKey());
    EXPECT_EQ(errors.size(), 1);
}

// An empty folder with no subfolders is deleted after one confirmation box and no destination
// dialog. A folder with notes opens the destination dialog: rejecting it deletes nothing, while
// choosing the bin moves Report, Slides, Alpha and Draft there, which with Old makes 5. It also
// tells the engine about each of the four and removes both folder rows and tree items.
TEST_F(MainCommandsTest, DeletingAFolderAsksForTheDestinationOnlyWhenSomethingIsInIt) {
    Start();
    // An empty folder without subfolders: the confirmation only.
    TQuery q(Db());
    const qint64 empty =
        TDataSource_Tree::AddFolderRow(q, w->AllNotesKey(), false, false, true, QStringLiteral("Empty"));
    w->BuildFolderTree();
    SelectFolder(empty);
    Trigger("actDeleteFolder");
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(w->FolderItem(empty), nullptr);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE KEY=%1;").arg(empty)), 0);

    // Cancelling the destination deletes nothing.
    SelectFolder(work);
    // Armed before Trigger, because the dialog opens inside the triggered action.
    OnNextDialog<TfmSelectMovedFolder>([](TfmSelectMovedFolder& d) { d.reject(); });
    Trigger("actDeleteFolder");
    EXPECT_NE(w->FolderItem(work), nullptr);
    EXPECT_EQ(NotesIn(work), 3);

    // Into the bin: the notes of Work and of Drafts below it go there, both folder rows go.
    SelectFolder(work);
    const qint64 bin = w->RecycleBinKey();
    OnNextDialog<TfmSelectMovedFolder>([bin](TfmSelectMovedFolder& d) {
        d.Tree()->setCurrentItem(FolderTreeItems::FindByKey(d.Tree(), bin));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    alarmCalls.clear();
    Trigger("actDeleteFolder");
    EXPECT_EQ(NotesIn(bin), 5);
    // Their reminders stop, as those of notes deleted one by one do.
    std::vector<std::tuple<qint64, int, bool>> sorted = alarmCalls;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::tuple<qint64, int, bool>> toBin;
    for (qint64 key : {report, slides, alpha, draft})
        toBin.emplace_back(key, 1, true);
    std::sort(toBin.begin(), toBin.end());
    EXPECT_EQ(sorted, toBin);
    EXPECT_EQ(
        Number(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE KEY IN (%1,%2);").arg(work).arg(drafts)), 0);
    EXPECT_EQ(w->FolderItem(work), nullptr);
    EXPECT_EQ(w->FolderItem(drafts), nullptr);
    EXPECT_TRUE(errors.isEmpty());
}

// An editor window that will not close, as one whose "Save changes?" was cancelled.
class StubbornEditor : public QWidget, public INoteWindow {
  public:
    // Reports itself as the editor of the given note but ignores every close request.
    explicit StubbornEditor(qint64 key) : key_(key) {}
    Kind NoteWindowKind() const override { return Kind::Editor; }
    qint64 NoteKey() const override { return key_; }

  protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

  private:
    qint64 key_;
};

TEST_F(MainCommandsTest, ColourOfTheFocusedNoteAndItsCheckMark) {
    Start();
    Select({alpha});
    Action("actBlue")->setChecked(true);
    Trigger("actBlue");
    // After Blue on Alpha the stored colour code is 4.
    EXPECT_EQ(Number(QStringLiteral("SELECT COLOR FROM TBNOTE WHERE KEY=%1;").arg(alpha)), 4);

    // The note menu checks the focused note's colour; codes without a colour show Yellow.
    auto* menu = w->findChild<QMenu*>(QStringLiteral("pmContact"));
    ASSERT_NE(menu, nullptr);
    Select({report});
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(Action("actYellow")->isChecked());
    Select({alpha});
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(Action("actBlue")->isChecked());
    // The code is written straight to the row; actUpdate reloads the view before the menu is
    // opened, and that code shows Yellow as well.
    Db().Execute(QStringLiteral("UPDATE TBNOTE SET COLOR=42 WHERE KEY=%1;").arg(slides));
    Trigger("actUpdate");
    Select({slides});
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(Action("actYellow")->isChecked());

    // A note whose editor is open keeps its colour; the editor comes forward.
    Select({report});
    form->OpenNoteEditor(report);
    Settle();
    Action("actRed")->setChecked(true);
    Trigger("actRed");
    // Report still holds code 2 from AddNote: with its editor open, Red leaves the stored colour
    // as it was.
    EXPECT_EQ(Number(QStringLiteral("SELECT COLOR FROM TBNOTE WHERE KEY=%1;").arg(report)), 2);
    // Closing every editor here leaves none open for TearDown.
    EXPECT_TRUE(form->CloseAllNoteEditors());
}

TEST_F(MainCommandsTest, FoldersAreCreatedAndRenamedInPlaceExceptTheFixedOnes) {
    Start();
    SelectFolder(home);
    OnNextDialog<TfmCreateFolder>([](TfmCreateFolder& d) {
        d.findChild<QLineEdit*>(QStringLiteral("edFolderName"))->setText(QStringLiteral(" Garden "));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    // The name " Garden " is stored trimmed, as a child of Home, and the new node appears under
    // Home while Home stays selected.
    Trigger("actCreateFolder");
    const qint64 garden = Number(QStringLiteral("SELECT KEY FROM TBTREE WHERE TEXT_NODE='Garden';"));
    EXPECT_EQ(Number(QStringLiteral("SELECT PARENT_KEY FROM TBTREE WHERE KEY=%1;").arg(garden)), home);
    QTreeWidgetItem* node = w->FolderItem(garden);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), w->FolderItem(home));
    EXPECT_EQ(w->SelectedFolderKey(), home);  // nothing else is selected

    TMainViewEvents* events = Events();
    // All notes and the bin cannot be renamed: StartFolderRename leaves RenamingFolder null for
    // both.
    for (qint64 fixed : {w->AllNotesKey(), w->RecycleBinKey()}) {
        SelectFolder(fixed);
        events->StartFolderRename();
        EXPECT_EQ(events->RenamingFolder(), nullptr);
    }
    SelectFolder(garden);
    Trigger("actRenameFolder");
    ASSERT_EQ(events->RenamingFolder(), node);
    // Setting the item text stands for the editor committing. It ends the rename at once and
    // stores the name with its apostrophe, which the query matches by doubling the quote.
    node->setText(0, QStringLiteral("Garden '24"));  // what the in-place editor commits
    EXPECT_EQ(events->RenamingFolder(), nullptr);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE TEXT_NODE='Garden ''24';")), 1);
    // A blank name is not stored; the caption goes back.
    Trigger("actRenameFolder");
    // A blank name is refused and the caption goes back, so the stored row keeps the earlier name.
    node->setText(0, QStringLiteral("   "));
    EXPECT_EQ(node->text(0), QStringLiteral("Garden '24"));
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE TEXT_NODE='Garden ''24';")), 1);
    EXPECT_TRUE(errors.isEmpty());
}

// The fields dialog lists six table columns and leaves out the title. After every entry is
// unchecked, the only table column still visible is cxTitle_T.
TEST_F(MainCommandsTest, FieldsListHidesTableColumnsButNeverTheTitle) {
    Start();
    Trigger("actTable");
    ASSERT_EQ(w->ActivePage(), TfmMainNorvoABook::Page::Table);
    OnNextDialog<TfmVisibleFields>([](TfmVisibleFields& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("clbFields"));
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        EXPECT_EQ(entries, (QStringList{"Complete", "Remind", "Priority", "Color", "Date", "Time"}));
        d.SelectAll(false);
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    Trigger("actFieldsList");
    for (const QString& name : TfmMainNorvoABook::TableColumnNames())
        EXPECT_EQ(w->TableColumnVisible(name), name == QLatin1String("cxTitle_T")) << name.toStdString();
}

TEST_F(MainCommandsTest, OptionsActAtTheNextClose) {
    Start();
    // The tray is reported as available so the tray option can take effect when the window closes.
    w->TrayAvailable = [] { return true; };
    OnNextDialog<TfmOptions>([](TfmOptions& d) {
        d.findChild<QCheckBox*>(QStringLiteral("cbCloseHideProgramInTrey"))->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    Trigger("actOptions");
    EXPECT_TRUE(form->TrayOptions.CloseHideProgramInTrey);
    w->close();
    EXPECT_FALSE(w->isVisible());
    // With the option set, closing hides the window and records the in-tray state instead of
    // ending the program.
    EXPECT_EQ(form->MainWindowState, int(TfmNorvoABook::MainWindowInTray));
}

TEST_F(MainCommandsTest, PrintAndPreviewTakeTheSelectedNotes) {
    Start();
    QString previewed;
    // The preview hook receives the built document, so its plain text shows exactly which notes
    // were taken: Report and Alpha, but not Slides.
    form->PreviewWindow = [&previewed](QTextDocument& document, QWidget*) {
        previewed = document.toPlainText();
    };
    Select({report, alpha});
    Trigger("actPreview");
    EXPECT_TRUE(previewed.contains(QLatin1String("Report")));
    EXPECT_TRUE(previewed.contains(QLatin1String("Alpha")));
    EXPECT_FALSE(previewed.contains(QLatin1String("Slides")));

    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("notes.pdf"));
    int offered = 0;
    // The printer hook sends the output to a PDF file, so printing leaves a non-empty file and
    // records the page count it was offered.
    w->ChoosePrinter = [&](QPrinter& printer, int pages) {
        offered = pages;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    Trigger("actPrint");
    EXPECT_GE(offered, 1);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainCommandsTest, ExchangeWindowsOpenOnlyOnceEveryEditorClosed) {
    Start();
    int imports = 0, exports = 0, syncs = 0;
    form->ImportMaster = [&imports](QWidget*) { ++imports; };
    form->ExportDialog = [&exports](QWidget*) { ++exports; };
    form->SynchronizationMaster = [&syncs](QWidget*) { ++syncs; };
    form->OpenNoteEditor(alpha);
    // The open editor for Alpha is closed first, and only then does the export dialog run, exactly
    // once.
    Trigger("actExport");  // the editor closes, then the dialog runs
    EXPECT_EQ(exports, 1);
    EXPECT_FALSE(form->FindNoteEditor(alpha, false));

    auto stubborn = std::make_unique<StubbornEditor>(report);
    stubborn->show();
    // An editor that refuses to close blocks both Import and Synchronization; once it is
    // destroyed, Synchronization runs.
    Trigger("actImport");
    Trigger("actSynchronization");
    EXPECT_EQ(imports, 0);
    EXPECT_EQ(syncs, 0);
    stubborn.reset();
    Trigger("actSynchronization");
    EXPECT_EQ(syncs, 1);
}

TEST_F(MainCommandsTest, DeletingTheNoteOfAReminderSparesANoteBeingEdited) {
    Start();
    form->OpenNoteEditor(slides);
    Settle();
    // Type 1 is a note's reminder. A note with an open editor stays where it is, another note goes
    // to the bin and leaves the view, and type 2 touches no note. None of these calls tell the
    // engine anything.
    w->DeleteNoteOfReminder(1, slides);
    EXPECT_EQ(CategoryOf(slides), work);
    w->DeleteNoteOfReminder(1, alpha);
    EXPECT_EQ(CategoryOf(alpha), w->RecycleBinKey());
    EXPECT_FALSE(ShownKeys().contains(alpha));
    w->DeleteNoteOfReminder(2, report);  // not a note's reminder
    EXPECT_EQ(CategoryOf(report), work);
    // The caller tells the engine; moving alone does not.
    EXPECT_TRUE(alarmCalls.empty());
    // A note in the bin is reported with true, a note elsewhere with false, and key -1 produces no
    // call.
    w->NotifyAlarmsForNote(alpha, w->RecycleBinKey());
    w->NotifyAlarmsForNote(report, home);
    w->NotifyAlarmsForNote(-1, home);
    EXPECT_EQ(alarmCalls, (std::vector<std::tuple<qint64, int, bool>>{{alpha, 1, true}, {report, 1, false}}));
    EXPECT_TRUE(form->CloseAllNoteEditors());
}

TEST_F(MainCommandsTest, ANoteIsNotRenamedInTheIconListWhileItsEditorIsOpen) {
    Start();
    auto* icons = w->findChild<TNoteIconView*>(QStringLiteral("lvData"));
    ASSERT_EQ(w->ActiveView(), icons);
    // The deferred deletes are sent so an editor closed earlier is destroyed and findChild finds
    // only an editor that is open now.
    const auto editorOpenOn = [&](qint64 key) {
        Select({key});
        icons->edit(icons->currentIndex());
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QLineEdit* editor = icons->viewport()->findChild<QLineEdit*>();
        return editor != nullptr && editor->isVisible();
    };
    EXPECT_TRUE(editorOpenOn(report));
    icons->clearFocus();
    Settle();

    form->OpenNoteEditor(alpha);
    Settle();
    EXPECT_FALSE(editorOpenOn(alpha));
    EXPECT_TRUE(form->CloseAllNoteEditors());
}

TEST_F(MainCommandsTest, NotesCutInOneNoteBookAreNotPastedIntoAnother) {
    Start();
    Select({report});
    Trigger("actCut");
    ASSERT_EQ(w->ClipboardMode, 0);

    // Another note book whose note happens to carry the same key.
    const QString other = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Other.nnm"));
    // The other book is opened in the same data module, and a note is written there under the key
    // that Report has in the first book.
    ASSERT_TRUE(form->DataModule()->OpenBaseFile(other));
    TQuery q(Db());
    const qint64 target =
        TDataSource_Tree::AddFolderRow(q, w->AllNotesKey(), false, false, true, QStringLiteral("Target"));
    Db().Execute(QStringLiteral("INSERT INTO TBNOTE (KEY,TITLE,CATEGORY,DATEEMPTY,TIMEEMPTY,DELETERECORD,"
                                "GUID_ID) VALUES (%1,'Stranger',%2,TRUE,TRUE,FALSE,'{G-S}');")
                     .arg(report)
                     .arg(w->AllNotesKey()));
    w->BuildFolderTree();
    SelectFolder(target);
    w->UpdateActions();
    // The cut belongs to the first book, so Paste is disabled and, triggered anyway, moves
    // nothing. CategoryOf(report) now reads the Stranger row, which stays in All notes.
    EXPECT_FALSE(Action("actPaste")->isEnabled());
    Trigger("actPaste");
    EXPECT_EQ(CategoryOf(report), w->AllNotesKey());
    EXPECT_EQ(NotesIn(target), 0);

    // A copy made with "save as" holds the same notes under the same keys: the cut goes on.
    SelectFolder(w->AllNotesKey());
    Select({report});
    Trigger("actCut");
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("Copy.nnm"));
    w->ChooseSaveName = [copy](const QString&, const QString&) { return copy; };
    // Save as switches the window to Copy.nnm, which holds the same notes under the same keys, so
    // the pending cut stays valid and the paste moves Report into Target.
    Trigger("actSaveAsBase");
    ASSERT_EQ(QFileInfo(form->DataModule()->CurrentBaseName).fileName(), QStringLiteral("Copy.nnm"));
    SelectFolder(target);
    w->UpdateActions();
    EXPECT_TRUE(Action("actPaste")->isEnabled());
    Trigger("actPaste");
    EXPECT_EQ(CategoryOf(report), target);
    EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
