/*
 * Tests the main window's shell actions on a temporary program folder: first start, falling back
 * when the remembered note book is gone, creating, opening, saving as and compressing note books,
 * window bounds, hand-over from a later start, the tray, and switching note books while editors or
 * dialogs are open. ShellTest builds the form and installs its message-box and file-dialog hooks
 * on the main window before CreateDataModule, because creating the data module already opens a
 * note book and may show a box at that moment. Settings are cleared before and after each test, so
 * a remembered note book, window bounds or tray option never carries into the next test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "TOptions.h"
#include "TProgramPaths.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmContact.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

// The application form on a temporary program folder, with the dialogs and message boxes of the
// main window replaced by answers given in advance and a record of what was shown.
class ShellTest : public ::testing::Test {
  protected:
    // One shown message box. Tests check both how many boxes appeared and what each one said.
    struct Box {
        QMessageBox::Icon icon;
        QString text;
    };

    QTemporaryDir dir;
    std::vector<Box> boxes;
    QStringList saveAnswers, openAnswers;  // taken in order; none left means "cancelled"
    // The preset file name each save dialog was offered, recorded even when the answer is a
    // cancel, so tests can check the suggested name.
    QStringList savePresets;
    // Returned for every box whose buttons include Yes, such as the "Replace?" question. Boxes
    // without Yes are answered Ok.
    QMessageBox::StandardButton questionAnswer = QMessageBox::Yes;

    // Settings are cleared first, so a remembered note book or window bounds from an earlier run
    // cannot change what Start opens.
    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ClearSettings(); }

    // Opens the options INI file named by TOptions::FileName and removes every key in it.
    static void ClearSettings() {
        QSettings s(TOptions::FileName(), QSettings::IniFormat);
        s.clear();
    }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // The expected title while a note book is open. For example, a path ending in Default.nnm
    // gives "Norvo Note Manager 1.1 - [" + path + "]". With nothing open the title is the bare
    // program name.
    static QString Caption(const QString& path) {
        return QStringLiteral("Norvo Note Manager 1.1 - [") + path + QLatin1Char(']');
    }

    // The hooks must be in place before CreateDataModule, because that call opens the remembered
    // or default note book and can already show a box or a dialog.
    std::unique_ptr<TfmNorvoABook> Start() {
        // The program folder holds its own copy of the template, as an installed program does.
        const QString templateBase = Path(QStringLiteral("Data.~nnm"));
        // The template is made only once per folder, so a second Start in the same test reuses the
        // same template file.
        if (!QFileInfo(templateBase).isFile())
            TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        auto form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        TfmMainNorvoABook* w = form->MainWindow();
        w->ShowBox = [this](QMessageBox::Icon icon, const QString& text,
                            QMessageBox::StandardButtons buttons) {
            boxes.push_back({icon, text});
            // Questions take the test's chosen answer. Information and error boxes only need Ok.
            return (buttons & QMessageBox::Yes) ? questionAnswer : QMessageBox::Ok;
        };
        // The preset is recorded before the answer is taken, so it is kept even for a cancelled
        // dialog.
        w->ChooseSaveName = [this](const QString&, const QString& preset) {
            savePresets << preset;
            return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
        };
        w->ChooseOpenName = [this](const QString&, const QString&) {
            return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
        };
        form->CreateDataModule();
        return form;
    }

    // Looks the action up by object name. A missing action is reported as a test failure that
    // names it.
    static QAction* Action(TfmNorvoABook& form, const char* name) {
        QAction* a = form.MainWindow()->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    static void Trigger(TfmNorvoABook& form, const char* name) {
        if (QAction* a = Action(form, name))
            a->trigger();
        // Every action must restore the normal cursor. An override cursor left behind after an
        // action counts as a failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "hourglass left on after " << name;
    }
    // Both actions need an open note book, so this tells whether the window treats a note book as
    // open.
    static bool NoteBookActionsEnabled(TfmNorvoABook& form) {
        return Action(form, "actSaveAsBase")->isEnabled() && Action(form, "actPackBase")->isEnabled();
    }
};

// First start: Default.nnm is made from the template and opened without any box, the lng and Sound
// folders are created, the window gets its default 720x480 size, and all three tray options are
// off.
TEST_F(ShellTest, FirstStartOpensTheDefaultNoteBookAndRemembersIt) {
    auto form = Start();
    const QString defaultBase = Path(QStringLiteral("Default.nnm"));
    EXPECT_TRUE(QFileInfo(defaultBase).isFile());
    EXPECT_TRUE(form->BaseOpen());
    EXPECT_EQ(form->MainWindow()->windowTitle(), Caption(defaultBase));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(NoteBookActionsEnabled(*form));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("lng"))).isDir());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("Sound"))).isDir());
    EXPECT_EQ(form->MainWindow()->size(), QSize(720, 480));
    EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowShown);
    EXPECT_FALSE(form->TrayOptions.AsOpenHideWindowToTrey || form->TrayOptions.CloseHideProgramInTrey ||
                 form->TrayOptions.MinimizeHideWindowToTrey);

    // The current note book name is stored only when the form goes away.
    form.reset();
    EXPECT_EQ(TOptions::ReadCurrentBaseName(), defaultBase);
}

// The remembered file is missing. One critical box names it, and the default note book opens
// instead.
TEST_F(ShellTest, ARememberedNoteBookThatIsGoneFallsBackToTheDefault) {
    const QString gone = Path(QStringLiteral("gone.nnm"));
    TOptions::WriteCurrentBaseName(gone);
    auto form = Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("The file with the data \"") + gone +
                  QStringLiteral("\" is not found. If the file was moved, open it using item of "
                                 "the menu \"Open\"."));
    EXPECT_EQ(form->MainWindow()->windowTitle(), Caption(Path(QStringLiteral("Default.nnm"))));
}

// Cases: a name without an extension gets ".nnm" added, while "Other.NNM" keeps its name, so the
// extension check ignores case. Each time the dialog is offered "New adress book.nnm".
TEST_F(ShellTest, CreateNoteBookGivesTheNameItsExtensionAndTheCaptionFollows) {
    auto form = Start();
    struct Case {
        const char* chosen;
        const char* created;
    };
    for (const Case& c : {Case{"notes", "notes.nnm"}, Case{"Other.NNM", "Other.NNM"}}) {
        saveAnswers = {Path(QLatin1String(c.chosen))};
        Trigger(*form, "actCreateBase");
        EXPECT_TRUE(QFileInfo(Path(QLatin1String(c.created))).isFile()) << c.created;
        EXPECT_EQ(form->MainWindow()->windowTitle(), Caption(Path(QLatin1String(c.created))));
        EXPECT_EQ(QFileInfo(savePresets.last()).fileName(), QStringLiteral("New adress book.nnm"));
    }
    EXPECT_TRUE(boxes.empty());

    // Choosing an existing file and answering No leaves the open note book alone.
    const QByteArray before = TestSupport::ReadAll(Path(QStringLiteral("notes.nnm")));
    // With No to "Replace?", nothing is created: the caption stays on Other.NNM and the bytes of
    // notes.nnm are unchanged.
    questionAnswer = QMessageBox::No;
    saveAnswers = {Path(QStringLiteral("notes.nnm"))};
    Trigger(*form, "actCreateBase");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].text, QLatin1Char('"') + Path(QStringLiteral("notes.nnm")) +
                                 QStringLiteral("\" already exists. Replace?"));
    EXPECT_EQ(form->MainWindow()->windowTitle(), Caption(Path(QStringLiteral("Other.NNM"))));
    EXPECT_EQ(TestSupport::ReadAll(Path(QStringLiteral("notes.nnm"))), before);

    // A cancelled dialog does nothing at all.
    Trigger(*form, "actCreateBase");
    // Both answer lists are empty now, so both dialogs return an empty name (a cancel). The box
    // count stays at one.
    Trigger(*form, "actOpenBase");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(form->MainWindow()->windowTitle(), Caption(Path(QStringLiteral("Other.NNM"))));
}

// A file that is not a note book brings one critical box. The window ends with no note book open
// and the file itself untouched.
TEST_F(ShellTest, AFileThatIsNotANoteBookIsReportedAndLeavesNothingOpen) {
    const QByteArray text("just some text, not a note book\n");
    const QString bad = TestSupport::WriteFile(dir.path(), QStringLiteral("bad.nnm"), text);
    auto form = Start();
    openAnswers = {bad};
    Trigger(*form, "actOpenBase");

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Not known format of data file \"") + bad + QStringLiteral("\"."));
    EXPECT_FALSE(form->BaseOpen());
    // Only Create and Open stay usable, and the title drops the bracketed path.
    EXPECT_FALSE(NoteBookActionsEnabled(*form));
    EXPECT_TRUE(Action(*form, "actCreateBase")->isEnabled());
    EXPECT_TRUE(Action(*form, "actOpenBase")->isEnabled());
    EXPECT_EQ(form->MainWindow()->windowTitle(), QStringLiteral("Norvo Note Manager 1.1"));
    EXPECT_EQ(TestSupport::ReadAll(bad), text);

    // Nothing is remembered, so the next start opens the default note book again.
    form.reset();
    // Cleared because the new form's boxes are appended to the same list.
    boxes.clear();
    form = Start();
    // The bad file was not remembered, so the new start opens the default note book without any
    // box.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->MainWindow()->windowTitle(), Caption(Path(QStringLiteral("Default.nnm"))));

    // A chosen file that does not exist keeps the open note book.
    openAnswers = {Path(QStringLiteral("missing.nnm"))};
    Trigger(*form, "actOpenBase");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The file \"") + Path(QStringLiteral("missing.nnm")) +
                                 QStringLiteral("\" is not found."));
    // Unlike a file in an unknown format, a missing file leaves the note book that was already
    // open still open.
    EXPECT_TRUE(form->BaseOpen());
    EXPECT_TRUE(NoteBookActionsEnabled(*form));
}

// Save As offers the current note book's path as its preset. After saving, the caption follows the
// copy, and compressing then works on the copy.
TEST_F(ShellTest, SaveAsAndCompressWorkOnTheOpenNoteBook) {
    auto form = Start();
    const QString copy = Path(QStringLiteral("copy.nnm"));
    saveAnswers = {copy};
    Trigger(*form, "actSaveAsBase");
    EXPECT_EQ(savePresets.last(), Path(QStringLiteral("Default.nnm")));
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_EQ(form->MainWindow()->windowTitle(), Caption(copy));

    // Only the start and end of the report are fixed here. Whatever lies between them is not
    // compared.
    Trigger(*form, "actPackBase");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The file of data \"") + copy +
                                         QStringLiteral("\" was compressed on ")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("%.")));
    EXPECT_TRUE(form->BaseOpen());
}

// Stored bounds of 30,40,500x300 are applied at start. The bounds in force at exit are written
// back.
TEST_F(ShellTest, WindowBoundsAreRestoredAndStoredOnExit) {
    TOptions::WriteBounds(TOptions::MainWindowGroup(), {30, 40, 500, 300});
    auto form = Start();
    TfmMainNorvoABook* w = form->MainWindow();
    EXPECT_EQ(w->pos(), QPoint(30, 40));
    EXPECT_EQ(w->size(), QSize(500, 300));

    int closed = 0;
    QObject::connect(w, &TfmMainNorvoABook::MainWindowClosed, [&] { ++closed; });
    w->move(50, 60);
    w->resize(640, 420);
    // actExit emits MainWindowClosed exactly once, hides the window and stores its current bounds.
    Trigger(*form, "actExit");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(w->isVisible());
    const TOptions::Bounds b = TOptions::ReadBounds(TOptions::MainWindowGroup());
    EXPECT_EQ(QRect(b.Left, b.Top, b.Width, b.Height), QRect(50, 60, 640, 420));

    // Bounds that no longer fit the screen give way to the centred default.
    form.reset();
    // A left edge of 5000 does not fit the screen, so the window gets the default size at some
    // other position.
    TOptions::WriteBounds(TOptions::MainWindowGroup(), {5000, 40, 500, 300});
    form = Start();
    EXPECT_EQ(form->MainWindow()->size(), QSize(720, 480));
    EXPECT_NE(form->MainWindow()->pos(), QPoint(5000, 40));
}

// Only HandOverText restores a minimized window; any other text is ignored. When the state says
// the window is in the tray, even HandOverText leaves it hidden.
TEST_F(ShellTest, HandOverBringsTheWindowBackUnlessItIsInTheTray) {
    auto form = Start();
    TfmMainNorvoABook* w = form->MainWindow();

    w->showMinimized();
    form->HandOverReceived(QStringLiteral("something else"));
    EXPECT_TRUE(w->isMinimized());
    form->HandOverReceived(TfmNorvoABook::HandOverText());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());

    w->hide();
    // Hiding the window sets MainWindowHidden by itself. The test then forces the in-tray state by
    // hand.
    EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowHidden);
    form->MainWindowState = TfmNorvoABook::MainWindowInTray;
    form->HandOverReceived(TfmNorvoABook::HandOverText());
    EXPECT_FALSE(w->isVisible());

    // Showing the window sets the state back to shown.
    w->show();
    EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowShown);
}

// With the start-to-tray option on, the outcome depends on whether the platform has a tray area.
TEST_F(ShellTest, StartingToTheTrayShowsNoWindowWhereATrayExists) {
    TOptions::WriteOptionBool(QStringLiteral("cbAsOpenHideWindowToTrey"), true);
    auto form = Start();
    EXPECT_TRUE(form->TrayOptions.AsOpenHideWindowToTrey);
    TfmMainNorvoABook* w = form->MainWindow();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowInTray);
        EXPECT_TRUE(w->findChild<QSystemTrayIcon*>(QStringLiteral("ctiMain"))->isVisible());
    } else {
        // Without a tray area the window could not be brought back: it starts minimized.
        EXPECT_TRUE(w->isMinimized());
    }
    // The note book opens all the same.
    EXPECT_TRUE(form->BaseOpen());
}

}  // namespace

TEST_F(ShellTest, AnotherNoteBookOpensOnlyOnceTheNoteWindowsOfTheOpenOneAreClosed) {
    auto form = Start();
    const QString first = form->DataModule()->CurrentBaseName;
    saveAnswers = {Path(QStringLiteral("second.nnm"))};
    Trigger(*form, "actCreateBase");
    const QString second = form->DataModule()->CurrentBaseName;
    ASSERT_NE(second, first);

    // A changed note of the second book, in an editor that keeps its changes when asked.
    form->OpenNoteEditor(-1);
    TfmContact* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<TfmContact*>(w))
            editor = e;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("edTitleNote")), QStringLiteral("Unsaved"));
    ASSERT_TRUE(editor->IsModified());
    QStringList asked;
    // Answering Cancel to the editor's question must stop the switch of note books.
    editor->AskSaveChanges = [&asked](const QString& text) {
        asked << text;
        return QMessageBox::Cancel;
    };
    openAnswers = {first};
    Trigger(*form, "actOpenBase");
    // There is exactly one question, the second note book stays current, and the editor stays
    // shown.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(form->DataModule()->CurrentBaseName, second);  // the switch stopped
    EXPECT_TRUE(editor->isVisible());

    // Declining to save closes the editor, and only then the other note book opens.
    QPointer<TfmContact> closing = editor;
    editor->AskSaveChanges = [](const QString&) { return QMessageBox::No; };
    openAnswers = {first};
    Trigger(*form, "actOpenBase");
    // Delivers pending deferred deletions, so a closed editor is really gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->DataModule()->CurrentBaseName, first);
    EXPECT_TRUE(closing.isNull() || !closing->isVisible());
    // After the switch, no editor for a new note remains.
    EXPECT_FALSE(form->FindNoteEditor(-1, false));
}

// A note book named by a later start arrives through the event loop of whatever dialog is open;
// it waits for the dialog to go (a master may be working on the open note book), and of two
// names handed over meanwhile the later one opens.
TEST_F(ShellTest, AHandedOverNoteBookWaitsUntilNoDialogIsOpen) {
    // Creates second.nnm and third.nnm in turn. removeDuplicates returning 0 proves all three
    // names differ.
    auto form = Start();
    const QString first = form->DataModule()->CurrentBaseName;
    saveAnswers = {Path(QStringLiteral("second.nnm")), Path(QStringLiteral("third.nnm"))};
    Trigger(*form, "actCreateBase");
    const QString second = form->DataModule()->CurrentBaseName;
    Trigger(*form, "actCreateBase");
    const QString third = form->DataModule()->CurrentBaseName;
    ASSERT_EQ(QStringList({first, second, third}).removeDuplicates(), 0);

    {
        // A modal dialog is open, so both hand-overs must wait. After 600 ms the third note book
        // is still current.
        QDialog dialog(form->MainWindow());
        dialog.setModal(true);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        form->OpenHandedOverFile(second);
        form->OpenHandedOverFile(first);
        QTest::qWait(600);
        EXPECT_EQ(form->DataModule()->CurrentBaseName, third);
    }
    // The dialog is destroyed at the end of the block. Then the later name (first) opens, and a
    // further wait shows the earlier name (second) never replaces it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->DataModule()->CurrentBaseName == first; }, 10000));
    EXPECT_TRUE(form->BaseOpen());
    QTest::qWait(600);
    EXPECT_EQ(form->DataModule()->CurrentBaseName, first);

    // With no dialog open it opens at once.
    form->OpenHandedOverFile(third);
    // Without a modal dialog the hand-over opens before the call returns.
    EXPECT_EQ(form->DataModule()->CurrentBaseName, third);
}

// Closing hides the window to the tray where the options say so; a session that ends (or a
// request to stop the process) ends the run all the same.
TEST_F(ShellTest, AnEndingSessionEndsTheRunWhereClosingHidesToTheTray) {
    // With the close-to-tray option on, closing the window hides it, and EndProgram still ends the
    // run.
    TOptions::WriteOptionBool(QStringLiteral("cbCloseHideProgramInTrey"), true);
    auto form = Start();
    TfmMainNorvoABook* w = form->MainWindow();
    // Tray availability is forced to true, so closing hides to the tray even where no tray area
    // exists.
    w->TrayAvailable = [] { return true; };
    int closed = 0;
    QObject::connect(w, &TfmMainNorvoABook::MainWindowClosed, [&] { ++closed; });

    // Closing sends no MainWindowClosed signal and moves the state to in-tray. actOpenMainWindow
    // brings the window back.
    w->close();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowInTray);
    Action(*form, "actOpenMainWindow")->trigger();
    ASSERT_EQ(form->MainWindowState, TfmNorvoABook::MainWindowShown);

    // EndProgram ignores the close-to-tray option: the window sends MainWindowClosed once and is
    // hidden.
    form->EndProgram();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(w->isVisible());
}
