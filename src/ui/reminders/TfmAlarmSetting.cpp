#include "TfmAlarmSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "BuildAlarmSummary.h"
#include "CoreUtils.h"
#include "DayNumbers.h"
#include "ITextSource.h"
#include "ReminderTexts.h"
#include "TActionText.h"
#include "TLanguageTextSource.h"
#include "TProgramRunner.h"
#include "TRecurrencePreview.h"
#include "TReminderSound.h"
#include "TfmActionSetting.h"

namespace T = ReminderTexts;

namespace {

// Columns of the action list; only the title is shown.
enum ActionColumn { clTitle, clActiveAction, clFileName, clArguments, clStartIn, clRun, ActionColumns };

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The main window asks the reminder engine every three seconds; the list shows the ticks at which
// it would fire. A change of the recurrence is shown once the user pauses this long.
constexpr qint64 kReminderTickMs = 3000;
constexpr int kNextOccurrencesDelayMs = 100;

template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox* Spin(const char* name, int low, int high, QWidget* parent) {
    auto* s = Named(new QSpinBox(parent), name);
    s->setRange(low, high);
    s->setAccelerated(true);
    return s;
}

template <size_t N>
QComboBox* List(const char* name, const std::array<QStringView, N>& items, QWidget* parent) {
    auto* c = Named(new QComboBox(parent), name);
    for (QStringView item : items)
        c->addItem(item.toString());
    c->setCurrentIndex(0);
    return c;
}

int NextOccurrenceRowHeight(const QListWidget& list) {
    return list.fontMetrics().height() + 2;
}

// The locale's short time, with seconds only when asked for.
QString OccurrenceTimeFormat(const QLocale& locale, bool seconds) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!seconds)
        format.remove(QRegularExpression(QStringLiteral("[:.]ss")));
    else if (!format.contains(QLatin1Char('s')))
        format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return format;
}

// Weekday, date and time in the user's locale.
QString OccurrenceText(const QLocale& locale, const QDateTime& t, const QString& timeFormat) {
    return locale.toString(t.date(), QStringLiteral("ddd")) + QStringLiteral(", ") +
           locale.toString(t.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(t.time(), timeFormat);
}

// A column of the list: as wide as the widest moment of the locale (every weekday in every month,
// with seconds) and a gap, so the columns keep their places whatever the moments are.
QSize OccurrenceCell(const QListWidget& list, const QLocale& locale) {
    const QString format = OccurrenceTimeFormat(locale, true);
    int width = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day)
            width =
                std::max(width, list.fontMetrics().horizontalAdvance(OccurrenceText(
                                    locale, QDateTime(QDate(2028, month, day), QTime(23, 58, 58)), format)));
    return QSize(width + 24, NextOccurrenceRowHeight(list));
}

QDateEdit* DateEdit(const char* name, QWidget* parent) {
    auto* d = Named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDate(QDate::currentDate());
    return d;
}

