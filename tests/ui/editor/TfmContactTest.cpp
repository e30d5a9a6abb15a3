/*
 * Tests the note editor window through the application form, just as the main window opens it. The
 * tests cover what a new note stores, the folder it goes to, the two body editors, the quick date
 * and time menus, closing with and without a question, Apply, failed saves, the title length
 * limit, captions, reminders and the calls they make to the alarm engine, pasted rich text, the
 * font boxes and language files. The fixture builds a small note book with the folders Work and
 * Home and the note Plain. It routes the editor's clock through the static TfmContact::DefaultNow.
 * A factory keeps a pointer to the RecordingEngine it hands the form. Open installs hooks on each
 * newly shown editor, so questions and errors are recorded instead of shown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <tuple>
#include <vector>

#include "DayNumbers.h"
#include "IAlarmEngine.h"
#include "RAlarm.h"
#include "SqlLiterals.h"
#include "TAlarmTransfer.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmContact.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

// The engine as the editor sees it: every call it gets, in order.
class RecordingEngine : public IAlarmEngine {
  public:
    // Tests clear this list before an action and then compare the whole sequence. Reload always
    // records false.
    std::vector<std::tuple<QString, qint64, bool>> calls;  // name, note, flag

    // The due list is always empty, so these tests never make a reminder fire.
    bool Check(TQuery&, const QDateTime&) override { return false; }
    int DueCount() const override { return 0; }
    qint64 DueNoteKey(int) const override { return -1; }
    bool DueShowsWindow(int) const override { return false; }
    // The member is returned by reference, so the reference stays valid after the call.
    const RAlarmNow& DueEntry(int) const override { return entry; }
    // The record type argument is ignored; only the key and the flag are recorded.
    void SetDeleted(TQuery&, qint64 key, quint8, bool deleted) override {
        calls.emplace_back(QStringLiteral("SetDeleted"), key, deleted);
    }
    void Reload(TQuery&, qint64 key, quint8) override {
        calls.emplace_back(QStringLiteral("Reload"), key, false);
    }
    void SetComplete(TQuery&, qint64 key, quint8, bool complete) override {
        calls.emplace_back(QStringLiteral("SetComplete"), key, complete);
    }
    RAlarmNow entry;
};

// The application form on a small note book: folders Work and Home under All notes, a few
// notes. Editors open through the form as the main window opens them; their questions and error
// boxes are recorded, and their clock is the test's.
class TfmContactTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* w = nullptr;
    // Owned by the form. It is set when CreateDataModule calls the factory.
    RecordingEngine* engine = nullptr;
    // Keys of the folders Work and Home and of the note Plain. Each stays -1 until SetUp adds its
    // row.
    qint64 work = -1, home = -1, plain = -1;
    // The editor's "now". It is read through DefaultNow at each use, so a test changes it just
    // before triggering a menu item.
    QDateTime clock = QDateTime(QDate(2024, 3, 4), QTime(9, 41, 0));
    // Editor errors are stored as they are. Errors sent to the form's error dialog get a "global:
    // " prefix.
    QStringList questions, errors;
    // Given to every save-changes question. Cancel unless a test says otherwise.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;

    void SetUp() override {
        ClearSettings();
        // DefaultNow is static and shared by every editor, so TearDown resets it to nullptr after
        // the form is gone.
        TfmContact::DefaultNow = [this] { return clock; };
        ASSERT_TRUE(dir.isValid());
        const QString templateBase = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        w = form->MainWindow();
        // Main-window boxes are answered Ok and not recorded.
        w->ShowBox = [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
            return QMessageBox::Ok;
        };
        form->ShowErrorDialog = [this](const QString& message) {
            errors << QStringLiteral("global: ") + message;
        };
        // The beep is silenced. A test that counts beeps replaces this hook.
        form->Beep = [] {};
        // The form calls the factory while it creates its data module. The test keeps a pointer to
        // the returned engine to check its calls.
        form->AlarmEngineFactory = [this](TQuery&) -> std::unique_ptr<IAlarmEngine> {
            auto e = std::make_unique<RecordingEngine>();
            engine = e.get();
            return e;
        };
        form->CreateDataModule();
        ASSERT_TRUE(form->BaseOpen());
        TQuery q(Db());
        // Both folders go directly under All notes. The tree is rebuilt afterwards so FolderItem
        // can find them.
        work =
            TDataSource_Tree::AddFolderRow(q, w->AllNotesKey(), false, false, true, QStringLiteral("Work"));
        home =
            TDataSource_Tree::AddFolderRow(q, w->AllNotesKey(), false, false, true, QStringLiteral("Home"));
        plain = AddNote(QStringLiteral("Plain"), SqlLiterals::Integer(work));
        w->BuildFolderTree();
        // Work is selected, so a new note goes there unless a test selects another folder.
        SelectFolder(work);
        w->show();
        // A non-null pointer proves the form made its engine through the factory.
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override {
        form.reset();
        TfmContact::DefaultNow = nullptr;
        ClearSettings();
    }
    static void ClearSettings() {
        QSettings s(TOptions::FileName(), QSettings::IniFormat);
        s.clear();
    }

    TDbConnection& Db() { return form->DataModule()->ADOConnection(); }

    // category is SQL text, so a test can store NULL.
    qint64 AddNote(const QString& title, const QString& category, const QString& more = QString(),
                   const QString& moreValues = QString()) {
        // more and moreValues each start with a comma and add extra columns. For example,
        // ",REMIND" with ",TRUE" appends REMIND to the column list and TRUE to the values. By
        // default the note is not complete, has COLOR 2 and PRIORITY 3, has no date or time, and
        // is not deleted.
        Db().Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,ALLCOMPLETE,COLOR,PRIORITY,DATEEMPTY,"
                                    "TIMEEMPTY,DELETERECORD") +
                     more + QStringLiteral(") VALUES (") + SqlLiterals::Text(title) + QLatin1Char(',') +
                     category + QStringLiteral(",FALSE,2,3,TRUE,TRUE,FALSE") + moreValues +
                     QStringLiteral(");"));
        // The key the database gave the new row.
        return Db().LastInsertKey();
    }
    // Gives the first column of the first row as a string, or a null QVariant when there is no
    // row. Number turns that into 0.
    QVariant Value(const QString& sql) {
        TQuery q(Db());
        q.SetSQL(sql);
        q.Open();
        QVariant v;
        if (!q.Eof())
            v = q.AsString(0);
        q.Close();
        return v;
    }
    qint64 Number(const QString& sql) { return Value(sql).toLongLong(); }
    QString NoteColumn(qint64 key, const char* column) {
        return Value(
                   QStringLiteral("SELECT %1 FROM TBNOTE WHERE KEY=%2;").arg(QLatin1String(column)).arg(key))
            .toString();
    }
    // Lets SQL decide whether the column is NULL, instead of reading its text. The query gives 1
    // when it is.
    bool IsNull(qint64 key, const char* column) {
        return Number(QStringLiteral("SELECT %1 IS NULL FROM TBNOTE WHERE KEY=%2;")
                          .arg(QLatin1String(column))
                          .arg(key)) == 1;
    }
    // Selects the folder as a user would, by making its item current in the tree.
    void SelectFolder(qint64 key) {
        QTreeWidgetItem* item = w->FolderItem(key);
        ASSERT_NE(item, nullptr);
        w->FolderTreeWidget()->setCurrentItem(item);
    }

    // Only visible editors are counted, so an editor that is closed but not yet deleted is left
    // out.
    static QList<TfmContact*> Editors() {
        QList<TfmContact*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TfmContact*>(top); e != nullptr && e->isVisible())
                found << e;
        return found;
    }
    // A few rounds of events and then the deferred deletions, so editors closed by OK or Cancel
    // are gone before the checks.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the note (-1: a new one) as the main window does and takes over its dialogs.
    TfmContact* Open(qint64 key) {
        // The new editor is the visible one that was not there before. Only that editor gets the
        // hooks.
        const QList<TfmContact*> before = Editors();
        form->OpenNoteEditor(key);
        for (TfmContact* e : Editors())
            if (!before.contains(e)) {
                e->AskSaveChanges = [this](const QString& text) {
                    questions << text;
                    return answer;
                };
                e->ShowError = [this](const QString& text) { errors << text; };
                // Opening the reminder settings fails the test unless the test replaced this hook
                // first.
                e->EditAlarm = [](RAlarm&) {
                    ADD_FAILURE() << "reminder settings opened";
                    return false;
                };
                return e;
            }
        // Returns nullptr after recording a failure, so callers check it with ASSERT_NE.
        ADD_FAILURE() << "no editor opened for " << key;
        return nullptr;
    }
    template <class T>
    static T* Child(TfmContact* e, const char* name) {
        // A missing child is reported by name and comes back as nullptr.
        T* c = e->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void Click(TfmContact* e, const char* button) {
        QTest::mouseClick(Child<QAbstractButton>(e, button), Qt::LeftButton);
    }
    static void Trigger(TfmContact* e, const char* action) {
        QAction* a = e->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Apply as the user reaches it: enabled by the idle rules first.
    static void Apply(TfmContact* e) {
        // UpdateActions is what enables btnApply. Clicking the button while it is still disabled
        // would do nothing.
        e->UpdateActions();
        Click(e, "btnApply");
    }
    static void TypeTitle(TfmContact* e, const QString& text) {
        QLineEdit* title = Child<QLineEdit>(e, "edTitleNote");
        // Selecting all first makes the typed text replace the title. Typing "   " leaves a blank
        // title.
        title->selectAll();
        QTest::keyClicks(title, text);
    }
    qint64 NoteCount() { return Number(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")); }
    // Used as the key of the note just saved.
    qint64 NewestKey() { return Number(QStringLiteral("SELECT MAX(KEY) FROM TBNOTE;")); }
};

// The cases are: neither box ticked, date only, and date and time. Time without date is not a
// case, since the time box stays disabled until the date box is ticked.
TEST_F(TfmContactTest, DateAndTimeBoxesDecideWhatANewNoteStores) {
    struct Case {
        bool date, time;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "date " << c.date << " time " << c.time);
        TfmContact* e = Open(-1);
        ASSERT_NE(e, nullptr);
        // A new note starts without date and time; the time box waits for the date box.
        EXPECT_FALSE(Child<QCheckBox>(e, "lbDateNote")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(e, "lbTimeNote")->isEnabled());
        EXPECT_FALSE(Child<QDateEdit>(e, "edDateNote")->isEnabled());
        TypeTitle(e, QStringLiteral("Dentist"));
        // The values are set before any box is ticked, so what gets stored depends only on the
        // boxes. An unticked box stores EMPTY=1 and a NULL column.
        Child<QDateEdit>(e, "edDateNote")->setDate(QDate(2024, 5, 6));
        Child<QTimeEdit>(e, "edTimeNote")->setTime(QTime(10, 15));
        if (c.date)
            Click(e, "lbDateNote");
        EXPECT_EQ(Child<QCheckBox>(e, "lbTimeNote")->isEnabled(), c.date);
        if (c.time)
            Click(e, "lbTimeNote");
        EXPECT_EQ(Child<QTimeEdit>(e, "edTimeNote")->isEnabled(), c.time);
        Click(e, "btnOK");
        Settle();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(';').toStdString();
        EXPECT_FALSE(Editors().contains(e));
        const qint64 key = NewestKey();
        EXPECT_EQ(NoteColumn(key, "TITLE"), QStringLiteral("Dentist"));
        EXPECT_EQ(Number(QStringLiteral("SELECT DATEEMPTY FROM TBNOTE WHERE KEY=%1;").arg(key)),
                  c.date ? 0 : 1);
        EXPECT_EQ(IsNull(key, "DATE_"), !c.date);
        EXPECT_EQ(Number(QStringLiteral("SELECT TIMEEMPTY FROM TBNOTE WHERE KEY=%1;").arg(key)),
                  c.time ? 0 : 1);
        EXPECT_EQ(IsNull(key, "TIME_"), !c.time);
        if (c.date) {
            // DATE_ and TIME_ hold day numbers, which DayNumbers turns back into a date and a
            // time.
            EXPECT_EQ(DayNumbers::ToDate(NoteColumn(key, "DATE_").toDouble()), QDate(2024, 5, 6));
        }
        if (c.time) {
            EXPECT_EQ(DayNumbers::ToTime(NoteColumn(key, "TIME_").toDouble()), QTime(10, 15));
        }
        // Its reminder row carries the same begin.
        RAlarm alarm;
        // Every saved note must have a reminder row. Its reminder is off unless the note's
        // reminder was turned on.
        TQuery q(Db());
        ASSERT_TRUE(TAlarmTransfer::LoadAlarm(q, key, kRecordTypeNote, alarm));
        EXPECT_EQ(alarm.DATEBEGINEMPTY, !c.date);
        EXPECT_EQ(alarm.TIMEBEGINEMPTY, !c.time);
        EXPECT_FALSE(alarm.Remind.REMIND);
    }
}

// Three notes: REMIND set on the note row, REMIND set only on a separately stored reminder row,
// and neither.
TEST_F(TfmContactTest, ANoteWithItsReminderOnOpensWithTheDateTicked) {
    // From the note's own flag, and from its reminder row when the note's flag is off.
    const qint64 flagged = AddNote(QStringLiteral("Flagged"), SqlLiterals::Integer(work),
                                   QStringLiteral(",REMIND"), QStringLiteral(",TRUE"));
    const qint64 withRow = AddNote(QStringLiteral("Row"), SqlLiterals::Integer(work));
    {
        RAlarm alarm;
        // The reminder row is built from the clock, linked to the note and inserted directly,
        // without going through the editor.
        ResetAlarm(alarm, clock);
        alarm.KEYRECORD = qint32(withRow);
        alarm.TYPERECORD = kRecordTypeNote;
        alarm.Remind.REMIND = true;
        TQuery q(Db());
        TAlarmTransfer::InsertAlarm(q, alarm);
    }
    struct Case {
        qint64 key;
        bool on;
    };
    for (const Case c : {Case{flagged, true}, Case{withRow, true}, Case{plain, false}}) {
        SCOPED_TRACE(testing::Message() << "note " << c.key);
        TfmContact* e = Open(c.key);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Reminder().Remind.REMIND, c.on);
        EXPECT_EQ(Child<QCheckBox>(e, "lbDateNote")->isChecked(), c.on);
        EXPECT_EQ(Child<QDateEdit>(e, "edDateNote")->isEnabled(), c.on);
        EXPECT_EQ(Child<QToolButton>(e, "btnRemind")->font().bold(), c.on);
        EXPECT_FALSE(e->IsModified());  // opening marks nothing
        // For every note, including Plain, which has no date, the date box shows the clock's date.
        EXPECT_EQ(Child<QDateEdit>(e, "edDateNote")->date(), clock.date());
        e->close();
        Settle();
        // Closing an unmodified editor asks nothing.
        EXPECT_TRUE(questions.isEmpty());
    }
}

TEST_F(TfmContactTest, ANewNoteGoesToTheSelectedFolderButNeverToTheRecycleBin) {
    struct Case {
        qint64 selected;
        qint64 expected;
    };
    // A selected recycle bin gives All notes. Home and All notes are taken as they are.
    for (const Case c : {Case{w->RecycleBinKey(), w->AllNotesKey()}, Case{home, home},
                         Case{w->AllNotesKey(), w->AllNotesKey()}}) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected);
        SelectFolder(c.selected);
        TfmContact* e = Open(-1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->FolderKey(), c.expected);
        // The folder field shows the caption of the chosen folder's tree item.
        EXPECT_EQ(Child<QLineEdit>(e, "edCategoryContact")->text(), w->FolderItem(c.expected)->text(0));
        TypeTitle(e, QStringLiteral("x"));
        Click(e, "btnOK");
        Settle();
        EXPECT_EQ(Number(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE KEY=%1;").arg(NewestKey())),
                  c.expected);
    }

    // A stored note without a folder takes the selected one when saved.
    const qint64 homeless = AddNote(QStringLiteral("Homeless"), QStringLiteral("NULL"));
    // A note stored with a NULL CATEGORY gets All notes, because the selected recycle bin is
    // refused here too. Saving writes that folder.
    SelectFolder(w->RecycleBinKey());
    TfmContact* e = Open(homeless);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FolderKey(), w->AllNotesKey());
    Click(e, "btnOK");
    Settle();
    EXPECT_EQ(Number(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE KEY=%1;").arg(homeless)),
              w->AllNotesKey());

    // The folder button moves it; a cancelled choice changes nothing.
    e = Open(homeless);
    ASSERT_NE(e, nullptr);
    // -2 shows whether the dialog was offered the note's current folder. Returning -1 is a cancel.
    qint64 offered = -2;
    e->ChooseFolder = [&offered](qint64 current) {
        offered = current;
        return qint64(-1);
    };
    Click(e, "edCategoryContactButton");
    EXPECT_EQ(offered, w->AllNotesKey());
    // A cancelled choice leaves the note unmodified. A real choice marks it and renames the field.
    EXPECT_FALSE(e->IsModified());
    e->ChooseFolder = [this](qint64) { return home; };
    Click(e, "edCategoryContactButton");
    EXPECT_TRUE(e->IsModified());
    EXPECT_EQ(Child<QLineEdit>(e, "edCategoryContact")->text(), QStringLiteral("Home"));
    Click(e, "btnOK");
    Settle();
    EXPECT_EQ(Number(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE KEY=%1;").arg(homeless)), home);
}

TEST_F(TfmContactTest, TheBodyEditedOnTheNoteTextPageIsStoredOnOK) {
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    auto* pages = Child<QTabWidget>(e, "pcMain");
    pages->setCurrentWidget(Child<QWidget>(e, "tsText"));
    // The big editor on the Note text page. rvNote is the small editor on the Main page.
    auto* big = Child<QTextEdit>(e, "rvTextNote");
    big->setFocus();
    QTest::keyClicks(big, QStringLiteral("buy milk"));
    // Typing in the big editor marks the note modified at once.
    EXPECT_TRUE(e->IsModified());
    // The small editor still shows the old body until the page is left or the note saved.
    EXPECT_FALSE(Child<QTextEdit>(e, "rvNote")->toPlainText().contains(QStringLiteral("milk")));
    Click(e, "btnOK");
    Settle();
    EXPECT_TRUE(errors.isEmpty());
    // The body is stored in the NOTE blob. It only needs to contain the typed text once read as
    // UTF-8.
    EXPECT_TRUE(QString::fromUtf8(Db().ReadBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), plain))
                    .contains(QStringLiteral("buy milk")));

    // Back on the Main page the small editor has the text, and it is still a change.
    e = Open(plain);
    ASSERT_NE(e, nullptr);
    pages = Child<QTabWidget>(e, "pcMain");
    pages->setCurrentWidget(Child<QWidget>(e, "tsText"));
    EXPECT_EQ(Child<QTextEdit>(e, "rvTextNote")->toPlainText(), QStringLiteral("buy milk"));
    EXPECT_FALSE(e->IsModified());  // showing the page is no change
    QTest::keyClicks(Child<QTextEdit>(e, "rvTextNote"), QStringLiteral(" and tea"));
    // Leaving the page copies the big editor's text into the small one.
    pages->setCurrentIndex(0);
    EXPECT_TRUE(Child<QTextEdit>(e, "rvNote")->toPlainText().endsWith(QStringLiteral("and tea")));
    EXPECT_TRUE(e->IsModified());
    Click(e, "btnCancel");
}

TEST_F(TfmContactTest, QuickDateMenuCountsFromToday) {
    struct Case {
        QDate today;
        const char* item;
        QDate expected;
    };
    // Traced examples: from Monday 4 March, miMondey gives 11 March (a week later); from Sunday 10
    // March it gives the next day. Month steps clamp to the month's end: 31 January plus one month
    // is 29 February 2024, and 31 October 2023 plus four months is also 29 February.
    const Case cases[] = {
        {QDate(2024, 3, 4), "miMondey", QDate(2024, 3, 11)},     // a Monday: the one a week later
        {QDate(2024, 3, 10), "miMondey", QDate(2024, 3, 11)},    // a Sunday: the next day
        {QDate(2024, 3, 6), "miSunday", QDate(2024, 3, 17)},     // Wednesday: Sunday of next week
        {QDate(2024, 3, 6), "miWednesday", QDate(2024, 3, 13)},  //
        {QDate(2024, 3, 4), "miToday", QDate(2024, 3, 4)},
        {QDate(2024, 2, 29), "miTomorrow", QDate(2024, 3, 1)},
        {QDate(2024, 3, 4), "miN6days", QDate(2024, 3, 10)},
        {QDate(2024, 3, 4), "miOneWeek", QDate(2024, 3, 11)},
        {QDate(2024, 3, 4), "miN3weeks", QDate(2024, 3, 25)},
        {QDate(2024, 1, 31), "miNOnemonth", QDate(2024, 2, 29)},  // clamped to the month's end
        {QDate(2023, 10, 31), "miN4months", QDate(2024, 2, 29)},
        {QDate(2024, 3, 15), "miN2months", QDate(2024, 5, 15)},
    };
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    auto* date = Child<QDateEdit>(e, "edDateNote");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The date is reset before each case, so every result comes from that case's item alone.
        date->setDate(QDate(2000, 1, 1));
        clock = QDateTime(c.today, QTime(12, 0));
        Trigger(e, c.item);
        EXPECT_EQ(date->date(), c.expected);
    }
    // Only a change of the value marks the field.
    e->ResetModified();
    // The clock is set to the date already shown, so miToday writes the same value and leaves the
    // note unmodified. miTomorrow changes the value.
    clock = QDateTime(date->date(), QTime(8, 0));
    Trigger(e, "miToday");
    EXPECT_FALSE(e->IsModified());
    Trigger(e, "miTomorrow");
    EXPECT_TRUE(e->IsModified());
    Click(e, "btnCancel");
}

TEST_F(TfmContactTest, QuickTimeMenuKeepsTheTimeOfDayOnly) {
    struct Case {
        QTime now;
        const char* item;
        QTime expected;
    };
    // Times wrap past midnight and never touch the date. For example, 23:30 plus two hours gives
    // 01:30, 23:45 plus an hour and a half gives 01:15, and 10:20 plus twenty hours gives 06:20.
    // The day step keeps 10:20.
    const Case cases[] = {
        {QTime(23, 30), "miN2hour", QTime(1, 30)},     {QTime(10, 20, 15), "miCurentTime", QTime(10, 20, 15)},
        {QTime(10, 20), "miMidday", QTime(12, 0)},     {QTime(10, 20), "miAt7", QTime(7, 0)},
        {QTime(10, 20), "miAt0", QTime(0, 0)},         {QTime(10, 20), "miN55min", QTime(11, 15)},
        {QTime(23, 45), "miN1and5hour", QTime(1, 15)}, {QTime(10, 20), "miN20hour", QTime(6, 20)},
        {QTime(10, 20), "miN1day", QTime(10, 20)},
    };
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    Click(e, "lbDateNote");
    auto* dateEdit = Child<QDateEdit>(e, "edDateNote");
    auto* time = Child<QTimeEdit>(e, "edTimeNote");
    dateEdit->setDate(QDate(2024, 6, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The time is reset before each case, so a result cannot come from the case before.
        time->setTime(QTime(3, 3));
        clock = QDateTime(QDate(2024, 3, 4), c.now);
        Trigger(e, c.item);
        EXPECT_EQ(time->time(), c.expected);
        EXPECT_EQ(dateEdit->date(), QDate(2024, 6, 1));  // the time menu never moves the date
    }
    Click(e, "btnCancel");
}

TEST_F(TfmContactTest, CancelClosesWithoutAQuestionWhileTheCloseBoxAsks) {
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    TypeTitle(e, QStringLiteral("Changed"));
    // Cancel discards the change without any question, and the stored title stays "Plain".
    Click(e, "btnCancel");
    Settle();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(Editors().isEmpty());
    EXPECT_EQ(NoteColumn(plain, "TITLE"), QStringLiteral("Plain"));

    // Esc is Cancel.
    e = Open(plain);
    TypeTitle(e, QStringLiteral("Changed"));
    QTest::keyClick(Child<QLineEdit>(e, "edTitleNote"), Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(Editors().isEmpty());

    // The close box asks; Cancel keeps the window and stops closing all editors.
    e = Open(plain);
    TypeTitle(e, QStringLiteral("Changed"));
    answer = QMessageBox::Cancel;
    // CloseAllNoteEditors asks each modified editor. Answering Cancel makes it return false and
    // keeps the window open.
    EXPECT_FALSE(form->CloseAllNoteEditors());
    EXPECT_EQ(questions, QStringList({QStringLiteral("Save changes?")}));
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(form->EditorsClosedFlag);
    // No throws the changes away.
    answer = QMessageBox::No;
    // Answering No lets close succeed without saving. That is the second question.
    EXPECT_TRUE(e->close());
    Settle();
    EXPECT_EQ(NoteColumn(plain, "TITLE"), QStringLiteral("Plain"));
    // Yes saves them.
    e = Open(plain);
    TypeTitle(e, QStringLiteral("Kept"));
    answer = QMessageBox::Yes;
    EXPECT_TRUE(form->CloseAllNoteEditors());
    Settle();
    EXPECT_EQ(NoteColumn(plain, "TITLE"), QStringLiteral("Kept"));
    // Three questions in all: Cancel, No and Yes.
    EXPECT_EQ(questions.size(), 3);
    // Nothing changed: no question.
    e = Open(plain);
    EXPECT_TRUE(form->CloseAllNoteEditors());
    // An unmodified editor closes without a question, so the count stays at three.
    EXPECT_EQ(questions.size(), 3);
}

TEST_F(TfmContactTest, ApplyTwiceInsertsOnceThenUpdates) {
    const qint64 before = NoteCount();
    TfmContact* e = Open(-1);
    ASSERT_NE(e, nullptr);
    e->UpdateActions();
    // Apply is disabled for an untouched new note and enabled once a title is typed.
    EXPECT_FALSE(Child<QPushButton>(e, "btnApply")->isEnabled());
    TypeTitle(e, QStringLiteral("First"));
    e->UpdateActions();
    ASSERT_TRUE(Child<QPushButton>(e, "btnApply")->isEnabled());
    Click(e, "btnApply");
    // The first Apply inserts the note and gives the editor its key. The window stays open and
    // Apply is disabled until the next change.
    const qint64 key = e->NoteKey();
    EXPECT_NE(key, -1);
    EXPECT_FALSE(Child<QPushButton>(e, "btnApply")->isEnabled());
    EXPECT_TRUE(e->isVisible());
    TypeTitle(e, QStringLiteral("Second"));
    Apply(e);
    // The second Apply updates the same row: one more note than before, and one reminder row.
    EXPECT_EQ(e->NoteKey(), key);
    EXPECT_EQ(NoteCount(), before + 1);
    EXPECT_EQ(NoteColumn(key, "TITLE"), QStringLiteral("Second"));
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD=%1;").arg(key)), 1);
    // The saved note is now found as an open editor's note.
    EXPECT_TRUE(form->FindNoteEditor(key, false));
    EXPECT_TRUE(errors.isEmpty());
    Click(e, "btnCancel");
}

TEST_F(TfmContactTest, ASaveOfANoteWhoseRowVanishedIsReportedAndTheWindowKeepsItsChanges) {
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    // The row is deleted behind the open editor's back.
    Db().Execute(QStringLiteral("DELETE FROM TBNOTE WHERE KEY=%1;").arg(plain));
    TypeTitle(e, QStringLiteral("Lost"));
    Click(e, "btnOK");
    Settle();
    // The failure goes to the editor's ShowError once. The window stays open, still modified, and
    // keeps the typed title.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.first().isEmpty());
    EXPECT_TRUE(Editors().contains(e));
    EXPECT_TRUE(e->IsModified());
    EXPECT_EQ(Child<QLineEdit>(e, "edTitleNote")->text(), QStringLiteral("Lost"));
    // Nothing half-written: no row came back, no orphan reminder.
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE KEY=%1;").arg(plain)), 0);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD=%1;").arg(plain)), 0);
    // Closing asks; a failing Yes keeps the window too.
    answer = QMessageBox::Yes;
    // Answering Yes tries the failing save again, so a second error appears and the close is
    // refused. Answering No then closes the window.
    EXPECT_FALSE(e->close());
    EXPECT_EQ(errors.size(), 2);
    answer = QMessageBox::No;
    EXPECT_TRUE(e->close());

    // A note gone before the editor opens: nothing opens, the error goes to the error dialog.
    Settle();
    EXPECT_FALSE(form->FindNoteEditor(plain, false));
    // Opening a note whose row is gone throws, and no editor appears.
    EXPECT_THROW(form->OpenNoteEditor(plain), std::exception);
    Settle();
    EXPECT_TRUE(Editors().isEmpty());
}

TEST_F(TfmContactTest, AFailureWritingTheReminderLeavesTheNoteAsItWasAndTellsNobody) {
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    const QString titleBefore = NoteColumn(plain, "TITLE");
    e->EditAlarm = [](RAlarm& alarm) {
        alarm.Remind.REMIND = true;
        return true;
    };
    Click(e, "btnRemind");
    TypeTitle(e, QStringLiteral("Changed"));
    // The note row is written first; the reminder row after it fails.
    Db().Execute(QStringLiteral("CREATE TRIGGER no_alarm BEFORE INSERT ON TBALARM BEGIN "
                                "SELECT RAISE(ABORT, 'disk says no'); END;"));
    engine->calls.clear();
    Apply(e);
    // One error carrying the trigger's message. The note row keeps its old title and REMIND 0, so
    // the note write was undone with the reminder. The engine is told nothing and no transaction
    // is left open.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("disk says no")));
    EXPECT_TRUE(Editors().contains(e));
    EXPECT_TRUE(e->IsModified());
    EXPECT_EQ(NoteColumn(plain, "TITLE"), titleBefore);
    EXPECT_EQ(Number(QStringLiteral("SELECT REMIND FROM TBNOTE WHERE KEY=%1;").arg(plain)), 0);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD=%1;").arg(plain)), 0);
    EXPECT_TRUE(engine->calls.empty());
    EXPECT_FALSE(Db().InTransaction());

    // Once the fault is gone the same window saves everything.
    Db().Execute(QStringLiteral("DROP TRIGGER no_alarm;"));
    // Once the trigger is dropped, the same Apply saves everything and no new error is added.
    Apply(e);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(NoteColumn(plain, "TITLE"), QStringLiteral("Changed"));
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD=%1;").arg(plain)), 1);
    EXPECT_FALSE(e->IsModified());
    Click(e, "btnCancel");
}

TEST_F(TfmContactTest, TheTitleKeeps200CharactersAlsoWhenPasted) {
    TfmContact* e = Open(-1);
    ASSERT_NE(e, nullptr);
    auto* title = Child<QLineEdit>(e, "edTitleNote");
    // 250 characters are pasted, and both the field and the stored TITLE keep 200 of them.
    QApplication::clipboard()->setText(QString(250, QLatin1Char('x')));
    title->setFocus();
    title->paste();
    EXPECT_EQ(title->text().size(), 200);
    Click(e, "btnOK");
    Settle();
    EXPECT_EQ(NoteColumn(NewestKey(), "TITLE").size(), 200);
}

TEST_F(TfmContactTest, TheCaptionAndTheWindowMenuFollowTheTitle) {
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    const auto menuHas = [this](const QString& text) {
        for (QAction* a : form->WindowsListMenu()->actions())
            if (a->text() == text)
                return true;
        return false;
    };
    // The caption is the title followed by " - [ Note]". A blank title gives plain "Note". The
    // window-list menu follows the caption and loses its entry when the editor closes.
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Plain - [ Note]"));
    TypeTitle(e, QStringLiteral("Shopping"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Shopping - [ Note]"));
    EXPECT_TRUE(menuHas(QStringLiteral("Shopping - [ Note]")));
    TypeTitle(e, QStringLiteral("   "));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Note"));
    EXPECT_TRUE(menuHas(QStringLiteral("Note")));
    Click(e, "btnCancel");
    Settle();
    EXPECT_FALSE(menuHas(QStringLiteral("Note")));
}

TEST_F(TfmContactTest, TheReminderIsSavedWithTheNoteAndTheEngineIsTold) {
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    // Cancel in the settings keeps the window's reminder.
    e->EditAlarm = [](RAlarm& alarm) {
        alarm.Remind.REMIND = true;
        return false;
    };
    Click(e, "btnRemind");
    EXPECT_FALSE(e->Reminder().Remind.REMIND);
    EXPECT_FALSE(e->IsModified());

    e->EditAlarm = [](RAlarm& alarm) {
        // The dialog gets the window's current reminder, which is still off.
        EXPECT_FALSE(alarm.Remind.REMIND);
        alarm.Remind.REMIND = true;
        alarm.Remind.REMINDCOUNT = 15;
        return true;
    };
    Click(e, "btnRemind");
    // Turning the reminder on also bolds the button and ticks the date box.
    EXPECT_TRUE(e->Reminder().Remind.REMIND);
    EXPECT_TRUE(Child<QToolButton>(e, "btnRemind")->font().bold());
    EXPECT_TRUE(Child<QCheckBox>(e, "lbDateNote")->isChecked());
    EXPECT_TRUE(e->IsModified());
    engine->calls.clear();
    Apply(e);
    EXPECT_EQ(Number(QStringLiteral("SELECT REMIND FROM TBNOTE WHERE KEY=%1;").arg(plain)), 1);
    EXPECT_EQ(Number(QStringLiteral("SELECT REMINDCOUNT FROM TBALARM WHERE KEYRECORD=%1;").arg(plain)), 15);
    EXPECT_EQ(Number(QStringLiteral("SELECT DATEBEGINEMPTY FROM TBALARM WHERE KEYRECORD=%1;").arg(plain)), 0);
    using Call = std::tuple<QString, qint64, bool>;
    // Apply tells the engine Reload and then SetDeleted(false), in that order.
    EXPECT_EQ(engine->calls, (std::vector<Call>{{QStringLiteral("Reload"), plain, false},
                                                {QStringLiteral("SetDeleted"), plain, false}}));

    // Completion reaches the engine only when the button was used.
    engine->calls.clear();
    // Completion adds SetComplete(true) between Reload and SetDeleted, and the stored ALLCOMPLETE
    // becomes 1.
    Click(e, "btnComplete");
    Click(e, "btnOK");
    Settle();
    EXPECT_EQ(engine->calls, (std::vector<Call>{{QStringLiteral("Reload"), plain, false},
                                                {QStringLiteral("SetComplete"), plain, true},
                                                {QStringLiteral("SetDeleted"), plain, false}}));
    EXPECT_EQ(Number(QStringLiteral("SELECT ALLCOMPLETE FROM TBNOTE WHERE KEY=%1;").arg(plain)), 1);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD=%1;").arg(plain)), 1);

    // A note saved into the recycle bin has its reminder marked deleted.
    const qint64 binned = AddNote(QStringLiteral("Binned"), SqlLiterals::Integer(w->RecycleBinKey()));
    // A note stored in the recycle bin keeps that folder. The last engine call marks its reminder
    // deleted.
    e = Open(binned);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FolderKey(), w->RecycleBinKey());
    engine->calls.clear();
    Click(e, "btnOK");
    Settle();
    EXPECT_EQ(engine->calls.back(), Call(QStringLiteral("SetDeleted"), binned, true));
}

TEST_F(TfmContactTest, TheNoteFlagsOfARepetitionWithoutAReminderRowSurviveASave) {
    for (const bool repetition : {false, true}) {
        SCOPED_TRACE(repetition);
        // The note has no reminder row. After the save, REPETITION keeps its value and the new
        // row's NOTREPETITION is the opposite.
        const qint64 key =
            AddNote(QStringLiteral("R"), SqlLiterals::Integer(work), QStringLiteral(",REPETITION"),
                    QLatin1Char(',') + SqlLiterals::BoolToText(repetition));
        TfmContact* e = Open(key);
        ASSERT_NE(e, nullptr);
        TypeTitle(e, QStringLiteral("R2"));
        Click(e, "btnOK");
        Settle();
        EXPECT_EQ(Number(QStringLiteral("SELECT REPETITION FROM TBNOTE WHERE KEY=%1;").arg(key)),
                  repetition ? 1 : 0);
        EXPECT_EQ(Number(QStringLiteral("SELECT NOTREPETITION FROM TBALARM WHERE KEYRECORD=%1;").arg(key)),
                  repetition ? 0 : 1);
    }
}

TEST_F(TfmContactTest, PastedLinksAndPicturesSurviveSaveAndLoad) {
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    auto* body = Child<QTextEdit>(e, "rvNote");
    body->setFocus();
    auto* html = new QMimeData;
    // An HTML link is pasted first and then a 6x4 green picture, both into the small editor.
    html->setHtml(QStringLiteral("<p>see <a href=\"https://example.org/x\">the site</a></p>"));
    QApplication::clipboard()->setMimeData(html);
    body->paste();
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    auto* image = new QMimeData;
    image->setImageData(picture);
    QApplication::clipboard()->setMimeData(image);
    body->paste();
    Click(e, "btnOK");
    Settle();

    e = Open(plain);
    ASSERT_NE(e, nullptr);
    QTextDocument* document = Child<QTextEdit>(e, "rvNote")->document();
    QStringList anchors;
    QImage loaded;
    // Walks every fragment after reopening. It collects each link's href and looks up the image
    // resource by the image format's name.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor())
                anchors << f.anchorHref();
            if (f.isImageFormat())
                loaded = document->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()))
                             .value<QImage>();
        }
    EXPECT_EQ(anchors, QStringList({QStringLiteral("https://example.org/x")}));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), picture.size());
    // The picture keeps its size and colour through the save and load.
    EXPECT_EQ(loaded.pixelColor(2, 2), QColor(10, 200, 30));
    Click(e, "btnCancel");
}

TEST_F(TfmContactTest, TheFontBoxesFollowTheCaretAndRejectWhatIsNoSize) {
    int beeps = 0;
    form->Beep = [&beeps] { ++beeps; };
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    Child<QTabWidget>(e, "pcMain")->setCurrentWidget(Child<QWidget>(e, "tsText"));
    auto* text = Child<QTextEdit>(e, "rvTextNote");
    QTextCharFormat big;
    big.setFontPointSize(17);
    big.setFontWeight(QFont::Bold);
    QTextCursor cursor(text->document());
    cursor.insertText(QStringLiteral("plain "));
    // The text becomes "plain " followed by "loud" in 17 point bold. The caret ends after "loud".
    cursor.insertText(QStringLiteral("loud"), big);
    text->setTextCursor(cursor);
    auto* size = Child<QComboBox>(e, "cmbFontSize");
    // Inside "loud" the size box shows 17 and Bold is checked. At position 2, inside "plain", it
    // shows neither.
    EXPECT_EQ(size->currentText(), QStringLiteral("17"));
    EXPECT_TRUE(e->findChild<QAction*>(QStringLiteral("actFontBold"))->isChecked());
    cursor.setPosition(2);
    text->setTextCursor(cursor);
    EXPECT_NE(size->currentText(), QStringLiteral("17"));
    EXPECT_FALSE(e->findChild<QAction*>(QStringLiteral("actFontBold"))->isChecked());
    EXPECT_EQ(beeps, 0);

    // A size that is no number beeps; a number is applied to the selection.
    QApplication::setActiveWindow(e);
    size->lineEdit()->setFocus();
    size->setEditText(QStringLiteral("huge"));
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    Settle();
    // Text that is not a number beeps once and changes nothing.
    EXPECT_EQ(beeps, 1);
    cursor.setPosition(0);
    // Selects characters 0 to 5 ("plain"). The probe at position 3 sits inside that selection.
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    size->lineEdit()->setFocus();
    size->setEditText(QStringLiteral("23"));
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    QTextCursor probe(text->document());
    probe.setPosition(3);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 23);
    // Bold from its key on the selection.
    QTest::keyClick(text, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    Click(e, "btnCancel");
}

TEST_F(TfmContactTest, AnotherLanguageRelabelsAnOpenEditor) {
    // The file sets only some keys. Anything missing keeps its English text: the second tab, the
    // Orange colour item and miMondey.
    const QString file = TestSupport::WriteFile(
        dir.path(), QStringLiteral("German.lng"),
        QByteArray("[LNG]\nLanguageName=Deutsch\n[tsNote]\nCaption=Haupt\n[btnApply]\nCaption=Anwenden\n"
                   "[CAPTION_CONST]\nCaption=Notiz\n[ColorEx_T]\n1T=Rot\n[DateTimeMenu]\nToday=Heute\n"
                   "Next=Weiter\n[MESSAGEDLG_SAVECHANGE]\nCaption=Speichern?\n"));
    TfmContact* e = Open(plain);
    ASSERT_NE(e, nullptr);
    form->SetLanguage(file);
    EXPECT_EQ(Child<QTabWidget>(e, "pcMain")->tabText(0), QStringLiteral("Haupt"));
    EXPECT_EQ(Child<QTabWidget>(e, "pcMain")->tabText(1), QStringLiteral("Note text"));
    EXPECT_EQ(Child<QPushButton>(e, "btnApply")->text(), QStringLiteral("Anwenden"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Plain - [ Notiz]"));
    auto* colors = Child<QComboBox>(e, "cbColorNote");
    EXPECT_EQ(colors->itemText(0), QStringLiteral("Rot"));
    EXPECT_EQ(colors->itemText(1), QStringLiteral("Orange"));
    // Relabelling the colour items keeps the selected index, which is 2 from the stored COLOR.
    EXPECT_EQ(colors->currentIndex(), 2);
    EXPECT_EQ(e->findChild<QAction*>(QStringLiteral("miToday"))->text(), QStringLiteral("Heute"));
    EXPECT_EQ(e->findChild<QAction*>(QStringLiteral("miMondey"))->text(), QStringLiteral("Mondey"));
    EXPECT_EQ(e->findChild<QMenu*>(QStringLiteral("pmDateNext"))->title(), QStringLiteral("Weiter"));
    TypeTitle(e, QStringLiteral("y"));
    answer = QMessageBox::No;
    e->close();
    // The save question uses the translated caption.
    EXPECT_EQ(questions, QStringList({QStringLiteral("Speichern?")}));
}

}  // namespace
