/*
 * Tests the reminder pop-up window against a real note book built in a temporary folder, with the
 * form's hooks replaced by recorders. A recording engine turns each call the pop-up makes into one
 * text line in `calls`, a recording player keeps every path it is asked to play, and a stub editor
 * factory notes which keys it opened. Each test calls Start after SetUp, then builds pop-ups
 * through Popup, which fixes the work area, the clock and the player. Settle must run after a
 * pop-up closes so that deferred deletes are processed before windows are counted. The derived
 * fixture keeps the real engine so stored reminder columns can be checked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "IAlarmEngine.h"
#include "INoteWindow.h"
#include "SqlLiterals.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TReminderSound.h"
#include "TShellOpen.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmAlarmTrey.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

// What the pop-up told the engine, one line per call.
class RecordingEngine : public IAlarmEngine {
  public:
    // Points at the fixture's list and is not owned; each Set* override appends one line of the
    // form "Name key type values", with bools printed as 1 or 0, as the expected strings show.
    QStringList* calls;
    // Entries a test makes due; Check reports due whenever this is non-empty, and the Due*
    // accessors read it by index through QList::at.
    QList<RAlarmNow> due;
    explicit RecordingEngine(QStringList* c) : calls(c) {}
    // Ignores the query and the time, so only the contents of due decide the result.
    bool Check(TQuery&, const QDateTime&) override { return !due.isEmpty(); }
    int DueCount() const override { return int(due.size()); }
    qint64 DueNoteKey(int i) const override { return due.at(i).NoteKey; }
    bool DueShowsWindow(int) const override { return true; }
    const RAlarmNow& DueEntry(int i) const override { return due.at(i); }
    void SetDeleted(TQuery&, qint64 key, quint8 type, bool deleted) override {
        *calls << QStringLiteral("SetDeleted %1 %2 %3").arg(key).arg(type).arg(deleted);
    }
    // Records nothing, so Reload never appears in the expected call lists.
    void Reload(TQuery&, qint64, quint8) override {}
    void SetComplete(TQuery&, qint64 key, quint8 type, bool complete) override {
        *calls << QStringLiteral("SetComplete %1 %2 %3").arg(key).arg(type).arg(complete);
    }
    void SetSuppressed(qint64 key, quint8 type, bool value) override {
        *calls << QStringLiteral("SetSuppressed %1 %2 %3").arg(key).arg(type).arg(value);
    }
    // The moment is written in ISO form so tests can build the same text from kMoment.
    void SetLastAlarm(TQuery&, qint64 key, quint8 type, const QDateTime& moment, bool empty) override {
        *calls << QStringLiteral("SetLastAlarm %1 %2 %3 %4")
                      .arg(key)
                      .arg(type)
                      .arg(moment.toString(Qt::ISODate))
                      .arg(empty);
    }
    void SetShowAlarmForm(TQuery&, qint64 key, quint8 type, bool value) override {
        *calls << QStringLiteral("SetShowAlarmForm %1 %2 %3").arg(key).arg(type).arg(value);
    }
    void SetRemindLatest(TQuery&, qint64 key, quint8 type, bool flag, qint32 count, qint32 unit) override {
        *calls << QStringLiteral("SetRemindLatest %1 %2 %3 %4 %5")
                      .arg(key)
                      .arg(type)
                      .arg(flag)
                      .arg(count)
                      .arg(unit);
    }
};

// Keeps every path handed to it, even when playing fails; Play succeeds only for files
// TReminderSound::IsWaveFile accepts.
class RecordingPlayer : public ISoundPlayer {
  public:
    QStringList played;
    int stops = 0;
    bool Play(const QString& path) override {
        played << path;
        return TReminderSound::IsWaveFile(path);
    }
    // Counts Stop calls; the mute test expects at least one after muting again.
    void Stop() override { ++stops; }
};

// An editor of a note, as far as the pop-up can tell.
class StubEditor : public QWidget, public INoteWindow {
  public:
    // Deletes itself on close, so closing the editor also frees it.
    explicit StubEditor(qint64 key) : key_(key) { setAttribute(Qt::WA_DeleteOnClose); }
    Kind NoteWindowKind() const override { return Kind::Editor; }
    qint64 NoteKey() const override { return key_; }

  private:
    qint64 key_;
};

// The pop-up's clock in every Popup, which makes the SetLastAlarm line predictable.
const QDateTime kMoment(QDate(2024, 6, 3), QTime(10, 0, 0));

// The application form on a note book with two notes in All notes, each with a reminder far in
// the future; a default sound in the sound folder.
class AlarmTreyTest : public ::testing::Test {
  protected:
    // Holds the note book and the sound folder for one test and is removed with the fixture.
    QTemporaryDir dir;
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* w = nullptr;
    QStringList calls;
    // Raw pointer to the engine the form owns, set by the factory during Start; it stays null when
    // the real engine is used.
    RecordingEngine* engine = nullptr;
    RecordingPlayer player;
    QStringList errors;
    QList<qint64> openedEditors;
    // Keys of the two notes Start adds; -1 until then.
    qint64 report = -1, slides = -1;
    // Set by the derived fixture before SetUp; Start reads it to decide whether to install the
    // recording engine.
    bool realEngine = false;
    TShellOpen::Opener previousOpener;

    void SetUp() override {
        // Settings are cleared before and after each test so options stored by one test never
        // reach the next.
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
        // Every URL request just reports success, so nothing is opened outside the test; the old
        // opener is kept for TearDown.
        previousOpener = TShellOpen::SetOpener([](const QUrl&) { return true; });
    }
    void TearDown() override {
        // The form is destroyed while the stub opener is still installed, and only then is the old
        // opener put back.
        form.reset();
        TShellOpen::SetOpener(previousOpener);
        ClearSettings();
    }
    static void ClearSettings() { QSettings(TOptions::FileName(), QSettings::IniFormat).clear(); }

    // Builds the note book, copies the default sound, and installs every hook before
    // CreateDataModule and BaseOpen, so they are in place when the form first uses them.
    void Start() {
        const QString templateBase = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        const TProgramPaths paths = TProgramPaths::InFolder(dir.path(), templateBase);
        QDir().mkpath(paths.SoundFolder);
        ASSERT_TRUE(QFile::copy(TestSupport::BinDir() + QStringLiteral("/Sound/Default.wav"),
                                paths.DefaultSoundFile));
        form = std::make_unique<TfmNorvoABook>(paths);
        w = form->MainWindow();
        // Answers Yes to every message box, so confirmations never wait for a user.
        w->ShowBox = [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
            return QMessageBox::Yes;
        };
        // Errors are collected for the final checks instead of being shown.
        form->ShowErrorDialog = [this](const QString& message) { errors << message; };
        form->Beep = [] {};
        if (!realEngine)
            form->AlarmEngineFactory = [this](TQuery&) {
                // The form receives ownership through the unique_ptr while the fixture keeps only
                // the raw pointer.
                auto e = std::make_unique<RecordingEngine>(&calls);
                engine = e.get();
                return e;
            };
        form->NoteEditorFactory = [this](TfmNorvoABook&, qint64 key) -> QWidget* {
            openedEditors << key;
            return new StubEditor(key);
        };
        form->CreateDataModule();
        ASSERT_TRUE(form->BaseOpen());
        report = AddNote(QStringLiteral("Report"));
        slides = AddNote(QStringLiteral("Slides"));
        w->BuildFolderTree();
        // With the real engine, restarting after both notes and their reminders exist makes the
        // engine start from them.
        if (realEngine) {
            w->StopAlarmEngine();
            w->StartAlarmEngine();
        }
    }

    TDbConnection& Db() { return form->DataModule()->ADOConnection(); }
    qint64 AddNote(const QString& title) {
        // Inserts a note into All notes with color 2, priority 3, empty date and time, neither
        // deleted nor complete, and a GUID built from the title, e.g. "{G-Report}".
        Db().Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,COLOR,PRIORITY,DATEEMPTY,TIMEEMPTY,"
                                    "DELETERECORD,ALLCOMPLETE,GUID_ID) VALUES (") +
                     SqlLiterals::Text(title) + QLatin1Char(',') + SqlLiterals::Integer(w->AllNotesKey()) +
                     QStringLiteral(",2,3,TRUE,TRUE,FALSE,FALSE,") +
                     SqlLiterals::Text(QStringLiteral("{G-") + title + QLatin1Char('}')) +
                     QStringLiteral(");"));
        // Read right after the note insert and before the reminder is saved.
        const qint64 key = Db().LastInsertKey();
        RAlarm a;
        ResetAlarm(a, kMoment);
        // KEYRECORD is 32-bit, so the key is narrowed.
        a.KEYRECORD = qint32(key);
        a.TYPERECORD = kRecordTypeNote;
        a.Remind.REMIND = true;
        a.DATEBEGIN = 80000;  // a day in the 2120s: never due while the tests run
        a.DATEBEGINEMPTY = false;
        TQuery q(Db());
        TAlarmTransfer::SaveAlarm(q, a);
        return key;
    }
    // Returns the first column of the first row, or -1 when there is no row; COUNT queries always
    // give a row.
    qint64 Number(const QString& sql) {
        TQuery q(Db());
        q.SetSQL(sql);
        q.Open();
        return q.Eof() ? -1 : q.AsInteger(0);
    }
    // Changes "Repeat the Sound" on the note's stored reminder; the sound test reads it back
    // through the pop-up.
    void SetSoundRepeat(qint64 note, bool repeat) {
        Db().Execute(QStringLiteral("UPDATE TBALARM SET SOUNDREPEATE=") + SqlLiterals::BoolToText(repeat) +
                     QStringLiteral(" WHERE KEYRECORD=") + SqlLiterals::Integer(note) + QLatin1Char(';'));
    }

    // Defaults for a note reminder: tray window shown, interval 10, count 60, not limited by
    // count; tests override fields as needed.
    static RAlarmNow Entry(qint64 note) {
        RAlarmNow e;
        e.NoteKey = qint32(note);
        e.RecordType = kRecordTypeNote;
        e.ShowTrayWindow = true;
        e.SoundInterval = 10;
        e.SoundCount = 60;
        return e;
    }
    // A pop-up on a fixed work area, with the recording player and a fixed clock.
    TfmAlarmTrey* Popup(const RAlarmNow& entry, QRect area = QRect(0, 0, 1000, 700)) {
        // Created with new and not owned by the fixture; each test closes it and calls Settle.
        auto* p = new TfmAlarmTrey(*form);
        // A fixed work area keeps positions independent of the screen the tests run on.
        p->WorkArea = [area] { return area; };
        p->Now = [] { return kMoment; };
        p->SetSoundPlayer(&player);
        p->Setup(entry);
        return p;
    }
    static void Slide(TfmAlarmTrey* p) {
        p->show();
        // Steps the slide by hand until the timer stops; the cap of 10000 steps keeps the loop
        // finite if it never stops.
        for (int i = 0; i < 10000 && p->SlideTimer()->isActive(); ++i)
            p->TimerFormPosTimer();
        EXPECT_FALSE(p->SlideTimer()->isActive());
    }
    template <typename W>
    static W* Child(QWidget* p, const char* name) {
        // Looks a child up by object name; a missing one fails the expectation with its name and
        // is returned as nullptr.
        W* c = p->findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Three rounds of events, then the deferred deletes, so closed pop-ups have been freed before
    // Popups counts windows.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only visible top-level pop-ups count; hidden ones are skipped.
    QList<TfmAlarmTrey*> Popups() const {
        QList<TfmAlarmTrey*> list;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfmAlarmTrey*>(t); p && p->isVisible())
                list << p;
        return list;
    }
};

TEST_F(AlarmTreyTest, PopupsOfTwoNotesRiseIntoTheCornerAndStackFourPixelsApart) {
    Start();
    const QRect area(0, 0, 1000, 700);
    TfmAlarmTrey* first = Popup(Entry(report), area);
    first->show();
    EXPECT_EQ(first->y(), 700);  // starts just below the work area
    // Starts just below the work area, 4 pixels in from the right edge.
    EXPECT_EQ(first->x(), 1000 - first->width() - 4);
    EXPECT_TRUE(first->SlideTimer()->isActive());
    EXPECT_EQ(first->SlideTimer()->interval(), 10);
    first->TimerFormPosTimer();
    // One timer step moves the pop-up up 4 pixels, from 700 to 696.
    EXPECT_EQ(first->y(), 696);
    Slide(first);
    // With a height of 150, rest is 700 - 150 - 4 = 546, and after 4-pixel steps the final y lies
    // in 543..546.
    const int rest = 700 - first->height() - 4;
    EXPECT_LE(first->y(), rest);
    EXPECT_GT(first->y(), rest - 4);
    TfmAlarmTrey* second = Popup(Entry(slides), area);
    Slide(second);
    // The second pop-up comes to rest 4 pixels above the first and at the same x.
    EXPECT_EQ(second->y(), first->y() - 4);
    EXPECT_EQ(second->x(), first->x());
    first->close();
    second->close();
    Settle();
}

TEST_F(AlarmTreyTest, CaptionAndWindowListShowTheNoteTitle) {
    Start();
    TfmAlarmTrey* p = Popup(Entry(report));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Alarm [Report]"));
    EXPECT_EQ(p->NoteWindowKind(), INoteWindow::Kind::ReminderPopup);
    bool listed = false;
    for (QAction* a : form->WindowsListMenu()->actions())
        listed |= a->text() == QStringLiteral("Alarm [Report]");
    EXPECT_TRUE(listed);
    EXPECT_EQ(Child<QPushButton>(p, "btnCheck")->text(), QStringLiteral("Completed"));
    p->close();
    Settle();

    // The first pop-up has already been settled away, so the later window list check sees neither
    // pop-up.
    Db().Execute(QStringLiteral("UPDATE TBNOTE SET TITLE=' ' WHERE KEY=") + SqlLiterals::Integer(slides) +
                 ";");
    p = Popup(Entry(slides));
    // A title of one space gives the plain caption without brackets.
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Alarm"));
    p->close();
    Settle();
    // After both pop-ups close, the window list holds no entry starting with "Alarm".
    for (QAction* a : form->WindowsListMenu()->actions())
        EXPECT_FALSE(a->text().startsWith(QStringLiteral("Alarm"))) << a->text().toStdString();
}

TEST_F(AlarmTreyTest, SoundPlaysAtOnceAndEveryBeatWithinItsLimit) {
    Start();
    struct Case {
        const char* what;
        bool limit;
        int count;
        bool repeat;   // "Repeat the Sound" of the stored reminder
        // One play at Setup plus five beats: 6 without a limit, 3 with a limit of 3, and 1
        // whenever repeat is off, whatever the count.
        int expected;  // plays after the first one and five more beats
    };
    const Case cases[] = {
        {"as long as the window is open", false, 3, true, 6},
        {"three times", true, 3, true, 3},
        {"repeat off plays once", false, 10, false, 1},
        {"repeat off with a count", true, 5, false, 1},
    };
    for (const Case& c : cases) {
        player.played.clear();
        // Stored on the reminder row, not in the entry, so each case rewrites it before its pop-up
        // opens.
        SetSoundRepeat(report, c.repeat);
        RAlarmNow e = Entry(report);
        e.SoundLimitByCount = c.limit;
        e.SoundCount = c.count;
        e.SoundInterval = 12;
        TfmAlarmTrey* p = Popup(e);
        EXPECT_TRUE(p->SoundTimer()->isActive()) << c.what;
        // The interval is given in seconds: 12 becomes 12000 ms.
        EXPECT_EQ(p->SoundTimer()->interval(), 12000) << c.what;
        for (int i = 0; i < 5; ++i)
            p->SoundTimerTimer();
        EXPECT_EQ(player.played.size(), c.expected) << c.what;
        p->close();
        Settle();
    }
}

TEST_F(AlarmTreyTest, SoundFallsBackToTheDefaultAndIsSilentWithoutOne) {
    Start();
    const QString noise =
        TestSupport::WriteFile(dir.path(), QStringLiteral("Noise.wav"), "not a wave at all");
    const QString defaultSound = form->Paths().DefaultSoundFile;
    struct Case {
        QString file;
        QString played;
    };
    const Case cases[] = {
        {QString(), defaultSound},
        {dir.filePath(QStringLiteral("missing.wav")), defaultSound},
        {noise, noise},  // handed to the player, which stays silent
    };
    for (const Case& c : cases) {
        player.played.clear();
        RAlarmNow e = Entry(report);
        e.SoundFile = c.file;
        TfmAlarmTrey* p = Popup(e);
        EXPECT_EQ(player.played, QStringList{c.played}) << c.file.toStdString();
        p->close();
        Settle();
    }
    // The real player with a file that is no wave: silence, no crash.
    {
        RAlarmNow e = Entry(report);
        e.SoundFile = noise;
        // No recording player is set here, so the pop-up plays through its own player.
        auto* p = new TfmAlarmTrey(*form);
        p->Setup(e);
        p->SoundTimerTimer();
        // Setup's play and one beat are both counted although the file is not a wave.
        EXPECT_EQ(p->SoundPlayCount(), 2);
        p->close();
        Settle();
    }
    // Without any default sound nothing is played.
    ASSERT_TRUE(QFile::remove(defaultSound));
    player.played.clear();
    TfmAlarmTrey* p = Popup(Entry(report));
    EXPECT_TRUE(player.played.isEmpty());
    EXPECT_EQ(p->SoundPlayCount(), 0);
    p->close();
    Settle();
}

TEST_F(AlarmTreyTest, NoSoundOpensMutedAndTheMenuTogglesIt) {
    Start();
    RAlarmNow e = Entry(report);
    e.Mute = true;
    TfmAlarmTrey* p = Popup(e);
    auto* item = p->findChild<QAction*>(QStringLiteral("miMute"));
    ASSERT_NE(item, nullptr);
    // While muted the item offers "Play"; while sounding it offers "Mute".
    EXPECT_EQ(item->text(), QStringLiteral("Play"));
    EXPECT_TRUE(player.played.isEmpty());
    item->trigger();
    EXPECT_FALSE(p->IsMuted());
    EXPECT_EQ(item->text(), QStringLiteral("Mute"));
    // After unmuting, one beat plays exactly once, since nothing played at Setup.
    p->SoundTimerTimer();
    EXPECT_EQ(player.played.size(), 1);
    item->trigger();
    EXPECT_EQ(item->text(), QStringLiteral("Play"));
    // Muting again stops the player.
    EXPECT_GE(player.stops, 1);
    p->close();
    Settle();
}

// Esc and Enter in the open mute menu belong to the menu: they close it or choose its item, and
// never complete the task as they do in the window itself.
TEST_F(AlarmTreyTest, EscAndEnterInTheMuteMenuStayInTheMenu) {
    Start();
    const struct {
        Qt::Key key;
        bool muted;
    } cases[] = {{Qt::Key_Escape, false}, {Qt::Key_Return, true}};
    for (const auto& c : cases) {
        TfmAlarmTrey* p = Popup(Entry(report));
        p->show();
        // Cleared after the pop-up is built, so only calls caused by the key count.
        calls.clear();
        auto* menu = Child<QMenu>(p, "pmMute");
        menu->popup(p->mapToGlobal(QPoint(10, 10)));
        menu->setActiveAction(Child<QAction>(p, "miMute"));
        QTest::keyClick(menu, c.key);
        Settle();
        EXPECT_TRUE(p->isVisible()) << c.key;
        EXPECT_FALSE(menu->isVisible()) << c.key;
        EXPECT_EQ(p->IsMuted(), c.muted) << c.key;
        EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
        p->close();
        Settle();
    }
    // No note was completed by either key.
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE ALLCOMPLETE=1;")), 0);
}

// Every way of closing ends with the same three calls; the buttons add their own before them.
TEST_F(AlarmTreyTest, EveryWayOfClosingTellsTheEngine) {
    Start();
    struct Case {
        const char* what;
        std::function<void(TfmAlarmTrey*)> close;
        QStringList before;  // with %1 for the note
        bool suppressed;
    };
    // Check and Esc complete the note, Delete deletes it, Close stores the remind-again choice of
    // 15 with unit 0 from the entry; Open, Close and the window close box leave the reminder
    // suppressed.
    const Case cases[] = {
        {"Check",
         [](TfmAlarmTrey* p) { QTest::mouseClick(Child<QPushButton>(p, "btnCheck"), Qt::LeftButton); },
         {QStringLiteral("SetComplete %1 1 1")},
         false},
        {"Esc",
         [](TfmAlarmTrey* p) { QTest::keyClick(Child<QSpinBox>(p, "seRemindOnceAgain"), Qt::Key_Escape); },
         {QStringLiteral("SetComplete %1 1 1")},
         false},
        {"Open",
         [](TfmAlarmTrey* p) { QTest::mouseClick(Child<QPushButton>(p, "btnOpen"), Qt::LeftButton); },
         {},
         true},
        {"Delete",
         [](TfmAlarmTrey* p) { QTest::mouseClick(Child<QPushButton>(p, "btnDelete"), Qt::LeftButton); },
         {QStringLiteral("SetDeleted %1 1 1")},
         false},
        {"Close",
         [](TfmAlarmTrey* p) { QTest::mouseClick(Child<QPushButton>(p, "btnClose"), Qt::LeftButton); },
         {QStringLiteral("SetRemindLatest %1 1 1 15 0")},
         true},
        {"window close", [](TfmAlarmTrey* p) { p->close(); }, {}, true},
    };
    for (const Case& c : cases) {
        // A fresh note per case keeps one case's completion or deletion out of the next;
        // ReloadViews lets the form see it.
        const qint64 note = AddNote(QString::fromLatin1(c.what));
        w->ReloadViews();
        calls.clear();
        RAlarmNow e = Entry(note);
        e.RemindAgain = true;
        e.RemindAgainCount = 15;
        e.RemindAgainUnit = 0;
        TfmAlarmTrey* p = Popup(e);
        p->show();
        // Reset just before closing, so the check below shows that this closing path set it again.
        form->EditorsClosedFlag = false;
        c.close(p);
        Settle();
        QStringList expected;
        for (const QString& line : c.before)
            expected << line.arg(note);
        expected << QStringLiteral("SetSuppressed %1 1 %2").arg(note).arg(c.suppressed)
                 << QStringLiteral("SetLastAlarm %1 1 %2 0").arg(note).arg(kMoment.toString(Qt::ISODate))
                 << QStringLiteral("SetShowAlarmForm %1 1 1").arg(note);
        EXPECT_EQ(calls, expected) << c.what;
        EXPECT_TRUE(form->EditorsClosedFlag) << c.what;
        // The pop-up of the case's note is no longer on screen.
        for (TfmAlarmTrey* open : Popups())
            EXPECT_NE(open->NoteKey(), note) << c.what;
    }
    // Check completed its note; Open opened its editor; Delete put its note in the bin.
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE ALLCOMPLETE=1;")), 2);
    EXPECT_EQ(openedEditors.size(), 1);
    EXPECT_EQ(
        Number(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE CATEGORY=%1;").arg(w->RecycleBinKey())), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Closes the editor the Open case left behind.
    form->CloseAllNoteEditors();
}

TEST_F(AlarmTreyTest, DeleteSparesANoteOpenInAnEditorButMarksItsReminderDeleted) {
    Start();
    // With the note open in an editor, Delete must leave the note in All notes.
    form->OpenNoteEditor(report);
    Settle();
    TfmAlarmTrey* p = Popup(Entry(report));
    calls.clear();
    QTest::mouseClick(Child<QPushButton>(p, "btnDelete"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Number(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE KEY=%1;").arg(report)),
              w->AllNotesKey());
    ASSERT_FALSE(calls.isEmpty());
    // The engine still hears of the deletion first.
    EXPECT_EQ(calls.first(), QStringLiteral("SetDeleted %1 1 1").arg(report));
    // The editor for the note is still open after the delete.
    EXPECT_TRUE(form->FindNoteEditor(report, false));
    form->CloseAllNoteEditors();
}

TEST_F(AlarmTreyTest, ReminderTickOpensOnePopupPerDueNote) {
    Start();
    RAlarmNow e = Entry(report);
    e.Mute = true;  // no sound device in tests
    // The engine pointer is valid here because Start installed the recording factory.
    engine->due = {e, Entry(slides)};
    engine->due[1].Mute = true;
    // One tick opens a pop-up for each due entry.
    w->AlarmTick();
    Settle();
    EXPECT_EQ(Popups().size(), 2);
    // The next tick only brings them forward.
    w->AlarmTick();
    Settle();
    ASSERT_EQ(Popups().size(), 2);
    for (TfmAlarmTrey* p : Popups())
        p->close();
    Settle();
    EXPECT_TRUE(Popups().isEmpty());
}

class AlarmTreyEngineTest : public AlarmTreyTest {
  protected:
    void SetUp() override {
        // Must be set before the base SetUp and before Start reads it.
        realEngine = true;
        AlarmTreyTest::SetUp();
    }
    // Reads the five remind-again columns of the note's reminder as one line, with bools as 1 or
    // 0.
    QString Columns(qint64 note) {
        TQuery q(Db());
        q.SetSQL(QStringLiteral("SELECT REMINDMELATEST, REMINDEVERY, REMINDEVERYCOUNT, REMINDEVERYTYPETIME, "
                                "SHOWALARMFORM FROM TBALARM WHERE KEYRECORD=%1;")
                     .arg(note));
        q.Open();
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(q.AsBoolean(0))
            .arg(q.AsBoolean(1))
            .arg(q.AsInteger(2))
            .arg(q.AsInteger(3))
            .arg(q.AsBoolean(4));
    }
};

TEST_F(AlarmTreyEngineTest, AReminderSavedByTheOptionsWindowOpensItsPopupWhenDue) {
    Start();
    // As the reminder options store it: the tray message, and a task that begins now.
    RAlarm a;
    // The real clock is used here, because the real engine decides what is due.
    const QDateTime now = QDateTime::currentDateTime();
    ResetAlarm(a, now);
    a.KEYRECORD = qint32(report);
    a.TYPERECORD = kRecordTypeNote;
    a.Remind.REMIND = true;
    a.Remind.SOUND = false;
    a.Remind.VISUALIZETASKWINDOW = false;
    a.Remind.VISUALIZETREYWINDOW = true;
    a.DATEBEGINEMPTY = false;
    a.TIMEBEGINEMPTY = false;
    TQuery q(Db());
    TAlarmTransfer::SaveAlarm(q, a);
    // Restarting makes the engine load the newly saved reminder.
    w->StopAlarmEngine();
    w->StartAlarmEngine();
    Settle();
    QList<TfmAlarmTrey*> open = Popups();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first()->NoteKey(), report);
    EXPECT_EQ(open.first()->windowTitle(), QStringLiteral("Alarm [Report]"));
    open.first()->close();
    Settle();
    EXPECT_TRUE(Popups().isEmpty());
}

TEST_F(AlarmTreyEngineTest, CloseStoresTheRemindAgainChoiceTheCloseBoxDoesNot) {
    Start();
    ASSERT_NE(w->AlarmEngine(), nullptr);
    // Presets every reminder to 5 and 2, so an untouched row can be told apart from one the Close
    // button stored.
    Db().Execute(QStringLiteral("UPDATE TBALARM SET REMINDEVERYCOUNT=5, REMINDEVERYTYPETIME=2;"));
    TfmAlarmTrey* p = Popup(Entry(report));
    Child<QCheckBox>(p, "cbRemindOnceAgain")->click();
    // Checking the box enables the count field.
    EXPECT_TRUE(Child<QSpinBox>(p, "seRemindOnceAgain")->isEnabled());
    Child<QSpinBox>(p, "seRemindOnceAgain")->setValue(15);
    Child<QComboBox>(p, "cbRemindPeriod")->setCurrentIndex(0);
    QTest::mouseClick(Child<QPushButton>(p, "btnClose"), Qt::LeftButton);
    Settle();
    // Close stored remind-latest and remind-every, the count 15, the unit 0, and the alarm form
    // flag.
    EXPECT_EQ(Columns(report), QStringLiteral("1 1 15 0 1"));

    p = Popup(Entry(slides));
    Child<QCheckBox>(p, "cbRemindOnceAgain")->click();
    Child<QSpinBox>(p, "seRemindOnceAgain")->setValue(15);
    p->close();
    Settle();
    // The close box left the flags off and the preset 5 and 2 unchanged.
    EXPECT_EQ(Columns(slides), QStringLiteral("0 0 5 2 1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

}  // namespace
