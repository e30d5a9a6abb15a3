// The Language menu and switching the language of the open windows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <memory>

#include "IAlarmEngine.h"
#include "INoteWindow.h"
#include "IScheduleWindow.h"
#include "RAlarmNow.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TestSupport.h"
#include "TfmAlarmTrey.h"
#include "TfmContact.h"
#include "TfmCreateFolder.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmSchedule.h"

namespace {

// Each test gets two temporary folders, each with an "lng" subfolder. The first is the program
// folder, holding the template note book and the user's language files. The second stands in for
// the shipped program folder. The form is built only when a test calls Start, so tests can write
// language files and settings first.
class LanguageSwitchTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;      // the program's folder with the template note book
    QTemporaryDir shipped;  // a separate shipped folder, as for an installed program
    // The form owns the program objects; main is borrowed from it and must not be used after
    // form.reset() in TearDown.
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* main = nullptr;

    // Clearing the settings first keeps a language stored by an earlier test from being applied by
    // this test's Start. Both lng folders are created so the menu always has two existing folders
    // to scan.
    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(dir.isValid() && shipped.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("lng"));
        QDir(shipped.path()).mkpath(QStringLiteral("lng"));
    }
    // Windows the tests open with new are not owned by the fixture, so note and schedule windows
    // are collected and deleted here, before the form they were built from goes away. QPointer
    // turns a window already destroyed along with another into null, and deleting null does
    // nothing.
    void TearDown() override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<INoteWindow*>(w) != nullptr || dynamic_cast<IScheduleWindow*>(w) != nullptr)
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        form.reset();
        ClearSettings();
    }
    // The temporary QSettings is destroyed at the end of the statement, so the cleared INI file is
    // written back at once.
    static void ClearSettings() { QSettings(TOptions::FileName(), QSettings::IniFormat).clear(); }

    // The returned path is the value that form->LanguageFile and the stored choice are compared
    // against.
    QString UserLanguage(const QString& name, const QByteArray& text) {
        return TestSupport::WriteFile(dir.path() + QStringLiteral("/lng"), name, text);
    }
    QString ShippedLanguage(const QString& name, const QByteArray& text) {
        return TestSupport::WriteFile(shipped.path() + QStringLiteral("/lng"), name, text);
    }

    // The note book is made in dir, but ProgramFolder is then pointed at shipped, so the form sees
    // two different lng folders. The error dialog, beep and alarm engine are replaced with no-ops:
    // no dialog can block a test, and the factory hands back an empty engine. Passing openBook
    // opens the note book, which the tests that build editors or the schedule need.
    void Start(bool openBook = false) {
        const QString templateBase = QDir(dir.path()).filePath(QStringLiteral("Data.~nnm"));
        TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        TProgramPaths paths = TProgramPaths::InFolder(dir.path(), templateBase);
        paths.ProgramFolder = shipped.path() + QLatin1Char('/');
        form = std::make_unique<TfmNorvoABook>(paths);
        main = form->MainWindow();
        form->ShowErrorDialog = [](const QString&) {};
        form->Beep = [] {};
        form->AlarmEngineFactory = [](TQuery&) { return std::unique_ptr<IAlarmEngine>(); };
        if (openBook) {
            form->CreateDataModule();
            ASSERT_TRUE(form->BaseOpen());
        }
    }

    QMenu* LanguageMenu() const { return main->findChild<QMenu*>(QStringLiteral("tbxLanguage")); }
    // Matches the menu text, which is the LanguageName from the file's [LNG] section, not the file
    // name. Returns the first match, or null when none matches.
    QAction* LanguageItem(const QString& name) const {
        for (QAction* a : LanguageMenu()->actions())
            if (a->text() == name)
                return a;
        return nullptr;
    }
    QString ActionText(const char* name) const {
        QAction* a = main->findChild<QAction*>(QLatin1String(name));
        return a != nullptr ? a->text() : QStringLiteral("<none>");
    }
};