QTimeEdit* TimeEdit(const char* name, QWidget* parent) {
    auto* t = Named(new QTimeEdit(parent), name);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

void SetIndex(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// Radios of one exclusive group set from their flags; a group whose flags are all false shows no
// choice, as the record says.
void SetRadios(QButtonGroup* group, const QList<QRadioButton*>& radios, const QList<bool>& flags) {
    group->setExclusive(false);
    for (qsizetype i = 0; i < radios.size(); ++i)
        radios.at(i)->setChecked(flags.value(i));
    group->setExclusive(true);
}

void Enable(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

QString Folder(const QString& path) {
    QString f = QDir::cleanPath(path);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

}  // namespace

TfmAlarmSetting::TfmAlarmSetting(const TDialogEnvironment& env, QWidget* parent)
    : TNorvoDialog(env, 3202, parent) {
    setObjectName(QStringLiteral("fmAlarmSetting"));
    createdAt_ = QDateTime::currentDateTime();
    Now = [] { return QDateTime::currentDateTime(); };
    nextOccurrencesTimer_ = new QTimer(this);
    nextOccurrencesTimer_->setSingleShot(true);
    nextOccurrencesTimer_->setInterval(kNextOccurrencesDelayMs);
    ResetAlarm(alarm_, QDateTime::currentDateTime());

    pcAlarm_ = Named(new QTabWidget(this), "pcAlarm");
    pcAlarm_->addTab(CreateRemindPage(), QString());
    pcAlarm_->addTab(CreateRepetitionPage(), QString());
    pcAlarm_->addTab(CreateExpirationPage(), QString());
    pcAlarm_->addTab(CreateActionPage(), QString());

    tsAlarmSummary_ = Named(new QPushButton(this), "tsAlarmSummary");
    btnOk_ = Named(new QPushButton(this), "btnOk");
    btnOk_->setDefault(true);
    btnCancel_ = Named(new QPushButton(this), "btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tsAlarmSummary_);
    buttons->addStretch(1);
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    auto* root = new QVBoxLayout(this);
    root->addWidget(pcAlarm_, 1);
    root->addLayout(buttons);

    ShowMessage = [this](QMessageBox::Icon icon, const QString& text) {
        QMessageBox box(icon, windowTitle(), text, QMessageBox::Ok, this);
        box.exec();
    };
    ChooseSoundFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, T::SoundFileFilter.toString());
    };

    connect(btnOk_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(tsAlarmSummary_, &QPushButton::clicked, this, [this] { ShowSummary(); });
    ConnectRules();
    connect(nextOccurrencesTimer_, &QTimer::timeout, this, [this] { UpdateNextOccurrences(); });

    // FormCreate: the texts, then every rule on the controls' initial state.
    ApplyLanguage();
    cbExpirationUseClick();
    rbPeriodAlarmSetting_->setChecked(true);
    rbPeriodAlarmSettingClick();
    cbReminderIsActiveDuringAfterClick();
    cbReminderIsActiveDuringBeforeClick();
    cbRepeatTheSoundClick();
    rbNoSoundClick();
    cbRepeatReminderEveryClick();
    rbOnceClick();
    cbWeekOfTheMonthClick();
    FillSoundList();
    UpdateNextOccurrences();

    // Enter and Esc reach the window before any control.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    resize(sizeHint().expandedTo(QSize(446, 445)));
}

TfmAlarmSetting::~TfmAlarmSetting() = default;

// ---- pages ----

QWidget* TfmAlarmSetting::CreateRemindPage() {
    auto* page = Named(new QWidget, "tsRemindSetting");
    cbRemind_ = Named(new QCheckBox(page), "cbRemind");
    cbRemind_->setChecked(true);

    cbRemindSetting_ = Named(new QGroupBox(page), "cbRemindSetting");
    cbAlarmCount_ = Spin("cbAlarmCount", 1, 100, cbRemindSetting_);
    cbAlarmPeriod_ = List("cbAlarmPeriod", T::cbAlarmPeriod_T, cbRemindSetting_);
    lbBefore_ = Named(new QLabel(cbRemindSetting_), "lbBefore");
    cbAlarmBeforeMain_ = List("cbAlarmBeforeMain", T::cbAlarmBeforeMain_T, cbRemindSetting_);
    cbRepeatReminderEvery_ = Named(new QCheckBox(cbRemindSetting_), "cbRepeatReminderEvery");
    cbRepeatReminderEveryCount_ = Spin("cbRepeatReminderEveryCount", 1, 100, cbRemindSetting_);
    cbRepeatReminderEveryPeriod_ = List("cbRepeatReminderEveryPeriod", T::cbAlarmPeriod_T, cbRemindSetting_);
    {
        auto* g = new QGridLayout(cbRemindSetting_);
        g->addWidget(cbAlarmCount_, 0, 0);
        g->addWidget(cbAlarmPeriod_, 0, 1);
        g->addWidget(lbBefore_, 0, 2);
        g->addWidget(cbAlarmBeforeMain_, 0, 3);
        g->addWidget(cbRepeatReminderEvery_, 1, 0, 1, 2);
        g->addWidget(cbRepeatReminderEveryCount_, 1, 2);
        g->addWidget(cbRepeatReminderEveryPeriod_, 1, 3);
        g->setColumnStretch(3, 1);
    }

    cbReminderIsActiveDuring_ = Named(new QGroupBox(page), "cbReminderIsActiveDuring");
    rbPeriodAlarmSetting_ = Named(new QRadioButton(cbReminderIsActiveDuring_), "rbPeriodAlarmSetting");
    rbTimeAlarmSetting_ = Named(new QRadioButton(cbReminderIsActiveDuring_), "rbTimeAlarmSetting");
    cbReminderIsActiveDuringAfter_ =
        Named(new QCheckBox(cbReminderIsActiveDuring_), "cbReminderIsActiveDuringAfter");
    cbReminderIsActiveDuringBefore_ =
        Named(new QCheckBox(cbReminderIsActiveDuring_), "cbReminderIsActiveDuringBefore");
    pcReminderActiveDuring_ = Named(new QStackedWidget(cbReminderIsActiveDuring_), "pcReminderActiveDuring");
    {
        auto* tsPeriod = Named(new QWidget, "tsPeriod");
        teReminderDateAfter_ = DateEdit("teReminderDateAfter", tsPeriod);
        teReminderDateBefore_ = DateEdit("teReminderDateBefore", tsPeriod);
        auto* pl = new QVBoxLayout(tsPeriod);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(teReminderDateAfter_);
        pl->addWidget(teReminderDateBefore_);
        auto* tsTime = Named(new QWidget, "tsTime");
        teReminderTimeAfter_ = TimeEdit("teReminderTimeAfter", tsTime);
        teReminderTimeBefore_ = TimeEdit("teReminderTimeBefore", tsTime);
        auto* tl = new QVBoxLayout(tsTime);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->addWidget(teReminderTimeAfter_);
        tl->addWidget(teReminderTimeBefore_);
        pcReminderActiveDuring_->addWidget(tsPeriod);
        pcReminderActiveDuring_->addWidget(tsTime);

        auto* radios = new QButtonGroup(cbReminderIsActiveDuring_);
        radios->addButton(rbPeriodAlarmSetting_, 0);
        radios->addButton(rbTimeAlarmSetting_, 1);
        auto* g = new QGridLayout(cbReminderIsActiveDuring_);
        g->addWidget(rbPeriodAlarmSetting_, 0, 0);
        g->addWidget(rbTimeAlarmSetting_, 1, 0);
        auto* checks = new QVBoxLayout;
        checks->addWidget(cbReminderIsActiveDuringAfter_);
        checks->addWidget(cbReminderIsActiveDuringBefore_);
        g->addLayout(checks, 0, 1, 2, 1);
        g->addWidget(pcReminderActiveDuring_, 0, 2, 2, 1);
        g->setColumnStretch(2, 1);
    }

    cbSound_ = Named(new QGroupBox(page), "cbSound");
    rbNoSound_ = Named(new QRadioButton(cbSound_), "rbNoSound");
    rbSoundFile_ = Named(new QRadioButton(cbSound_), "rbSoundFile");
    rbSoundFile_->setChecked(true);
    edSoundFile_ = Named(new QComboBox(cbSound_), "edSoundFile");
    edSoundFile_->setEditable(true);
    edSoundFile_->setInsertPolicy(QComboBox::NoInsert);
    edSoundFile_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    edSoundFile_->setMinimumContentsLength(16);
    btnPlaySound_ = Named(new QPushButton(cbSound_), "btnPlaySound");
    btnPlaySound_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btnOpenSoundFile_ = Named(new QPushButton(cbSound_), "btnOpenSoundFile");
    btnOpenSoundFile_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cbRepeatTheSound_ = Named(new QCheckBox(cbSound_), "cbRepeatTheSound");
    cbRepeatTheSound_->setChecked(true);
    cbNumberOfTimes_ = Named(new QRadioButton(cbSound_), "cbNumberOfTimes");
    AsLongAsTheAlarmWindowIsDisplayed_ =
        Named(new QRadioButton(cbSound_), "AsLongAsTheAlarmWindowIsDisplayed");
    AsLongAsTheAlarmWindowIsDisplayed_->setChecked(true);
    edNumberOfTimes_ = Spin("edNumberOfTimes", 1, 1000, cbSound_);
    lbIntervalBetweenSounds_ = Named(new QLabel(cbSound_), "lbIntervalBetweenSounds");
    edIntervalBetweenSounds_ = Spin("edIntervalBetweenSounds", 10, 1000, cbSound_);
    lbSeconds_ = Named(new QLabel(cbSound_), "lbSeconds");
    {
        auto* soundRadios = new QButtonGroup(cbSound_);
        soundRadios->addButton(rbNoSound_);
        soundRadios->addButton(rbSoundFile_);
        auto* repeatRadios = new QButtonGroup(cbSound_);
        repeatRadios->addButton(cbNumberOfTimes_);
        repeatRadios->addButton(AsLongAsTheAlarmWindowIsDisplayed_);
        auto* g = new QGridLayout(cbSound_);
        g->addWidget(rbNoSound_, 0, 0);
        g->addWidget(rbSoundFile_, 1, 0);
        auto* file = new QHBoxLayout;
        file->addWidget(edSoundFile_, 1);
        file->addWidget(btnPlaySound_);
        file->addWidget(btnOpenSoundFile_);
        g->addLayout(file, 1, 1, 1, 3);
        g->addWidget(cbRepeatTheSound_, 2, 0);
        g->addWidget(cbNumberOfTimes_, 3, 0);
        g->addWidget(edNumberOfTimes_, 3, 1);
        g->addWidget(AsLongAsTheAlarmWindowIsDisplayed_, 4, 0, 1, 4);
        g->addWidget(lbIntervalBetweenSounds_, 5, 0);
        g->addWidget(edIntervalBetweenSounds_, 5, 1);
        g->addWidget(lbSeconds_, 5, 2);
        g->setColumnStretch(3, 1);
    }

    cbVisualize_ = Named(new QGroupBox(page), "cbVisualize");
    rbTreyHintMessage_ = Named(new QRadioButton(cbVisualize_), "rbTreyHintMessage");
    rbTreyHintMessage_->setChecked(true);
    (new QHBoxLayout(cbVisualize_))->addWidget(rbTreyHintMessage_);

    auto* l = new QVBoxLayout(page);
    l->addWidget(cbRemind_);
    l->addWidget(cbRemindSetting_);
    l->addWidget(cbReminderIsActiveDuring_);
    l->addWidget(cbSound_);
    l->addWidget(cbVisualize_);
    l->addStretch(1);
    return page;
}

QWidget* TfmAlarmSetting::CreateRepetitionPage() {
    auto* page = Named(new QWidget, "tsRepetitionSetting");
    gbRepetition_ = Named(new QGroupBox(page), "gbRepetition");
    repetitionGroup_ = new QButtonGroup(page);
    const char* names[8] = {"rbOnce",   "rbHourly",   "rbDaily",   "rbWeekly",
                            "rbMontly", "rbAnnually", "rbRegular", "rbNotRepetition"};
    auto* kinds = new QVBoxLayout(gbRepetition_);
    for (int tag = 0; tag < 8; ++tag) {
        auto* r = Named(new QRadioButton(gbRepetition_), names[tag]);
        repetitionGroup_->addButton(r, tag);
        repetitionRadios_.append(r);
        kinds->addWidget(r);
    }
    kinds->addStretch(1);
    repetitionRadios_.last()->setChecked(true);

    auto* start = new QWidget(page);
    lbStartDate_ = Named(new QLabel(start), "lbStartDate");
    edStartDate_ = DateEdit("edStartDate", start);
    lbStartTime_ = Named(new QLabel(start), "lbStartTime");
    edStartTime_ = TimeEdit("edStartTime", start);
    {
        auto* g = new QGridLayout(start);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(lbStartDate_, 0, 0);
        g->addWidget(edStartDate_, 0, 1);
        g->addWidget(lbStartTime_, 1, 0);
        g->addWidget(edStartTime_, 1, 1);
        g->setColumnStretch(2, 1);
    }

    pcRepetition_ = Named(new QStackedWidget(page), "pcRepetition");
    const auto everyLabel = [this](QWidget* parent, const char* name) {
        auto* label = Named(new QLabel(parent), name);
        lbEvery_.append(label);
        return label;
    };
    const auto reccurence = [this](QWidget* parent) {
        auto* label = Named(new QLabel(parent), "lbReccurence");
        lbReccurence_.append(label);
        return label;
    };

    // tsOnce: nothing to choose.
    pcRepetition_->addWidget(Named(new QWidget, "tsOnce"));

    {
        auto* ts = Named(new QWidget, "tsHourly");
        edHour_ = Spin("edHour", 0, 24, ts);
        edMinute_ = Spin("edMinute", 0, 60, ts);
        lbHour_ = Named(new QLabel(ts), "lbHour");
        lbMinute_ = Named(new QLabel(ts), "lbMinute");
        auto* g = new QGridLayout(ts);
        g->addWidget(reccurence(ts), 0, 0, 1, 3);
        g->addWidget(everyLabel(ts, "lbEvery"), 1, 0);
        g->addWidget(edHour_, 1, 1);
        g->addWidget(lbHour_, 1, 2);
        g->addWidget(edMinute_, 2, 1);
        g->addWidget(lbMinute_, 2, 2);
        g->setColumnStretch(3, 1);
        g->setRowStretch(3, 1);
        pcRepetition_->addWidget(ts);
    }
    {
        auto* ts = Named(new QWidget, "tsDaily");
        edDays_ = Spin("edDays", 1, 365, ts);
        lbDays_ = Named(new QLabel(ts), "lbDays");
        auto* g = new QGridLayout(ts);
        g->addWidget(reccurence(ts), 0, 0, 1, 3);
        g->addWidget(everyLabel(ts, "lbEvery_3"), 1, 0);
        g->addWidget(edDays_, 1, 1);
        g->addWidget(lbDays_, 1, 2);
        g->setColumnStretch(3, 1);
        g->setRowStretch(2, 1);
        pcRepetition_->addWidget(ts);
    }
    {
        auto* ts = Named(new QWidget, "tsWeekly");
        weeklyGroup_ = new QButtonGroup(ts);
        lbEvery_1_ = Named(new QRadioButton(ts), "lbEvery_1");
        lbEvery_.append(lbEvery_1_);
        edWeeks_ = Spin("edWeeks", 1, 100, ts);
        lbWeeks_ = Named(new QLabel(ts), "lbWeeks");
        cbEveryEvenWeekOfTheYear_ = Named(new QRadioButton(ts), "cbEveryEvenWeekOfTheYear");
        cbEveryOddWeekOfTheYear_ = Named(new QRadioButton(ts), "cbEveryOddWeekOfTheYear");
        cbWeekOfTheMonth_ = Named(new QRadioButton(ts), "cbWeekOfTheMonth");
        weeklyGroup_->addButton(lbEvery_1_);
        weeklyGroup_->addButton(cbEveryEvenWeekOfTheYear_);
        weeklyGroup_->addButton(cbEveryOddWeekOfTheYear_);
        weeklyGroup_->addButton(cbWeekOfTheMonth_);
        lbEvery_1_->setChecked(true);
        const char* weekNames[5] = {"cb1st", "cb2nd", "cb3rd", "cb4th", "cbLast"};
        auto* weeks = new QHBoxLayout;
        weeks->setContentsMargins(20, 0, 0, 0);
        for (const char* n : weekNames) {
            auto* c = Named(new QCheckBox(ts), n);
            weekOfMonthBoxes_.append(c);
            weeks->addWidget(c);
        }
        weeks->addStretch(1);
        cbMonth_ = List("cbMonth", T::cbMonthCB_T, ts);
        cbDayOfWeek_ = Named(new QGroupBox(ts), "cbDayOfWeek");
        const char* dayNames[7] = {"cbMonday", "cbTuesday",  "cbWednesday", "cbThursday",
                                   "cbFriday", "cbSaturday", "cbSunday"};
        auto* days = new QGridLayout(cbDayOfWeek_);
        for (int i = 0; i < 7; ++i) {
            auto* c = Named(new QCheckBox(cbDayOfWeek_), dayNames[i]);
            weekDayBoxes_.append(c);
            days->addWidget(c, i / 4, i % 4);
        }
        auto* g = new QGridLayout(ts);
        g->addWidget(lbEvery_1_, 0, 0);
        g->addWidget(edWeeks_, 0, 1);
        g->addWidget(lbWeeks_, 0, 2);
        g->addWidget(cbEveryEvenWeekOfTheYear_, 1, 0, 1, 4);
        g->addWidget(cbEveryOddWeekOfTheYear_, 2, 0, 1, 4);
        g->addWidget(cbWeekOfTheMonth_, 3, 0, 1, 4);
        g->addLayout(weeks, 4, 0, 1, 4);
        auto* month = new QHBoxLayout;
        month->setContentsMargins(20, 0, 0, 0);
        month->addWidget(cbMonth_);
        month->addStretch(1);
        g->addLayout(month, 5, 0, 1, 4);
        g->addWidget(cbDayOfWeek_, 6, 0, 1, 4);
        g->setColumnStretch(3, 1);
        g->setRowStretch(7, 1);
        pcRepetition_->addWidget(ts);
    }
    {
        auto* ts = Named(new QWidget, "tsMontly");
        monthlyGroup_ = new QButtonGroup(ts);
        edEvery_2_ = Spin("edEvery_2", 1, 31, ts);
        cbDayOfMonth_ = Named(new QRadioButton(ts), "cbDayOfMonth");
        cbDaysUntilTheEndOfTheMonth_ = Named(new QRadioButton(ts), "cbDaysUntilTheEndOfTheMonth");
        monthlyGroup_->addButton(cbDayOfMonth_);
        monthlyGroup_->addButton(cbDaysUntilTheEndOfTheMonth_);
        cbDayOfMonth_->setChecked(true);
        cbMonth_1_ = List("cbMonth_1", T::cbMonthCB_T, ts);
        auto* g = new QGridLayout(ts);
        g->addWidget(everyLabel(ts, "lbEvery_2"), 0, 0);
        g->addWidget(edEvery_2_, 0, 1);
        g->addWidget(cbDayOfMonth_, 1, 0, 1, 3);
        g->addWidget(cbDaysUntilTheEndOfTheMonth_, 2, 0, 1, 3);
        g->addWidget(cbMonth_1_, 3, 0, 1, 2);
        g->setColumnStretch(2, 1);
        g->setRowStretch(4, 1);
        pcRepetition_->addWidget(ts);
    }
    {
        auto* ts = Named(new QWidget, "tsAnnually");
        edYaers_ = Spin("edYaers", 1, 100, ts);
        lbYaers_ = Named(new QLabel(ts), "lbYaers");
        auto* g = new QGridLayout(ts);
        g->addWidget(reccurence(ts), 0, 0, 1, 3);
        g->addWidget(everyLabel(ts, "lbEvery_4"), 1, 0);
        g->addWidget(edYaers_, 1, 1);
        g->addWidget(lbYaers_, 1, 2);
        g->setColumnStretch(3, 1);
        g->setRowStretch(2, 1);
        pcRepetition_->addWidget(ts);
    }
    {
        auto* ts = Named(new QWidget, "tsRegular");
        regularGroup_ = new QButtonGroup(ts);
        edRegularAlarmRepetition_ = Spin("edRegularAlarmRepetition", 1, 1000, ts);
        cbRegularAlarmRepetition_ = List("cbRegularAlarmRepetition", T::cbAlarmPeriod_T, ts);
        cbAfter_ = Named(new QRadioButton(ts), "cbAfter");
        cbBefore_ = Named(new QRadioButton(ts), "cbBefore");
        regularGroup_->addButton(cbAfter_);
        regularGroup_->addButton(cbBefore_);
        cbBefore_->setChecked(true);
        cbRepetiotionSettingBeginTask_ =
            List("cbRepetiotionSettingBeginTask", T::cbRepetiotionSettingBeginTask_T, ts);
        auto* g = new QGridLayout(ts);
        g->addWidget(everyLabel(ts, "lbEvery_5"), 0, 0);
        g->addWidget(edRegularAlarmRepetition_, 0, 1);
        g->addWidget(cbRegularAlarmRepetition_, 0, 2);
        g->addWidget(cbAfter_, 1, 0);
        g->addWidget(cbBefore_, 2, 0);
        g->addWidget(cbRepetiotionSettingBeginTask_, 3, 0, 1, 3);
        g->setColumnStretch(3, 1);
        g->setRowStretch(4, 1);
        pcRepetition_->addWidget(ts);
    }
    pcRepetition_->addWidget(Named(new QWidget, "tsNotRepetition"));

    lbNextOccurrences_ = Named(new QLabel(page), "lbNextOccurrences");
    lvNextOccurrences_ = Named(new QListWidget(page), "lvNextOccurrences");
    lbNextOccurrences_->setBuddy(lvNextOccurrences_);
    // Two columns of five: the ten moments fit without scrolling below the tallest page.
    lvNextOccurrences_->setFlow(QListView::TopToBottom);
    lvNextOccurrences_->setWrapping(true);
    lvNextOccurrences_->setResizeMode(QListView::Adjust);
    lvNextOccurrences_->setSelectionMode(QAbstractItemView::NoSelection);
    lvNextOccurrences_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvNextOccurrences_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvNextOccurrences_->setFixedHeight(5 * NextOccurrenceRowHeight(*lvNextOccurrences_) +
                                       2 * lvNextOccurrences_->frameWidth() + 4);

    auto* right = new QVBoxLayout;
    right->addWidget(start);
    right->addWidget(pcRepetition_, 1);
    right->addWidget(lbNextOccurrences_);
    right->addWidget(lvNextOccurrences_);
    auto* l = new QHBoxLayout(page);
    l->addWidget(gbRepetition_);
    l->addLayout(right, 1);
    return page;
}

QWidget* TfmAlarmSetting::CreateExpirationPage() {
    auto* page = Named(new QWidget, "tsExpiration");
    cbExpirationUse_ = Named(new QCheckBox(page), "cbExpirationUse");
    const auto group = [&](const char* name, std::initializer_list<const char*> radios) {
        auto* box = Named(new QGroupBox(page), name);
        auto* buttons = new QButtonGroup(box);
        auto* l = new QVBoxLayout(box);
        for (const char* n : radios) {
            auto* r = Named(new QRadioButton(box), n);
            buttons->addButton(r);
            l->addWidget(r);
            expirationRadios_.append(r);
        }
        expirationGroups_.append(box);
        expirationButtonGroups_.append(buttons);
        return box;
    };
    QGroupBox* used = group("gbOnceAlarmHasUsedOrExpired", {"cbKeepAlarm", "cbDeleteAlarm"});
    QGroupBox* expired =
        group("gbIfTaskHasExpired", {"cbLeaveTaskDateUnchanged", "cbTransferTaskCurrentDate"});
    QGroupBox* completed = group(
        "gbAfterRecurrentTaskMarkedCompleted",
        {"cbRescheduleTaskNextDate", "cbDoNotUseDateAndTimeTaskAnyMore", "cbCopyTaskRescheduleItNextDate"});
    // The expired-task choice "reschedule" exists only as a value: its radio stays hidden.
    auto* hidden = Named(new QRadioButton(expired), "cbRescheduleTaskForNextDate");
    hidden->setVisible(false);
    hidden->setEnabled(false);
    expirationButtonGroups_.at(1)->addButton(hidden);
    expirationRadios_.append(hidden);
    // The order of the fields: keep, delete, leave, transfer, reschedule (completed), do not
    // use, copy, reschedule (expired).
    expirationRadios_.at(0)->setChecked(true);
    expirationRadios_.at(3)->setChecked(true);
    expirationRadios_.at(4)->setChecked(true);

    auto* l = new QVBoxLayout(page);
    l->addWidget(cbExpirationUse_);
    l->addWidget(used);
    l->addWidget(expired);
    l->addWidget(completed);
    l->addStretch(1);
    return page;
}

QWidget* TfmAlarmSetting::CreateActionPage() {
    auto* page = Named(new QWidget, "tsActionSetting");
    tlAction_ = Named(new QTreeWidget(page), "tlAction");
    tlAction_->setColumnCount(ActionColumns);
    tlAction_->setRootIsDecorated(false);
    tlAction_->setUniformRowHeights(true);
    tlAction_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = clActiveAction; c < ActionColumns; ++c)
        tlAction_->setColumnHidden(c, true);
    tlAction_->header()->setStretchLastSection(true);
    btnAdd_ = Named(new QPushButton(page), "btnAdd");
    btnEdit_ = Named(new QPushButton(page), "btnEdit");
    btnDelete_ = Named(new QPushButton(page), "btnDelete");
    btnTest_ = Named(new QPushButton(page), "btnTest");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAdd_);
    buttons->addWidget(btnEdit_);
    buttons->addWidget(btnDelete_);
    buttons->addSpacing(12);
    buttons->addWidget(btnTest_);
    buttons->addStretch(1);
    auto* l = new QHBoxLayout(page);
    l->addWidget(tlAction_, 1);
    l->addLayout(buttons);

    connect(btnAdd_, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit_, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete_, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnTest_, &QPushButton::clicked, this, [this] { btnTestClick(); });
    connect(tlAction_, &QTreeWidget::itemDoubleClicked, this, [this] { tlActionDblClick(); });
    return page;
}

void TfmAlarmSetting::ConnectRules() {
    connect(cbRemind_, &QCheckBox::clicked, this, [this] { cbRemindClick(); });
    for (QRadioButton* r : {rbPeriodAlarmSetting_, rbTimeAlarmSetting_})
        connect(r, &QRadioButton::toggled, this, [this] { rbPeriodAlarmSettingClick(); });
    connect(cbReminderIsActiveDuringAfter_, &QCheckBox::toggled, this,
            [this] { cbReminderIsActiveDuringAfterClick(); });
    connect(cbReminderIsActiveDuringBefore_, &QCheckBox::toggled, this,
            [this] { cbReminderIsActiveDuringBeforeClick(); });
    for (QRadioButton* r : {rbNoSound_, rbSoundFile_})
        connect(r, &QRadioButton::toggled, this, [this] { rbNoSoundClick(); });
    connect(cbRepeatTheSound_, &QCheckBox::toggled, this, [this] { cbRepeatTheSoundClick(); });
    for (QRadioButton* r : {cbNumberOfTimes_, AsLongAsTheAlarmWindowIsDisplayed_})
        connect(r, &QRadioButton::toggled, this, [this] { cbNumberOfTimesClick(); });
    connect(cbRepeatReminderEvery_, &QCheckBox::toggled, this, [this] { cbRepeatReminderEveryClick(); });
    for (QRadioButton* r : repetitionRadios_)
        connect(r, &QRadioButton::toggled, this, [this] { rbOnceClick(); });
    for (QRadioButton* r :
         {lbEvery_1_, cbEveryEvenWeekOfTheYear_, cbEveryOddWeekOfTheYear_, cbWeekOfTheMonth_})
        connect(r, &QRadioButton::toggled, this, [this] { cbWeekOfTheMonthClick(); });
    connect(cbExpirationUse_, &QCheckBox::toggled, this, [this] { cbExpirationUseClick(); });
    connect(btnPlaySound_, &QPushButton::clicked, this, [this] { btnPlaySoundClick(); });
    connect(btnOpenSoundFile_, &QPushButton::clicked, this, [this] { btnOpenSoundFileClick(); });

    // Every control of the recurrence page refreshes the next occurrences after a pause.
    QWidget* page = pcRepetition_->parentWidget();
    const auto later = [this] { nextOccurrencesTimer_->start(); };
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::toggled, this, later);
    for (QSpinBox* b : page->findChildren<QSpinBox*>())
        connect(b, &QSpinBox::valueChanged, this, later);
    for (QComboBox* b : page->findChildren<QComboBox*>())
        connect(b, &QComboBox::currentIndexChanged, this, later);
    for (QDateTimeEdit* b : page->findChildren<QDateTimeEdit*>())
        connect(b, &QDateTimeEdit::dateTimeChanged, this, later);
}

