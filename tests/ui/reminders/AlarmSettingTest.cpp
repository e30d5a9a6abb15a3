#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "DayNumbers.h"
#include "IProgramRunner.h"
#include "TActionText.h"
#include "TAlarmTransfer.h"
#include "TLanguageTextSource.h"
#include "TProgramRunner.h"
#include "TReminderSound.h"
#include "TestSupport.h"
#include "TfmActionSetting.h"
#include "TfmAlarmSetting.h"

namespace {

// One recorded program start. The defaulted operator== lets whole lists of calls be compared with
// EXPECT_EQ.
struct RunCall {
    QString file, arguments, startIn;
    int run;
    bool operator==(const RunCall&) const = default;
};

// Appends each request to calls in the order it arrives instead of starting a process.
class RecordingRunner : public IProgramRunner {
  public:
    QList<RunCall> calls;
    void RunProgram(const QString& f, const QString& a, const QString& s, int run) override {
        calls.append({f, a, s, run});
    }
};

// Plays nothing; answers as the real player would.
class RecordingPlayer : public ISoundPlayer {
  public:
    QStringList played;
    bool Play(const QString& path) override {
        played << path;
        // Returning the wave check makes Noise.wav fail to play, which drives the window's
        // error-message path.
        return TReminderSound::IsWaveFile(path);
    }
    void Stop() override {}
};

// Clicks a check box or radio button on its indicator (a click in the middle of a wide one
// misses its text).
void Tick(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    // Clicks six pixels from the left edge, at mid height, where the indicator sits.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Runs answer on the next modal dialog that opens.
template <typename Dialog>
void OnNextDialog(std::function<void(Dialog&)> answer) {
    // A zero-delay timer fires only once an event loop runs, so this must be called before the
    // exec or click that opens the dialog; the callback then runs inside that dialog's loop.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // An ASSERT here only leaves the lambda; the dialog stays open if none was found.
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// A sound folder with the built default chime, a second wave and a text file named like a wave.
class AlarmSettingTest : public ::testing::Test {
  protected:
    // Holds the sound folder and the language files; it is deleted when the fixture ends.
    QTemporaryDir dir;
    QString soundFolder;
    TDialogEnvironment env;
    std::unique_ptr<TLanguageTextSource> language;
    QList<std::pair<QMessageBox::Icon, QString>> messages;
    RecordingRunner runner;
    RecordingPlayer player;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets file names be appended directly, as in soundFolder + "Bell.wav".
        soundFolder = dir.filePath(QStringLiteral("Sound")) + QLatin1Char('/');
        QDir().mkpath(soundFolder);
        // The chime comes from the build directory. It is copied twice so that Bell is a real wave
        // file as well.
        const QString chime = TestSupport::BinDir() + QStringLiteral("/Sound/Default.wav");
        ASSERT_TRUE(QFile::copy(chime, soundFolder + QStringLiteral("Default.wav")));
        ASSERT_TRUE(QFile::copy(chime, soundFolder + QStringLiteral("Bell.wav")));
        TestSupport::WriteFile(soundFolder, QStringLiteral("Noise.wav"), "this is not a wave");
        env.SoundFolder = soundFolder;
        // The default sound lies inside the folder, so the list shows it by its bare name,
        // Default.
        env.DefaultSoundFile = soundFolder + QStringLiteral("Default.wav");
    }

    std::unique_ptr<TfmAlarmSetting> Make() {
        auto w = std::make_unique<TfmAlarmSetting>(env);
        // Records each message instead of showing a box, so no modal message stops the test.
        w->ShowMessage = [this](QMessageBox::Icon icon, const QString& text) {
            messages.append({icon, text});
        };
        // Both point at fixture members, which outlive every window a test body creates.
        w->SetProgramRunner(&runner);
        w->SetSoundPlayer(&player);
        return w;
    }
    // Installs a language file with these lines.
    void UseLanguage(const QByteArray& lines) {
        // Each call rewrites the same Test.lng and replaces the text source; windows made
        // afterwards read the new texts.
        const QString path = TestSupport::WriteFile(dir.path(), QStringLiteral("Test.lng"), lines);
        language = std::make_unique<TLanguageTextSource>(path);
        env.Texts = language.get();
        env.LanguageFile = path;
    }
    template <typename W>
    static W* Child(QWidget& w, const char* name) {
        W* c = w.findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static RAlarm NewAlarm() {
        RAlarm a;
        // Every test starts from a reminder at 09:30 on 4 March with REMIND switched on.
        ResetAlarm(a, QDateTime(QDate(2024, 3, 4), QTime(9, 30)));
        a.Remind.REMIND = true;
        return a;
    }
    // Shows the window modally and runs act inside it.
    static int Run(TfmAlarmSetting& w, std::function<void(TfmAlarmSetting&)> act) {
        // The action is scheduled first, because exec blocks until the action closes the dialog.
        OnNextDialog<TfmAlarmSetting>(act);
        return w.exec();
    }
};

TEST_F(AlarmSettingTest, OkStoresTheRemindChoiceAndShowsTheWindowOnlyWithoutIt) {
    for (const bool remind : {true, false}) {
        auto w = Make();
        RAlarm a = NewAlarm();
        a.SHOWALARMFORM = remind;  // the opposite of what OK must store
        w->ShowRecord(a);
        const int result = Run(*w, [remind](TfmAlarmSetting& d) {
            auto* box = Child<QCheckBox>(d, "cbRemind");
            // Ticks the box only if its state differs from the one wanted, so each pass ends with
            // cbRemind equal to remind.
            if (box->isChecked() != remind)
                Tick(box);
            QTest::mouseClick(Child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_TRUE(w->IsAccepted());
        EXPECT_EQ(w->Alarm().Remind.REMIND, remind);
        // OK stores SHOWALARMFORM as the negation of REMIND, whatever value the record came in
        // with.
        EXPECT_EQ(w->Alarm().SHOWALARMFORM, !remind);
    }
}

TEST_F(AlarmSettingTest, CancelAndEscapeKeepTheCallersReminder) {
    // Escape is sent to a focused spin box, which shows that the key reaches the dialog from a
    // child control.
    const std::function<void(TfmAlarmSetting&)> ways[] = {
        [](TfmAlarmSetting& d) { QTest::mouseClick(Child<QPushButton>(d, "btnCancel"), Qt::LeftButton); },
        [](TfmAlarmSetting& d) { QTest::keyClick(Child<QSpinBox>(d, "cbAlarmCount"), Qt::Key_Escape); },
    };
    for (const auto& cancel : ways) {
        auto w = Make();
        RAlarm a = NewAlarm();
        a.Remind.REMINDCOUNT = 7;
        w->ShowRecord(a);
        const int result = Run(*w, [&cancel](TfmAlarmSetting& d) {
            // These edits happen inside the dialog. After cancel, Alarm() must still report the
            // shown values: count 7, remind on.
            Child<QSpinBox>(d, "cbAlarmCount")->setValue(42);
            Tick(Child<QCheckBox>(d, "cbRemind"));
            cancel(d);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(w->IsAccepted());
        EXPECT_EQ(w->Alarm().Remind.REMINDCOUNT, 7);
        EXPECT_TRUE(w->Alarm().Remind.REMIND);
    }
}

TEST_F(AlarmSettingTest, EnterClosesAsOkWhileAnEditFieldHasTheFocus) {
    auto w = Make();
    w->ShowRecord(NewAlarm());
    const int result = Run(*w, [](TfmAlarmSetting& d) {
        auto* count = Child<QSpinBox>(d, "cbAlarmCount");
        count->setFocus();
        // Selecting all first makes the typed "12" replace the current value instead of adding to
        // it.
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("12"));
        QTest::keyClick(count, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(w->Alarm().Remind.REMINDCOUNT, 12);
}

// The keys of the window do not reach into the open sound list: Enter there chooses the sound and
// Esc closes the list, and the window stays open.
TEST_F(AlarmSettingTest, EnterAndEscInTheOpenSoundListStayInTheList) {
    const struct {
        Qt::Key key;
        const char* chosen;
    } cases[] = {{Qt::Key_Return, "Bell"}, {Qt::Key_Escape, "Default"}};
    for (const auto& c : cases) {
        auto w = Make();
        w->ShowRecord(NewAlarm());
        bool open = false;
        QString chosen;
        const int result = Run(*w, [&](TfmAlarmSetting& d) {
            auto* sound = Child<QComboBox>(d, "edSoundFile");
            ASSERT_EQ(sound->currentText(), QStringLiteral("Default"));
            sound->setFocus();
            sound->showPopup();
            QAbstractItemView* list = sound->view();
            // Highlights Bell in the popup's view without committing it.
            list->setCurrentIndex(list->model()->index(sound->findText(QStringLiteral("Bell")), 0));
            QTest::keyClick(list, c.key);
            // Lets the popup close and the combo box update before the state is read.
            QApplication::processEvents();
            // The dialog still being visible shows that the key was used up by the list and did
            // not close the window.
            open = d.isVisible();
            chosen = sound->currentText();
            QTest::mouseClick(Child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        EXPECT_TRUE(open) << c.key;
        EXPECT_EQ(chosen, QLatin1String(c.chosen)) << c.key;
        EXPECT_EQ(result, QDialog::Accepted);
        // The chosen name is stored as a full path: sound folder + name + ".wav".
        EXPECT_EQ(w->Alarm().Remind.SOUNDFILENAME,
                  soundFolder + QLatin1String(c.chosen) + QStringLiteral(".wav"));
    }
}

// Every column the window edits comes back as it went in; what it does not edit is left alone.
TEST_F(AlarmSettingTest, EveryEditedFieldSurvivesShowAndRead) {
    RAlarm a = NewAlarm();
    a.KEY = 17;
    a.KEYRECORD = 23;
    a.TYPERECORD = kRecordTypeNote;
    RRemind& r = a.Remind;
    r.REMINDCOUNT = 15;
    r.REMINDTYPETIME = 2;
    r.REMINDWHEN = 1;
    r.REMINDEVERY = true;
    r.REMINDEVERYCOUNT = 9;
    r.REMINDEVERYTYPETIME = 3;
    r.REMINDACTIVEPERIOD = false;
    r.REMINDACTIVETIME = true;
    r.REMINDACTIVEAFTER = true;
    r.REMINDACTIVEBEFORE = true;
    r.REMINDACTIVEAFTERDATE = DayNumbers::FromDate(QDate(2024, 1, 2));
    r.REMINDACTIVEBEFOREDATE = DayNumbers::FromDate(QDate(2024, 12, 30));
    r.REMINDACTIVEAFTERTIME = DayNumbers::FromTime(QTime(8, 15));
    r.REMINDACTIVEBEFORETIME = DayNumbers::FromTime(QTime(18, 45));
    r.SOUND = false;
    r.SOUNDFILENAME = soundFolder + QStringLiteral("Bell.wav");
    r.SOUNDREPEATE = false;
    r.SOUNDREPEATENOMBER = true;
    r.SOUNDREPEATEWHENALARMWINDOW = false;
    r.SOUNDREPEATENOMBERCOUNT = 3;
    r.SOUNDINTERVAL = 25;
    a.NOTREPETITION = false;
    a.REPETITIONWEEKLY = true;
    a.REPETITIONONCESTARTDATE = DayNumbers::FromDate(QDate(2024, 5, 6));
    a.REPETITIONONCESTARTTIME = DayNumbers::FromTime(QTime(7, 5));
    a.REPETITIONHOURLYEVERYHOUR = 5;
    a.REPETITIONHOURLYEVERYMIN = 40;
    a.REPETITIONDAYLYEVERYDAY = 3;
    a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
    a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
    a.REPETITIONWEEKLYEVERYWEEK = 4;
    a.REPETITIONWEEKLYEVERYWEEKMONTH_2 = true;
    a.REPETITIONWEEKLYEVERYWEEKMONTH_5 = true;
    a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE = 12;
    a.REPETITIONWEEKLYTYPEDAY_1 = true;
    a.REPETITIONWEEKLYTYPEDAY_7 = true;
    a.REPETITIONMONTLYEVERYCOUNT = 8;
    a.REPETITIONMONTLYEVERYDAYOFMONTH = false;
    a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = true;
    a.REPETITIONMONTLYMONTHTYPE = 2;
    a.REPETITIONANNULARYCOUNT = 6;
    a.REPETITIONREGULAREVERY = 250;
    a.REPETITIONREGULAREVERYTYPETIME = 1;
    a.REPETITIONREGULARAFTER = true;
    a.REPETITIONREGULARBEFORE = false;
    a.REPETITIONREGULAREVENTTYPE = 4;
    a.EXPIRATIONUSE = true;
    a.EXPIRATIONKEEPALARM = false;
    a.EXPIRATIONDELETEALARM = true;
    a.LEAVETASKDATE = false;
    a.TRANSFERTHETASKTOCURRENTTIME = false;
    a.RESCHEDULETASKFORTHENEXTDATE = true;  // the hidden radio
    a.RESCHEDULETASKFORTHENEXTDATE_2 = false;
    a.COPYTHETASKFORTHENEXTDATE = true;
    a.ACTION_ = true;
    a.ACTIONTEXT =
        TActionText::EncodeAction(QStringLiteral("Backup <all>"), QStringLiteral("/bin/backup"),
                                  QStringLiteral("--all"), QStringLiteral("/tmp"), QStringLiteral("1"));
    a.REMINDMELATEST = true;
    a.COMPLETERECORD = true;
    a.ACTIONRUN = true;
    a.SHOWALARMFORM = false;  // REMIND is on

    auto w = Make();
    w->ShowRecord(a);
    // read starts as a copy of a, so only the fields the window writes can differ. The columns are
    // then compared one by one, and a failure names its column.
    RAlarm read = a;
    w->ReadControls(read);
    const auto columns = TAlarmTransfer::ColumnTexts(a);
    const auto readColumns = TAlarmTransfer::ColumnTexts(read);
    ASSERT_EQ(columns.size(), readColumns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(readColumns.at(i).second, columns.at(i).second) << columns.at(i).first.toStdString();

    // Into a fresh record: the fields the window does not edit keep the record's own values.
    RAlarm fresh;
    // A default RAlarm shows which fields ReadControls leaves alone: key -1, flags off,
    // DATEBEGINEMPTY on.
    w->ReadControls(fresh);
    EXPECT_EQ(fresh.KEY, -1);
    EXPECT_EQ(fresh.KEYRECORD, -1);
    EXPECT_FALSE(fresh.REMINDMELATEST);
    EXPECT_FALSE(fresh.COMPLETERECORD);
    EXPECT_FALSE(fresh.ACTIONRUN);
    EXPECT_TRUE(fresh.DATEBEGINEMPTY);
    // The visualize flags are always the tray message.
    EXPECT_FALSE(fresh.Remind.VISUALIZETASKWINDOW);
    EXPECT_TRUE(fresh.Remind.VISUALIZETREYWINDOW);
    EXPECT_FALSE(fresh.Remind.VISUALIZENOTWINDOW);
}

TEST_F(AlarmSettingTest, SoundListNamesFilesOfTheSoundFolderAndStoresFullPaths) {
    // Lies outside the sound folder, so it is shown by its full path and not by name.
    const QString outside = TestSupport::WriteFile(dir.path(), QStringLiteral("Outside.wav"), "RIFF");
    struct Case {
        QString stored;  // SOUNDFILENAME shown
        QString shown;   // text of the list
        QString saved;   // SOUNDFILENAME after OK
    };
    // Empty and blank entries fall back to Default. A file in the folder shows its bare name. Any
    // other existing file shows and saves its full path.
    const Case cases[] = {
        {QString(), QStringLiteral("Default"), soundFolder + QStringLiteral("Default.wav")},
        {QStringLiteral("  "), QStringLiteral("Default"), soundFolder + QStringLiteral("Default.wav")},
        {soundFolder + QStringLiteral("Bell.wav"), QStringLiteral("Bell"),
         soundFolder + QStringLiteral("Bell.wav")},
        {outside, outside, outside},
        // A file that vanished: shown as it was, stored as no file (the pop-up's default sound).
        {dir.filePath(QStringLiteral("gone.wav")), dir.filePath(QStringLiteral("gone.wav")), QString()},
    };
    for (const Case& c : cases) {
        auto w = Make();
        RAlarm a = NewAlarm();
        a.Remind.SOUNDFILENAME = c.stored;
        w->ShowRecord(a);
        auto* list = Child<QComboBox>(*w, "edSoundFile");
        EXPECT_EQ(list->currentText(), c.shown) << c.stored.toStdString();
        RAlarm read = a;
        w->ReadControls(read);
        EXPECT_EQ(read.Remind.SOUNDFILENAME, c.saved) << c.stored.toStdString();
        // The folder's waves are listed once each, by name.
        EXPECT_GE(list->findText(QStringLiteral("Bell")), 0);
        EXPECT_GE(list->findText(QStringLiteral("Noise")), 0);
        // Names appear without the extension.
        EXPECT_EQ(list->findText(QStringLiteral("Bell.wav")), -1);
    }
    // Names resolve in the sound folder, with or without the extension; nothing else does.
    auto w = Make();
    // The extension is optional, and the result is the full path only when the file exists in the
    // sound folder.
    EXPECT_EQ(w->ResolveSoundFile(QStringLiteral("Bell")), soundFolder + QStringLiteral("Bell.wav"));
    EXPECT_EQ(w->ResolveSoundFile(QStringLiteral("Bell.wav")), soundFolder + QStringLiteral("Bell.wav"));
    // A missing name and an empty name both resolve to an empty string.
    EXPECT_EQ(w->ResolveSoundFile(QStringLiteral("Missing")), QString());
    EXPECT_EQ(w->ResolveSoundFile(QString()), QString());
}

TEST_F(AlarmSettingTest, PlayButtonPlaysWavesAndNamesWhatItCannotPlay) {
    struct Case {
        QString typed;
        QString played;   // empty: nothing handed to the player
        QString message;  // empty: no message
    };
    const Case cases[] = {
        {QStringLiteral("Bell"), soundFolder + QStringLiteral("Bell.wav"), QString()},
        {QStringLiteral(" nope "), QString(), QStringLiteral("File \" nope \" not found.")},
        {QStringLiteral("Noise"), soundFolder + QStringLiteral("Noise.wav"),
         QStringLiteral("File \"%1Noise.wav\" not audio file format wav.").arg(soundFolder)},
    };
    for (const Case& c : cases) {
        messages.clear();
        player.played.clear();
        auto w = Make();
        w->ShowRecord(NewAlarm());
        Child<QComboBox>(*w, "edSoundFile")->setEditText(c.typed);
        QTest::mouseClick(Child<QPushButton>(*w, "btnPlaySound"), Qt::LeftButton);
        // Each case makes a fresh window but shares the fixture's player and messages, hence the
        // clears at the start of the loop.
        EXPECT_EQ(player.played, c.played.isEmpty() ? QStringList() : QStringList{c.played})
            << c.typed.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.first().first, QMessageBox::Critical);
            EXPECT_EQ(messages.first().second, c.message);
        }
    }
    // The real player refuses a text file without making a sound device.
    TReminderSound real;
    // The real player refuses the file before opening any output.
    EXPECT_FALSE(real.Play(soundFolder + QStringLiteral("Noise.wav")));
    EXPECT_FALSE(TReminderSound::IsWaveFile(dir.filePath(QStringLiteral("absent.wav"))));
    EXPECT_TRUE(TReminderSound::IsWaveFile(soundFolder + QStringLiteral("Default.wav")));
}

TEST_F(AlarmSettingTest, OpenButtonAddsAndSelectsTheChosenFile) {
    auto w = Make();
    w->ShowRecord(NewAlarm());
    const QString chosen = TestSupport::WriteFile(dir.path(), QStringLiteral("Chosen.wav"), "RIFF");
    QString offered;
    // Replaces the file dialog. It receives the sound folder as its starting point and returns the
    // chosen path.
    w->ChooseSoundFile = [&](const QString& folder) {
        offered = folder;
        return chosen;
    };
    QTest::mouseClick(Child<QPushButton>(*w, "btnOpenSoundFile"), Qt::LeftButton);
    EXPECT_EQ(offered, soundFolder);
    // A file outside the sound folder is added to the list and selected by its full path.
    EXPECT_EQ(Child<QComboBox>(*w, "edSoundFile")->currentText(), chosen);
    RAlarm read = NewAlarm();
    w->ReadControls(read);
    EXPECT_EQ(read.Remind.SOUNDFILENAME, chosen);
    // Cancelled: nothing changes.
    w->ChooseSoundFile = [](const QString&) { return QString(); };
    QTest::mouseClick(Child<QPushButton>(*w, "btnOpenSoundFile"), Qt::LeftButton);
    EXPECT_EQ(Child<QComboBox>(*w, "edSoundFile")->currentText(), chosen);
}

// Which controls a choice enables; each row starts from a fresh window showing `a`.
TEST_F(AlarmSettingTest, ControlRulesFollowTheirChoices) {
    struct Case {
        const char* what;
        std::function<void(RAlarm&)> setup;
        std::vector<std::pair<const char*, bool>> enabled;
    };
    // Only the listed controls are checked in each case; the others may be in either state.
    const Case cases[] = {
        {"remind off",
         [](RAlarm& a) { a.Remind.REMIND = false; },
         {{"cbAlarmCount", false},
          {"cbRepeatReminderEvery", false},
          {"teReminderDateAfter", false},
          {"edSoundFile", false},
          {"btnPlaySound", false},
          {"btnOpenSoundFile", false},
          {"edIntervalBetweenSounds", false},
          {"rbTreyHintMessage", false},
          {"cbRemind", true}}},
        {"remind on, defaults",
         [](RAlarm&) {},
         {{"cbAlarmCount", true},
          {"cbRepeatReminderEveryCount", false},
          {"teReminderDateAfter", false},
          {"teReminderTimeBefore", false},
          {"edSoundFile", true},
          {"btnOpenSoundFile", true},
          {"edNumberOfTimes", false},
          {"edIntervalBetweenSounds", true},
          {"edStartDate", false},
          {"cbKeepAlarm", false}}},
        {"repeat every, bounds, number of times",
         [](RAlarm& a) {
             a.Remind.REMINDEVERY = true;
             a.Remind.REMINDACTIVEAFTER = true;
             a.Remind.SOUNDREPEATENOMBER = true;
             a.Remind.SOUNDREPEATEWHENALARMWINDOW = false;
         },
         {{"cbRepeatReminderEveryCount", true},
          {"cbRepeatReminderEveryPeriod", true},
          {"teReminderDateAfter", true},
          {"teReminderTimeAfter", true},
          {"teReminderDateBefore", false},
          {"edNumberOfTimes", true}}},
        {"no sound, no repeat",
         [](RAlarm& a) {
             a.Remind.SOUND = false;
             a.Remind.SOUNDREPEATE = false;
             a.Remind.SOUNDREPEATENOMBER = true;
         },
         {{"edSoundFile", false},
          {"btnPlaySound", false},
          {"btnOpenSoundFile", false},
          {"edNumberOfTimes", false},
          {"cbNumberOfTimes", false},
          {"lbSeconds", false},
          {"cbRepeatTheSound", true}}},
        {"weeks of the month, expiration used",
         [](RAlarm& a) {
             a.NOTREPETITION = false;
             a.REPETITIONWEEKLY = true;
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
             a.EXPIRATIONUSE = true;
         },
         {{"edStartDate", true},
          {"lbStartTime", true},
          {"cb1st", true},
          {"cbLast", true},
          {"cbMonth", true},
          {"edWeeks", false},
          {"cbKeepAlarm", true},
          {"cbCopyTaskRescheduleItNextDate", true}}},
        {"every n weeks",
         [](RAlarm& a) {
             a.NOTREPETITION = false;
             a.REPETITIONWEEKLY = true;
         },
         {{"cb1st", false}, {"cbMonth", false}, {"edWeeks", true}}},
    };
    for (const Case& c : cases) {
        auto w = Make();
        RAlarm a = NewAlarm();
        c.setup(a);
        w->ShowRecord(a);
        for (const auto& [name, on] : c.enabled) {
            QWidget* control = Child<QWidget>(*w, name);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->isEnabled(), on) << c.what << ": " << name;
        }
    }
}

TEST_F(AlarmSettingTest, ClicksApplyTheRulesAndChoosePages) {
    auto w = Make();
    w->ShowRecord(NewAlarm());
    // The window is shown so the clicks below act on a visible window.
    w->show();
    auto* pages = Child<QStackedWidget>(*w, "pcRepetition");
    auto* period = Child<QStackedWidget>(*w, "pcReminderActiveDuring");
    const char* kinds[] = {"rbOnce",   "rbHourly",   "rbDaily",   "rbWeekly",
                           "rbMontly", "rbAnnually", "rbRegular", "rbNotRepetition"};
    // Brings up the repetition tab so the radio buttons below can be clicked.
    w->ShowPage(QStringLiteral("tsRepetitionSetting"));
    for (int tag = 0; tag < 8; ++tag) {
        Tick(Child<QRadioButton>(*w, kinds[tag]));
        // The page index equals the button's position in kinds, 0 for rbOnce through 7 for
        // rbNotRepetition.
        EXPECT_EQ(pages->currentIndex(), tag) << kinds[tag];
        // The start date is disabled only for index 7, no repetition.
        EXPECT_EQ(Child<QDateEdit>(*w, "edStartDate")->isEnabled(), tag != 7) << kinds[tag];
    }
    w->ShowPage(QStringLiteral("tsRemindSetting"));
    Tick(Child<QRadioButton>(*w, "rbTimeAlarmSetting"));
    EXPECT_EQ(period->currentWidget()->objectName(), QStringLiteral("tsTime"));
    Tick(Child<QRadioButton>(*w, "rbPeriodAlarmSetting"));
    EXPECT_EQ(period->currentWidget()->objectName(), QStringLiteral("tsPeriod"));
    Tick(Child<QCheckBox>(*w, "cbReminderIsActiveDuringBefore"));
    // Ticking the before box enables its date, while the after date stays off.
    EXPECT_TRUE(Child<QDateEdit>(*w, "teReminderDateBefore")->isEnabled());
    // Remind off and on again restores what the other rules say.
    Tick(Child<QCheckBox>(*w, "cbRemind"));
    EXPECT_FALSE(Child<QDateEdit>(*w, "teReminderDateBefore")->isEnabled());
    Tick(Child<QCheckBox>(*w, "cbRemind"));
    // Ticking remind again re-enables the before date, because its box is still ticked, but not
    // the after date, whose box is not.
    EXPECT_TRUE(Child<QDateEdit>(*w, "teReminderDateBefore")->isEnabled());
    EXPECT_FALSE(Child<QDateEdit>(*w, "teReminderDateAfter")->isEnabled());

    // Every page is reachable by its tab.
    auto* tabs = Child<QTabWidget>(*w, "pcAlarm");
    // The window has exactly four tabs, and each one must be visible and enabled.
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_TRUE(tabs->isTabVisible(i) && tabs->isTabEnabled(i)) << i;
    w->ShowPage(QStringLiteral("tsActionSetting"));
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tsActionSetting"));
}

TEST_F(AlarmSettingTest, ActionListIsEditedThroughTheActionWindow) {
    auto w = Make();
    RAlarm a = NewAlarm();
    // The second block has a blank file name: it is not listed.
    a.ACTIONTEXT = TActionText::EncodeAction(QStringLiteral("One"), QStringLiteral("/bin/one"), QString(),
                                             QString(), QStringLiteral("0")) +
                   TActionText::EncodeAction(QStringLiteral("Blank"), QStringLiteral("  "), QString(),
                                             QString(), QStringLiteral("0"));
    a.ACTION_ = true;
    w->ShowRecord(a);
    w->ShowPage(QStringLiteral("tsActionSetting"));
    w->show();
    auto* list = Child<QTreeWidget>(*w, "tlAction");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("One"));

    // Add...
    OnNextDialog<TfmActionSetting>([](TfmActionSetting& d) {
        Child<QLineEdit>(d, "edTitle")->setText(QStringLiteral("Two"));
        Child<QLineEdit>(d, "edFileName")->setText(QStringLiteral("/bin/two"));
        Child<QLineEdit>(d, "edArguments")->setText(QStringLiteral("-v"));
        // Run mode 2 is chosen here and shows up later in the recorded call and in the encoded
        // text as "2".
        Child<QComboBox>(d, "cbRun")->setCurrentIndex(2);
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(*w, "btnAdd"), Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 2);

    // Edit... of the focused row shows its values and changes that row.
    list->setCurrentItem(list->topLevelItem(1));
    OnNextDialog<TfmActionSetting>([](TfmActionSetting& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "edFileName")->text(), QStringLiteral("/bin/two"));
        EXPECT_EQ(d.RunMode(), 2);
        EXPECT_EQ(d.RowIndex, 1);
        Child<QLineEdit>(d, "edTitle")->setText(QStringLiteral("Second"));
        // Return in the title field closes the action dialog as OK.
        QTest::keyClick(Child<QLineEdit>(d, "edTitle"), Qt::Key_Return);
    });
    QTest::mouseClick(Child<QPushButton>(*w, "btnEdit"), Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Second"));

    // Cancel changes nothing.
    OnNextDialog<TfmActionSetting>([](TfmActionSetting& d) {
        Child<QLineEdit>(d, "edTitle")->setText(QStringLiteral("Ignored"));
        QTest::mouseClick(Child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(*w, "btnEdit"), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Second"));

    // Test runs every active action in order.
    QTest::mouseClick(Child<QPushButton>(*w, "btnTest"), Qt::LeftButton);
    EXPECT_EQ(runner.calls,
              (QList<RunCall>{{QStringLiteral("/bin/one"), QString(), QString(), 0},
                              {QStringLiteral("/bin/two"), QStringLiteral("-v"), QString(), 2}}));

    RAlarm read = a;
    w->ReadControls(read);
    EXPECT_TRUE(read.ACTION_);
    // ACTIONTEXT is rebuilt from the rows in list order and includes the renamed second row.
    EXPECT_EQ(read.ACTIONTEXT,
              TActionText::EncodeAction(QStringLiteral("One"), QStringLiteral("/bin/one"), QString(),
                                        QString(), QStringLiteral("0")) +
                  TActionText::EncodeAction(QStringLiteral("Second"), QStringLiteral("/bin/two"),
                                            QStringLiteral("-v"), QString(), QStringLiteral("2")));

    // Delete the focused rows; an empty list stores no action.
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(Child<QPushButton>(*w, "btnDelete"), Qt::LeftButton);
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(Child<QPushButton>(*w, "btnDelete"), Qt::LeftButton);
    // With no current row, this click removes nothing.
    QTest::mouseClick(Child<QPushButton>(*w, "btnDelete"), Qt::LeftButton);  // nothing focused
    EXPECT_EQ(list->topLevelItemCount(), 0);
    w->ReadControls(read);
    EXPECT_FALSE(read.ACTION_);
    EXPECT_TRUE(read.ACTIONTEXT.isEmpty());

    // A double click on an empty list adds.
    OnNextDialog<TfmActionSetting>([](TfmActionSetting& d) {
        EXPECT_EQ(d.RowIndex, -1);
        QTest::mouseClick(Child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    // The signal is emitted with a null item; on an empty list the window opens Add with RowIndex
    // -1.
    Q_EMIT list->itemDoubleClicked(nullptr, 0);
}

TEST_F(AlarmSettingTest, ActionWindowFillsTheTitleFromAPickedFileAndTestsItsValues) {
    struct Row {
        QString title, file, arguments, startIn;
        int run, row;
        bool operator==(const Row&) const = default;
    };
    QList<Row> rows;
    RecordingRunner local;
    // A title that is empty or blank is filled with the picked file's path, while Kept stays as
    // typed.
    for (const QString& title : {QString(), QStringLiteral("  "), QStringLiteral("Kept")}) {
        TfmActionSetting d(
            env, local,
            [&](const QString& t, const QString& f, const QString& a, const QString& s, int run, int row) {
                rows.append({t, f, a, s, run, row});
            });
        // The row index is passed back to the callback unchanged: all three rows expect 3.
        d.RowIndex = 3;
        Child<QLineEdit>(d, "edTitle")->setText(title);
        d.ChooseFile = [](const QString&) { return QStringLiteral("/opt/tool/run.sh"); };
        d.ChooseFolder = [](const QString&) { return QStringLiteral("/opt/tool"); };
        QTest::mouseClick(Child<QPushButton>(d, "btnFileName"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "btnDirectory"), Qt::LeftButton);
        // Picking a file leaves the run mode at 0.
        EXPECT_EQ(d.RunMode(), 0);
        QTest::mouseClick(Child<QPushButton>(d, "btnTestAction"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    const QString path = QStringLiteral("/opt/tool/run.sh");
    const QString folder = QStringLiteral("/opt/tool");
    EXPECT_EQ(rows, (QList<Row>{{path, path, QString(), folder, 0, 3},
                                {path, path, QString(), folder, 0, 3},
                                {QStringLiteral("Kept"), path, QString(), folder, 0, 3}}));
    // One Test click per pass gives three runner calls, each with the picked file and folder.
    EXPECT_EQ(local.calls.size(), 3);
    EXPECT_EQ(local.calls.first(), (RunCall{path, QString(), folder, 0}));

    // Lengths of the edits.
    TfmActionSetting d(env, local, nullptr);
    EXPECT_EQ(Child<QLineEdit>(d, "edTitle")->maxLength(), 250);
    EXPECT_EQ(Child<QLineEdit>(d, "edFileName")->maxLength(), 250);
    EXPECT_EQ(Child<QLineEdit>(d, "edArguments")->maxLength(), 50);
    EXPECT_EQ(Child<QLineEdit>(d, "edDirectory")->maxLength(), 250);
    // A run text that is not a mode chooses none.
    d.SelectRunText(QStringLiteral("1"));
    EXPECT_EQ(d.RunMode(), 1);
    // A text that matches no mode clears the selection, and RunMode then reports -1.
    d.SelectRunText(QStringLiteral("x"));
    EXPECT_EQ(d.RunMode(), -1);
}

TEST_F(AlarmSettingTest, TestingAnActionWhoseProgramIsMissingDoesNothing) {
    auto w = Make();
    TProgramRunner real;
    // Uses the real runner, so a missing program or folder is handled without the message sink
    // being called.
    w->SetProgramRunner(&real);
    w->ShowRecord(NewAlarm());
    w->AddOrSetActionRow(QStringLiteral("Gone"), dir.filePath(QStringLiteral("no-such-program")),
                         QStringLiteral("--flag"), dir.filePath(QStringLiteral("no-such-folder")), 1, -1);
    QTest::mouseClick(Child<QPushButton>(*w, "btnTest"), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AlarmSettingTest, SummaryDescribesTheChosenOptionsOrSaysNoneAreChosen) {
    // Gives the summary sentence its pieces: the opening words, the time unit, the ending and the
    // final period.
    UseLanguage(
        "[SummaryAlarmText]\nRemind_st1=Remind\nRemind_st2=before\nRemind_st4=of the beginning\n"
        "TimeType_st_min=minutes\nRemind_st28=.\n");
    // Nothing chosen.
    {
        auto w = Make();
        RAlarm a = NewAlarm();
        // With remind off the summary has nothing to describe and warns instead.
        a.Remind.REMIND = false;
        w->ShowRecord(a);
        QTest::mouseClick(Child<QPushButton>(*w, "tsAlarmSummary"), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().first, QMessageBox::Warning);
        EXPECT_EQ(messages.first().second, QStringLiteral("The remind optioins are not chosen."));
    }
    messages.clear();
    auto w = Make();
    RAlarm a = NewAlarm();
    a.Remind.REMINDCOUNT = 3;
    w->ShowRecord(a);
    // The count changed in the control, 15, is what the summary reports, not the record's 3.
    Child<QSpinBox>(*w, "cbAlarmCount")->setValue(15);
    QTest::mouseClick(Child<QPushButton>(*w, "tsAlarmSummary"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first, QMessageBox::Information);
    // The pieces join as Remind + before + 15 + minutes + of the beginning, with the period at the
    // end.
    EXPECT_EQ(messages.first().second, QStringLiteral("Remind before 15 minutes of the beginning."));
    // The summary reads the controls into a record of its own.
    EXPECT_EQ(w->Alarm().Remind.REMINDCOUNT, 3);

    // A broken sentence format is reported, not thrown.
    messages.clear();
    // A daily record makes the summary reach this sentence, and the failure ends as exactly one
    // critical message.
    UseLanguage("[SummaryAlarmText]\nRemind_st14=Every %d days\n");
    auto broken = Make();
    RAlarm daily = NewAlarm();
    daily.NOTREPETITION = false;
    daily.REPETITIONDAYLY = true;
    broken->ShowRecord(daily);
    QTest::mouseClick(Child<QPushButton>(*broken, "tsAlarmSummary"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first, QMessageBox::Critical);
}

TEST_F(AlarmSettingTest, LanguageFileRelabelsControlsListsAndEveryEveryLabel) {
    UseLanguage(
        "[fmAlarmSetting]\nCaption=Optionen\n[lbEvery]\nCaption=Jede\n[cbRemind]\nCaption=Erinnern\n"
        "[cbReminderIsActiveDuring]\nCaption=Aktiv\n[tsExpiration]\nCaption=Ablauf\n"
        "[cbAlarmPeriod_T]\n1T=Minuten\n3T=Tage\n[DefaultSoundFileName]\nCaption=Bell\n");
    auto w = Make();
    w->ShowRecord(NewAlarm());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Optionen"));
    EXPECT_EQ(Child<QCheckBox>(*w, "cbRemind")->text(), QStringLiteral("Erinnern"));
    EXPECT_EQ(Child<QGroupBox>(*w, "cbReminderIsActiveDuring")->title(), QStringLiteral("Aktiv"));
    EXPECT_EQ(Child<QTabWidget>(*w, "pcAlarm")->tabText(2), QStringLiteral("Ablauf"));
    // Counts the labels that take the lbEvery caption; all five take the same text.
    int every = 0;
    for (QLabel* l : w->findChildren<QLabel*>())
        every += l->text() == QStringLiteral("Jede");
    EXPECT_EQ(every, 5);
    // The radio button named lbEvery_1 takes the same caption as the labels.
    EXPECT_EQ(Child<QRadioButton>(*w, "lbEvery_1")->text(), QStringLiteral("Jede"));
    // Entries missing from the list section keep their built-in texts.
    auto* units = Child<QComboBox>(*w, "cbAlarmPeriod");
    EXPECT_EQ(units->itemText(0), QStringLiteral("Minuten"));
    // The entry the file does not name keeps its built-in text, Hours.
    EXPECT_EQ(units->itemText(1), QStringLiteral("Hours"));
    EXPECT_EQ(units->itemText(2), QStringLiteral("Tage"));
    // The default sound is the one the language names.
    EXPECT_EQ(Child<QComboBox>(*w, "edSoundFile")->currentText(), QStringLiteral("Bell"));
}

}  // namespace
