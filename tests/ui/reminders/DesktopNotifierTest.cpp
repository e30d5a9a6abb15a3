// Due reminders on the desktop's notification service, checked against a notification service of
// the test's own on a private D-Bus bus started by the test.

#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "IAlarmEngine.h"
#include "RAlarm.h"
#include "INoteWindow.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TDesktopNotifier.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TShellOpen.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmAlarmTrey.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmOptions.h"

namespace {

constexpr int kWait = 20000;  // ms; generous, the machine may be busy
// Object path of the notification service; the fake is exported here and its ActionInvoked signals
// are sent from here.
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Used as the D-Bus interface name and as the bus name the fake service registers.
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A bus daemon of the test's own: no service files, so nothing is started on demand.
class PrivateBus {
  public:
    // Looks up the daemon on PATH, writes its config into the temporary folder, starts it and
    // reads back the address it prints. On any failure it returns false and puts the reason in
    // `why`.
    bool Start(QString* why) {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            *why = QStringLiteral("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
            return false;
        }
        // A session-type bus that listens on a socket file inside the temporary folder, with a
        // default policy that lets any connection own any name and send anywhere.
        const QString config = TestSupport::WriteFile(
            dir_.path(), QStringLiteral("bus.conf"),
            QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>\n"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                .arg(dir_.filePath(QStringLiteral("bus")))
                .toUtf8());
        // --nofork keeps the daemon as this QProcess's own child, so the destructor can stop it;
        // --print-address makes it write its address as one line on stdout.
        process_.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        // Waits until one whole line can be read. It gives up when the process sends nothing more
        // within kWait, for example when it exits on a bad config.
        while (!process_.canReadLine() && process_.waitForReadyRead(kWait)) {
        }
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
        // An empty first line means the daemon never printed an address, so its stderr becomes the
        // reason.
        if (address_.isEmpty()) {
            *why = QStringLiteral("dbus-daemon did not start: ") +
                   QString::fromUtf8(process_.readAllStandardError());
            return false;
        }
        return true;
    }
    // Asks the daemon to stop, and kills it only if it has not exited within kWait.
    ~PrivateBus() {
        process_.terminate();
        if (!process_.waitForFinished(kWait))
            process_.kill();
    }
    QString Address() const { return address_; }

  private:
    QTemporaryDir dir_;
    QProcess process_;
    QString address_;
};

// The notification service as far as the program uses it.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    // One recorded Notify call, keeping the arguments the tests check. The `replaces` id is not
    // kept.
    struct RNotify {
        QString App, Icon, Summary, Body;
        QStringList Actions;
        QVariantMap Hints;
        int Timeout = -1;
    };
    // notes[i] and ids[i] belong to the same Notify call; `closed` collects the ids passed to
    // CloseNotification, in arrival order.
    QList<RNotify> notes;
    QList<uint> ids, closed;