void TfmAlarmSetting::ShowPage(const QString& tabName) {
    for (int i = 0; i < pcAlarm_->count(); ++i)
        if (pcAlarm_->widget(i)->objectName() == tabName)
            pcAlarm_->setCurrentIndex(i);
}

// ---- control rules ----

void TfmAlarmSetting::cbRemindClick() {
    const bool on = cbRemind_->isChecked();
    Enable({cbRemindSetting_,
            lbBefore_,
            cbAlarmCount_,
            cbAlarmPeriod_,
            cbAlarmBeforeMain_,
            cbRepeatReminderEvery_,
            cbRepeatReminderEveryCount_,
            cbRepeatReminderEveryPeriod_,
            rbPeriodAlarmSetting_,
            rbTimeAlarmSetting_,
            cbReminderIsActiveDuringAfter_,
            cbReminderIsActiveDuringBefore_,
            teReminderDateAfter_,
            teReminderDateBefore_,
            teReminderTimeAfter_,
            teReminderTimeBefore_,
            rbNoSound_,
            rbSoundFile_,
            edSoundFile_,
            btnPlaySound_,
            btnOpenSoundFile_,
            cbRepeatTheSound_,
            cbNumberOfTimes_,
            AsLongAsTheAlarmWindowIsDisplayed_,
            edNumberOfTimes_,
            lbIntervalBetweenSounds_,
            edIntervalBetweenSounds_,
            lbSeconds_,
            rbTreyHintMessage_},
           on);
    if (!on)
        return;
    cbRepeatReminderEveryClick();
    cbReminderIsActiveDuringAfterClick();
    cbReminderIsActiveDuringBeforeClick();
    rbNoSoundClick();
    cbRepeatTheSoundClick();
    cbNumberOfTimesClick();
}

