/*
 * Drives the export, import and synchronisation masters through their pages as a user would, on a
 * temporary note book, and checks the files written, the rows left in the note book and the
 * messages shown. The fixture builds the note book and opens the main form on it. It replaces
 * message boxes, the error dialog, the beep, the alarm engine and the shell opener with recorders
 * or no-ops, so nothing blocks and every message lands in a list the tests can compare. Each test
 * opens a master with Open, presses Next and Prior, and reads the memo and the page index.
 * SyncMasterTest adds a second note book and a shortcut to the files page.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "DayNumbers.h"
#include "IAlarmEngine.h"
#include "SqlLiterals.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TMainExchangeHost.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TShellOpen.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmExport.h"
#include "TfmInport.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmSchedule.h"
#include "TfmSelectFields.h"
#include "TfmSinhronizationMaster.h"

namespace {

// Splits on CRLF, the line ending the export writes, and drops only one trailing empty element
// left by the final terminator. For example, "a\r\nb\r\n" splits to ["a","b",""] and returns
// ["a","b"]. Blank lines inside the text stay as empty elements.
QStringList Lines(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Reads column 0 of the first row as an integer, or -1 when the query yields no row. The tests
// only pass COUNT(*) queries here, so they always get a row.
qint64 Number(TDbConnection& db, const QString& sql) {
    TQuery q(db);
    q.SetSQL(sql);
    q.Open();
    return q.Eof() ? -1 : q.AsInteger(0);
}

// The where text is spliced into the SQL unquoted, so callers pass a complete condition. The
// default 1=1 matches every row, including notes in the recycle bin and notes marked deleted.
// Ordering by KEY returns titles in insertion order, which is why expected lists follow the order
// in which notes were added.
QStringList Titles(TDbConnection& db, const QString& where = QStringLiteral("1=1")) {
    QStringList titles;
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT TITLE FROM TBNOTE WHERE ") + where + QStringLiteral(" ORDER BY KEY;"));
    for (q.Open(); !q.Eof(); q.Next())
        titles << q.AsString(0);
    return titles;
}

// Adds a note to any note book; the GUID is made from the title.
qint64 AddNote(TDbConnection& db, const QString& title, qint64 folder, bool deleted = false) {
    // Colour 2 and priority 3 are fixed, and DATEEMPTY and TIMEEMPTY are TRUE, so the note has no
    // date or time until a test sets them. For example, title "Report" gives GUID "{G-Report}",
    // which the calendar test expects as the UID. Two notes with the same title get the same GUID.
    // The key of the new row comes from LastInsertKey.
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,COLOR,PRIORITY,DATEEMPTY,TIMEEMPTY,"
                              "DELETERECORD,GUID_ID) VALUES (") +
               SqlLiterals::Text(title) + QLatin1Char(',') + SqlLiterals::Integer(folder) +
               QStringLiteral(",2,3,TRUE,TRUE,") + SqlLiterals::BoolToText(deleted) + QLatin1Char(',') +
               SqlLiterals::Text(QStringLiteral("{G-") + title + "}") + QStringLiteral(");"));
    return db.LastInsertKey();
}

// The program on a small note book: All notes > Work (Report, Slides), Home (Shopping);
// Recycle Bin (Old); one note marked deleted (Gone). Message boxes and the error dialog are
// recorded.
class ExchangeMastersTest : public ::testing::Test {
  protected:
    // Holds the note book and every file the tests write; it is removed with the fixture, so each
    // test starts from an empty folder.
    QTemporaryDir dir;
    // The host below keeps a reference to this form, so TearDown releases the host first.
    std::unique_ptr<TfmNorvoABook> form;
    std::unique_ptr<TMainExchangeHost> host;
    // Owned by form; only borrowed here.
    TfmMainNorvoABook* w = nullptr;
    // Filled by the ShowBox hook that Open installs on each master.
    QStringList boxes;   // the masters' message boxes
    // Filled by the form's ShowErrorDialog hook instead of a modal dialog.
    QStringList errors;  // the application's error dialog
    // Texts from the main window's own boxes, which are always answered Yes.
    QStringList mainBoxes;
    // Keys of the two folders SetUp adds under All notes; -1 until SetUp runs.
    qint64 work = -1, home = -1;
    // The opener in force before SetUp, put back in TearDown so later tests see it unchanged.
    TShellOpen::Opener previousOpener;

    // The order of steps matters. Options are cleared first so nothing carries over from an
    // earlier test. The hooks are installed before CreateDataModule and BaseOpen, so a message
    // raised while opening is recorded rather than shown. The folders and notes are added after
    // the book is open, and the host is built last, once the book and its tree exist.
    void SetUp() override {
        QSettings(TOptions::FileName(), QSettings::IniFormat).clear();
        ASSERT_TRUE(dir.isValid());
        // The replacement reports success without launching anything. SetOpener returns the opener
        // it replaces.
        previousOpener = TShellOpen::SetOpener([](const QUrl&) { return true; });
        const QString templateBase = Path(QStringLiteral("Data.~nnm"));
        TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        w = form->MainWindow();
        // Every main-window question is answered Yes; the text is kept for tests that look at it.
        w->ShowBox = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            mainBoxes << text;
            return QMessageBox::Yes;
        };
        form->ShowErrorDialog = [this](const QString& message) { errors << message; };
        form->Beep = [] {};
        // An empty pointer, so no alarm engine exists during the tests.
        form->AlarmEngineFactory = [](TQuery&) { return std::unique_ptr<IAlarmEngine>(); };
        form->CreateDataModule();
        ASSERT_TRUE(form->BaseOpen());
        TQuery q(Db());
        work =
            TDataSource_Tree::AddFolderRow(q, w->AllNotesKey(), false, false, true, QStringLiteral("Work"));
        home =
            TDataSource_Tree::AddFolderRow(q, w->AllNotesKey(), false, false, true, QStringLiteral("Home"));
        // Five notes in all: Report, Slides and Gone in Work, Shopping in Home, and Old in the
        // recycle bin. Gone is marked deleted.
        AddNote(Db(), QStringLiteral("Report"), work);
        AddNote(Db(), QStringLiteral("Slides"), work);
        AddNote(Db(), QStringLiteral("Shopping"), home);
        AddNote(Db(), QStringLiteral("Old"), w->RecycleBinKey());
        AddNote(Db(), QStringLiteral("Gone"), work, true);
        // The tree is rebuilt before SelectFolder because FolderItem looks up a tree item. Without
        // the rebuild the new folders have no item, and the assertion in SelectFolder fails.
        w->BuildFolderTree();
        SelectFolder(work);
        host = std::make_unique<TMainExchangeHost>(*form);
    }
    // The host goes before the form it refers to. The options file is cleared again so the next
    // test starts blank.
    void TearDown() override {
        host.reset();
        form.reset();
        TShellOpen::SetOpener(previousOpener);
        QSettings(TOptions::FileName(), QSettings::IniFormat).clear();
    }

    // Joins a name onto the temporary folder, so every written file stays inside it.
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    TDbConnection& Db() { return form->DataModule()->ADOConnection(); }
    // Path of the note book the form currently has open, used to check that a master reopened the
    // same file.
    QString BaseName() const { return form->DataModule()->CurrentBaseName; }
    // ASSERT_NE returns from this void helper when the item is missing. The current item is the
    // folder the masters take as the selected one.
    void SelectFolder(qint64 key) {
        QTreeWidgetItem* item = w->FolderItem(key);
        ASSERT_NE(item, nullptr);
        w->FolderTreeWidget()->setCurrentItem(item);
        Settle();
    }
    // Three rounds of processEvents let handlers run that were queued by earlier handlers. It is a
    // fixed count, not a wait for a condition.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Builds the master on the host with the main window as parent. Its boxes are recorded and
    // answered with answer as it stands when the box is asked, so a test can change answer between
    // clicks. The master is shown and the queue settled before the test gets it.
    template <typename Master>
    std::unique_ptr<Master> Open() {
        auto master = std::make_unique<Master>(*host, w);
        master->ShowBox = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            boxes << text;
            return answer;
        };
        master->show();
        Settle();
        return master;
    }
    // Defaults to Yes. The fixture is fresh for each test, so a No set by one test never reaches
    // another.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    // Uses EXPECT rather than ASSERT, so a missing widget is reported with its object name and the
    // helper still returns, giving nullptr.
    template <typename T = QWidget>
    static T* Child(QWidget* master, const char* name) {
        T* child = master->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Checks that the button is enabled before clicking, so a click that Qt would ignore on a
    // disabled button fails the test instead of passing silently.
    static void Next(QWidget* master) {
        QPushButton* next = Child<QPushButton>(master, "btnNextMaster");
        ASSERT_TRUE(next->isEnabled());
        next->click();
        Settle();
    }
    // Has no enabled check; tests that need Prior disabled check the button directly.
    static void Prior(QWidget* master) {
        Child<QPushButton>(master, "btnPriorMaster")->click();
        Settle();
    }
    static QString Memo(QWidget* master) { return Child<QPlainTextEdit>(master, "cxMemo")->toPlainText(); }
    static QString NextCaption(QWidget* master) {
        return Child<QPushButton>(master, "btnNextMaster")->text();
    }
};

// ---- export ----

TEST_F(ExchangeMastersTest, ExportWalksToReadyAndWritesEveryNoteNotMarkedDeleted) {
    // Walks the whole export. On the first page Prior is disabled and Next reads "Next >".
    auto master = Open<TfmExport>();
    EXPECT_EQ(master->windowTitle(), QStringLiteral("Export master"));
    EXPECT_EQ(master->CurrentPage(), TfmExport::FileTypePage);
    EXPECT_EQ(master->Heading(), QStringLiteral("Type of file."));
    EXPECT_FALSE(Child<QPushButton>(master.get(), "btnPriorMaster")->isEnabled());
    EXPECT_EQ(NextCaption(master.get()), QStringLiteral("Next >"));
    Next(master.get());

    EXPECT_EQ(master->CurrentPage(), TfmExport::FileNamePage);
    auto* edit = Child<QLineEdit>(master.get(), "edF1");
    EXPECT_FALSE(Child<QPushButton>(master.get(), "btnNextMaster")->isEnabled());
    edit->setText(QStringLiteral("   "));
    EXPECT_FALSE(Child<QPushButton>(master.get(), "btnNextMaster")->isEnabled());
    edit->setText(QStringLiteral("  ") + Path(QStringLiteral("notes")) + QStringLiteral(" "));
    Next(master.get());

    const QString written = Path(QStringLiteral("notes.csv"));
    EXPECT_EQ(master->CurrentPage(), TfmExport::EndPageIndex);
    EXPECT_EQ(edit->text(), written);
    EXPECT_EQ(Memo(master.get()), QStringLiteral("Export data to file \"%1\" is completed.").arg(written));
    EXPECT_EQ(NextCaption(master.get()), QStringLiteral("Ready"));
    EXPECT_FALSE(Child<QPushButton>(master.get(), "btnPriorMaster")->isEnabled());
    // Four notes are written after the header. Gone, marked deleted, is left out, while Old in the
    // recycle bin is kept. Date and time are empty because AddNote leaves DATEEMPTY and TIMEEMPTY
    // set.
    EXPECT_EQ(Lines(TestSupport::ReadAll(written)),
              (QStringList{"Title;Date;Time", "Report;;", "Slides;;", "Shopping;;", "Old;;"}));
    EXPECT_FALSE(Child<QLabel>(master.get(), "stStatusText")->text().isEmpty());
    // On the end page Next reads "Ready", and pressing it closes the master with Accepted.
    Next(master.get());
    EXPECT_FALSE(master->isVisible());
    EXPECT_EQ(master->result(), QDialog::Accepted);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExchangeMastersTest, ExportFileNameGetsCsvOnlyWithoutExtensionTypedOrBrowsed) {
    struct Case {
        QString typed;
        QString expected;
    };
    // Only a name without an extension gets ".csv". A dot in a folder name does not count: "a.b/c"
    // becomes "a.b/c.csv". "kept.txt" stays as typed.
    const Case cases[] = {{"plain", "plain.csv"}, {"kept.txt", "kept.txt"}, {"a.b/c", "a.b/c.csv"}};
    for (const Case& c : cases) {
        auto master = Open<TfmExport>();
        Next(master.get());
        const QString typed = Path(c.typed);
        // The folder a.b has to exist before the export can write into it.
        if (c.typed.contains(QLatin1Char('/')))
            QDir().mkpath(QFileInfo(typed).path());
        Child<QLineEdit>(master.get(), "edF1")->setText(typed);
        Next(master.get());
        EXPECT_EQ(master->CurrentPage(), TfmExport::EndPageIndex) << c.typed.toStdString();
        EXPECT_TRUE(QFileInfo(Path(c.expected)).isFile()) << c.expected.toStdString();
    }

    // A name from the save dialog gets the same rule.
    auto master = Open<TfmExport>();
    Next(master.get());
    QString filter;
    // Stands in for the save dialog: records the filter it is given and returns a name without an
    // extension.
    master->ChooseFileName = [&](const QString&, const QString& f) {
        filter = f;
        return Path(QStringLiteral("browsed"));
    };
    Child<QToolButton>(master.get(), "btnF1Browse")->click();
    EXPECT_EQ(Child<QLineEdit>(master.get(), "edF1")->text(), Path(QStringLiteral("browsed.csv")));
    EXPECT_EQ(filter, QStringLiteral("Text file with dividers points (*.csv)"));
}

TEST_F(ExchangeMastersTest, CalendarExportWritesTheDatedNotesAsToDosUnderTheIcsExtension) {
    // Only Report gets a date, so it is the single note expected as a VTODO. Its date must appear
    // in compact form in the output.
    Db().Execute(QStringLiteral("UPDATE TBNOTE SET DATE_=%1,DATEEMPTY=FALSE WHERE TITLE='Report';")
                     .arg(SqlLiterals::Date(DayNumbers::FromDate(QDate(2026, 3, 14)))));
    auto master = Open<TfmExport>();
    auto* types = Child<QListWidget>(master.get(), "cxFileType");
    // Two export types: the text file and the calendar.
    ASSERT_EQ(types->count(), 2);
    types->setCurrentRow(TfmExport::CalendarType);
    Next(master.get());
    QString filter;
    master->ChooseFileName = [&](const QString&, const QString& f) {
        filter = f;
        return Path(QStringLiteral("plan"));
    };
    Child<QToolButton>(master.get(), "btnF1Browse")->click();
    EXPECT_EQ(filter, QStringLiteral("Calendar to-do list (iCalendar) (*.ics)"));
    EXPECT_EQ(Child<QLineEdit>(master.get(), "edF1")->text(), Path(QStringLiteral("plan.ics")));
    Next(master.get());

    EXPECT_EQ(master->CurrentPage(), TfmExport::EndPageIndex);
    EXPECT_TRUE(errors.isEmpty());
    const QString ics = QString::fromUtf8(TestSupport::ReadAll(Path(QStringLiteral("plan.ics"))));
    EXPECT_TRUE(ics.startsWith(QStringLiteral("BEGIN:VCALENDAR\r\n")));
    EXPECT_EQ(ics.count(QStringLiteral("BEGIN:VTODO")), 1);  // only the dated note
    EXPECT_TRUE(ics.contains(QStringLiteral("SUMMARY:Report\r\n")));
    EXPECT_TRUE(ics.contains(QStringLiteral("UID:{G-Report}\r\n")));
    EXPECT_TRUE(ics.contains(QStringLiteral("20260314")));
    // The calendar run writes only the .ics file, with no CSV beside it.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("plan.csv"))));
}

TEST_F(ExchangeMastersTest, ExportOverAnExistingFileAsksAndNoKeepsFileAndPage) {
    const QString existing = TestSupport::WriteFile(dir.path(), QStringLiteral("old.csv"), "keep me");
    auto master = Open<TfmExport>();
    Next(master.get());
    Child<QLineEdit>(master.get(), "edF1")->setText(existing);
    // With No the file keeps its bytes and the master stays on the file name page. Asking again
    // with Yes replaces the file with the export.
    answer = QMessageBox::No;
    Next(master.get());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("\"%1\" Already exists. Replace?").arg(existing)});
    EXPECT_EQ(master->CurrentPage(), TfmExport::FileNamePage);
    EXPECT_EQ(TestSupport::ReadAll(existing), QByteArray("keep me"));

    answer = QMessageBox::Yes;
    Next(master.get());
    EXPECT_EQ(master->CurrentPage(), TfmExport::EndPageIndex);
    EXPECT_TRUE(TestSupport::ReadAll(existing).startsWith("Title;Date;Time\r\n"));
}

// Writing the export over the open note book would destroy it under the program's feet, whatever
// the answer to "Replace?": it is refused before the question, for both file types.
TEST_F(ExchangeMastersTest, ExportOverTheOpenNoteBookIsRefused) {
    const QString book = BaseName();
    const QByteArray before = TestSupport::ReadAll(book);
    // Both types are refused with the same message before any question, and Next stays enabled so
    // another name can be typed.
    for (const int type : {int(TfmExport::TextFileType), int(TfmExport::CalendarType)}) {
        boxes.clear();
        auto master = Open<TfmExport>();
        Child<QListWidget>(master.get(), "cxFileType")->setCurrentRow(type);
        Next(master.get());
        Child<QLineEdit>(master.get(), "edF1")->setText(book);
        Next(master.get());
        EXPECT_EQ(boxes, QStringList{QStringLiteral("\"%1\" is the open note book. Choose another file.")
                                         .arg(book)})
            << type;
        EXPECT_EQ(master->CurrentPage(), TfmExport::FileNamePage);
        EXPECT_TRUE(Child<QPushButton>(master.get(), "btnNextMaster")->isEnabled());
    }
    // The book's bytes are unchanged, it still opens and passes QuickCheck, and it still has all
    // five notes.
    EXPECT_EQ(TestSupport::ReadAll(book), before);
    ASSERT_TRUE(form->BaseOpen());
    EXPECT_NO_THROW(Db().QuickCheck());
    EXPECT_EQ(Titles(Db()).size(), 5);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExchangeMastersTest, ExportToAnUnwritablePlaceReachesTheEndWithTheErrorNotASuccess) {
    // Tests run as root, so a folder without write permission is stood in for by a path under a
    // regular file and by a folder that does not exist.
    const QString file = TestSupport::WriteFile(dir.path(), QStringLiteral("plain"), "x");
    for (const QString& target :
         {file + QStringLiteral("/out.csv"), Path(QStringLiteral("missing/dir/out.csv"))}) {
        // Errors are cleared for each target, because each run must raise exactly one error of its
        // own.
        errors.clear();
        auto master = Open<TfmExport>();
        Next(master.get());
        Child<QLineEdit>(master.get(), "edF1")->setText(target);
        Next(master.get());
        EXPECT_EQ(master->CurrentPage(), TfmExport::EndPageIndex);
        EXPECT_FALSE(Memo(master.get()).contains(QStringLiteral("is completed")));
        EXPECT_TRUE(Memo(master.get()).contains(target)) << Memo(master.get()).toStdString();
        // The error dialog gets the same text as the memo. Busy is cleared after the failure, so
        // the Next press below can close the master.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], Memo(master.get()));
        EXPECT_FALSE(master->Busy());
        Next(master.get());
        EXPECT_FALSE(master->isVisible());
    }
    EXPECT_TRUE(form->BaseOpen());
}

TEST_F(ExchangeMastersTest, MastersRefuseToCloseWhileBusyAndShowProgress) {
    // 300 extra notes. The expected line count is 1 header, plus the 4 notes written without them,
    // plus 300.
    for (int i = 0; i < 300; ++i)
        AddNote(Db(), QStringLiteral("Bulk %1").arg(i), work);
    auto master = Open<TfmExport>();
    // 300 notes are written sooner than progress would normally show.
    master->SetProgressDelay(0);
    Next(master.get());
    Child<QLineEdit>(master.get(), "edF1")->setText(Path(QStringLiteral("busy.csv")));
    int shown = 0;
    bool stayedOpen = true;
    // Runs while the export is in progress. Reject, close and Escape must all leave the master
    // open; stayedOpen is ANDed on each call, so one early close makes it false.
    QObject::connect(master.get(), &TMasterDialog::ProgressShown, [&] {
        ++shown;
        EXPECT_TRUE(master->Busy());
        EXPECT_EQ(master->CurrentPage(), TfmExport::ProgressPageIndex);
        master->reject();
        master->close();
        QTest::keyClick(master.get(), Qt::Key_Escape);
        stayedOpen = stayedOpen && master->isVisible();
    });
    Next(master.get());
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(master->CurrentPage(), TfmExport::EndPageIndex);
    EXPECT_EQ(Lines(TestSupport::ReadAll(Path(QStringLiteral("busy.csv")))).size(), 1 + 4 + 300);
    // Not busy any more: Escape cancels.
    QTest::keyClick(master.get(), Qt::Key_Escape);
    EXPECT_FALSE(master->isVisible());
}

TEST_F(ExchangeMastersTest, EnterActsAsNextAndEscapeAsCancel) {
    auto master = Open<TfmExport>();
    // Enter moves from the type page to the file name page the way Next does.
    QTest::keyClick(master.get(), Qt::Key_Return);
    EXPECT_EQ(master->CurrentPage(), TfmExport::FileNamePage);
    // Next is disabled without a name: Enter does nothing.
    QTest::keyClick(master.get(), Qt::Key_Return);
    EXPECT_EQ(master->CurrentPage(), TfmExport::FileNamePage);
    // Back on the first page Prior is disabled again, and Escape closes with Rejected.
    Prior(master.get());
    EXPECT_EQ(master->CurrentPage(), TfmExport::FileTypePage);
    EXPECT_FALSE(Child<QPushButton>(master.get(), "btnPriorMaster")->isEnabled());
    QTest::keyClick(master.get(), Qt::Key_Escape);
    EXPECT_FALSE(master->isVisible());
    EXPECT_EQ(master->result(), QDialog::Rejected);
}

TEST_F(ExchangeMastersTest, LanguageSwitchRelabelsAnOpenMaster) {
    // A language file with sections keyed by form and widget names. Only the entries given here
    // replace texts.
    const QString lng = TestSupport::WriteFile(dir.path(), QStringLiteral("Test.lng"),
                                               "[LNG]\nLanguageName=Test\n"
                                               "[fmSinhronizationMaster]\nCaption=Abgleich\n"
                                               "[SynhTextMaste]\nStr_1=Willkommen\nStr_Next_Sunh=Weiter >\n"
                                               "[cb1_Synh]\nCaption=Mit diesem Buch\n"
                                               "[btnPriorMaster]\nCaption=< Zurueck\n");
    auto master = Open<TfmSinhronizationMaster>();
    // The master is already open when the language changes, so its texts are replaced in place.
    form->SetLanguage(lng);
    EXPECT_EQ(master->windowTitle(), QStringLiteral("Abgleich"));
    EXPECT_EQ(master->Heading(), QStringLiteral("Willkommen"));
    EXPECT_EQ(NextCaption(master.get()), QStringLiteral("Weiter >"));
    EXPECT_EQ(Child<QPushButton>(master.get(), "btnPriorMaster")->text(), QStringLiteral("< Zurueck"));
    EXPECT_EQ(Child<QRadioButton>(master.get(), "cb1")->text(), QStringLiteral("Mit diesem Buch"));
    // Entries the file lacks keep the built-in text.
    EXPECT_EQ(master->Explanation(),
              QStringLiteral("The master will help to synchronize data of two various databases."));
}

// ---- import ----

TEST_F(ExchangeMastersTest, ImportOfAnExportedFileMapsAllColumnsAndReloadsTheNoteBook) {
    // Includes a blank line, a line of one divider and a line with only a title. The result is
    // four records: Alpha, Beta, an empty title from ";", and "Only title". The blank line adds
    // nothing.
    const QString csv =
        TestSupport::WriteFile(dir.path(), QStringLiteral("in.csv"),
                               "Title;Date;Time\r\nAlpha;;\r\n\r\nBeta;;\r\n;\r\nOnly title\r\n");
    auto master = Open<TfmInport>();
    EXPECT_EQ(master->windowTitle(), QStringLiteral("Import master"));
    // Three import file types are offered.
    EXPECT_EQ(Child<QListWidget>(master.get(), "cxFileType")->count(), 3);
    Next(master.get());
    EXPECT_EQ(master->CurrentPage(), TfmInport::FilePage);
    QString filter;
    master->ChooseFileName = [&](const QString&, const QString& f) {
        filter = f;
        return csv;
    };
    Child<QToolButton>(master.get(), "btnF1Browse")->click();
    EXPECT_EQ(filter, QStringLiteral("Text file with dividers points(*.csv)"));
    Next(master.get());

    EXPECT_EQ(master->CurrentPage(), TfmInport::FieldsPage);
    // Each field is matched to the header of the same name.
    EXPECT_EQ(master->FileColumnOf(ENoteField::Title), QStringLiteral("Title"));
    EXPECT_EQ(master->FileColumnOf(ENoteField::Date), QStringLiteral("Date"));
    EXPECT_EQ(master->FileColumnOf(ENoteField::Time), QStringLiteral("Time"));
    // The drop-down follows the file's columns, three here.
    EXPECT_EQ(Child<QComboBox>(master.get(), "cbFileField_0")->count(), 3);
    Next(master.get());

    EXPECT_EQ(master->CurrentPage(), TfmInport::FolderPage);
    // The default target is the selected folder, Work, shown by name in the edit.
    EXPECT_EQ(master->TargetFolder(), work);
    EXPECT_EQ(Child<QLineEdit>(master.get(), "edCategoryContact")->text(), QStringLiteral("Work"));
    // Kept so the test can check that after the import the same book is open again, not another
    // one.
    const QString before = BaseName();
    Next(master.get());

    EXPECT_EQ(master->CurrentPage(), TfmInport::EndPageIndex);
    EXPECT_EQ(Memo(master.get()), QStringLiteral("Import is completed. Was is added 4 records."));
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(form->BaseOpen());
    EXPECT_EQ(BaseName(), before);
    // In key order: the three earlier Work notes, then the four imported ones.
    EXPECT_EQ(Titles(Db(), QStringLiteral("CATEGORY=%1").arg(work)),
              (QStringList{"Report", "Slides", "Gone", "Alpha", "Beta", "", "Only title"}));
    // The note book was opened again: the main window's views show the new notes.
    SelectFolder(work);
    // Seven rows in Work, less Gone, which is marked deleted, gives 6 shown.
    EXPECT_EQ(w->RecordCount(), 6);
    Next(master.get());
    EXPECT_FALSE(master->isVisible());
}

TEST_F(ExchangeMastersTest, ImportFieldMapTakesTheHeadersLetterCaseOnlyWhenChosen) {
    // Headers in lower case, while the captions are capitalised.
    const QString csv =
        TestSupport::WriteFile(dir.path(), QStringLiteral("lower.csv"), "title;date;time\r\nLower;;\r\n");
    auto master = Open<TfmInport>();
    Next(master.get());
    Child<QLineEdit>(master.get(), "edF1")->setText(csv);
    Next(master.get());
    // Auto-matched in the captions' letter case, which the file's columns do not match.
    EXPECT_EQ(master->FileColumnOf(ENoteField::Title), QStringLiteral("Title"));
    Next(master.get());
    Next(master.get());
    EXPECT_EQ(Memo(master.get()), QStringLiteral("Import is completed. Was is added 0 records."));
    EXPECT_TRUE(Titles(Db(), QStringLiteral("TITLE='Lower'")).isEmpty());

    // Chosen through the field choice, the cell takes the column's own name and the row imports.
    auto again = Open<TfmInport>();
    Next(again.get());
    Child<QLineEdit>(again.get(), "edF1")->setText(csv);
    Next(again.get());
    QStringList offered;
    QString current;
    // Stands in for the field list: records the names offered and the current cell text, then
    // picks the first name.
    again->ChooseField = [&](const QStringList& names, const QString& c) -> std::optional<QString> {
        offered = names;
        current = c;
        return names[0];
    };
    Child<QToolButton>(again.get(), "btnSelectField_0")->click();
    // The names offered are the file's own headers in file order, with the caption text as the
    // current value.
    EXPECT_EQ(offered, (QStringList{"title", "date", "time"}));
    EXPECT_EQ(current, QStringLiteral("Title"));
    EXPECT_EQ(again->FileColumnOf(ENoteField::Title), QStringLiteral("title"));
    // The drop-down puts the column's name in the same way.
    Child<QComboBox>(again.get(), "cbFileField_1")->setCurrentIndex(1);
    EXPECT_EQ(again->FileColumnOf(ENoteField::Date), QStringLiteral("date"));
    Next(again.get());
    Next(again.get());
    EXPECT_EQ(Memo(again.get()), QStringLiteral("Import is completed. Was is added 1 records."));
    EXPECT_EQ(Titles(Db(), QStringLiteral("TITLE='Lower'")).size(), 1);
}

TEST_F(ExchangeMastersTest, ImportFieldMapIsReadAgainWhenItsPageIsEnteredFromTheFolderPage) {
    const QString csv = TestSupport::WriteFile(dir.path(), QStringLiteral("re.csv"), "Title;X\r\nA;1\r\n");
    auto master = Open<TfmInport>();
    Next(master.get());
    Child<QLineEdit>(master.get(), "edF1")->setText(csv);
    Next(master.get());
    // Maps Date to X, then leaves the page. Rewriting the file with new columns and going back
    // drops the mapping, because X is no longer a column.
    master->SetFileColumnOf(ENoteField::Date, QStringLiteral("X"));
    Next(master.get());
    TestSupport::WriteFile(dir.path(), QStringLiteral("re.csv"), "Title;Y;Z\r\nA;1;2\r\n");
    Prior(master.get());
    EXPECT_EQ(master->CurrentPage(), TfmInport::FieldsPage);
    EXPECT_EQ(master->FileColumnOf(ENoteField::Date), QString());
    EXPECT_EQ(Child<QComboBox>(master.get(), "cbFileField_0")->count(), 3);
}

TEST_F(ExchangeMastersTest, ImportDefaultTargetIsNeverTheRecycleBin) {
    struct Case {
        qint64 selected;  // -1: nothing selected
        qint64 expected;
    };
    // Home stays Home. The recycle bin, or no selection at all, falls back to All notes.
    const Case cases[] = {{home, home}, {w->RecycleBinKey(), w->AllNotesKey()}, {-1, w->AllNotesKey()}};
    for (const Case& c : cases) {
        // Clearing the current item leaves no folder selected.
        if (c.selected == -1)
            w->FolderTreeWidget()->setCurrentItem(nullptr);
        else
            SelectFolder(c.selected);
        auto master = Open<TfmInport>();
        EXPECT_EQ(master->TargetFolder(), c.expected) << c.selected;
    }
}

TEST_F(ExchangeMastersTest, ImportOfANoteBookGoesIntoTheChosenFolder) {
    // A second note book with two notes under keys 1 and 2 of that book.
    const QString other = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("other.nnm"));
    {
        TDbConnection db;
        db.Open(other);
        AddNote(db, QStringLiteral("From other"), 1);
        AddNote(db, QStringLiteral("Other bin"), 2);
    }
    auto master = Open<TfmInport>();
    Child<QListWidget>(master.get(), "cxFileType")->setCurrentRow(TfmInport::NoteBookFile);
    Next(master.get());
    Child<QLineEdit>(master.get(), "edF1")->setText(other);
    Next(master.get());
    // No field map for a note book.
    EXPECT_EQ(master->CurrentPage(), TfmInport::FolderPage);
    qint64 startedAt = -1;
    // Stands in for the folder picker: records the folder it starts from, which is the current
    // target Work, and returns Home.
    master->ChooseFolder = [&](qint64 current) {
        startedAt = current;
        return home;
    };
    Child<QToolButton>(master.get(), "btnCategory")->click();
    EXPECT_EQ(startedAt, work);
    EXPECT_EQ(Child<QLineEdit>(master.get(), "edCategoryContact")->text(), QStringLiteral("Home"));
    // Going back to the file page and forward again keeps Home as the target.
    Prior(master.get());
    EXPECT_EQ(master->CurrentPage(), TfmInport::FilePage);
    Next(master.get());
    Next(master.get());
    EXPECT_EQ(Memo(master.get()), QStringLiteral("Import is completed. Was is added 2 records."));
    ASSERT_TRUE(form->BaseOpen());
    // Both imported notes land in Home, whichever folder they had in the other book.
    EXPECT_EQ(Titles(Db(), QStringLiteral("CATEGORY=%1").arg(home)),
              (QStringList{"Shopping", "From other", "Other bin"}));
}

TEST_F(ExchangeMastersTest, ImportOfABinaryFileSaysSoAndLeavesTheNoteBookAsItWas) {
    // Bytes that are not text, padded with 200 zero bytes and followed by header-like text, so a
    // line parser could still find a header.
    QByteArray binary(
        "\x7f"
        "ELF\x02\x01\x01",
        7);
    binary.append(QByteArray(200, '\0'));
    binary.append("Title;Date\r\n");
    const QString file = TestSupport::WriteFile(dir.path(), QStringLiteral("program.bin"), binary);
    // Counted before any import, to check afterwards that nothing was added.
    const qint64 notes = Number(Db(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;"));

    // As a text file: the map is not filled, the master stays on the file page.
    auto master = Open<TfmInport>();
    Next(master.get());
    Child<QLineEdit>(master.get(), "edF1")->setText(file);
    // As a text file the read fails, one error dialog appears, and the master stays on the file
    // page.
    Next(master.get());
    EXPECT_EQ(master->CurrentPage(), TfmInport::FilePage);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error import of the data."))) << errors[0].toStdString();

    // As a note book, and a text file given as a note book: the end page and the error box.
    const QString text =
        TestSupport::WriteFile(dir.path(), QStringLiteral("text.nnm"), "Title;Date\r\nA;\r\n");
    // The same bytes, and a real text file with a .nnm name, both given as the OrganizerFile type.
    // Each reaches the end page with 0 records, one box whose text begins with the format error,
    // and Imported false.
    for (const QString& notABook : {file, text}) {
        boxes.clear();
        auto asBook = Open<TfmInport>();
        Child<QListWidget>(asBook.get(), "cxFileType")->setCurrentRow(TfmInport::OrganizerFile);
        Next(asBook.get());
        Child<QLineEdit>(asBook.get(), "edF1")->setText(notABook);
        Next(asBook.get());
        Next(asBook.get());
        EXPECT_EQ(asBook->CurrentPage(), TfmInport::EndPageIndex);
        EXPECT_TRUE(
            Memo(asBook.get()).startsWith(QStringLiteral("Import is completed. Was is added 0 records.")));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(
            QStringLiteral("Error import of the data. Probably not known format of the file.\n\n")));
        EXPECT_FALSE(asBook->Imported());
    }
    ASSERT_TRUE(form->BaseOpen());
    // The note count and the binary file's bytes are as they were.
    EXPECT_EQ(Number(Db(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), notes);
    EXPECT_EQ(TestSupport::ReadAll(file), binary);
}

TEST_F(ExchangeMastersTest, ImportOfAMissingFileStaysOnTheFilePage) {
    auto master = Open<TfmInport>();
    Next(master.get());
    // A file that does not exist: one error naming it, and the master stays on the file page.
    Child<QLineEdit>(master.get(), "edF1")->setText(Path(QStringLiteral("nowhere.csv")));
    Next(master.get());
    EXPECT_EQ(master->CurrentPage(), TfmInport::FilePage);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("nowhere.csv")));
}

TEST(SelectFieldsTest, SelectsTheCurrentNameWithoutRegardToCaseAndAnswersOnlyOnOk) {
    struct Case {
        QString current;
        int selectedRow;
    };
    const QStringList names{"Title", "date", "Time"};
    // The current name is matched regardless of case. An empty or unknown name selects row 0. For
    // example, "DATE" selects row 1, "date".
    const Case cases[] = {{"DATE", 1}, {"time", 2}, {"", 0}, {"other", 0}};
    for (const Case& c : cases) {
        TfmSelectFields dialog(names, c.current, TDialogEnvironment{});
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbFields"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentRow(), c.selectedRow) << c.current.toStdString();
        dialog.show();
        // Return accepts, and Chosen holds the selected name.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.Chosen(), std::optional<QString>(names[c.selectedRow]));
    }
    TfmSelectFields cancelled(names, QStringLiteral("Time"), TDialogEnvironment{});
    EXPECT_EQ(cancelled.windowTitle(), QStringLiteral("Select fields"));
    cancelled.show();
    // Cancel leaves Chosen empty.
    cancelled.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_FALSE(cancelled.Chosen());

    // OK without a selection leaves the cell as it was.
    TfmSelectFields empty(names, QString(), TDialogEnvironment{});
    // With the selection cleared, OK answers nothing, so the caller keeps its cell as it was.
    empty.findChild<QListWidget*>(QStringLiteral("lbFields"))->clearSelection();
    empty.show();
    empty.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_FALSE(empty.Chosen());
}

// ---- synchronisation ----

class SyncMasterTest : public ExchangeMastersTest {
  protected:
    // Path of the second note book, set by MakeOther.
    QString other;
    // Creates other.nnm and adds the titles there under the key of the open book's Work folder.
    void MakeOther(const QStringList& titles) {
        other = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("other.nnm"));
        TDbConnection db;
        db.Open(other);
        for (const QString& t : titles)
            AddNote(db, t, work);
    }
    // Opens its own connection to the other book, so the count comes from that file rather than
    // from the open book.
    QStringList OtherTitles() {
        TDbConnection db;
        db.Open(other);
        return Titles(db);
    }
    // With cb2 checked the master works on two other books instead of the open one.
    std::unique_ptr<TfmSinhronizationMaster> ToFilesPage(bool withOpenBook) {
        auto master = Open<TfmSinhronizationMaster>();
        if (!withOpenBook)
            Child<QRadioButton>(master.get(), "cb2")->setChecked(true);
        Next(master.get());
        EXPECT_EQ(master->CurrentPage(), TfmSinhronizationMaster::FilesPage);
        return master;
    }
};

TEST_F(SyncMasterTest, WithTheOpenNoteBookCopiesBothWaysAndReopensIt) {
    MakeOther({"Remote one", "Remote two"});
    const QString book = BaseName();
    auto master = ToFilesPage(true);
    // The first file is preset to the open book, and Next stays disabled until the second is
    // given.
    EXPECT_EQ(Child<QLineEdit>(master.get(), "edF1")->text(), book);
    EXPECT_FALSE(Child<QPushButton>(master.get(), "btnNextMaster")->isEnabled());
    Child<QLineEdit>(master.get(), "edF2")->setText(other);
    Next(master.get());

    EXPECT_EQ(master->CurrentPage(), TfmSinhronizationMaster::EndPageIndex);
    // Five notes of the open book (the one marked deleted too) went over, two came back.
    EXPECT_EQ(master->CopiedCount(), 7);
    EXPECT_EQ(
        Memo(master.get()),
        QStringLiteral("Synchronization is completed. Total of the copied records it is equal \"7\". Press "
                       "\"Ready\" for the ending work of the master."));
    const QString log = Child<QPlainTextEdit>(master.get(), "cxMemoStatus")->toPlainText();
    // Each copied note is logged as "Contacts : " followed by its title, for both directions.
    EXPECT_TRUE(log.contains(QStringLiteral("Contacts : Remote two"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Contacts : Shopping")));
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(form->BaseOpen());
    EXPECT_EQ(BaseName(), book);
    EXPECT_EQ(Titles(Db()).size(), 7);
    EXPECT_EQ(OtherTitles().size(), 7);
    Next(master.get());
    EXPECT_FALSE(master->isVisible());

    // A second run finds nothing missing.
    auto again = ToFilesPage(true);
    Child<QLineEdit>(again.get(), "edF2")->setText(other);
    Next(again.get());
    // Every note is now in both books, so nothing is copied.
    EXPECT_EQ(again->CopiedCount(), 0);
    EXPECT_TRUE(Memo(again.get()).contains(QStringLiteral("\"0\"")));
}

TEST_F(SyncMasterTest, TwoOtherNoteBooksLeaveTheOpenOneAlone) {
    MakeOther({"Remote"});
    const QString third = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("third.nnm"));
    const qint64 notes = Number(Db(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;"));
    auto master = ToFilesPage(false);
    EXPECT_TRUE(Child<QLineEdit>(master.get(), "edF1")->text().isEmpty());
    // Stands in for the open dialog and checks the note book filter. The third book becomes the
    // first file.
    master->ChooseFileName = [&](const QString&, const QString& filter) {
        EXPECT_EQ(filter, QStringLiteral("Norvo note manager data file (*.nnm)"));
        return third;
    };
    Child<QToolButton>(master.get(), "btnF1Browse")->click();
    Child<QLineEdit>(master.get(), "edF2")->setText(other);
    Next(master.get());
    // Only Remote is copied, into the third book, and the open book's count is unchanged.
    EXPECT_EQ(master->CopiedCount(), 1);
    TDbConnection db;
    db.Open(third);
    EXPECT_EQ(Titles(db), QStringList{"Remote"});
    ASSERT_TRUE(form->BaseOpen());
    EXPECT_EQ(Number(Db(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), notes);
}

TEST_F(SyncMasterTest, RefusedFilesKeepTheFilesPageAndPresetTheOpenBookAgain) {
    MakeOther({});
    const QString book = BaseName();
    struct Case {
        QString first;
        QString second;
        QString message;
    };
    const QString missing = Path(QStringLiteral("missing.nnm"));
    // A missing first file, a missing second file, and the open book given as both. Each is
    // refused with its message on the files page, and the first file is preset to the open book
    // again.
    const Case cases[] = {
        {missing, other, QStringLiteral("The file \"%1\" is not found.").arg(missing)},
        {book, missing, QStringLiteral("The file \"%1\" is not found.").arg(missing)},
        {book, book, QStringLiteral("The base can not synchronized with itself.")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        auto master = ToFilesPage(true);
        Child<QLineEdit>(master.get(), "edF1")->setText(c.first);
        Child<QLineEdit>(master.get(), "edF2")->setText(c.second);
        Next(master.get());
        EXPECT_EQ(boxes, QStringList{c.message});
        EXPECT_EQ(master->CurrentPage(), TfmSinhronizationMaster::FilesPage);
        EXPECT_EQ(Child<QLineEdit>(master.get(), "edF1")->text(), book);
    }
    // The same file in another letter case.
    const QString upper = Path(QStringLiteral("CASE.nnm"));
    // Two files whose names differ only in letter case. case.nnm is copied in only after its name
    // is typed, and the check still treats the pair as one base.
    QFile::copy(other, upper);
    boxes.clear();
    auto master = ToFilesPage(false);
    Child<QLineEdit>(master.get(), "edF1")->setText(upper);
    Child<QLineEdit>(master.get(), "edF2")->setText(Path(QStringLiteral("case.nnm")));
    QFile::copy(other, Path(QStringLiteral("case.nnm")));
    Next(master.get());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The base can not synchronized with itself.")});
    EXPECT_EQ(master->CurrentPage(), TfmSinhronizationMaster::FilesPage);
    ASSERT_TRUE(form->BaseOpen());
}

TEST_F(SyncMasterTest, AFileOfAnotherProgramEndsWithItsErrorAndTheBookReopened) {
    // A file with a note book name but other content.
    const QString foreign = TestSupport::WriteFile(dir.path(), QStringLiteral("foreign.nnm"),
                                                   QByteArray("PK\x03\x04 not a note book"));
    const qint64 notes = Number(Db(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;"));
    auto master = ToFilesPage(true);
    Child<QLineEdit>(master.get(), "edF2")->setText(foreign);
    Next(master.get());
    // The run reaches the end page with 0 copied and the file named in the memo. The open book
    // reopens with the same count, and the foreign file's bytes are unchanged.
    EXPECT_EQ(master->CurrentPage(), TfmSinhronizationMaster::EndPageIndex);
    EXPECT_EQ(master->CopiedCount(), 0);
    const QString memo = Memo(master.get());
    EXPECT_TRUE(memo.contains(QStringLiteral("\"0\"")));
    EXPECT_TRUE(memo.contains(QStringLiteral("foreign.nnm"))) << memo.toStdString();
    ASSERT_TRUE(form->BaseOpen());
    EXPECT_EQ(Number(Db(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), notes);
    EXPECT_EQ(TestSupport::ReadAll(foreign), QByteArray("PK\x03\x04 not a note book"));
}

TEST_F(SyncMasterTest, ASecondFileThatVanishesMidwayIsReportedAndTheBookStaysWhole) {
    MakeOther({"Remote"});
    auto master = ToFilesPage(true);
    master->SetProgressDelay(0);
    Child<QLineEdit>(master.get(), "edF2")->setText(other);
    bool removed = false;
    bool stayedOpen = true;
    // Each progress call tries to reject, which must not close the master. Once the status text
    // shows notes being copied, the other book is removed, at most once.
    QObject::connect(master.get(), &TMasterDialog::ProgressShown, [&] {
        master->reject();
        stayedOpen = stayedOpen && master->isVisible();
        // Once notes are being copied.
        const bool copying = !Child<QLabel>(master.get(), "stStatusText")->text().isEmpty();
        if (!removed && copying && QFile::remove(other))
            removed = true;
    });
    Next(master.get());
    ASSERT_TRUE(removed);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(master->CurrentPage(), TfmSinhronizationMaster::EndPageIndex);
    const QString memo = Memo(master.get());
    // The memo names the vanished file, and a box gives the general error with the cause on the
    // next line.
    EXPECT_TRUE(memo.contains(QStringLiteral("The file \"%1\" is not found.").arg(other)))
        << memo.toStdString();
    // The message, and under it why.
    EXPECT_TRUE(boxes.contains(QStringLiteral("Error at synchronyzation data.\nThe file \"%1\" is not found.").arg(other)))
        << boxes.join('|').toStdString();
    ASSERT_TRUE(form->BaseOpen());
    EXPECT_NO_THROW(Db().QuickCheck());
    // At least the five original notes remain, and the open book passes QuickCheck.
    EXPECT_GE(Titles(Db()).size(), 5);
}

// Notes that arrive by an import or a synchronisation show at once in an open notes-for-today
// window, as notes changed any other way do.
TEST_F(SyncMasterTest, NotesThatArriveShowInTheOpenScheduleWindow) {
    // The window gets a fixed day, so the due dates below fall on it.
    const QDate day(2024, 6, 9);
    // QPointer so the test can delete the window itself at the end.
    QPointer<TfmSchedule> schedule = new TfmSchedule(*form, [day] { return day; });
    schedule->show();
    Settle();
    const auto shown = [&] { return schedule->View()->document()->toPlainText(); };

    // A text file with a note due on the day.
    const QString csv = TestSupport::WriteFile(dir.path(), QStringLiteral("due.csv"),
                                               "Title;Date;Time\r\nImported call;2024-06-09;10:00\r\n");
    auto import = Open<TfmInport>();
    Next(import.get());
    Child<QLineEdit>(import.get(), "edF1")->setText(csv);
    Next(import.get());
    // After the file come the fields page, the folder page, and then the run.
    Next(import.get());
    Next(import.get());
    EXPECT_EQ(import->CurrentPage(), TfmInport::EndPageIndex);
    EXPECT_TRUE(shown().contains(QStringLiteral("Imported call"))) << shown().toStdString();

    // Another note book with a note due on the day.
    MakeOther({});
    {
        TDbConnection db;
        db.Open(other);
        // The date set on this note makes it due on the window's day in the other book.
        const qint64 key = AddNote(db, QStringLiteral("Synchronized call"), work);
        db.Execute(QStringLiteral("UPDATE TBNOTE SET DATE_=") + SqlLiterals::Date(DayNumbers::FromDate(day)) +
                   QStringLiteral(",DATEEMPTY=FALSE WHERE KEY=") + SqlLiterals::Integer(key) +
                   QStringLiteral(";"));
    }
    auto sync = ToFilesPage(true);
    Child<QLineEdit>(sync.get(), "edF2")->setText(other);
    Next(sync.get());
    EXPECT_EQ(sync->CurrentPage(), TfmSinhronizationMaster::EndPageIndex);
    EXPECT_TRUE(shown().contains(QStringLiteral("Synchronized call"))) << shown().toStdString();
    // The schedule window is deleted before the fixture's TearDown releases the form.
    delete schedule.data();
}

}  // namespace
