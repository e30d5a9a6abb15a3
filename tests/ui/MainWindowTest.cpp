/*
 * Drives the application form and its main window through Qt's event loop against a small note
 * book in a temporary program folder. The tests cover note editors, the window list menu, view
 * styles, sorting, find, tray behaviour, progress text, reminders, language files, error handling
 * and saved settings. The fixture sends desktop opening, message boxes, file choosers, the error
 * dialog and the beep into its own fields, so each test can read what would have been shown
 * instead of waiting for a user. Start must run before a test touches w or form. Its optional
 * callback runs after the windows exist and before the data module is created and the note book
 * opened, which is where reminder factories are replaced. Fill adds two folders with six notes,
 * puts one note in the Recycle Bin, and selects Work, so most checks expect four notes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>

#include "DayNumbers.h"
#include "IAlarmEngine.h"
#include "INoteWindow.h"
#include "RAlarm.h"
#include "SqlLiterals.h"
#include "TAlarmTransfer.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TMainAlarmEngine.h"
#include "TNoteIconView.h"
#include "TNoteTransfer.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TShellOpen.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmContact.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

// A note window that will not close, as an editor whose "Save changes?" was cancelled.
class RefusingEditor : public QWidget, public INoteWindow {
  public:
    explicit RefusingEditor(qint64 key) : key_(key) {}
    Kind NoteWindowKind() const override { return Kind::Editor; }
    qint64 NoteKey() const override { return key_; }

  protected:
    // Ignoring every close event keeps the window on screen, which is what makes
    // CloseAllNoteEditors report failure.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

  private:
    qint64 key_;
};

// The reminder engine as the window sees it: a fixed list of due entries.
class FakeEngine : public IAlarmEngine {
  public:
    // One due reminder: the note key DueNoteKey returns and the flag DueShowsWindow returns for
    // the same index.
    struct Due {
        qint64 key;
        bool window;
    };
    std::vector<Due> due;
    // Counts calls to Check, so a test can see that the window ticked the engine once as it
    // started.
    int checks = 0;

    // Ignores the query and the time and reports work whenever due is non-empty, so every tick
    // sees the same list until a test edits it.
    bool Check(TQuery&, const QDateTime&) override {
        ++checks;
        return !due.empty();
    }
    int DueCount() const override { return int(due.size()); }
    // at() throws on an index past the end instead of reading beyond the vector.
    qint64 DueNoteKey(int index) const override { return due.at(size_t(index)).key; }
    bool DueShowsWindow(int index) const override { return due.at(size_t(index)).window; }
    // The same default entry is returned for every index.
    const RAlarmNow& DueEntry(int) const override { return entry; }
    RAlarmNow entry;
    // Both do nothing, so deletions and reloads the window requests leave due unchanged.
    void SetDeleted(TQuery&, qint64, quint8, bool) override {}
    void Reload(TQuery&, qint64, quint8) override {}
};

// The application form on a temporary program folder with a small note book: two folders of
// notes under All notes and one note in the Recycle Bin. Message boxes and the error dialog are
// recorded instead of shown.
class MainWindowTest : public ::testing::Test {
  protected:
    // Serves as the program folder; QTemporaryDir removes it with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* w = nullptr;
    // Texts of every message box the window asked for, in order; each was answered with Ok.
    QStringList boxes;
    // Messages handed to the error dialog; beeps counts calls to Beep, so tests can check one beep
    // per shown error.
    QStringList errors;
    int beeps = 0;
    // Keys set by Fill; they stay -1 in tests that start with fill set to false.
    qint64 work = -1, home = -1;
    qint64 report = -1, slides = -1, alpha = -1, beta = -1, shopping = -1, bike = -1, old = -1;
    // Holds the opener SetOpener returned, so TearDown can put it back.
    TShellOpen::Opener previousOpener_;

    QList<QUrl> opened;  // what the desktop was asked to open

    // Settings are cleared first so an ini file left by an earlier run cannot change how the
    // window starts; the opener records each URL and reports success without opening anything.
    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
        previousOpener_ = TShellOpen::SetOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override {
        // The form goes first, while the recording opener is still installed, and the settings are
        // cleared last so whatever it wrote on the way out is wiped.
        form.reset();
        TShellOpen::SetOpener(previousOpener_);
        ClearSettings();
    }
    static void ClearSettings() {
        // All options live in one ini file, and clear() removes every key in it.
        QSettings s(TOptions::FileName(), QSettings::IniFormat);
        s.clear();
    }

    // before runs after the windows exist and before the note book opens.
    // Starts with a fake reminder engine; each pop-up the window asks for is handed to opened
    // with its note's key instead of being shown.
    // The engine made last is returned (the window may make another when a note book opens again).
    FakeEngine* StartWithFakeEngine(const std::function<void(qint64)>& opened) {
        // The factories are installed inside the before callback because the engine is made while
        // the note book opens, after which it is too late to replace it.
        Start([this, opened](TfmNorvoABook& f) {
            f.AlarmEngineFactory = [this](TQuery&) {
                auto e = std::make_unique<FakeEngine>();
                // The pointer is overwritten each time the factory runs, so it names the newest
                // engine; the form owns that engine, so the pointer is valid only while the form
                // keeps it.
                fakeEngine_ = e.get();
                return e;
            };
            // Shows nothing; only the note key of the requested pop-up reaches the caller's
            // callback.
            f.AlarmWindowFactory = [opened](TfmNorvoABook&, IAlarmEngine& due, int index) {
                opened(due.DueNoteKey(index));
            };
        });
        return fakeEngine_;
    }
    FakeEngine* fakeEngine_ = nullptr;

    void Start(const std::function<void(TfmNorvoABook&)>& before = nullptr, bool fill = true) {
        // The template note book is made once per temporary folder, so a second Start in the same
        // test reuses the file and the notes already in it.
        const QString templateBase = QDir(dir.path()).filePath(QStringLiteral("Data.~nnm"));
        if (!QFileInfo(templateBase).isFile())
            TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        w = form->MainWindow();
        // Every box is answered with Ok whatever its buttons, so a question is always taken as
        // accepted.
        w->ShowBox = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            boxes << text;
            return QMessageBox::Ok;
        };
        // Both choosers return an empty name, as if the user cancelled; a test that needs a file
        // replaces the chooser.
        w->ChooseOpenName = [](const QString&, const QString&) { return QString(); };
        w->ChooseSaveName = [](const QString&, const QString&) { return QString(); };
        form->ShowErrorDialog = [this](const QString& message) { errors << message; };
        form->Beep = [this] { ++beeps; };
        // Runs after the windows exist and before CreateDataModule and BaseOpen.
        if (before)
            before(*form);
        form->CreateDataModule();
        // A failed ASSERT inside a helper leaves only Start, not the test, so the test goes on
        // with whatever state exists.
        ASSERT_TRUE(form->BaseOpen());
        // Without Fill the note book keeps only its own folders, and the note keys stay -1.
        if (fill)
            Fill();
        // Shown so that visibility, resizing and focus checks behave as on screen.
        w->show();
    }

    TDbConnection& Db() { return form->DataModule()->ADOConnection(); }

    // Inserts a note with priority 3, empty date and time, not deleted; the colour number defaults
    // to 2 and is used only in the sort-by-colour tests.
    qint64 AddNote(const QString& title, qint64 folder, bool complete = false, int color = 2) {
        Db().Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,ALLCOMPLETE,COLOR,PRIORITY,DATEEMPTY,"
                                    "TIMEEMPTY,DELETERECORD) VALUES (") +
                     SqlLiterals::Text(title) + QLatin1Char(',') + SqlLiterals::Integer(folder) +
                     QLatin1Char(',') + SqlLiterals::BoolToText(complete) + QLatin1Char(',') +
                     SqlLiterals::Integer(color) + QStringLiteral(",3,TRUE,TRUE,FALSE);"));
        // Read right after the INSERT, so it is the key of the row just added.
        return Db().LastInsertKey();
    }

    // The tree is rebuilt after the inserts so the new folders appear, then Work is selected;
    // checks that expect four notes rely on that selection.
    void Fill() {
        TQuery q(Db());
        const qint64 all = w->AllNotesKey();
        work = TDataSource_Tree::AddFolderRow(q, all, false, false, true, QStringLiteral("Work"));
        home = TDataSource_Tree::AddFolderRow(q, all, false, false, true, QStringLiteral("Home"));
        report = AddNote(QStringLiteral("Report for March"), work);
        slides = AddNote(QStringLiteral("prepare slides"), work);
        alpha = AddNote(QStringLiteral("Alpha"), work, false, 0);
        beta = AddNote(QStringLiteral("Beta"), work, true, 4);
        shopping = AddNote(QStringLiteral("Shopping"), home);
        bike = AddNote(QStringLiteral("repair bike"), home);
        // Goes in the Recycle Bin, so All notes shows six notes and not seven.
        old = AddNote(QStringLiteral("old"), w->RecycleBinKey());
        w->BuildFolderTree();
        SelectFolder(work);
    }

    QAction* Action(const char* name) const {
        // EXPECT_NE marks the test failed but still returns null, and Trigger skips a null action.
        QAction* a = w->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    void Trigger(const char* name) {
        if (QAction* a = Action(name))
            a->trigger();
    }
    void SelectFolder(qint64 key) {
        QTreeWidgetItem* item = w->FolderItem(key);
        // A missing folder item stops only SelectFolder, not the test.
        ASSERT_NE(item, nullptr);
        w->FolderTreeWidget()->setCurrentItem(item);
    }
    QComboBox* FindBox() const { return w->findChild<QComboBox*>(QStringLiteral("edName")); }
    // Changes the text without pressing Enter; Find or PressInFindBox must still run the search.
    void Type(const QString& text) { FindBox()->setEditText(text); }
    void PressInFindBox(int key) {
        // The key event goes straight to the combo's line edit, so Return and Escape are handled
        // at once, whatever widget has focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(FindBox()->lineEdit(), &press);
    }

    // The keys the active view shows, in its order.
    QList<qint64> ShownKeys() const {
        // Column 0 of each row carries the note key in KeyRole, so the same reading works for the
        // list, table and card views.
        QList<qint64> keys;
        QAbstractItemView* view = w->ActiveView();
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            keys << model->index(row, 0).data(TNoteListSource::KeyRole).toLongLong();
        return keys;
    }
    // Selects the row of the key in the active view and makes it current.
    void Focus(qint64 key) {
        QAbstractItemView* view = w->ActiveView();
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(TNoteListSource::KeyRole).toLongLong() == key) {
                // ClearAndSelect with Rows leaves exactly this note selected and current.
                view->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                Settle();  // the idle update enables the commands
                return;
            }
        }
        // Reached only when no row of the active view has the key, for example after a find or
        // folder change hides it.
        ADD_FAILURE() << "note " << key << " is not shown";
    }

    static QList<QWidget*> NoteWindows() {
        // Only visible top-level windows that implement INoteWindow count, so hidden editors are
        // left out.
        QList<QWidget*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (dynamic_cast<INoteWindow*>(top) != nullptr && top->isVisible())
                found << top;
        return found;
    }
    static void Settle() {
        // A fixed three passes gives events queued while handling earlier events a chance to run
        // before the caller checks.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QStringList WindowMenu() const {
        QStringList items;
        // Separators become "---" so expectations show where the main window item sits below the
        // editors.
        for (QAction* a : form->WindowsListMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("---") : a->text());
        return items;
    }
};

TEST_F(MainWindowTest, OpeningTheSameNoteTwiceBringsTheFirstEditorForward) {
    // Opening alpha twice through the command must reuse the first editor.
    Start();
    Focus(alpha);
    Trigger("actOpen");
    Trigger("actOpen");
    QList<QWidget*> editors = NoteWindows();
    ASSERT_EQ(editors.size(), 1);
    auto* editor = dynamic_cast<TfmContact*>(editors.first());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->NoteKey(), alpha);
    EXPECT_EQ(editor->Title(), QStringLiteral("Alpha"));
    // Only alpha has an editor; beta has none yet.
    EXPECT_TRUE(form->FindNoteEditor(alpha, false));
    EXPECT_FALSE(form->FindNoteEditor(beta, false));

    // A double click on another note opens a second editor; new notes always get their own.
    Focus(beta);
    // Emitting doubleClicked on the current index runs the same slot a mouse double click would.
    Q_EMIT w->ActiveView()->doubleClicked(w->ActiveView()->currentIndex());
    // Key -1 opens a new note; two calls give two windows, so alpha, beta and the two new notes
    // make four.
    form->OpenNoteEditor(-1);
    form->OpenNoteEditor(-1);
    EXPECT_EQ(NoteWindows().size(), 4);

    // Closing the editors lets go of them: the note opens anew.
    EXPECT_TRUE(form->CloseAllNoteEditors());
    // Settle lets the closing windows finish before they are counted.
    Settle();
    EXPECT_TRUE(NoteWindows().isEmpty());
    EXPECT_FALSE(form->FindNoteEditor(alpha, false));
}

TEST_F(MainWindowTest, EditorThatRefusesToCloseStopsTheCaller) {
    Start();
    form->OpenNoteEditor(alpha);
    auto refusing = std::make_unique<RefusingEditor>(beta);
    refusing->show();
    // The refusing editor stays open, so closing all editors reports failure.
    EXPECT_FALSE(form->CloseAllNoteEditors());
    // EditorsClosedFlag is true after the failed call, ready for the next attempt.
    EXPECT_TRUE(form->EditorsClosedFlag);  // set again for the next time
    // Destroying the refusing window removes it from the top-level list, so the next close-all
    // succeeds.
    refusing.reset();
    Settle();
    EXPECT_TRUE(form->CloseAllNoteEditors());
}

TEST_F(MainWindowTest, WindowMenuListsWindowsNewestFirstAboveTheMainWindow) {
    Start();
    // With no editors the menu holds only a separator and the main window's item.
    EXPECT_EQ(WindowMenu(),
              QStringList({QStringLiteral("---"), QStringLiteral("Norvo Note Manager - Main window")}));
    form->OpenNoteEditor(alpha);
    form->OpenNoteEditor(report);
    // The newest editor comes first: report was opened after alpha, so its item sits at the top.
    EXPECT_EQ(WindowMenu(),
              QStringList({QStringLiteral("Report for March - [ Note]"), QStringLiteral("Alpha - [ Note]"),
                           QStringLiteral("---"), QStringLiteral("Norvo Note Manager - Main window")}));

    // The check image follows the active window.
    const auto marked = [this] {
        QStringList m;
        for (QAction* a : form->WindowsListMenu()->actions())
            if (!a->icon().isNull())
                m << a->text();
        return m;
    };
    // The order of top-level widgets is not fixed, so the loop picks alpha's editor by key rather
    // than by position.
    auto* alphaEditor = qobject_cast<TfmContact*>(NoteWindows().value(0));
    for (QWidget* e : NoteWindows())
        if (dynamic_cast<INoteWindow*>(e)->NoteKey() == alpha)
            alphaEditor = qobject_cast<TfmContact*>(e);
    ASSERT_NE(alphaEditor, nullptr);
    // Marking a window's ID leaves the icon on that window's item only.
    form->MarkActiveWindow(alphaEditor->WindowID());
    EXPECT_EQ(marked(), QStringList({QStringLiteral("Alpha - [ Note]")}));
    form->MarkActiveWindow(w->MainWindowID());
    EXPECT_EQ(marked(), QStringList({QStringLiteral("Norvo Note Manager - Main window")}));

    // Choosing an item shows its window; closing a window removes its item.
    alphaEditor->hide();
    // Index 1 is alpha's item, because report's item is at index 0.
    form->WindowsListMenu()->actions().at(1)->trigger();
    EXPECT_TRUE(alphaEditor->isVisible());
    alphaEditor->close();
    Settle();
    // Closing alpha's editor removes its item and keeps the others in order.
    EXPECT_EQ(WindowMenu(), QStringList({QStringLiteral("Report for March - [ Note]"), QStringLiteral("---"),
                                         QStringLiteral("Norvo Note Manager - Main window")}));
}

TEST_F(MainWindowTest, TheLastEditorClosingBehindAHiddenMainWindowEndsTheProgram) {
    Start();
    int ends = 0;
    QObject::connect(form.get(), &TfmNorvoABook::ProgramEndRequested, [&] { ++ends; });
    struct Case {
        const char* name;
        int state;
        int ends;
    };
    // Only a hidden main window ends the program when the last editor closes; in the tray or on
    // screen it keeps running.
    for (const Case& c : {Case{"in the tray", TfmNorvoABook::MainWindowInTray, 0},
                          Case{"shown", TfmNorvoABook::MainWindowShown, 0},
                          Case{"hidden", TfmNorvoABook::MainWindowHidden, 1}}) {
        ends = 0;
        form->OpenNoteEditor(alpha);
        // The state is set directly rather than by hiding the window, so only the close path is
        // tested.
        form->MainWindowState = c.state;
        ASSERT_TRUE(form->CloseAllNoteEditors());
        Settle();
        EXPECT_EQ(ends, c.ends) << c.name;
    }
}

TEST_F(MainWindowTest, ListStylesKeepTheListSourceWhileTableAndCardsFreeIt) {
    Start();
    // The icon style is chosen first so that a list source exists to compare against.
    Trigger("actIcon");
    TDataSource_ListView* list = w->ListSource();
    ASSERT_NE(list, nullptr);
    auto* lvData = w->findChild<TNoteIconView*>(QStringLiteral("lvData"));
    // Moving among the three list styles keeps the same source object and the list page.
    for (const char* style : {"actSmallIcon", "actList", "actIcon"}) {
        Trigger(style);
        EXPECT_EQ(w->ListSource(), list) << style;
        EXPECT_EQ(w->ActivePage(), TfmMainNorvoABook::Page::ListView);
    }
    Trigger("actList");
    EXPECT_EQ(lvData->CurrentStyle(), TNoteIconView::Style::List);

    // Switching to the table frees the list source and detaches the list view's model; its four
    // rows are the Work notes.
    Trigger("actTable");
    EXPECT_EQ(w->ListSource(), nullptr);
    ASSERT_NE(w->TableSource(), nullptr);
    EXPECT_EQ(lvData->model(), nullptr);  // the list view lets go of its source
    EXPECT_EQ(w->TableSource()->RowCount(), 4);
    Trigger("actCards");
    EXPECT_EQ(w->TableSource(), nullptr);
    ASSERT_NE(w->CardSource(), nullptr);
    EXPECT_EQ(w->CardSource()->RowCount(), 4);
    // Returning to a list style builds a new list source with the same four rows.
    Trigger("actSmallIcon");
    EXPECT_EQ(w->CardSource(), nullptr);
    ASSERT_NE(w->ListSource(), nullptr);
    EXPECT_EQ(lvData->model()->rowCount(), 4);
}

TEST_F(MainWindowTest, ViewsShowTheSelectedFolderSorted) {
    Start();
    struct Case {
        qint64 folder;
        QList<qint64> keys;  // in title order
    };
    // Title order ignores letter case: "prepare slides" sorts between "Beta" and "Report for
    // March", and "repair bike" before "Shopping".
    const QList<Case> cases = {
        {work, {alpha, beta, slides, report}},
        {home, {bike, shopping}},
        {w->RecycleBinKey(), {old}},
    };
    for (const char* view : {"actIcon", "actTable", "actCards"}) {
        Trigger(view);
        for (const Case& c : cases) {
            SelectFolder(c.folder);
            EXPECT_EQ(ShownKeys(), c.keys) << view;
            // The status bar counts the rows of the shown folder, for example "Total records: 2"
            // for Home.
            EXPECT_EQ(w->StatusText(), QStringLiteral("Total records: %1").arg(c.keys.size())) << view;
        }
        // All notes: everything outside the bin.
        SelectFolder(w->AllNotesKey());
        // All notes holds the seven notes minus the one in the Recycle Bin.
        EXPECT_EQ(ShownKeys().size(), 6) << view;
    }

    // Without completed notes the completed one is gone.
    SelectFolder(work);
    // actShowComplete toggles; the first trigger hides beta, the completed note, and the second
    // brings it back.
    Trigger("actShowComplete");
    EXPECT_FALSE(ShownKeys().contains(beta));
    Trigger("actShowComplete");
    EXPECT_TRUE(ShownKeys().contains(beta));

    // Descending by title, then by colour (Blue before Red before Yellow).
    Trigger("actDecrease");
    EXPECT_EQ(ShownKeys(), QList<qint64>({report, slides, beta, alpha}));
    // Ascending again, then by colour, puts beta first and alpha second.
    Trigger("actIncrease");
    Trigger("actColor");
    EXPECT_EQ(ShownKeys().first(), beta);
    EXPECT_EQ(ShownKeys().at(1), alpha);
}

TEST_F(MainWindowTest, HeaderSortingIsCopiedBackToTheSortActions) {
    Start();
    Trigger("actTable");
    QHeaderView* header = w->findChild<QTableView*>(QStringLiteral("cxGridTableView"))->horizontalHeader();
    // The table starts sorted by title, ascending, matching the default sort actions.
    EXPECT_EQ(header->sortIndicatorSection(), int(TDataSource_Table::ColTitle));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Setting the header's indicator checks the matching sort actions and reorders the rows.
    header->setSortIndicator(TDataSource_Table::ColColor, Qt::DescendingOrder);
    EXPECT_TRUE(Action("actColor")->isChecked());
    EXPECT_FALSE(Action("actTitle")->isChecked());
    EXPECT_TRUE(Action("actDecrease")->isChecked());
    EXPECT_EQ(ShownKeys().first(), report);  // Yellow ones first, descending
    EXPECT_EQ(ShownKeys().last(), beta);     // Blue last

    // The check box and bell columns do not sort from their headers.
    header->setSortIndicator(TDataSource_Table::ColComplete, Qt::AscendingOrder);
    EXPECT_EQ(header->sortIndicatorSection(), int(TDataSource_Table::ColColor));
    EXPECT_TRUE(Action("actColor")->isChecked());

    // The sort menu drives the header the other way round.
    Trigger("actTitle");
    EXPECT_EQ(header->sortIndicatorSection(), int(TDataSource_Table::ColTitle));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(ShownKeys(), QList<qint64>({report, slides, beta, alpha}));
}

TEST_F(MainWindowTest, NarrowingTheTableUnderSixtyPixelsKeepsTheTitleWidth) {
    Start();
    Trigger("actTable");
    auto* table = w->findChild<QTableView*>(QStringLiteral("cxGridTableView"));
    QHeaderView* header = table->horizontalHeader();
    const auto others = [&] {
        int sum = 0;
        for (int c = 0; c < header->count(); ++c)
            if (c != TDataSource_Table::ColTitle && !header->isSectionHidden(c))
                sum += header->sectionSize(c);
        return sum;
    };
    // Widening the window gives the title column whatever the viewport has left.
    w->resize(1000, 500);
    Settle();
    const int wide = header->sectionSize(TDataSource_Table::ColTitle);
    // The title takes the viewport width minus the other visible columns minus 2; for example 900
    // minus 500 leaves 398.
    EXPECT_EQ(wide, table->viewport()->width() - others() - 2);

    // Room for less than 60 pixels: the title keeps what it had.
    table->resize(others() + 50, table->height());
    Settle();
    ASSERT_LT(table->viewport()->width() - others(), 60);
    EXPECT_EQ(header->sectionSize(TDataSource_Table::ColTitle), wide);

    // Showing a hidden column takes its width from the title.
    table->resize(others() + 400, table->height());
    Settle();
    const int before = header->sectionSize(TDataSource_Table::ColTitle);
    // Showing the time column takes exactly that column's width from the title.
    w->SetTableColumnVisible(QStringLiteral("cxTime_T"), true);
    EXPECT_EQ(header->sectionSize(TDataSource_Table::ColTitle),
              before - header->sectionSize(TDataSource_Table::ColTime));
    // The title column refuses to be hidden.
    w->SetTableColumnVisible(QStringLiteral("cxTitle_T"), false);  // the title stays
    EXPECT_FALSE(header->isSectionHidden(TDataSource_Table::ColTitle));
}

TEST_F(MainWindowTest, TrayOptionsDecideWhatCloseAndMinimizeDo) {
    struct Case {
        const char* name;
        bool tray;
        bool closeToTray;
    };
    for (const Case& c : {Case{"close to tray", true, true}, Case{"no tray area", false, true},
                          Case{"plain close", true, false}}) {
        // Each case starts a new form without test notes and destroys it at the end of the loop.
        Start(nullptr, false);
        // c is captured by reference; the form is destroyed before the loop moves to the next
        // case, so the reference never outlives the case.
        w->TrayAvailable = [&c] { return c.tray; };
        form->TrayOptions.CloseHideProgramInTrey = c.closeToTray;
        int closed = 0;
        QObject::connect(w, &TfmMainNorvoABook::MainWindowClosed, [&] { ++closed; });
        auto* tray = w->findChild<QSystemTrayIcon*>(QStringLiteral("ctiMain"));

        // With a tray area and close-to-tray on, Exit only hides the window to the tray; in the
        // other cases it closes the window at once.
        Trigger("actExit");
        if (c.tray && c.closeToTray) {
            EXPECT_EQ(closed, 0) << c.name;
            EXPECT_FALSE(w->isVisible()) << c.name;
            EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowInTray) << c.name;
            EXPECT_TRUE(tray->isVisible()) << c.name;
            // Exit from the tray menu ends the program.
            Trigger("actExit");
        }
        EXPECT_EQ(closed, 1) << c.name;
        // In every case the tray icon is hidden once the window has closed.
        EXPECT_FALSE(tray->isVisible()) << c.name;
        form.reset();
    }
}

TEST_F(MainWindowTest, MinimizingHidesToTheTrayAndOpenBringsTheWindowBack) {
    Start(nullptr, false);
    w->TrayAvailable = [] { return true; };
    form->TrayOptions.MinimizeHideWindowToTrey = true;
    // With the option on, minimizing hides the window and records the tray state.
    w->showMinimized();
    Settle();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowInTray);
    // Opening from the tray shows the window restored, marks it shown and hides the tray icon.
    Trigger("actOpenMainWindow");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowShown);
    EXPECT_FALSE(w->findChild<QSystemTrayIcon*>(QStringLiteral("ctiMain"))->isVisible());

    // Without the option a minimized window stays where it is.
    form->TrayOptions.MinimizeHideWindowToTrey = false;
    // With the option off, the window stays minimized on the taskbar and the state remains shown.
    w->showMinimized();
    Settle();
    EXPECT_TRUE(w->isMinimized());
    EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowShown);
}

TEST_F(MainWindowTest, FindNarrowsTheFolderAndEachFindStartsFromTheWholeFolder) {
    Start();
    for (const char* view : {"actIcon", "actTable", "actCards"}) {
        Trigger(view);
        SelectFolder(work);
        // Blank text does nothing.
        Type(QStringLiteral("   "));
        EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnFind"))->isEnabled());
        w->Find();
        EXPECT_FALSE(w->FindActive()) << view;
        EXPECT_EQ(ShownKeys().size(), 4) << view;

        // "rep" matches anywhere in the title, so "prepare slides" and "Report for March" both
        // match, shown in title order.
        Type(QStringLiteral("rep"));
        PressInFindBox(Qt::Key_Return);
        EXPECT_TRUE(w->FindActive()) << view;
        EXPECT_EQ(ShownKeys(), QList<qint64>({slides, report})) << view;
        EXPECT_EQ(w->StatusText(), QStringLiteral("Total records: 2"));
        EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("btnClearFindResult"))->isEnabled());

        // The second find searches the whole folder, not the first result.
        Type(QStringLiteral("ALPHA"));
        w->Find();
        EXPECT_EQ(ShownKeys(), QList<qint64>({alpha})) << view;

        // Escape ends the find and shows the whole folder again.
        PressInFindBox(Qt::Key_Escape);
        EXPECT_FALSE(w->FindActive());
        EXPECT_EQ(FindBox()->currentText(), QString());
        EXPECT_EQ(ShownKeys().size(), 4) << view;

        // A find, then another folder: the find ends there too.
        Type(QStringLiteral("rep"));
        w->Find();
        // Changing folder ends the find and clears the text, so Home shows both its notes.
        SelectFolder(home);
        EXPECT_FALSE(w->FindActive());
        EXPECT_EQ(FindBox()->currentText(), QString());
        EXPECT_EQ(ShownKeys().size(), 2) << view;
    }
    // The history holds each text once, whatever its letter case.
    Type(QStringLiteral("Rep"));
    w->Find();
    QStringList history;
    for (int i = 0; i < FindBox()->count(); ++i)
        history << FindBox()->itemText(i);
    EXPECT_EQ(history, QStringList({QStringLiteral("rep"), QStringLiteral("ALPHA")}));
}

TEST_F(MainWindowTest, LoadProgressShowsQuartersOnly) {
    Start(nullptr, false);
    w->SetStatusText(QStringLiteral("before"));
    // Loaded 0 of 3 is 0 percent, a quarter boundary, so the text is written even though the gauge
    // stays at 0.
    w->ShowLoadProgress(0, 3, false);
    EXPECT_EQ(w->StatusText(), QStringLiteral("Is loaded 0 records (0 %)"));
    EXPECT_EQ(w->GaugeValue(), 0);
    w->SetStatusText(QStringLiteral("marker"));
    // 1 of 3 is 33 percent and 2 of 3 is 67 percent, neither a whole quarter, so the status text
    // is left alone.
    w->ShowLoadProgress(1, 3, false);  // 33 %
    w->ShowLoadProgress(2, 3, false);  // 67 %
    EXPECT_EQ(w->StatusText(), QStringLiteral("marker"));
    EXPECT_EQ(w->GaugeValue(), 0);
    // A finished load shows the total at 100 percent and resets the gauge to 0.
    w->ShowLoadProgress(0, 3, true);
    EXPECT_EQ(w->StatusText(), QStringLiteral("Is loaded 3 records (100 %)"));
    EXPECT_EQ(w->GaugeValue(), 0);

    // A quarter moves the gauge.
    w->ShowLoadProgress(1, 4, false);
    EXPECT_EQ(w->GaugeValue(), 25);
    EXPECT_EQ(w->StatusText(), QStringLiteral("Is loaded 1 records (25 %)"));
    // Finishing resets the gauge before the next part.
    w->ShowLoadProgress(0, 4, true);

    // Hidden status bar: nothing changes.
    Trigger("actStatusBar");
    EXPECT_TRUE(w->findChild<QStatusBar*>(QStringLiteral("sbMain"))->isHidden());
    w->SetStatusText(QStringLiteral("hidden"));
    w->ShowLoadProgress(1, 4, false);
    w->ShowPasteProgress(false, 1, 1, 4);
    w->ShowPrintProgress(false, 1, 10);
    EXPECT_EQ(w->GaugeValue(), 0);
    EXPECT_EQ(w->StatusText(), QStringLiteral("hidden"));
    Trigger("actStatusBar");

    // Paste and print progress.
    w->ShowPasteProgress(false, 1, 1, 4);
    EXPECT_EQ(w->StatusText(), QStringLiteral("Copied 1 of 4 (25%)..."));
    // 1 of 3 is 33 percent, not a multiple of 5, so the previous text stays.
    w->ShowPasteProgress(false, 1, 0, 3);  // 33 %: not a multiple of 5
    EXPECT_EQ(w->StatusText(), QStringLiteral("Copied 1 of 4 (25%)..."));
    w->ShowPasteProgress(false, 3, 0, 4);
    EXPECT_EQ(w->StatusText(), QStringLiteral("Moved 3 of 4 (75%)..."));
    // A finished paste clears the status text.
    w->ShowPasteProgress(true, 0, 0, 0);
    EXPECT_EQ(w->StatusText(), QString());
    // 3 of 10 moves the gauge to 30, and the text shows counts without a percentage.
    w->ShowPrintProgress(false, 3, 10);
    EXPECT_EQ(w->StatusText(), QStringLiteral("Prepare for printing 3 of 10"));
    EXPECT_EQ(w->GaugeValue(), 30);
    w->ShowPrintProgress(true, 0, 0);
    EXPECT_EQ(w->GaugeValue(), 0);
}

TEST_F(MainWindowTest, WithoutANoteBookOnlyCreateOpenAndPasteOfCopiedNotesRun) {
    Start();
    const QByteArray text("not a note book\n");
    // A file holding plain text fails to open as a note book, leaving no note book open.
    const QString bad = TestSupport::WriteFile(dir.path(), QStringLiteral("bad.nnm"), text);
    w->ChooseOpenName = [&bad](const QString&, const QString&) { return bad; };
    Trigger("actOpenBase");
    ASSERT_FALSE(form->BaseOpen());
    // UpdateActions runs directly so the enabled states are checked now, without waiting for an
    // idle update.
    w->UpdateActions();
    for (const char* name : {"actSaveAsBase",
                             "actPackBase",
                             "actCreateNote",
                             "actCreateFolder",
                             "actOpen",
                             "actImport",
                             "actExport",
                             "actSynchronization",
                             "actPreview",
                             "actPrint",
                             "actCut",
                             "actCopy",
                             "actPaste",
                             "actDelete",
                             "actSelectAll",
                             "actFind",
                             "actUpdate",
                             "actFieldsList",
                             "actTitle",
                             "actDate",
                             "actIncrease",
                             "actDecrease",
                             "actRed",
                             "actWhite",
                             "actDeleteFolder",
                             "actRenameFolder",
                             "actOpenFolder",
                             "actFindAsFolder",
                             "actProperties_toolbar",
                             "actFind_toolbar"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    // Only commands that need no open note book stay enabled.
    for (const char* name : {"actCreateBase", "actOpenBase", "actExit", "actOptions", "actAbout", "actHelp"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    // With no note book the folder tree is empty and no list source exists.
    EXPECT_EQ(w->FolderTreeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(w->ListSource(), nullptr);

    // Notes on the clipboard enable Paste even without an open note book.
    w->SetClipboard({QString::number(alpha)}, 1);
    w->UpdateActions();
    EXPECT_TRUE(Action("actPaste")->isEnabled());
}

TEST_F(MainWindowTest, ChoosingALanguageRelabelsTheOpenWindowsAtOnce) {
    QDir(dir.path()).mkpath(QStringLiteral("lng"));
    const QString german = TestSupport::WriteFile(
        dir.path() + QStringLiteral("/lng"), QStringLiteral("Deutsch.lng"),
        "[LNG]\nLanguageName=Deutsch\n[actExit]\nCaption=Beenden\n[tbFile]\nCaption=&Datei\n"
        "[ALLCONTACT_CONST]\nCaption=Alle Notizen\n[AddNameMainForm_BaseName]\nCaption=- Hauptfenster\n"
        "[ColorEx_T]\n1T=Rot\n");
    // A file whose language name is only spaces is not offered as a language.
    TestSupport::WriteFile(dir.path() + QStringLiteral("/lng"), QStringLiteral("Broken.lng"),
                           "[LNG]\nLanguageName=   \n");
    Start();
    auto* menu = w->findChild<QMenu*>(QStringLiteral("tbxLanguage"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);  // a file without a language name is no language file
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Deutsch"));

    menu->actions().first()->trigger();
    EXPECT_EQ(form->LanguageFile, german);
    // The chosen file is written to the settings, where ReadLanguageFile finds it.
    EXPECT_EQ(TOptions::ReadLanguageFile(QString()), german);
    EXPECT_EQ(Action("actExit")->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(w->findChild<QMenu*>(QStringLiteral("tbFile"))->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(Action("actRed")->text(), QStringLiteral("Rot"));
    // Already open items are relabelled at once: the root folder and the main window's entry in
    // the window menu.
    EXPECT_EQ(w->FolderItem(w->AllNotesKey())->text(0), QStringLiteral("Alle Notizen"));
    EXPECT_EQ(WindowMenu().last(), QStringLiteral("Norvo Note Manager - Hauptfenster"));
    // Texts the file lacks stay English.
    EXPECT_EQ(Action("actOpenBase")->text(), QStringLiteral("Open note book"));
}

TEST_F(MainWindowTest, HelpAndTheMakersAddressesGoToTheDesktop) {
    Start(nullptr, false);
    Trigger("actHelp");
    // Without a help folder, Help opens nothing.
    EXPECT_TRUE(opened.isEmpty());  // no help pages: F1 does nothing
    QDir(dir.path()).mkpath(QStringLiteral("help"));
    TestSupport::WriteFile(dir.path() + QStringLiteral("/help"), QStringLiteral("index.html"),
                           "<html></html>");
    Trigger("actHelp");
    Trigger("actSupport");
    Trigger("actZentrikSoftwareCompanySite");
    ASSERT_EQ(opened.size(), 3);
    // Help opens the local index page with a context fragment.
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("context-2100"));
    EXPECT_TRUE(opened[0].isLocalFile());
    // Support opens a mail address, and the site command opens the URL the form reports.
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[2], QUrl(TfmNorvoABook::MakerSiteUrl()));
    // A blank address is ignored and adds nothing to the opened list.
    form->OpenUrl(QStringLiteral("   "));
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(MainWindowTest, SelectionEnablesTheNoteCommands) {
    Start();
    for (const char* view : {"actIcon", "actTable", "actCards"}) {
        Trigger(view);
        // With no current index and no selection there is no focused note, so Open is disabled and
        // the focused key is -1.
        w->ActiveView()->clearSelection();
        w->ActiveView()->setCurrentIndex(QModelIndex());
        w->UpdateActions();
        EXPECT_FALSE(Action("actOpen")->isEnabled()) << view;
        EXPECT_EQ(w->FocusedNoteKey(), -1) << view;
        Focus(slides);
        w->UpdateActions();
        // One focused note enables the note commands in every view style.
        for (const char* name :
             {"actOpen", "actDelete", "actCopy", "actCut", "actPrint", "actPreview", "actGreen"})
            EXPECT_TRUE(Action(name)->isEnabled()) << view << " " << name;
        EXPECT_EQ(w->FocusedNoteKey(), slides) << view;
        // Selected keys are returned as decimal strings.
        EXPECT_EQ(w->SelectedNoteKeys(), QStringList({QString::number(slides)})) << view;
    }
    // The folder commands follow the folder: the fixed ones are neither renamed nor deleted.
    w->FolderTreeWidget()->setFocus();
    for (qint64 key : {w->AllNotesKey(), w->RecycleBinKey(), work}) {
        SelectFolder(key);
        const bool special = key != work;
        EXPECT_EQ(Action("actRenameFolder")->isEnabled(), !special) << key;
        EXPECT_EQ(Action("actDeleteFolder")->isEnabled(), !special) << key;
        // A folder can be created under All notes or Work but not in the Recycle Bin.
        EXPECT_EQ(Action("actCreateFolder")->isEnabled(), key != w->RecycleBinKey()) << key;
    }
}

TEST_F(MainWindowTest, ExceptionsInEventHandlersShowTheErrorDialogOnceWithABeep) {
    Start(nullptr, false);
    // Throws from event() on User events, so the exception leaves Qt's event delivery; the error
    // dialog shows that the form catches it there.
    struct Thrower : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User)
                throw std::runtime_error("broken & gone");
            return QObject::event(e);
        }
    } thrower;
    // A second error while the dialog is up does not stack a second dialog.
    form->ShowErrorDialog = [&](const QString& message) {
        errors << message;
        QEvent again(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &again);
    };
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &e);
    EXPECT_EQ(errors, QStringList({QStringLiteral("broken & gone")}));
    EXPECT_EQ(beeps, 1);

    // The next error is shown again.
    QCoreApplication::sendEvent(&thrower, &e);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(beeps, 2);
}

TEST_F(MainWindowTest, ADatabaseErrorDuringACommandIsShownAndTheWindowStaysUsable) {
    Start();
    // With the notes table renamed the refresh query fails, giving one error, one beep and an
    // empty list.
    Db().Execute(QStringLiteral("ALTER TABLE TBNOTE RENAME TO TBNOTE_AWAY;"));
    Trigger("actUpdate");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(w->StatusText(), QStringLiteral("Total records: 0"));
    // With the name restored, the next refresh works without a new error and shows the four Work
    // notes.
    Db().Execute(QStringLiteral("ALTER TABLE TBNOTE_AWAY RENAME TO TBNOTE;"));
    Trigger("actUpdate");
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(ShownKeys().size(), 4);
}

TEST_F(MainWindowTest, DueRemindersOpenPopUpsOnlyForNotesWithoutAWindow) {
    QList<qint64> popups;
    FakeEngine* engine = StartWithFakeEngine([&](qint64 key) { popups << key; });
    ASSERT_NE(engine, nullptr);
    // The engine is checked once as soon as it starts, and then the timer ticks every 3000 ms.
    EXPECT_EQ(engine->checks, 1);  // one tick at once
    auto* timer = w->findChild<QTimer*>(QStringLiteral("TimerAlarmNow"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);

    form->OpenNoteEditor(alpha);
    // alpha already has an editor, so it is skipped; slides asks for no window; only beta gets a
    // pop-up.
    engine->due = {{alpha, true}, {beta, true}, {slides, false}};
    w->AlarmTick();
    EXPECT_EQ(popups, QList<qint64>({beta}));

    // Without an engine (no note book) a tick does nothing.
    w->StopAlarmEngine();
    w->AlarmTick();
    EXPECT_EQ(popups.size(), 1);
}

// A stand-in for a reminder pop-up: a top-level window that shows one note.
class PopupStandIn : public QWidget, public INoteWindow {
  public:
    explicit PopupStandIn(qint64 key) : key_(key) {}
    Kind NoteWindowKind() const override { return Kind::ReminderPopup; }
    qint64 NoteKey() const override { return key_; }

  private:
    qint64 key_;
};

TEST_F(MainWindowTest, ThousandsOfDueRemindersOpenAFewPopUpsAtATime) {
    QList<qint64> opened;
    std::vector<std::unique_ptr<PopupStandIn>> windows;
    FakeEngine* engine = StartWithFakeEngine([&](qint64 key) {
        opened << key;
        windows.push_back(std::make_unique<PopupStandIn>(key));
        windows.back()->show();
    });
    ASSERT_NE(engine, nullptr);
    // Makes 2000 due reminders with keys 5000 to 6999, each asking for a window.
    for (qint64 key = 5000; key < 7000; ++key)
        engine->due.push_back({key, true});
    // Only the first 20 get pop-ups, in due order: 5000 to 5019.
    w->AlarmTick();
    ASSERT_EQ(opened.size(), 20);
    EXPECT_EQ(opened.first(), 5000);
    EXPECT_EQ(opened.last(), 5019);
    // Nothing new while they are open.
    w->AlarmTick();
    EXPECT_EQ(opened.size(), 20);
    // Five closed: the next five due reminders get theirs.
    windows.erase(windows.begin(), windows.begin() + 5);
    // The first five due entries are removed along with their windows, so the next five in order
    // are 5020 to 5024.
    engine->due.erase(engine->due.begin(), engine->due.begin() + 5);
    w->AlarmTick();
    ASSERT_EQ(opened.size(), 25);
    EXPECT_EQ(opened.mid(20), (QList<qint64>{5020, 5021, 5022, 5023, 5024}));
}

TEST_F(MainWindowTest, TheReminderEngineOfTheOpenNoteBookRaisesDueReminders) {
    QList<qint64> popups;
    Start([&](TfmNorvoABook& f) {
        f.AlarmWindowFactory = [&](TfmNorvoABook&, IAlarmEngine& due, int index) {
            popups << due.DueNoteKey(index);
        };
    });
    // Without an engine factory the form uses its own TMainAlarmEngine.
    ASSERT_NE(dynamic_cast<TMainAlarmEngine*>(w->AlarmEngine()), nullptr);

    // A task that began a minute ago, reminded at its beginning, with the pop-up.
    const QDateTime begun = QDateTime::currentDateTime().addSecs(-60);
    TQuery query(Db());
    TNoteTransfer note;
    note.SetTitle(QStringLiteral("Call the garage"));
    note.SetDate(DayNumbers::FromDate(begun.date()), false);
    note.SetTime(DayNumbers::FromTime(begun.time()), false);
    note.SetRemind(true);
    note.SetCategory(work);
    note.Save(true, query);
    RAlarm alarm;
    ResetAlarm(alarm, begun);
    // The reminder's record key is 32-bit, so the note key is narrowed to fit.
    alarm.KEYRECORD = qint32(note.Key());
    alarm.TYPERECORD = kRecordTypeNote;
    alarm.DATEBEGIN = DayNumbers::FromDate(begun.date());
    alarm.DATEBEGINEMPTY = false;
    alarm.TIMEBEGIN = DayNumbers::FromTime(begun.time());
    alarm.TIMEBEGINEMPTY = false;
    alarm.Remind.REMIND = true;
    alarm.Remind.REMINDCOUNT = 0;
    alarm.Remind.VISUALIZETASKWINDOW = true;
    TAlarmTransfer::SaveAlarm(query, alarm);

    // The engine reads the reminders again as it starts, then ticks at once.
    w->StopAlarmEngine();
    w->StartAlarmEngine();
    EXPECT_EQ(popups, QList<qint64>({note.Key()}));
}

TEST_F(MainWindowTest, SettingsComeBackAtTheNextStart) {
    Start();
    Trigger("actTable");
    Trigger("actDate");
    Trigger("actDecrease");
    Trigger("actShowComplete");
    Trigger("actFolders");
    w->SetTableColumnVisible(QStringLiteral("cxPriority_T"), false);
    w->SetCardRowVisible(QStringLiteral("cxTime"), true);
    Type(QStringLiteral("rep"));
    w->Find();
    Type(QStringLiteral("alpha"));
    w->Find();
    // Closing the window and destroying the form writes the settings that the next Start reads
    // back.
    w->close();
    form.reset();

    Start(nullptr, false);
    EXPECT_EQ(w->ActivePage(), TfmMainNorvoABook::Page::Table);
    EXPECT_TRUE(Action("actDate")->isChecked());
    EXPECT_TRUE(Action("actDecrease")->isChecked());
    EXPECT_FALSE(Action("actShowComplete")->isChecked());
    EXPECT_FALSE(Action("actFolders")->isChecked());
    EXPECT_FALSE(w->TableColumnVisible(QStringLiteral("cxPriority_T")));
    EXPECT_TRUE(w->CardRowVisible(QStringLiteral("cxTime")));
    // Both find texts come back in the history, but the find text itself starts empty.
    EXPECT_EQ(FindBox()->count(), 2);
    EXPECT_EQ(FindBox()->currentText(), QString());
    form.reset();

    // Values nobody could have written give way to the defaults.
    QSettings s(TOptions::FileName(), QSettings::IniFormat);
    s.setValue(QStringLiteral("Mainoptions/ActivePage"), QStringLiteral("tsSomewhere"));
    s.setValue(QStringLiteral("Mainoptions/ListViewOptions"), QStringLiteral("abc"));
    s.setValue(QStringLiteral("Mainoptions/CardWidthPersonalContact"), QStringLiteral("abc"));
    s.setValue(QStringLiteral("Mainoptions/WidthMainTreePanel"), -40);
    s.setValue(QStringLiteral("toolbar/state"), QByteArray("garbage"));
    s.sync();
    Start(nullptr, false);
    // Each bad value falls back to its default: the list page in icon style, cards 300 wide, and
    // the toolbar shown.
    EXPECT_EQ(w->ActivePage(), TfmMainNorvoABook::Page::ListView);
    EXPECT_TRUE(Action("actIcon")->isChecked());
    EXPECT_EQ(w->CardWidth(), 300);
    EXPECT_TRUE(Action("actToolBar")->isChecked());
}

}  // namespace