void TfmAlarmSetting::rbPeriodAlarmSettingClick() {
    pcReminderActiveDuring_->setCurrentIndex(rbTimeAlarmSetting_->isChecked() ? 1 : 0);
}

void TfmAlarmSetting::cbReminderIsActiveDuringAfterClick() {
    Enable({teReminderDateAfter_, teReminderTimeAfter_}, cbReminderIsActiveDuringAfter_->isChecked());
}

void TfmAlarmSetting::cbReminderIsActiveDuringBeforeClick() {
    Enable({teReminderDateBefore_, teReminderTimeBefore_}, cbReminderIsActiveDuringBefore_->isChecked());
}

void TfmAlarmSetting::rbNoSoundClick() {
    Enable({edSoundFile_, btnPlaySound_, btnOpenSoundFile_}, !rbNoSound_->isChecked());
}

void TfmAlarmSetting::cbRepeatTheSoundClick() {
    const bool on = cbRepeatTheSound_->isChecked();
    Enable({lbIntervalBetweenSounds_, lbSeconds_, cbNumberOfTimes_, AsLongAsTheAlarmWindowIsDisplayed_,
            edNumberOfTimes_, edIntervalBetweenSounds_},
           on);
    if (on)
        cbNumberOfTimesClick();
}

void TfmAlarmSetting::cbNumberOfTimesClick() {
    // The count belongs to the repeated sound: without repeating it stays off, whichever rule ran
    // last.
    edNumberOfTimes_->setEnabled(cbNumberOfTimes_->isChecked() && cbRepeatTheSound_->isChecked() &&
                                 cbRepeatTheSound_->isEnabled());
}