  public Q_SLOTS:
    // Exported as a D-Bus method through ExportAllSlots. It ignores `replaces`, so every call gets
    // a new id.
    uint Notify(const QString& app, uint /*replaces*/, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        notes.append({app, icon, summary, body, actions, hints, timeout});
        // Ids are handed out as 100, 101, 102 and so on, one per call. An id the test derives,
        // such as the first id plus 7, is therefore never issued while fewer than eight notes
        // exist.
        ids.append(uint(100 + ids.size()));
        return ids.last();
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// Alarm engine whose due list is set by the test. It writes each state change into the shared
// `calls` list as "Name key flag", with the flag as 1 or 0, matching the expected strings in the
// tests.
class RecordingEngine : public IAlarmEngine {
  public:
    QStringList* calls;
    QList<RAlarmNow> due;
    explicit RecordingEngine(QStringList* c) : calls(c) {}
    // Reports something due exactly when the test has filled `due`; the query and time are
    // ignored.
    bool Check(TQuery&, const QDateTime&) override { return !due.isEmpty(); }
    int DueCount() const override { return int(due.size()); }
    qint64 DueNoteKey(int i) const override { return due.at(i).NoteKey; }
    // Every due entry asks for its pop-up window.
    bool DueShowsWindow(int) const override { return true; }
    const RAlarmNow& DueEntry(int i) const override { return due.at(i); }
    void SetDeleted(TQuery&, qint64 key, quint8, bool deleted) override {
        *calls << QStringLiteral("SetDeleted %1 %2").arg(key).arg(deleted);
    }
    // Reload does nothing and is not recorded, so it never shows up in `calls`.
    void Reload(TQuery&, qint64, quint8) override {}
    void SetComplete(TQuery&, qint64 key, quint8, bool complete) override {
        *calls << QStringLiteral("SetComplete %1 %2").arg(key).arg(complete);
    }
    void SetSuppressed(qint64 key, quint8, bool value) override {
        *calls << QStringLiteral("SetSuppressed %1 %2").arg(key).arg(value);
    }
    void SetRemindLatest(TQuery&, qint64 key, quint8, bool flag, qint32, qint32) override {
        *calls << QStringLiteral("SetRemindLatest %1 %2").arg(key).arg(flag);
    }
};

class StubEditor : public QWidget, public INoteWindow {
  public:
    explicit StubEditor(qint64 key) : key_(key) { setAttribute(Qt::WA_DeleteOnClose); }
    Kind NoteWindowKind() const override { return Kind::Editor; }
    qint64 NoteKey() const override { return key_; }

  private:
    qint64 key_;
};

// The application form on a note book with three notes, a recording engine, and a private bus
// whose address the notifications go to; the fake service is registered by the tests that want
// one.
class DesktopNotifierTest : public ::testing::Test {
  protected:
    // One daemon is shared by every test in the suite. It stays null when the daemon could not
    // start, and then each SetUp skips with `busProblem` as the reason.
    static inline std::unique_ptr<PrivateBus> bus;
    static inline QString busProblem;

    static void SetUpTestSuite() {
        bus = std::make_unique<PrivateBus>();
        if (!bus->Start(&busProblem))
            bus.reset();
    }
    static void TearDownTestSuite() { bus.reset(); }

    QTemporaryDir dir;
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* w = nullptr;
    // Set by AlarmEngineFactory; owned by the form, so it is only valid while `form` lives.
    RecordingEngine* engine = nullptr;
    QStringList calls;
    QList<qint64> openedEditors;
    QStringList errors;
    // Keys of the three fixture notes, -1 until SetUp has inserted them.
    qint64 report = -1, slides = -1, budget = -1;
    // Exported on the bus only by StartService. It must outlive that registration, which TearDown
    // removes before this member is destroyed.
    FakeNotifications service;
    bool serviceUp = false;
    TShellOpen::Opener previousOpener;

    // The skip comes before anything is changed, which is why TearDown restores the opener only
    // when the bus exists.
    void SetUp() override {
        if (!bus)
            GTEST_SKIP() << busProblem.toStdString();
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
        // Any URL the program opens succeeds without leaving the test. The previous opener is kept
        // for TearDown.
        previousOpener = TShellOpen::SetOpener([](const QUrl&) { return true; });
        // Points the program's notifications at the private bus instead of the desktop's session
        // bus.
        TDesktopNotifier::SetBusAddress(bus->Address());

        const QString templateBase = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        w = form->MainWindow();
        // Every message box answers Yes without appearing.
        w->ShowBox = [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
            return QMessageBox::Yes;
        };
        form->ShowErrorDialog = [this](const QString& message) { errors << message; };
        form->Beep = [] {};
        // Hands the form a RecordingEngine that writes into `calls` and keeps a raw pointer to it
        // for Due().
        form->AlarmEngineFactory = [this](TQuery&) {
            auto e = std::make_unique<RecordingEngine>(&calls);
            engine = e.get();
            return e;
        };
        // Records each editor the program opens and returns a stub in place of the real editor.
        form->NoteEditorFactory = [this](TfmNorvoABook&, qint64 key) -> QWidget* {
            openedEditors << key;
            return new StubEditor(key);
        };
        form->CreateDataModule();
        ASSERT_TRUE(form->BaseOpen());
        // The engine must have been created by the time the base is open, or Due() would
        // dereference null.
        ASSERT_NE(engine, nullptr);
        report = AddNote(QStringLiteral("Report"));
        slides = AddNote(QStringLiteral("Slides & notes"));
        budget = AddNote(QStringLiteral("Budget"));
        // Rebuilt after the inserts so the main window knows the three new notes.
        w->BuildFolderTree();
    }
    // Visible pop-ups are closed and deleted first, then the form. Only after that is the fake
    // service unregistered and its named connection dropped.
    void TearDown() override {
        for (TfmAlarmTrey* p : Popups())
            p->close();
        Settle();
        form.reset();
        if (serviceUp) {
            QDBusConnection c = ServiceBus();
            c.unregisterService(kInterface);
            c.unregisterObject(kPath);
            // Drops the named connection that ServiceBus() kept returning, so the next test starts
            // with a fresh one.
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
        }
        // An empty address undoes SetBusAddress for whatever runs after this test.
        TDesktopNotifier::SetBusAddress(QString());
        if (bus)
            TShellOpen::SetOpener(previousOpener);
        ClearSettings();
    }
    static void ClearSettings() { QSettings(TOptions::FileName(), QSettings::IniFormat).clear(); }

    // connectToBus with a fixed connection name gives back the already open connection on later
    // calls. The service registration and the signals sent by Invoke therefore share one sender.
    static QDBusConnection ServiceBus() {
        return QDBusConnection::connectToBus(bus->Address(), QStringLiteral("fake-notifications"));
    }
    // Exports every public slot of `service` at kPath and claims the service name. serviceUp tells
    // TearDown there is something to undo.
    void StartService() {
        QDBusConnection c = ServiceBus();
        ASSERT_TRUE(c.isConnected()) << c.lastError().message().toStdString();
        ASSERT_TRUE(c.registerObject(kPath, &service, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(c.registerService(kInterface));
        serviceUp = true;
    }
    // Plays the service's side of a click: an ActionInvoked signal carrying the notification id
    // and the action key.
    void Invoke(uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
        signal << id << action;
        ASSERT_TRUE(ServiceBus().send(signal));
    }

    TDbConnection& Db() { return form->DataModule()->ADOConnection(); }
    // Inserts an undated, untimed, uncompleted note into the all-notes folder. Its GUID is built
    // from the title, so titles must differ between notes.
    qint64 AddNote(const QString& title) {
        Db().Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,COLOR,PRIORITY,DATEEMPTY,TIMEEMPTY,"
                                    "DELETERECORD,ALLCOMPLETE,GUID_ID) VALUES (") +
                     SqlLiterals::Text(title) + QLatin1Char(',') + SqlLiterals::Integer(w->AllNotesKey()) +
                     QStringLiteral(",2,3,TRUE,TRUE,FALSE,FALSE,") +
                     SqlLiterals::Text(QStringLiteral("{G-") + title + QLatin1Char('}')) +
                     QStringLiteral(");"));
        // The key of the row just inserted.
        return Db().LastInsertKey();
    }
    // Reads ALLCOMPLETE straight from the database, as 1 for completed and 0 otherwise.
    qint64 Completed(qint64 note) {
        TQuery q(Db());
        q.SetSQL(QStringLiteral("SELECT ALLCOMPLETE FROM TBNOTE WHERE KEY=") + SqlLiterals::Integer(note) +
                 QLatin1Char(';'));
        q.Open();
        return q.AsInteger(0);
    }

    // The reminder of the note falls due at the next tick of the main window.
    void Due(qint64 note) {
        // A single muted entry asking for the tray window; the sound interval only matters when
        // sound plays.
        RAlarmNow e;
        e.NoteKey = qint32(note);
        e.RecordType = kRecordTypeNote;
        e.ShowTrayWindow = true;
        e.Mute = true;  // no sound device in tests
        e.SoundInterval = 10;
        // The entry is due for exactly one tick. Clearing it afterwards means a later AlarmTick
        // sees nothing new unless Due is called again.
        engine->due = {e};
        w->AlarmTick();
        engine->due.clear();
    }
    // Three passes of the event loop, then delivery of posted deferred deletes, so windows closed
    // with deleteLater are really gone.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only visible pop-ups count, so a pop-up that is closed but not yet deleted is already left
    // out.
    static QList<TfmAlarmTrey*> Popups() {
        QList<TfmAlarmTrey*> list;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfmAlarmTrey*>(t); p && p->isVisible())
                list << p;
        return list;
    }
    // The first visible pop-up for the note, or null when none is shown.
    static TfmAlarmTrey* PopupOf(qint64 note) {
        for (TfmAlarmTrey* p : Popups())
            if (p->NoteKey() == note)
                return p;
        return nullptr;
    }
};

TEST_F(DesktopNotifierTest, TheOptionTickedInTheOptionsDialogSendsTheNextDueReminder) {
    StartService();
    // Off by default: the pop-up comes, the desktop hears nothing.
    {
        TfmOptions options(form->DialogEnvironment(), [] {});
        auto* box = options.findChild<QCheckBox*>(QStringLiteral("cbDesktopNotifications"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Show reminders as desktop notifications"));
        EXPECT_FALSE(box->isChecked());
    }
    // The option is still off here, so this reminder must not reach the service.
    Due(report);
    ASSERT_NE(PopupOf(report), nullptr);

    {
        TfmOptions options(form->DialogEnvironment(), [] {});
        options.findChild<QCheckBox*>(QStringLiteral("cbDesktopNotifications"))->setChecked(true);
        QTest::mouseClick(options.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    }
    EXPECT_TRUE(TDesktopNotifier::Enabled());
    Due(slides);
    ASSERT_NE(PopupOf(slides), nullptr);
    // Calls reach the service in the order sent, so the first reminder would have come first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.notes.isEmpty(); }, kWait));
    // Exactly one note proves that the reminder sent while the option was off never reached the
    // service.
    ASSERT_EQ(service.notes.size(), 1);
    const FakeNotifications::RNotify& n = service.notes.first();
    EXPECT_EQ(n.Summary, QStringLiteral("Slides & notes"));
    EXPECT_EQ(n.App, QStringLiteral("Norvo Note Manager"));
    EXPECT_EQ(n.Icon, QStringLiteral("norvo-note"));
    EXPECT_EQ(n.Hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("norvo-note"));
    EXPECT_EQ(n.Timeout, 0);  // stays as long as the pop-up does
    // Action keys and labels in pairs; the labels are the pop-up's own buttons.
    EXPECT_EQ(n.Actions, (QStringList{QStringLiteral("default"), QStringLiteral("Slides & notes"),
                                      QStringLiteral("open"), QStringLiteral("Open"),
                                      QStringLiteral("completed"), QStringLiteral("Completed")}));

    // The next tick only brings the open pop-ups forward: no second notification.
    Due(slides);
    // Lets a possible second notification for the same note go out before Budget's, so the check
    // on index 1 would catch it.
    Settle();
    Due(budget);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.notes.size() >= 2; }, kWait));
    EXPECT_EQ(service.notes.at(1).Summary, QStringLiteral("Budget"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The notification's actions end in the pop-up's own buttons; whatever closes the pop-up
// withdraws the notification.
TEST_F(DesktopNotifierTest, ActionsPressThePopupsButtonsAndAClosedPopupWithdrawsItsNotification) {
    StartService();
    TOptions::WriteOptionBool(QStringLiteral("cbDesktopNotifications"), true);
    // One action per row. `calls` holds the expected engine calls with %1 standing for the note
    // key, filled in below.
    struct Case {
        const char* what;
        QString action;  // empty: the pop-up's own Close button
        QStringList calls;
        bool completed;
        bool editorOpened;
    };
    const Case cases[] = {
        {"Completed",
         QStringLiteral("completed"),
         {QStringLiteral("SetComplete %1 1"), QStringLiteral("SetSuppressed %1 0")},
         true,
         false},
        {"Open", QStringLiteral("open"), {QStringLiteral("SetSuppressed %1 1")}, false, true},
        {"Close on the pop-up",
         QString(),
         {QStringLiteral("SetRemindLatest %1 0"), QStringLiteral("SetSuppressed %1 1")},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new note per case, so each case has its own pop-up and its own notification id.
        const qint64 note = AddNote(QString::fromLatin1(c.what));
        w->ReloadViews();
        service.closed.clear();
        openedEditors.clear();
        // Notifications from earlier cases are still in the list, so the wait below looks for one
        // more than this count.
        const int before = int(service.notes.size());
        Due(note);
        TfmAlarmTrey* popup = PopupOf(note);
        ASSERT_NE(popup, nullptr);
        // The action only counts once the program knows the notification's number.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.notes.size() > before; }, kWait));
        const uint id = service.ids.last();
        // Cleared after Due, so only the calls caused by the action are compared.
        calls.clear();
        if (c.action.isEmpty()) {
            QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        } else {
            Invoke(id, c.action);
        }
        // Whatever the action, the pop-up has to go away.
        ASSERT_TRUE(QTest::qWaitFor([&] { return PopupOf(note) == nullptr; }, kWait));
        Settle();
        QStringList expected;
        for (const QString& line : c.calls)
            expected << line.arg(note);
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(Completed(note), c.completed ? 1 : 0);
        // As std::vector: Qt's compare of two empty lists hands null to memcmp.
        EXPECT_EQ(std::vector<qint64>(openedEditors.begin(), openedEditors.end()),
                  c.editorOpened ? std::vector<qint64>{note} : std::vector<qint64>{});
        // The notification is withdrawn with the same id it was given.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.closed.contains(id); }, kWait));
    }
    // Closing frees the stub editors the Open case created.
    form->CloseAllNoteEditors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DesktopNotifierTest, OtherActionsAndOtherNotificationsLeaveThePopupAlone) {
    StartService();
    TOptions::WriteOptionBool(QStringLiteral("cbDesktopNotifications"), true);
    Due(report);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.notes.isEmpty(); }, kWait));
    // The only id issued in this test; id + 7 below belongs to no notification.
    const uint id = service.ids.last();
    calls.clear();
    // A click on the notification itself, an unknown action, and an action of a notification
    // the program never sent; then a real one, so everything before it has been handled.
    Invoke(id, QStringLiteral("default"));
    Invoke(id, QStringLiteral("snooze"));
    Invoke(id + 7, QStringLiteral("completed"));
    // Calls reach the program in the order sent, so once this "open" has taken effect, the three
    // signals before it have been handled too.
    Invoke(id, QStringLiteral("open"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PopupOf(report) == nullptr; }, kWait));
    // Only the "open" action opened an editor, and only it changed the engine: "default", "snooze"
    // and the foreign id did nothing.
    EXPECT_EQ(openedEditors, QList<qint64>{report});
    EXPECT_EQ(calls, QStringList{QStringLiteral("SetSuppressed %1 1").arg(report)});
    EXPECT_EQ(Completed(report), 0);
    form->CloseAllNoteEditors();
}

TEST_F(DesktopNotifierTest, WithoutAServiceOrABusTheOptionDoesNothing) {
    // StartService is not called, so the bus has no notification service.
    TOptions::WriteOptionBool(QStringLiteral("cbDesktopNotifications"), true);
    // A bus without a notification service: the call fails, the pop-up is there as always.
    auto* notifier = form->findChild<TDesktopNotifier*>();
    ASSERT_NE(notifier, nullptr);
    {
        QSignalSpy answered(notifier, &TDesktopNotifier::Answered);
        Due(report);
        TfmAlarmTrey* popup = PopupOf(report);
        ASSERT_NE(popup, nullptr);
        // The answer may already have arrived during Due, so the spy is checked before it waits. A
        // false argument means the call failed.
        ASSERT_TRUE(!answered.isEmpty() || answered.wait(kWait));
        EXPECT_FALSE(answered.first().first().toBool());
        // The pop-up still works as usual: its check button completes the note.
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnCheck")), Qt::LeftButton);
        Settle();
        EXPECT_EQ(Completed(report), 1);
    }
    // No bus at all: nothing is sent and nothing waits.
    QTemporaryDir nowhere;
    // A socket path in an empty temporary folder, so no connection can be made.
    TDesktopNotifier::SetBusAddress(QStringLiteral("unix:path=") +
                                    nowhere.filePath(QStringLiteral("no-bus")));
    // Built after the address change, so this notifier is the one that uses the unreachable bus.
    TDesktopNotifier lonely;
    QSignalSpy answered(&lonely, &TDesktopNotifier::Answered);
    Due(slides);
    TfmAlarmTrey* popup = PopupOf(slides);
    ASSERT_NE(popup, nullptr);
    lonely.Notify(*popup);
    Settle();
    // Without a bus there is no answer at all, not even a failed one, and the pop-up stays shown.
    EXPECT_TRUE(answered.isEmpty());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

}  // namespace

#include "DesktopNotifierTest.moc"