// Without any language file every window shows the built-in English texts, typos included.
TEST_F(LanguageSwitchTest, WithoutLanguageFilesTheBuiltinTextsShow) {
    // Both lng folders exist but are empty, so the menu has no entries.
    Start(true);
    EXPECT_TRUE(LanguageMenu()->actions().isEmpty());
    EXPECT_EQ(ActionText("actCreateBase"), QStringLiteral("Create new note book"));

    QPointer<TfmSchedule> schedule = new TfmSchedule(*form);
    const struct {
        const char* action;
        const char* text;
    } scheduleItems[] = {{"actWWDNextMonday", "Mondey"}, {"actWWDInOneWeek", "OneWeek"}};
    for (const auto& item : scheduleItems) {
        QAction* a = schedule->findChild<QAction*>(QLatin1String(item.action));
        ASSERT_NE(a, nullptr) << item.action;
        EXPECT_EQ(a->text(), QLatin1String(item.text));
    }

    // The dialog lives on the stack and is destroyed at the end of the test, unlike the windows
    // that TearDown removes.
    TfmCreateFolder create(*form->Query(), main->RecycleBinKey(), form->DialogEnvironment());
    EXPECT_EQ(create.windowTitle(), QStringLiteral("Crete folder"));

    QPointer<TfmContact> editor = new TfmContact(*form);
    auto* priority = editor->findChild<QComboBox*>(QStringLiteral("edPriorityNote"));
    ASSERT_NE(priority, nullptr);
    // Index 1 is the second built-in priority item, the same one the partial-list test expects to
    // keep.
    EXPECT_EQ(priority->itemText(1), QStringLiteral("Hight"));
}

// The menu lists named language files of the user's folder and of the shipped one, whatever
// their extension; a ".txt" file works like any other.
TEST_F(LanguageSwitchTest, MenuListsNamedFilesOfBothFoldersAndSwitches) {
    // The ".txt" extension does not keep this file out, because its [LNG] section has a
    // LanguageName.
    const QString german = UserLanguage(QStringLiteral("Deutsch.txt"),
                                        "[LNG]\nLanguageName=Deutsch\n[actExit]\nCaption=Beenden\n");
    // This file has an [LNG] section but no LanguageName, and Notes.txt has no section at all, so
    // neither gets a menu entry.
    UserLanguage(QStringLiteral("Unnamed.lng"), "[LNG]\nImageIndex=1\n[actExit]\nCaption=Nope\n");
    UserLanguage(QStringLiteral("Notes.txt"), "just some text\n");
    const QString russian = ShippedLanguage(QStringLiteral("Russian.lng"),
                                            "[LNG]\nLanguageName=Русский\n[actExit]\nCaption=Выход\n");
    Start();

    QStringList names;
    for (QAction* a : LanguageMenu()->actions())
        names << a->text();
    // The user folder's entry comes before the shipped folder's, and the two unnamed files are
    // absent.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Русский")}));
    // No language has been chosen yet, so the built-in caption shows.
    EXPECT_EQ(ActionText("actExit"), QStringLiteral("Exit"));

    // Choosing an entry records its full path in LanguageFile, re-reads the captions from that
    // file and checks the entry.
    LanguageItem(QStringLiteral("Deutsch"))->trigger();
    EXPECT_EQ(form->LanguageFile, german);
    EXPECT_EQ(ActionText("actExit"), QStringLiteral("Beenden"));
    EXPECT_TRUE(LanguageItem(QStringLiteral("Deutsch"))->isChecked());

    LanguageItem(QStringLiteral("Русский"))->trigger();
    EXPECT_EQ(form->LanguageFile, russian);
    // With an empty default, reading the stored choice gives the Russian path, which shows the
    // switch was saved to the settings.
    EXPECT_EQ(TOptions::ReadLanguageFile(QString()), russian);
    EXPECT_EQ(ActionText("actExit"), QStringLiteral("Выход"));
    // Only one entry is checked at a time.
    EXPECT_FALSE(LanguageItem(QStringLiteral("Deutsch"))->isChecked());
    EXPECT_TRUE(LanguageItem(QStringLiteral("Русский"))->isChecked());
}

// The entry of the language in use neither stores the choice again nor re-reads the texts; an
// entry whose file has gone leaves everything, the check mark included, as it was.
TEST_F(LanguageSwitchTest, ChoosingTheLanguageInUseOrAVanishedFileDoesNothing) {
    const QString german = UserLanguage(QStringLiteral("Deutsch.lng"),
                                        "[LNG]\nLanguageName=Deutsch\n[actExit]\nCaption=Beenden\n");
    const QString french = UserLanguage(QStringLiteral("Francais.lng"),
                                        "[LNG]\nLanguageName=Francais\n[actExit]\nCaption=Quitter\n");
    {
        QSettings settings(TOptions::FileName(), QSettings::IniFormat);
        settings.clear();
    }
    // The stored choice is what Start applies, so the test begins in German without using the
    // menu.
    TOptions::WriteLanguageFile(german);
    Start();
    ASSERT_EQ(form->LanguageFile, german);
    ASSERT_TRUE(LanguageItem(QStringLiteral("Deutsch"))->isChecked());
    // Both the stored value and the caption are overwritten, so any second save or re-read of the
    // texts would show up in the checks below.
    TOptions::WriteLanguageFile(QStringLiteral("marker"));
    main->findChild<QAction*>(QStringLiteral("actExit"))->setText(QStringLiteral("untouched"));

    LanguageItem(QStringLiteral("Deutsch"))->trigger();
    EXPECT_EQ(TOptions::ReadLanguageFile(QString()), QStringLiteral("marker"));
    EXPECT_EQ(ActionText("actExit"), QStringLiteral("untouched"));
    EXPECT_TRUE(LanguageItem(QStringLiteral("Deutsch"))->isChecked());

    // The file is removed after the menu was built, so its entry is still there but points to
    // nothing.
    ASSERT_TRUE(QFile::remove(french));
    // Triggering a checkable action flips its check mark in Qt. These expectations show the form
    // puts the marks back when the file is gone.
    LanguageItem(QStringLiteral("Francais"))->trigger();
    EXPECT_EQ(form->LanguageFile, german);
    EXPECT_EQ(ActionText("actExit"), QStringLiteral("untouched"));
    EXPECT_TRUE(LanguageItem(QStringLiteral("Deutsch"))->isChecked());
    EXPECT_FALSE(LanguageItem(QStringLiteral("Francais"))->isChecked());
}