void TfmAlarmSetting::cbRepeatReminderEveryClick() {
    Enable({cbRepeatReminderEveryCount_, cbRepeatReminderEveryPeriod_}, cbRepeatReminderEvery_->isChecked());
}

void TfmAlarmSetting::rbOnceClick() {
    const int tag = repetitionGroup_->checkedId();
    Enable({lbStartDate_, edStartDate_, lbStartTime_, edStartTime_}, tag >= 0 && tag != 7);
    if (tag >= 0)
        pcRepetition_->setCurrentIndex(tag);
}

void TfmAlarmSetting::cbWeekOfTheMonthClick() {
    const bool weeks = cbWeekOfTheMonth_->isChecked();
    for (QCheckBox* c : weekOfMonthBoxes_)
        c->setEnabled(weeks);
    cbMonth_->setEnabled(weeks);
    edWeeks_->setEnabled(lbEvery_1_->isChecked());
}

void TfmAlarmSetting::cbExpirationUseClick() {
    const bool on = cbExpirationUse_->isChecked();
    for (QGroupBox* g : expirationGroups_)
        g->setEnabled(on);
    for (QRadioButton* r : expirationRadios_)
        r->setEnabled(on);
}

// ---- record ----

void TfmAlarmSetting::ShowRecord(const RAlarm& alarm) {
    CopyAlarm(alarm, alarm_);
    const RAlarm& a = alarm_;
    const RRemind& r = a.Remind;

    cbRemind_->setChecked(r.REMIND);
    cbAlarmCount_->setValue(r.REMINDCOUNT);
    SetIndex(cbAlarmPeriod_, r.REMINDTYPETIME);
    SetIndex(cbAlarmBeforeMain_, r.REMINDWHEN);
    cbRepeatReminderEvery_->setChecked(r.REMINDEVERY);
    cbRepeatReminderEveryCount_->setValue(r.REMINDEVERYCOUNT);
    SetIndex(cbRepeatReminderEveryPeriod_, r.REMINDEVERYTYPETIME);
    SetRadios(qobject_cast<QButtonGroup*>(rbPeriodAlarmSetting_->group()),
              {rbPeriodAlarmSetting_, rbTimeAlarmSetting_}, {r.REMINDACTIVEPERIOD, r.REMINDACTIVETIME});
    cbReminderIsActiveDuringAfter_->setChecked(r.REMINDACTIVEAFTER);
    cbReminderIsActiveDuringBefore_->setChecked(r.REMINDACTIVEBEFORE);
    teReminderDateAfter_->setDate(DayNumbers::ToDate(r.REMINDACTIVEAFTERDATE));
    teReminderDateBefore_->setDate(DayNumbers::ToDate(r.REMINDACTIVEBEFOREDATE));
    teReminderTimeAfter_->setTime(DayNumbers::ToTime(r.REMINDACTIVEAFTERTIME));
    teReminderTimeBefore_->setTime(DayNumbers::ToTime(r.REMINDACTIVEBEFORETIME));
    SetRadios(qobject_cast<QButtonGroup*>(rbSoundFile_->group()), {rbSoundFile_, rbNoSound_},
              {r.SOUND, !r.SOUND});
    if (!r.SOUNDFILENAME.trimmed().isEmpty())
        AddSoundItem(r.SOUNDFILENAME, true);
    else
        SelectDefaultSound();
    cbRepeatTheSound_->setChecked(r.SOUNDREPEATE);
    SetRadios(qobject_cast<QButtonGroup*>(cbNumberOfTimes_->group()),
              {cbNumberOfTimes_, AsLongAsTheAlarmWindowIsDisplayed_},
              {r.SOUNDREPEATENOMBER, r.SOUNDREPEATEWHENALARMWINDOW});
    edNumberOfTimes_->setValue(r.SOUNDREPEATENOMBERCOUNT);
    edIntervalBetweenSounds_->setValue(r.SOUNDINTERVAL);
    rbTreyHintMessage_->setChecked(true);

    SetRadios(repetitionGroup_, repetitionRadios_,
              {a.REPETITIONONCE, a.REPETITIONHOURLY, a.REPETITIONDAYLY, a.REPETITIONWEEKLY,
               a.REPETITIONMONTLY, a.REPETITIONANNULARY, a.REPETITIONREGULAR, a.NOTREPETITION});
    edStartDate_->setDate(DayNumbers::ToDate(a.REPETITIONONCESTARTDATE));
    edStartTime_->setTime(DayNumbers::ToTime(a.REPETITIONONCESTARTTIME));
    edHour_->setValue(a.REPETITIONHOURLYEVERYHOUR);
    edMinute_->setValue(a.REPETITIONHOURLYEVERYMIN);
    edDays_->setValue(a.REPETITIONDAYLYEVERYDAY);
    SetRadios(weeklyGroup_,
              {lbEvery_1_, cbEveryEvenWeekOfTheYear_, cbEveryOddWeekOfTheYear_, cbWeekOfTheMonth_},
              {a.REPETITIONWEEKLYEVERYWEEKCOUNT, a.REPETITIONWEEKLYEVERYWEEKEVEN,
               a.REPETITIONWEEKLYEVERYWEEKODD, a.REPETITIONWEEKLYEVERYWEEKMONTH});
    edWeeks_->setValue(a.REPETITIONWEEKLYEVERYWEEK);
    const bool weeks[5] = {a.REPETITIONWEEKLYEVERYWEEKMONTH_1, a.REPETITIONWEEKLYEVERYWEEKMONTH_2,
                           a.REPETITIONWEEKLYEVERYWEEKMONTH_3, a.REPETITIONWEEKLYEVERYWEEKMONTH_4,
                           a.REPETITIONWEEKLYEVERYWEEKMONTH_5};
    for (int i = 0; i < 5; ++i)
        weekOfMonthBoxes_.at(i)->setChecked(weeks[i]);
    SetIndex(cbMonth_, a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE);
    const bool days[7] = {a.REPETITIONWEEKLYTYPEDAY_1, a.REPETITIONWEEKLYTYPEDAY_2,
                          a.REPETITIONWEEKLYTYPEDAY_3, a.REPETITIONWEEKLYTYPEDAY_4,
                          a.REPETITIONWEEKLYTYPEDAY_5, a.REPETITIONWEEKLYTYPEDAY_6,
                          a.REPETITIONWEEKLYTYPEDAY_7};
    for (int i = 0; i < 7; ++i)
        weekDayBoxes_.at(i)->setChecked(days[i]);
    edEvery_2_->setValue(a.REPETITIONMONTLYEVERYCOUNT);
    SetRadios(monthlyGroup_, {cbDayOfMonth_, cbDaysUntilTheEndOfTheMonth_},
              {a.REPETITIONMONTLYEVERYDAYOFMONTH, a.REPETITIONMONTLYEVERYDAYSOFENDMONTH});
    SetIndex(cbMonth_1_, a.REPETITIONMONTLYMONTHTYPE);
    edYaers_->setValue(a.REPETITIONANNULARYCOUNT);
    edRegularAlarmRepetition_->setValue(a.REPETITIONREGULAREVERY);
    SetIndex(cbRegularAlarmRepetition_, a.REPETITIONREGULAREVERYTYPETIME);
    SetRadios(regularGroup_, {cbAfter_, cbBefore_}, {a.REPETITIONREGULARAFTER, a.REPETITIONREGULARBEFORE});
    SetIndex(cbRepetiotionSettingBeginTask_, a.REPETITIONREGULAREVENTTYPE);

    cbExpirationUse_->setChecked(a.EXPIRATIONUSE);
    const QList<bool> expiration = {
        a.EXPIRATIONKEEPALARM,          a.EXPIRATIONDELETEALARM,          a.LEAVETASKDATE,
        a.TRANSFERTHETASKTOCURRENTTIME, a.RESCHEDULETASKFORTHENEXTDATE_2, a.DONOTUSEREMIND,
        a.COPYTHETASKFORTHENEXTDATE,    a.RESCHEDULETASKFORTHENEXTDATE};
    for (QButtonGroup* g : expirationButtonGroups_)
        g->setExclusive(false);
    for (qsizetype i = 0; i < expirationRadios_.size(); ++i)
        expirationRadios_.at(i)->setChecked(expiration.value(i));
    for (QButtonGroup* g : expirationButtonGroups_)
        g->setExclusive(true);

    FillActionList(a.ACTIONTEXT);

    // The rules, in their order.
    cbRepeatReminderEveryClick();
    rbPeriodAlarmSettingClick();
    cbReminderIsActiveDuringAfterClick();
    cbReminderIsActiveDuringBeforeClick();
    rbNoSoundClick();
    cbRepeatTheSoundClick();
    cbNumberOfTimesClick();
    cbRemindClick();
    rbOnceClick();
    cbWeekOfTheMonthClick();
    cbExpirationUseClick();
    UpdateNextOccurrences();
}

