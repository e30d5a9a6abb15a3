#pragma once

#include <QDateTime>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

#include "RAlarm.h"
#include "TNorvoDialog.h"

class IProgramRunner;
class ISoundPlayer;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QTimer;
class QTreeWidget;

// The reminder options of one note: whether and when to remind, the remind-again interval, the
// active period and the sound; the recurrence, the expiration choices and the action list on
// further pages. The window edits a private copy of the caller's reminder; exec() == Accepted
// means OK, and Alarm() then holds the edited copy.
class TfmAlarmSetting : public TNorvoDialog {
    Q_OBJECT
  public:
    TfmAlarmSetting(const TDialogEnvironment& env, QWidget* parent = nullptr);
    ~TfmAlarmSetting() override;

    // Activates a page by its name: "tsRemindSetting", "tsRepetitionSetting", "tsExpiration" or
    // "tsActionSetting".
    void ShowPage(const QString& tabName);
    // Fills the controls from a copy of the reminder.
    void ShowRecord(const RAlarm& alarm);
    // The edited copy: after OK the controls are read into it.
    RAlarm Alarm() const { return alarm_; }
    bool IsAccepted() const { return accepted_; }

    // Sets the fields the window edits from its controls; the keys, the task's dates, the
    // last-alarm moment, the completion and remind-later state are left as they are.
    void ReadControls(RAlarm& record) const;

    // ---- sound list ----
    // The list holds the wave files of the sound folders; the one named by the language's
    // default-sound name stands for the default sound.
    void FillSoundList();
    void AddSoundItem(const QString& path, bool select);
    void SelectDefaultSound();
    // The file a name of the list stands for: the name itself when it is a file, else the name
    // (with ".wav" added if need be) in a sound folder; empty when none exists.
    QString ResolveSoundFile(const QString& name) const;

    // ---- action list ----
    void AddOrSetActionRow(const QString& title, const QString& fileName, const QString& arguments,
                           const QString& startIn, int runMode, int rowIndex);
    void FillActionList(const QString& text);
    QString BuildActionText() const;

    // What the window asks of the desktop; tests replace them. An empty file name means the
    // dialog was cancelled.
    std::function<void(QMessageBox::Icon icon, const QString& text)> ShowMessage;
    std::function<QString(const QString& folder)> ChooseSoundFile;
    // The player of the play button and the runner of the action tests; the window's own ones
    // are used until these are set. Neither is owned.
    void SetSoundPlayer(ISoundPlayer* player) { soundPlayer_ = player; }
    void SetProgramRunner(IProgramRunner* runner) { runner_ = runner; }

    // ---- next occurrences ----
    // The recurrence page lists the next moments the reminder engine would fire the recurrence
    // being edited, counted from the clock below; a change of a recurrence control refreshes it
    // after a short pause, this does it at once.
    void UpdateNextOccurrences();
    static constexpr int kNextOccurrences = 10;
    // The clock the list counts from; tests replace it.
    std::function<QDateTime()> Now;

    Q_INVOKABLE void ApplyLanguage() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* CreateRemindPage();
    QWidget* CreateRepetitionPage();
    QWidget* CreateExpirationPage();
    QWidget* CreateActionPage();
    void ConnectRules();
    QList<QString> SoundFolders() const;
    QString SoundName(const QString& path) const;
    QString LanguageFile() const;
    ISoundPlayer& SoundPlayer();
    IProgramRunner& ProgramRunner();
    QString FormatMessage(const QString& name, QStringView builtin, const QString& arg) const;

    // Control rules.
    void cbRemindClick();
    void rbPeriodAlarmSettingClick();
    void cbReminderIsActiveDuringAfterClick();
    void cbReminderIsActiveDuringBeforeClick();
    void rbNoSoundClick();
    void cbRepeatTheSoundClick();
    void cbNumberOfTimesClick();
    void cbRepeatReminderEveryClick();
    void rbOnceClick();
    void cbWeekOfTheMonthClick();
    void cbExpirationUseClick();

    // Buttons.
    void btnOKClick();
    void ShowSummary();
    void btnPlaySoundClick();
    void btnOpenSoundFileClick();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnTestClick();
    void tlActionDblClick();

    RAlarm alarm_;
    bool accepted_ = false;
    ISoundPlayer* soundPlayer_ = nullptr;
    IProgramRunner* runner_ = nullptr;
    std::unique_ptr<ISoundPlayer> ownSoundPlayer_;
    std::unique_ptr<IProgramRunner> ownRunner_;

    QTabWidget* pcAlarm_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* tsAlarmSummary_ = nullptr;