// A list section with only some entries still replaces every item: the missing ones take their
// built-in texts, and the chosen item stays chosen.
TEST_F(LanguageSwitchTest, PartialListSectionReplacesEveryItem) {
    const QString file = UserLanguage(QStringLiteral("Partial.lng"),
                                      "[LNG]\nLanguageName=Partial\n[cbPriority_T]\n1T=Top\n3T=Middle\n");
    Start(true);
    QPointer<TfmContact> editor = new TfmContact(*form);
    editor->show();
    auto* priority = editor->findChild<QComboBox*>(QStringLiteral("edPriorityNote"));
    ASSERT_NE(priority, nullptr);
    // An item is selected before the switch, because refilling a combo box would otherwise lose
    // the selection.
    priority->setCurrentIndex(2);
    // SetLanguage is called directly, so no menu entry is involved.
    form->SetLanguage(file);
    QStringList items;
    for (int i = 0; i < priority->count(); ++i)
        items << priority->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Top"), QStringLiteral("Hight"), QStringLiteral("Middle"),
                                  QStringLiteral("None"), QStringLiteral("Low"), QStringLiteral("Lowest"),
                                  QStringLiteral("Unknown")}));
    EXPECT_EQ(priority->currentIndex(), 2);
}

// One switch translates an editor, a reminder pop-up and the notes-for-today window together, and
// the schedule is rendered again in the new language.
TEST_F(LanguageSwitchTest, SwitchTranslatesEditorPopupAndScheduleAtOnce) {
    // One file carries a caption for each window, the editor tab (tsNote), the pop-up button
    // (btnCheck) and the schedule title (fmSchedule), plus a text the schedule renders from its
    // [BusinessToday_TEXT] section.
    const QString file =
        UserLanguage(QStringLiteral("Deutsch.lng"),
                     "[LNG]\nLanguageName=Deutsch\n[tsNote]\nCaption=Haupt\n[btnCheck]\nCaption=Erledigt\n"
                     "[fmSchedule]\nCaption=Notizen fuer heute\n[BusinessToday_TEXT]\n"
                     "NoOtherItems_BusinessToday=Keine Notizen in den naechsten Tagen\n");
    Start(true);
    QPointer<TfmContact> editor = new TfmContact(*form);
    editor->show();
    QPointer<TfmAlarmTrey> popup = new TfmAlarmTrey(*form);
    // A fixed 1000×700 work area makes the pop-up's placement independent of the real screen.
    popup->WorkArea = [] { return QRect(0, 0, 1000, 700); };
    popup->show();
    QPointer<TfmSchedule> schedule = new TfmSchedule(*form);
    schedule->show();
    auto* pages = editor->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    auto* check = popup->findChild<QPushButton*>(QStringLiteral("btnCheck"));
    ASSERT_TRUE(pages != nullptr && check != nullptr);
    ASSERT_EQ(pages->tabText(0), QStringLiteral("Main"));
    // These preconditions prove that the texts checked below were produced by the switch.
    ASSERT_FALSE(schedule->View()->document()->toPlainText().contains(QStringLiteral("Keine Notizen")));

    form->SetLanguage(file);
    // A few event-loop rounds let queued work, such as the schedule's re-render, run before the
    // checks.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Haupt"));
    EXPECT_EQ(check->text(), QStringLiteral("Erledigt"));
    EXPECT_EQ(schedule->windowTitle(), QStringLiteral("Notizen fuer heute"));
    EXPECT_TRUE(schedule->View()->document()->toPlainText().contains(
        QStringLiteral("Keine Notizen in den naechsten Tagen")))
        << schedule->View()->document()->toPlainText().toStdString();
    // TearDown deletes only note and schedule windows, so the pop-up is deleted here.
    delete popup.data();
}

}  // namespace