void TfmAlarmSetting::UpdateNextOccurrences() {
    nextOccurrencesTimer_->stop();
    RAlarm record = alarm_;
    ReadControls(record);
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    // Outside the program (a test, a tool) the window's own start stands for the program's.
    const QDateTime programStart =
        Environment().ProgramStart.isValid() ? Environment().ProgramStart : std::min(createdAt_, now);
    TRecurrencePreview::TOptions options;
    options.TickMs = kReminderTickMs;
    const std::vector<double> moments = TRecurrencePreview::NextOccurrences(
        record, DayNumbers::FromDateTime(now), DayNumbers::FromDateTime(programStart), kNextOccurrences,
        options);

    const QLocale locale;
    const QSize cell = OccurrenceCell(*lvNextOccurrences_, locale);
    lvNextOccurrences_->setGridSize(cell);
    lvNextOccurrences_->setMinimumWidth(2 * cell.width() + 2 * lvNextOccurrences_->frameWidth() + 4);
    lvNextOccurrences_->clear();
    if (moments.empty()) {
        auto* none = new QListWidgetItem(
            Caption(QStringLiteral("NEXTOCCURRENCESNONE_CONST"), T::NEXTOCCURRENCESNONE_CONST),
            lvNextOccurrences_);
        none->setFlags(Qt::ItemIsEnabled);
        return;
    }
    // Seconds only matter when firings follow each other within a minute.
    bool seconds = false;
    for (size_t i = 1; i < moments.size(); ++i)
        if (moments[i] - moments[i - 1] < 1.0 / 1440.0)
            seconds = true;
    const QString timeFormat = OccurrenceTimeFormat(locale, seconds);
    for (double m : moments) {
        const QDateTime t = DayNumbers::ToDateTime(m);
        auto* item = new QListWidgetItem(OccurrenceText(locale, t, timeFormat), lvNextOccurrences_);
        item->setFlags(Qt::ItemIsEnabled);
        item->setToolTip(locale.toString(t, QLocale::LongFormat));
    }
}

void TfmAlarmSetting::ReadControls(RAlarm& record) const {
    RRemind& r = record.Remind;
    r.REMIND = cbRemind_->isChecked();
    record.SHOWALARMFORM = !r.REMIND;
    r.REMINDCOUNT = cbAlarmCount_->value();
    r.REMINDTYPETIME = cbAlarmPeriod_->currentIndex();
    r.REMINDWHEN = cbAlarmBeforeMain_->currentIndex();
    r.REMINDEVERY = cbRepeatReminderEvery_->isChecked();
    r.REMINDEVERYCOUNT = cbRepeatReminderEveryCount_->value();
    r.REMINDEVERYTYPETIME = cbRepeatReminderEveryPeriod_->currentIndex();
    r.REMINDACTIVEPERIOD = rbPeriodAlarmSetting_->isChecked();
    r.REMINDACTIVETIME = rbTimeAlarmSetting_->isChecked();
    r.REMINDACTIVEAFTER = cbReminderIsActiveDuringAfter_->isChecked();
    r.REMINDACTIVEBEFORE = cbReminderIsActiveDuringBefore_->isChecked();
    r.REMINDACTIVEAFTERDATE = DayNumbers::FromDate(teReminderDateAfter_->date());
    r.REMINDACTIVEBEFOREDATE = DayNumbers::FromDate(teReminderDateBefore_->date());
    r.REMINDACTIVEAFTERTIME = DayNumbers::FromTime(teReminderTimeAfter_->time());
    r.REMINDACTIVEBEFORETIME = DayNumbers::FromTime(teReminderTimeBefore_->time());
    r.SOUND = rbSoundFile_->isChecked();
    r.SOUNDFILENAME = ResolveSoundFile(edSoundFile_->currentText());
    r.SOUNDREPEATE = cbRepeatTheSound_->isChecked();
    r.SOUNDREPEATENOMBER = cbNumberOfTimes_->isChecked();
    r.SOUNDREPEATENOMBERCOUNT = edNumberOfTimes_->value();
    r.SOUNDREPEATEWHENALARMWINDOW = AsLongAsTheAlarmWindowIsDisplayed_->isChecked();
    r.SOUNDINTERVAL = edIntervalBetweenSounds_->value();
    r.VISUALIZETASKWINDOW = false;
    r.VISUALIZETREYWINDOW = true;
    r.VISUALIZENOTWINDOW = false;

    const auto kind = [this](int tag) { return repetitionRadios_.at(tag)->isChecked(); };
    record.REPETITIONONCE = kind(0);
    record.REPETITIONHOURLY = kind(1);
    record.REPETITIONDAYLY = kind(2);
    record.REPETITIONWEEKLY = kind(3);
    record.REPETITIONMONTLY = kind(4);
    record.REPETITIONANNULARY = kind(5);
    record.REPETITIONREGULAR = kind(6);
    record.NOTREPETITION = kind(7);
    record.REPETITIONONCESTARTDATE = DayNumbers::FromDate(edStartDate_->date());
    record.REPETITIONONCESTARTTIME = DayNumbers::FromTime(edStartTime_->time());
    record.REPETITIONHOURLYEVERYHOUR = edHour_->value();
    record.REPETITIONHOURLYEVERYMIN = edMinute_->value();
    record.REPETITIONDAYLYEVERYDAY = edDays_->value();
    record.REPETITIONWEEKLYEVERYWEEKCOUNT = lbEvery_1_->isChecked();
    record.REPETITIONWEEKLYEVERYWEEK = edWeeks_->value();
    record.REPETITIONWEEKLYEVERYWEEKEVEN = cbEveryEvenWeekOfTheYear_->isChecked();
    record.REPETITIONWEEKLYEVERYWEEKODD = cbEveryOddWeekOfTheYear_->isChecked();
    record.REPETITIONWEEKLYEVERYWEEKMONTH = cbWeekOfTheMonth_->isChecked();
    bool* weeks[5] = {&record.REPETITIONWEEKLYEVERYWEEKMONTH_1, &record.REPETITIONWEEKLYEVERYWEEKMONTH_2,
                      &record.REPETITIONWEEKLYEVERYWEEKMONTH_3, &record.REPETITIONWEEKLYEVERYWEEKMONTH_4,
                      &record.REPETITIONWEEKLYEVERYWEEKMONTH_5};
    for (int i = 0; i < 5; ++i)
        *weeks[i] = weekOfMonthBoxes_.at(i)->isChecked();
    record.REPETITIONWEEKLYEVERYWEEKMONTHTYPE = cbMonth_->currentIndex();
    bool* days[7] = {&record.REPETITIONWEEKLYTYPEDAY_1, &record.REPETITIONWEEKLYTYPEDAY_2,
                     &record.REPETITIONWEEKLYTYPEDAY_3, &record.REPETITIONWEEKLYTYPEDAY_4,
                     &record.REPETITIONWEEKLYTYPEDAY_5, &record.REPETITIONWEEKLYTYPEDAY_6,
                     &record.REPETITIONWEEKLYTYPEDAY_7};
    for (int i = 0; i < 7; ++i)
        *days[i] = weekDayBoxes_.at(i)->isChecked();
    record.REPETITIONMONTLYEVERYCOUNT = edEvery_2_->value();
    record.REPETITIONMONTLYEVERYDAYOFMONTH = cbDayOfMonth_->isChecked();
    record.REPETITIONMONTLYEVERYDAYSOFENDMONTH = cbDaysUntilTheEndOfTheMonth_->isChecked();
    record.REPETITIONMONTLYMONTHTYPE = cbMonth_1_->currentIndex();
    record.REPETITIONANNULARYCOUNT = edYaers_->value();
    record.REPETITIONREGULAREVERY = edRegularAlarmRepetition_->value();
    record.REPETITIONREGULAREVERYTYPETIME = cbRegularAlarmRepetition_->currentIndex();
    record.REPETITIONREGULARAFTER = cbAfter_->isChecked();
    record.REPETITIONREGULARBEFORE = cbBefore_->isChecked();
    record.REPETITIONREGULAREVENTTYPE = cbRepetiotionSettingBeginTask_->currentIndex();

    record.EXPIRATIONUSE = cbExpirationUse_->isChecked();
    bool* expiration[8] = {
        &record.EXPIRATIONKEEPALARM,          &record.EXPIRATIONDELETEALARM,          &record.LEAVETASKDATE,
        &record.TRANSFERTHETASKTOCURRENTTIME, &record.RESCHEDULETASKFORTHENEXTDATE_2, &record.DONOTUSEREMIND,
        &record.COPYTHETASKFORTHENEXTDATE,    &record.RESCHEDULETASKFORTHENEXTDATE};
    for (int i = 0; i < 8; ++i)
        *expiration[i] = expirationRadios_.at(i)->isChecked();

    record.ACTIONTEXT = BuildActionText();
    record.ACTION_ = !record.ACTIONTEXT.isEmpty();
}