    // Remind page.
    QCheckBox* cbRemind_ = nullptr;
    QGroupBox* cbRemindSetting_ = nullptr;
    QSpinBox* cbAlarmCount_ = nullptr;
    QComboBox* cbAlarmPeriod_ = nullptr;
    QLabel* lbBefore_ = nullptr;
    QComboBox* cbAlarmBeforeMain_ = nullptr;
    QCheckBox* cbRepeatReminderEvery_ = nullptr;
    QSpinBox* cbRepeatReminderEveryCount_ = nullptr;
    QComboBox* cbRepeatReminderEveryPeriod_ = nullptr;
    QGroupBox* cbReminderIsActiveDuring_ = nullptr;
    QRadioButton* rbPeriodAlarmSetting_ = nullptr;
    QRadioButton* rbTimeAlarmSetting_ = nullptr;
    QStackedWidget* pcReminderActiveDuring_ = nullptr;
    QCheckBox* cbReminderIsActiveDuringAfter_ = nullptr;
    QCheckBox* cbReminderIsActiveDuringBefore_ = nullptr;
    QDateEdit* teReminderDateAfter_ = nullptr;
    QDateEdit* teReminderDateBefore_ = nullptr;
    QTimeEdit* teReminderTimeAfter_ = nullptr;
    QTimeEdit* teReminderTimeBefore_ = nullptr;
    QGroupBox* cbSound_ = nullptr;
    QRadioButton* rbNoSound_ = nullptr;
    QRadioButton* rbSoundFile_ = nullptr;
    QComboBox* edSoundFile_ = nullptr;
    QPushButton* btnPlaySound_ = nullptr;
    QPushButton* btnOpenSoundFile_ = nullptr;
    QCheckBox* cbRepeatTheSound_ = nullptr;
    QRadioButton* cbNumberOfTimes_ = nullptr;
    QRadioButton* AsLongAsTheAlarmWindowIsDisplayed_ = nullptr;
    QSpinBox* edNumberOfTimes_ = nullptr;
    QLabel* lbIntervalBetweenSounds_ = nullptr;
    QSpinBox* edIntervalBetweenSounds_ = nullptr;
    QLabel* lbSeconds_ = nullptr;
    QGroupBox* cbVisualize_ = nullptr;
    QRadioButton* rbTreyHintMessage_ = nullptr;

    // Repetition page.
    QGroupBox* gbRepetition_ = nullptr;
    QList<QRadioButton*> repetitionRadios_;  // rbOnce ... rbNotRepetition, by tag
    QButtonGroup* repetitionGroup_ = nullptr;
    QStackedWidget* pcRepetition_ = nullptr;
    QList<QLabel*> lbReccurence_;
    QList<QWidget*> lbEvery_;  // five labels and the weekly radio
    QLabel* lbStartDate_ = nullptr;
    QLabel* lbStartTime_ = nullptr;
    QDateEdit* edStartDate_ = nullptr;
    QTimeEdit* edStartTime_ = nullptr;
    QSpinBox* edHour_ = nullptr;
    QSpinBox* edMinute_ = nullptr;
    QLabel* lbHour_ = nullptr;
    QLabel* lbMinute_ = nullptr;
    QSpinBox* edDays_ = nullptr;
    QLabel* lbDays_ = nullptr;
    QRadioButton* lbEvery_1_ = nullptr;
    QSpinBox* edWeeks_ = nullptr;
    QLabel* lbWeeks_ = nullptr;
    QRadioButton* cbEveryEvenWeekOfTheYear_ = nullptr;
    QRadioButton* cbEveryOddWeekOfTheYear_ = nullptr;
    QRadioButton* cbWeekOfTheMonth_ = nullptr;
    QButtonGroup* weeklyGroup_ = nullptr;
    QList<QCheckBox*> weekOfMonthBoxes_;  // cb1st ... cbLast
    QComboBox* cbMonth_ = nullptr;
    QGroupBox* cbDayOfWeek_ = nullptr;
    QList<QCheckBox*> weekDayBoxes_;  // cbMonday ... cbSunday
    QSpinBox* edEvery_2_ = nullptr;
    QRadioButton* cbDayOfMonth_ = nullptr;
    QRadioButton* cbDaysUntilTheEndOfTheMonth_ = nullptr;
    QButtonGroup* monthlyGroup_ = nullptr;
    QComboBox* cbMonth_1_ = nullptr;
    QSpinBox* edYaers_ = nullptr;
    QLabel* lbYaers_ = nullptr;
    QSpinBox* edRegularAlarmRepetition_ = nullptr;
    QComboBox* cbRegularAlarmRepetition_ = nullptr;
    QRadioButton* cbAfter_ = nullptr;
    QRadioButton* cbBefore_ = nullptr;
    QButtonGroup* regularGroup_ = nullptr;
    QComboBox* cbRepetiotionSettingBeginTask_ = nullptr;
    QLabel* lbNextOccurrences_ = nullptr;
    QListWidget* lvNextOccurrences_ = nullptr;
    QTimer* nextOccurrencesTimer_ = nullptr;
    QDateTime createdAt_;

    // Expiration page.
    QCheckBox* cbExpirationUse_ = nullptr;
    QList<QGroupBox*> expirationGroups_;
    // cbKeepAlarm, cbDeleteAlarm, cbLeaveTaskDateUnchanged, cbTransferTaskCurrentDate,
    // cbRescheduleTaskNextDate, cbDoNotUseDateAndTimeTaskAnyMore, cbCopyTaskRescheduleItNextDate,
    // cbRescheduleTaskForNextDate (hidden)
    QList<QRadioButton*> expirationRadios_;
    QList<QButtonGroup*> expirationButtonGroups_;

    // Action page.
    QTreeWidget* tlAction_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnEdit_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnTest_ = nullptr;
};
