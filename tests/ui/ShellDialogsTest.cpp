/*
 * Tests the program's dialogs (options, error report, visible fields, about box) by driving their
 * widgets, found by object name, with QTest key and mouse events, then checking stored options,
 * callbacks and the URLs the dialogs ask to open. The fixture swaps the shell opener for a
 * recorder that appends each URL to a list, and empties the settings file before and after each
 * test so stored values never carry over between tests. The error dialog tests swap its presenter
 * the same way and put the old one back. TableColumns, CardRows and Entries build the field lists
 * handed to the visible-fields dialog and read its list widget back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "TLanguageTextSource.h"
#include "TOptions.h"
#include "TShellOpen.h"
#include "TestSupport.h"
#include "TfmAbout.h"
#include "TfmGlobalException.h"
#include "TNoteBookBackups.h"
#include "TfmOptions.h"
#include "TfmVisibleFields.h"

namespace {

// Records the URLs the dialogs open instead of starting programs.
class ShellDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Settings are emptied first, so a test that expects a default (such as the safety copies
        // being on) does not see a value left by an earlier test or run.
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
        // The previous opener is kept so TearDown can restore it; the lambda captures this, so it
        // must not outlive the fixture.
        previous = TShellOpen::SetOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override {
        // The opener is restored before the settings are cleared, so later tests get the original
        // opener back even if this test wrote options.
        TShellOpen::SetOpener(previous);
        ClearSettings();
    }
    // A temporary QSettings on the options file clears every key; its destructor writes the
    // now-empty file out.
    static void ClearSettings() { QSettings(TOptions::FileName(), QSettings::IniFormat).clear(); }

    static constexpr const char* kBoxes[] = {"cbAsOpenHideWindowToTrey", "cbMinimizeHideWindowToTrey",
                                             "cbCloseHideProgramInTrey"};

    // Holds files a test writes, such as help pages and language files, and is removed with the
    // fixture.
    QTemporaryDir dir;
    // URLs in the order they were opened; tests clear it before each action whose URLs they count.
    QList<QUrl> opened;
    TShellOpen::Opener previous;
    // Default dialog environment; tests that need a help file or texts build their own.
    TDialogEnvironment env;
};

TEST_F(ShellDialogsTest, OptionsAreWrittenOnOkOnlyAndActAtOnce) {
    // Stored before the dialog is built, to check that the box shows what is stored rather than a
    // fixed default.
    TOptions::WriteOptionBool(QStringLiteral("cbMinimizeHideWindowToTrey"), true);
    int applied = 0;
    {
        // The block destroys this dialog before the second is built; the callback only counts how
        // often the options are applied.
        TfmOptions dlg(env, [&applied] { ++applied; });
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Options"));
        auto* close = dlg.findChild<QCheckBox*>(QStringLiteral("cbCloseHideProgramInTrey"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Closing to hide main window in trey"));
        EXPECT_TRUE(dlg.findChild<QCheckBox*>(QStringLiteral("cbMinimizeHideWindowToTrey"))->isChecked());
        EXPECT_FALSE(close->isChecked());
        close->setChecked(true);
        // Esc cancels: nothing written, nobody told.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // A count of zero shows that cancelling never calls the apply callback.
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(TOptions::ReadOptionBool(QStringLiteral("cbCloseHideProgramInTrey"), false));

    // The program re-reads its tray options in the callback: the new value must be stored by then.
    bool closeHidesWhenApplied = false;
    // The callback reads the option while it runs, so the test fails if the dialog calls it before
    // writing the boxes.
    TfmOptions dlg(env, [&] {
        ++applied;
        closeHidesWhenApplied = TOptions::ReadOptionBool(QStringLiteral("cbCloseHideProgramInTrey"), false);
    });
    dlg.findChild<QCheckBox*>(QStringLiteral("cbCloseHideProgramInTrey"))->setChecked(true);
    dlg.findChild<QCheckBox*>(QStringLiteral("cbMinimizeHideWindowToTrey"))->setChecked(false);
    // Return on the OK button accepts this dialog, unlike the visible-fields dialog below.
    QTest::keyClick(dlg.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(closeHidesWhenApplied);
    // This box was never touched and is read with a default of true, so false shows that OK writes
    // every box, unchanged ones included.
    EXPECT_FALSE(TOptions::ReadOptionBool(QStringLiteral("cbAsOpenHideWindowToTrey"), true));
    EXPECT_FALSE(TOptions::ReadOptionBool(QStringLiteral("cbMinimizeHideWindowToTrey"), true));
}

// The safety copies are on unless switched off; the box shows and switches them.
TEST_F(ShellDialogsTest, TheSafetyCopiesAreSwitchedInTheOptions) {
    // Settings start empty, so on the first pass the box shows checked (copies on) and is
    // unchecked; on the second pass it shows unchecked and is checked again, leaving the copies on
    // for the Cancel check below.
    for (const bool keep : {false, true}) {
        TfmOptions dlg(env, [] {});
        auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("cbKeepBackups"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), !keep) << "shows what is stored";
        box->setChecked(keep);
        QTest::keyClick(dlg.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::Key_Return);
        EXPECT_EQ(TNoteBookBackups::Enabled(), keep);
    }
    TfmOptions dlg(env, [] {});
    dlg.findChild<QCheckBox*>(QStringLiteral("cbKeepBackups"))->setChecked(false);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(TNoteBookBackups::Enabled()) << "Cancel keeps the copies on";
}

TEST_F(ShellDialogsTest, MailBodyCarriesTheMessageUnchanged) {
    // The messages hold characters with a meaning in a URL query (&, %, +, =, ?, #), line breaks,
    // a tab, outer blanks, text that already looks percent-encoded and non-Latin text, so the body
    // must be encoded exactly once and decode back unchanged.
    const QString messages[] = {
        QStringLiteral("Tom & Jerry's file"),
        QStringLiteral("50% done; a+b=c?d#e"),
        QStringLiteral("two\nlines\nand\ttab"),
        QStringLiteral("  leading and trailing blanks  "),
        QStringLiteral("%41 stays %41, &body=x stays too"),
        QStringLiteral("Ünïcödé – 日本語"),
    };
    for (const QString& message : messages) {
        SCOPED_TRACE(message.toStdString());
        // Cleared on each pass so the size check counts only this click.
        opened.clear();
        TfmGlobalException dlg(env);
        dlg.SetDescription(message);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnMail")), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1);
        const QUrl url = opened[0];
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url.path(), QStringLiteral("support@zentrik-software.example"));
        // What a mail client does: split the query at "&" and "=", then decode each value.
        QMap<QString, QString> fields;
        // The query is read fully encoded, so an & inside the body stays escaped; a raw one would
        // split the body into an extra key and fail the keys check. section from the first "="
        // onward keeps any "=" in the body.
        for (const QString& pair : url.query(QUrl::FullyEncoded).split(QLatin1Char('&')))
            fields.insert(pair.section(QLatin1Char('='), 0, 0),
                          QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 1).toUtf8()));
        // QMap sorts its keys, so body comes before subject whatever order the URL uses; exactly
        // these two keys may appear.
        EXPECT_EQ(fields.keys(), (QStringList{QStringLiteral("body"), QStringLiteral("subject")}));
        EXPECT_EQ(fields.value(QStringLiteral("subject")), QStringLiteral("Error:Norvo Note Manager"));
        EXPECT_EQ(fields.value(QStringLiteral("body")), message);
    }
}

TEST_F(ShellDialogsTest, ErrorDialogShowsTheMessageAndNeverStacks) {
    std::vector<QString> shown;
    // The presenter stands in for showing the dialog; it records each description and raises a
    // nested error while the dialog is up.
    const auto previousPresenter = TfmGlobalException::SetPresenter([&](TfmGlobalException& dlg) {
        shown.push_back(dlg.Description());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("btnMail"))->text(), QStringLiteral("Mail..."));
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("lbDexcription"))->text(),
                  QStringLiteral("Description:"));
        EXPECT_TRUE(dlg.findChild<QLabel*>(QStringLiteral("stText"))
                        ->text()
                        .startsWith(QLatin1String("Excuse for the inconveniences")));
        // An error raised while the dialog is up is not shown on top of it.
        TfmGlobalException::ShowException(QStringLiteral("second"), env);
    });
    // The second call comes after the first presenter has returned, so it is shown: the guard
    // blocks only nested errors, and "second" never appears.
    TfmGlobalException::ShowException(QStringLiteral("disk I/O error"), env);
    TfmGlobalException::ShowException(QStringLiteral("next one"), env);
    // Restored before the check so later tests get the original presenter back.
    TfmGlobalException::SetPresenter(previousPresenter);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("disk I/O error"), QStringLiteral("next one")}));
}

TEST_F(ShellDialogsTest, F1OpensTheHelpPageAtTheContextOnlyWhenItExists) {
    const QString help = TestSupport::WriteFile(dir.path(), QStringLiteral("index.html"), "<html></html>");
    // Each case pairs a dialog factory with the help context its F1 must open; the raw pointer is
    // owned by the unique_ptr below.
    struct Case {
        std::function<TNorvoDialog*(const TDialogEnvironment&)> make;
        int context;
    } cases[] = {
        {[](const TDialogEnvironment& e) { return new TfmOptions(e, nullptr); }, 0},
        {[](const TDialogEnvironment& e) { return new TfmGlobalException(e); }, 0},
        {[](const TDialogEnvironment& e) { return new TfmVisibleFields(e); }, 2011},
        {[](const TDialogEnvironment& e) { return new TfmAbout(e, QStringLiteral("English edition.")); },
         1000},
    };
    for (const Case& c : cases) {
        for (const QString& file : {help, dir.filePath(QStringLiteral("missing.html"))}) {
            opened.clear();
            // A fresh environment per case with only HelpFile set, so the fixture's environment
            // plays no part.
            TDialogEnvironment e;
            e.HelpFile = file;
            std::unique_ptr<TNorvoDialog> dlg(c.make(e));
            SCOPED_TRACE(dlg->objectName().toStdString() + " " + file.toStdString());
            QTest::keyClick(dlg.get(), Qt::Key_F1);
            // With the existing page F1 opens one local-file URL with fragment "context-N", for
            // example "#context-2011" for the visible-fields dialog; with a missing page nothing
            // is opened.
            if (file == help) {
                ASSERT_EQ(opened.size(), 1);
                EXPECT_EQ(opened[0].toLocalFile(), help);
                EXPECT_EQ(opened[0].fragment(), QStringLiteral("context-%1").arg(c.context));
            } else {
                EXPECT_TRUE(opened.isEmpty());
            }
        }
    }
}

TEST_F(ShellDialogsTest, TheShippedHelpHasAnAnchorForEveryContext) {
    // The page is read from the help folder beside the built binary; the non-empty check stops
    // early if it is absent instead of failing once per context.
    const QByteArray page = TestSupport::ReadAll(TestSupport::BinDir() + QStringLiteral("/help/index.html"));
    ASSERT_FALSE(page.isEmpty());
    for (int context : {0, 1000, 2002, 2011, 2021, 2100, 2103, 2104, 2105, 3202, 3203})
        EXPECT_TRUE(page.contains(QStringLiteral("id=\"context-%1\"").arg(context).toUtf8())) << context;
}

TEST_F(ShellDialogsTest, AboutBoxShowsVersionEditionAndOpensTheMakersAddresses) {
    // Created with new because WA_DeleteOnClose makes the box delete itself; the QPointer turns
    // null when that happens.
    auto* box = new TfmAbout(env, QStringLiteral("English edition."));
    QPointer<TfmAbout> alive(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box->size(), QSize(495, 285));
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("stNameAppl"))->text(),
              QStringLiteral("Norvo Note Manager 1.1.1.21"));
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("stRedaction"))->text(),
              QStringLiteral("English edition."));
    // The fixed size minus a 4-pixel margin on each side gives the inner frame: 495 - 8 = 487
    // wide, 285 - 8 = 277 high.
    EXPECT_EQ(box->findChild<QWidget*>(QStringLiteral("sp2"))->geometry(), QRect(4, 4, 487, 277));
    box->show();
    for (const char* name : {"imLogo", "lbZentrikSite", "lbSupport"})
        QTest::mouseClick(box->findChild<QLabel*>(QLatin1String(name)), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 3);
    // The logo and the site label open the same web address; the support label opens a mail
    // address.
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_TRUE(opened[0].scheme().startsWith(QLatin1String("http")));
    EXPECT_EQ(opened[2].scheme(), QStringLiteral("mailto"));
    // Escape closes it, and it frees itself.
    QTest::keyClick(box, Qt::Key_Escape);
    // Self-deletion is posted as a DeferredDelete event; sending it now lets the QPointer check
    // see the box gone without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ShellDialogsTest, TextsComeFromTheLanguageFile) {
    // Sections are named after forms and controls; OK and the error window's title have no entry,
    // so they keep their built-in English texts.
    const QString file = TestSupport::WriteFile(dir.path(), QStringLiteral("Test.lng"),
                                                "[LNG]\nLanguageName=Test\n"
                                                "[fmOptions]\nCaption=Einstellungen\n"
                                                "[btnCancel]\nCaption=Abbrechen\n"
                                                "[fmErrorbtnMail]\nCaption=Post...\n");
    // The environment stores only a pointer to these texts, so they must outlive both dialogs.
    TLanguageTextSource texts(file);
    TDialogEnvironment e;
    e.Texts = &texts;
    TfmOptions options(e, nullptr);
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(options.findChild<QPushButton*>(QStringLiteral("btnCancel"))->text(),
              QStringLiteral("Abbrechen"));
    EXPECT_EQ(options.findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QStringLiteral("OK"));
    TfmGlobalException error(e);
    EXPECT_EQ(error.findChild<QPushButton*>(QStringLiteral("btnMail"))->text(), QStringLiteral("Post..."));
    EXPECT_EQ(error.windowTitle(), QStringLiteral("Error"));
}

// The table's columns and the cards' rows as the main window describes them.
QList<TVisibleFieldItem> TableColumns() {
    // Each entry gives a number, an object name, a caption and whether the field is shown; the two
    // fields with empty captions are still listed as "Complete" and "Remind", and number 3 is the
    // title, which the dialog leaves out.
    return {{1, QStringLiteral("cxComplete_T"), QString(), true},
            {2, QStringLiteral("cxRemind_T"), QString(), true},
            {3, QStringLiteral("cxTitle_T"), QStringLiteral("Title"), true},
            {4, QStringLiteral("cxPriority_T"), QStringLiteral("Priority"), true},
            {5, QStringLiteral("cxColor_T"), QStringLiteral("Color"), false},
            {6, QStringLiteral("cxDate_T"), QStringLiteral("Date"), true},
            {7, QStringLiteral("cxTime_T"), QStringLiteral("Time"), false}};
}
QList<TVisibleFieldItem> CardRows() {
    // The caption " Priority: " with blanks and colon must show in the list as plain "Priority".
    return {{11, QStringLiteral("cxTitle"), QStringLiteral("Title:"), true},
            {12, QStringLiteral("cxComplete"), QStringLiteral("Complete:"), true},
            {13, QStringLiteral("cxPriority"), QStringLiteral(" Priority: "), true},
            {14, QStringLiteral("cxColor"), QStringLiteral("Color:"), false},
            {15, QStringLiteral("cxDate"), QStringLiteral("Date:"), true},
            {16, QStringLiteral("cxTime"), QStringLiteral("Time"), false}};
}

// Returns the item texts in list order; ticks are appended, not replaced, so a caller reusing the
// list clears it between calls.
QStringList Entries(QListWidget* list, QList<bool>* ticks = nullptr) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
        if (ticks)
            *ticks << (list->item(i)->checkState() == Qt::Checked);
    }
    return out;
}

TEST_F(ShellDialogsTest, VisibleFieldsListEveryFieldButTheTitle) {
    TfmVisibleFields dlg(env);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Fields list"));
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("clbFields"));
    ASSERT_NE(list, nullptr);
    QList<bool> ticks;
    dlg.SetMode(TfmVisibleFields::Table, TableColumns());
    EXPECT_EQ(Entries(list, &ticks),
              (QStringList{"Complete", "Remind", "Priority", "Color", "Date", "Time"}));
    // The ticks follow the shown flags of every entry but the title, in the same order.
    EXPECT_EQ(ticks, (QList<bool>{true, true, true, false, true, false}));
    ticks.clear();
    dlg.SetMode(TfmVisibleFields::Cards, CardRows());
    EXPECT_EQ(Entries(list, &ticks), (QStringList{"Complete", "Priority", "Color", "Date", "Time"}));
    EXPECT_EQ(ticks, (QList<bool>{true, true, false, true, false}));
}

TEST_F(ShellDialogsTest, VisibleFieldsApplyOnOkOnly) {
    using Calls = std::vector<std::pair<int, bool>>;
    // Each action gets a fresh dialog in table mode whose SetVisible calls are recorded; every
    // action must leave the dialog hidden.
    const auto run = [this](const std::function<void(TfmVisibleFields&)>& act) {
        Calls calls;
        TfmVisibleFields dlg(env);
        dlg.SetVisible = [&calls](int id, bool visible) { calls.emplace_back(id, visible); };
        dlg.SetMode(TfmVisibleFields::Table, TableColumns());
        dlg.show();
        act(dlg);
        EXPECT_FALSE(dlg.isVisible());
        return calls;
    };
    const auto list = [](TfmVisibleFields& d) {
        return d.findChild<QListWidget*>(QStringLiteral("clbFields"));
    };
    const auto unselectAll = [](TfmVisibleFields& d) {
        d.findChild<QAction*>(QStringLiteral("tbiUnSelectAllVisibleFields"))->trigger();
    };

    // Unchecking everything and OK hides every column but the title, which is never passed.
    EXPECT_EQ(run([&](TfmVisibleFields& d) {
                  unselectAll(d);
                  QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
              }),
              (Calls{{1, false}, {2, false}, {4, false}, {5, false}, {6, false}, {7, false}}));
    EXPECT_EQ(run([&](TfmVisibleFields& d) {
                  d.findChild<QAction*>(QStringLiteral("tbiSelectAllVisibleFields"))->trigger();
                  QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
              }),
              (Calls{{1, true}, {2, true}, {4, true}, {5, true}, {6, true}, {7, true}}));
    // Enter, Esc and Cancel close without applying, wherever the focus is.
    EXPECT_TRUE(run([&](TfmVisibleFields& d) {
                    unselectAll(d);
                    QTest::keyClick(list(d), Qt::Key_Return);
                }).empty());
    EXPECT_TRUE(run([&](TfmVisibleFields& d) {
                    unselectAll(d);
                    // Return on the focused OK button closes without applying; only a mouse click
                    // on OK applies.
                    QTest::keyClick(d.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::Key_Return);
                }).empty());
    EXPECT_TRUE(run([&](TfmVisibleFields& d) {
                    unselectAll(d);
                    QTest::keyClick(list(d), Qt::Key_Escape);
                }).empty());
    EXPECT_TRUE(run([&](TfmVisibleFields& d) {
                    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
                }).empty());
}

}  // namespace