// ---- OK, summary, keys ----

void TfmAlarmSetting::btnOKClick() {
    ReadControls(alarm_);
    accepted_ = true;
    accept();
}

QString TfmAlarmSetting::LanguageFile() const {
    if (!Environment().LanguageFile.isEmpty())
        return Environment().LanguageFile;
    if (const auto* source = dynamic_cast<const TLanguageTextSource*>(Environment().Texts))
        return source->FilePath();
    return QString();
}

void TfmAlarmSetting::ShowSummary() {
    RAlarm record;
    ResetAlarm(record, QDateTime::currentDateTime());
    ReadControls(record);
    QStringList lines;
    QString text;
    try {
        text = BuildAlarmSummary(LanguageFile(), record, &lines, true, false);
    } catch (const std::exception& e) {
        // A broken sentence format in the language file.
        ShowMessage(QMessageBox::Critical, QString::fromUtf8(e.what()));
        return;
    }
    if (!lines.isEmpty() && !text.trimmed().isEmpty())
        ShowMessage(QMessageBox::Information, text.trimmed());
    else
        ShowMessage(QMessageBox::Warning,
                    Caption(QStringLiteral("NOTALARMTEXT_CONST"), T::NOTALARMTEXT_CONST));
}

bool TfmAlarmSetting::eventFilter(QObject* watched, QEvent* event) {
    // Only keys typed in the window itself: an open drop-down list is a window of its own, where
    // Enter chooses the item and Esc closes the list.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget != nullptr && widget->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            btnOKClick();
            return true;
        }
        if (plain && key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return TNorvoDialog::eventFilter(watched, event);
}

// ---- sound list ----

QList<QString> TfmAlarmSetting::SoundFolders() const {
    QList<QString> folders;
    if (!Environment().SoundFolder.isEmpty())
        folders << Folder(Environment().SoundFolder);
    // The shipped default sound may live in the read-only resource folder.
    if (!Environment().DefaultSoundFile.isEmpty()) {
        const QString shipped = Folder(QFileInfo(Environment().DefaultSoundFile).absolutePath());
        if (!folders.contains(shipped))
            folders << shipped;
    }
    return folders;
}

QString TfmAlarmSetting::SoundName(const QString& path) const {
    const QFileInfo info(path);
    if (SoundFolders().contains(Folder(info.absolutePath()))) {
        QString name = info.fileName();
        const qsizetype at = name.indexOf(QStringLiteral(".wav"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.remove(at, 4);
        return name;
    }
    return path;
}

void TfmAlarmSetting::FillSoundList() {
    bool any = false;
    for (const QString& folder : SoundFolders()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        if (!any)
            edSoundFile_->clear();
        any = true;
        const QStringList files =
            dir.entryList({QStringLiteral("*.wav"), QStringLiteral("*.WAV")}, QDir::Files, QDir::Name);
        for (const QString& f : files)
            AddSoundItem(dir.filePath(f), false);
    }
    if (edSoundFile_->count() > 0)
        edSoundFile_->setCurrentIndex(0);
}

void TfmAlarmSetting::AddSoundItem(const QString& path, bool select) {
    if (path.trimmed().isEmpty())
        return;
    const QString name = SoundName(path);
    int index = edSoundFile_->findText(name, Qt::MatchFixedString);  // without regard to case
    if (index < 0) {
        edSoundFile_->addItem(name);
        index = edSoundFile_->count() - 1;
    }
    if (select) {
        edSoundFile_->setCurrentIndex(index);
        edSoundFile_->setEditText(edSoundFile_->itemText(index));
    }
}

void TfmAlarmSetting::SelectDefaultSound() {
    const QString name = Caption(QStringLiteral("DefaultSoundFileName"), T::DefaultSoundFileName);
    const int index = edSoundFile_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        edSoundFile_->setCurrentIndex(index);
}

QString TfmAlarmSetting::ResolveSoundFile(const QString& name) const {
    if (name.isEmpty())
        return QString();
    // A bare name is looked up in the sound folders, never in the working folder.
    const QFileInfo direct(name);
    if (direct.isAbsolute() && direct.isFile())
        return name;
    for (const QString& folder : SoundFolders()) {
        if (QFileInfo(folder + name).isFile())
            return folder + name;
        if (QFileInfo(folder + name + QStringLiteral(".wav")).isFile())
            return folder + name + QStringLiteral(".wav");
    }
    return QString();
}

ISoundPlayer& TfmAlarmSetting::SoundPlayer() {
    if (soundPlayer_)
        return *soundPlayer_;
    if (!ownSoundPlayer_)
        ownSoundPlayer_ = std::make_unique<TReminderSound>();
    return *ownSoundPlayer_;
}

IProgramRunner& TfmAlarmSetting::ProgramRunner() {
    if (runner_)
        return *runner_;
    if (!ownRunner_)
        ownRunner_ = std::make_unique<TProgramRunner>();
    return *ownRunner_;
}

QString TfmAlarmSetting::FormatMessage(const QString& name, QStringView builtin, const QString& arg) const {
    try {
        return CoreUtils::FormatText(Caption(name, builtin), {arg});
    } catch (const TFormatError&) {
        // A language file's broken format: the built-in text still says what happened.
        return CoreUtils::FormatText(builtin.toString(), {arg});
    }
}

void TfmAlarmSetting::btnPlaySoundClick() {
    const QString typed = edSoundFile_->currentText();
    const QString path = ResolveSoundFile(typed.trimmed());
    if (path.isEmpty()) {
        ShowMessage(QMessageBox::Critical, FormatMessage(QStringLiteral("SOUNDFILENOTFOUND_CONST"),
                                                         T::SOUNDFILENOTFOUND_CONST, typed));
        return;
    }
    if (!SoundPlayer().Play(path))
        ShowMessage(QMessageBox::Critical,
                    FormatMessage(QStringLiteral("SOUNDFILENOTWAV_CONST"), T::SOUNDFILENOTWAV_CONST, path));
}

void TfmAlarmSetting::btnOpenSoundFileClick() {
    const QList<QString> folders = SoundFolders();
    const QString path = ChooseSoundFile ? ChooseSoundFile(folders.value(0)) : QString();
    if (path.isEmpty())
        return;
    edSoundFile_->addItem(path);
    edSoundFile_->setCurrentIndex(edSoundFile_->count() - 1);
}

// ---- action list ----

void TfmAlarmSetting::AddOrSetActionRow(const QString& title, const QString& fileName,
                                        const QString& arguments, const QString& startIn, int runMode,
                                        int rowIndex) {
    QTreeWidgetItem* item = nullptr;
    if (rowIndex == -1) {
        item = new QTreeWidgetItem(tlAction_);
    } else {
        item = tlAction_->topLevelItem(rowIndex);
        if (item == nullptr)
            return;
    }
    item->setText(clActiveAction, kTrue);
    item->setText(clTitle, title);
    item->setText(clFileName, fileName);
    item->setText(clArguments, arguments);
    item->setText(clStartIn, startIn);
    item->setText(clRun, QString::number(runMode));
    item->setIcon(clTitle, style()->standardIcon(QStyle::SP_FileIcon));
}

void TfmAlarmSetting::FillActionList(const QString& text) {
    tlAction_->clear();
    QString rest = text;
    const int count = TActionText::CountActions(text);
    for (int i = 0; i < count; ++i) {
        const RActionItem item = TActionText::DecodeFirstAction(rest, &rest);
        if (!item.FileName.trimmed().isEmpty())
            AddOrSetActionRow(item.Title, item.FileName, item.Arguments, item.StartIn, item.Run, -1);
    }
}

QString TfmAlarmSetting::BuildActionText() const {
    QString text;
    for (int i = 0; i < tlAction_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tlAction_->topLevelItem(i);
        text += TActionText::EncodeAction(row->text(clTitle), row->text(clFileName), row->text(clArguments),
                                          row->text(clStartIn), row->text(clRun));
    }
    return text;
}

void TfmAlarmSetting::btnAddClick() {
    TfmActionSetting window(
        Environment(), ProgramRunner(),
        [this](const QString& title, const QString& file, const QString& args, const QString& startIn,
               int run, int row) { AddOrSetActionRow(title, file, args, startIn, run, row); },
        this);
    window.RowIndex = -1;
    window.exec();
}

void TfmAlarmSetting::btnEditClick() {
    QTreeWidgetItem* row = tlAction_->currentItem();
    if (row == nullptr)
        return;
    try {
        TfmActionSetting window(
            Environment(), ProgramRunner(),
            [this](const QString& title, const QString& file, const QString& args, const QString& startIn,
                   int run, int index) { AddOrSetActionRow(title, file, args, startIn, run, index); },
            this);
        window.SetValues(row->text(clTitle), row->text(clFileName), row->text(clArguments),
                         row->text(clStartIn));
        window.SelectRunText(row->text(clRun));
        window.RowIndex = tlAction_->indexOfTopLevelItem(row);
        window.exec();
    } catch (...) {
    }
}

void TfmAlarmSetting::btnDeleteClick() {
    try {
        delete tlAction_->currentItem();
    } catch (...) {
    }
}

void TfmAlarmSetting::tlActionDblClick() {
    if (tlAction_->currentItem() != nullptr)
        btnEditClick();
    else
        btnAddClick();
}

void TfmAlarmSetting::btnTestClick() {
    for (int i = 0; i < tlAction_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tlAction_->topLevelItem(i);
        if (row->text(clActiveAction) != kTrue)
            continue;
        try {
            ProgramRunner().RunProgram(row->text(clFileName), row->text(clArguments), row->text(clStartIn),
                                       row->text(clRun).toInt());
        } catch (...) {
        }
    }
}

// ---- language ----

void TfmAlarmSetting::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmAlarmSetting"), T::fmAlarmSetting);
    ApplyCaption(btnOk_, QStringLiteral("btnOK"), T::btnOK);
    ApplyCaption(btnCancel_, QStringLiteral("btnCancel"), T::btnCancel);
    ApplyCaption(tsAlarmSummary_, QStringLiteral("tsAlarmSummary"), T::tsAlarmSummary);
    const std::pair<const char*, QStringView> tabs[4] = {{"tsRemindSetting", T::tsRemindSetting},
                                                         {"tsRepetitionSetting", T::tsRepetitionSetting},
                                                         {"tsExpiration", T::tsExpiration},
                                                         {"tsActionSetting", T::tsActionSetting}};
    for (int i = 0; i < pcAlarm_->count(); ++i)
        for (const auto& [name, builtin] : tabs)
            if (pcAlarm_->widget(i)->objectName() == QLatin1String(name))
                pcAlarm_->setTabText(i, Caption(QLatin1String(name), builtin));

    const auto caption = [this](QWidget* w, QStringView builtin) {
        const QString text = Caption(w->objectName(), builtin);
        if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(text);
        else
            ApplyCaption(w, w->objectName(), builtin);
    };
    caption(cbRemind_, T::cbRemind);
    caption(cbRemindSetting_, T::cbRemindSetting);
    caption(lbBefore_, T::lbBefore);
    caption(cbRepeatReminderEvery_, T::cbRepeatReminderEvery);
    caption(cbReminderIsActiveDuring_, T::cbReminderIsActiveDuring);
    caption(rbPeriodAlarmSetting_, T::rbPeriodAlarmSetting);
    caption(rbTimeAlarmSetting_, T::rbTimeAlarmSetting);
    caption(cbReminderIsActiveDuringAfter_, T::cbReminderIsActiveDuringAfter);
    caption(cbReminderIsActiveDuringBefore_, T::cbReminderIsActiveDuringBefore);
    caption(cbSound_, T::cbSound);
    caption(rbNoSound_, T::rbNoSound);
    caption(rbSoundFile_, T::rbSoundFile);
    caption(cbRepeatTheSound_, T::cbRepeatTheSound);
    caption(cbNumberOfTimes_, T::cbNumberOfTimes);
    caption(AsLongAsTheAlarmWindowIsDisplayed_, T::AsLongAsTheAlarmWindowIsDisplayed);
    caption(lbIntervalBetweenSounds_, T::lbIntervalBetweenSounds);
    caption(lbSeconds_, T::lbSeconds);
    caption(cbVisualize_, T::cbVisualize);
    caption(rbTreyHintMessage_, T::rbTreyHintMessage);

    caption(gbRepetition_, T::gbRepetition);
    const QStringView kinds[8] = {T::rbOnce,   T::rbHourly,   T::rbDaily,   T::rbWeekly,
                                  T::rbMontly, T::rbAnnually, T::rbRegular, T::rbNotRepetition};
    for (int i = 0; i < 8; ++i)
        caption(repetitionRadios_.at(i), kinds[i]);
    caption(lbStartDate_, T::lbStartDate);
    caption(lbStartTime_, T::lbStartTime);
    for (QLabel* l : lbReccurence_)
        ApplyCaption(l, QStringLiteral("lbReccurence"), T::lbReccurence);
    // One entry captions every "Every" of the recurrence pages.
    for (QWidget* w : lbEvery_)
        ApplyCaption(w, QStringLiteral("lbEvery"), T::lbEvery);
    caption(lbHour_, T::lbHour);
    caption(lbMinute_, T::lbMinute);
    caption(lbDays_, T::lbDays);
    caption(lbWeeks_, T::lbWeeks);
    caption(lbYaers_, T::lbYaers);
    caption(cbEveryEvenWeekOfTheYear_, T::cbEveryEvenWeekOfTheYear);
    caption(cbEveryOddWeekOfTheYear_, T::cbEveryOddWeekOfTheYear);
    caption(cbWeekOfTheMonth_, T::cbWeekOfTheMonth);
    caption(cbDayOfWeek_, T::cbDayOfWeek);
    for (int i = 0; i < 7; ++i)
        caption(weekDayBoxes_.at(i), T::WeekDays[size_t(i)]);
    for (int i = 0; i < 5; ++i)
        caption(weekOfMonthBoxes_.at(i), T::WeeksOfMonth[size_t(i)]);
    caption(cbDayOfMonth_, T::cbDayOfMonth);
    caption(cbDaysUntilTheEndOfTheMonth_, T::cbDaysUntilTheEndOfTheMonth);
    caption(cbAfter_, T::cbAfter);
    caption(cbBefore_, T::cbBefore);
    caption(lbNextOccurrences_, T::lbNextOccurrences);

    caption(cbExpirationUse_, T::cbExpirationUse);
    const QStringView groups[3] = {T::gbOnceAlarmHasUsedOrExpired, T::gbIfTaskHasExpired,
                                   T::gbAfterRecurrentTaskMarkedCompleted};
    for (int i = 0; i < 3; ++i)
        caption(expirationGroups_.at(i), groups[i]);
    const QStringView radios[8] = {T::cbKeepAlarm,
                                   T::cbDeleteAlarm,
                                   T::cbLeaveTaskDateUnchanged,
                                   T::cbTransferTaskCurrentDate,
                                   T::cbRescheduleTaskNextDate,
                                   T::cbDoNotUseDateAndTimeTaskAnyMore,
                                   T::cbCopyTaskRescheduleItNextDate,
                                   T::cbRescheduleTaskForNextDate};
    for (int i = 0; i < 8; ++i)
        caption(expirationRadios_.at(i), radios[i]);

    const std::pair<const char*, QStringView> columns[ActionColumns] = {
        {"clTitle", T::clTitle},         {"clActiveAction", T::clActiveAction}, {"clFileName", T::clFileName},
        {"clArguments", T::clArguments}, {"clStartIn", T::clStartIn},           {"clRun", T::clRun}};
    QStringList headers;
    for (const auto& [name, builtin] : columns)
        headers << Caption(QLatin1String(name), builtin);
    tlAction_->setHeaderLabels(headers);
    caption(btnAdd_, T::btnAdd);
    caption(btnEdit_, T::btnEdit);
    caption(btnDelete_, T::btnDelete);
    caption(btnTest_, T::btnTest);

    const auto list = [this](QComboBox* combo, const QString& section, auto builtin) {
        if (combo->count() != int(builtin.size()))
            return;
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(
                i, Texts().Text(section, QStringLiteral("%1T").arg(i + 1), builtin[size_t(i)].toString()));
    };
    list(cbAlarmPeriod_, QStringLiteral("cbAlarmPeriod_T"), T::cbAlarmPeriod_T);
    list(cbRepeatReminderEveryPeriod_, QStringLiteral("cbAlarmPeriod_T"), T::cbAlarmPeriod_T);
    list(cbRegularAlarmRepetition_, QStringLiteral("cbAlarmPeriod_T"), T::cbAlarmPeriod_T);
    list(cbAlarmBeforeMain_, QStringLiteral("cbAlarmBeforeMain_T"), T::cbAlarmBeforeMain_T);
    list(cbRepetiotionSettingBeginTask_, QStringLiteral("cbRepetiotionSettingBeginTask_T"),
         T::cbRepetiotionSettingBeginTask_T);
    list(cbMonth_, QStringLiteral("cbMonthCB_T"), T::cbMonthCB_T);
    list(cbMonth_1_, QStringLiteral("cbMonthCB_T"), T::cbMonthCB_T);
    // "None" is a text of the language.
    UpdateNextOccurrences();
}
