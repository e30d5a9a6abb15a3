/*
 * A frameless, always-on-top pop-up for one due reminder: it slides up from the bottom of the
 * screen's work area, plays the reminder's sound on a timer, and offers complete, open, delete and
 * close. The constructor registers the window with the note book form and the destructor
 * unregisters it; Setup() then loads the due entry, the stored alarm and the note, and starts the
 * sound. Each button runs its data step through Guarded(), which uses the main window's RunGuarded
 * or else swallows exceptions, and then calls close(). closeEvent() runs once, stops both timers
 * and reports the suppression flag, the last-alarm moment and the shown form to the engine.
 */
#include "TfmAlarmTrey.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "IAlarmEngine.h"
#include "ReminderTexts.h"
#include "TAlarmTransfer.h"
#include "TMainIcons.h"
#include "TReminderSound.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace T = ReminderTexts;

namespace {

constexpr int kMargin = 4;          // pixels between the pop-up and the bottom, and between pop-ups
constexpr int kSlideStep = 4;       // pixels per step of the slide-in
constexpr int kSlideInterval = 10;  // ms

}  // namespace

TfmAlarmTrey::TfmAlarmTrey(TfmNorvoABook& form, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), form_(form) {
    setObjectName(QStringLiteral("fmAlarm"));
    // close() from any button destroys the window, so the destructor's UnregisterWindow runs after
    // each close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(TMainIcons::Alarm());
    setWindowTitle(T::fmAlarm.toString());

    // Falls back to the primary screen, and to a fixed 800x600 rectangle when no screen is found
    // at all; PlaceWindow and the slide timer both read it.
    WorkArea = [this] {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
    };
    // The moment handed to the note reader in Setup and to SetLastAlarm in closeEvent.
    Now = [] { return QDateTime::currentDateTime(); };

    // The white panel: the bell, the title and the mute button.
    pnClockPanel_ = new QWidget(this);
    pnClockPanel_->setObjectName(QStringLiteral("pnClockPanel"));
    pnClockPanel_->setAutoFillBackground(true);
    QPalette white = pnClockPanel_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Text, Qt::black);
    pnClockPanel_->setPalette(white);
    pnClockPanel_->setFixedHeight(81);
    imAlarmDocuments_ = new QLabel(pnClockPanel_);
    imAlarmDocuments_->setObjectName(QStringLiteral("imAlarmDocuments"));
    imAlarmDocuments_->setFixedSize(48, 48);
    imAlarmDocuments_->setAlignment(Qt::AlignCenter);
    // The icon is drawn at 32x32 and scaled up to 40x40 inside the 48x48 label.
    imAlarmDocuments_->setPixmap(
        TMainIcons::Alarm().pixmap(32, 32).scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lbTitle_ = new QLabel(pnClockPanel_);
    lbTitle_->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = lbTitle_->font();
    bold.setBold(true);
    lbTitle_->setFont(bold);
    stTitle_ = new QPlainTextEdit(pnClockPanel_);
    stTitle_->setObjectName(QStringLiteral("stTitle"));
    stTitle_->setReadOnly(true);
    stTitle_->setFrameShape(QFrame::NoFrame);
    stTitle_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stTitle_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The title never takes focus, so Enter goes to the focused push button or to btnCheck_.
    stTitle_->setFocusPolicy(Qt::NoFocus);
    stTitle_->setPalette(white);
    stTitle_->document()->setDocumentMargin(0);

    pmMute_ = new QMenu(this);
    pmMute_->setObjectName(QStringLiteral("pmMute"));
    miMute_ = pmMute_->addAction(QString());
    miMute_->setObjectName(QStringLiteral("miMute"));
    // The menu entry flips the mute state; SetMute keeps its text and icon in step.
    connect(miMute_, &QAction::triggered, this, [this] { SetMute(!muted_); });
    btnMute_ = new QToolButton(pnClockPanel_);
    btnMute_->setObjectName(QStringLiteral("btnMute"));
    btnMute_->setAutoRaise(true);
    btnMute_->setDefaultAction(miMute_);
    btnMute_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnMute_->setFocusPolicy(Qt::NoFocus);
    // A right-click on the window, the white panel or the title pops up the mute menu at the
    // cursor.
    for (QWidget* w : {static_cast<QWidget*>(this), pnClockPanel_, static_cast<QWidget*>(stTitle_)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { pmMute_->popup(w->mapToGlobal(at)); });
    }
    {
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->addWidget(lbTitle_, 1);
        head->addWidget(btnMute_, 0, Qt::AlignTop);
        text->addLayout(head);
        text->addWidget(stTitle_, 1);
        auto* l = new QHBoxLayout(pnClockPanel_);
        l->setContentsMargins(8, 6, 6, 6);
        l->addWidget(imAlarmDocuments_, 0, Qt::AlignVCenter);
        l->addLayout(text, 1);
    }

    cbRemindOnceAgain_ = new QCheckBox(this);
    cbRemindOnceAgain_->setObjectName(QStringLiteral("cbRemindOnceAgain"));
    seRemindOnceAgain_ = new QSpinBox(this);
    seRemindOnceAgain_->setObjectName(QStringLiteral("seRemindOnceAgain"));
    seRemindOnceAgain_->setRange(1, 600);
    cbRemindPeriod_ = new QComboBox(this);
    cbRemindPeriod_->setObjectName(QStringLiteral("cbRemindPeriod"));
    for (QStringView unit : T::cbRemindPeriod_T)
        cbRemindPeriod_->addItem(unit.toString());
    // Only a checked box enables the count and unit controls.
    connect(cbRemindOnceAgain_, &QCheckBox::toggled, this, [this](bool on) { EnableRemindAgain(on); });

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // No button becomes default by focus; only btnCheck_ is default, and keyPressEvent decides
        // what Enter clicks.
        b->setAutoDefault(false);
        return b;
    };
    btnCheck_ = button("btnCheck");
    btnCheck_->setDefault(true);
    btnOpen_ = button("btnOpen");
    btnDelete_ = button("btnDelete");
    btnClose_ = button("btnClose");
    connect(btnCheck_, &QPushButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnOpen_, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnDelete_, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    auto* again = new QHBoxLayout;
    again->addWidget(cbRemindOnceAgain_);
    again->addWidget(seRemindOnceAgain_);
    again->addWidget(cbRemindPeriod_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* b : {btnCheck_, btnOpen_, btnDelete_, btnClose_})
        buttons->addWidget(b);
    auto* lower = new QVBoxLayout;
    lower->setContentsMargins(8, 6, 8, 8);
    lower->setSpacing(6);
    lower->addLayout(again);
    lower->addLayout(buttons);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);  // room for the painted border
    root->setSpacing(0);
    root->addWidget(pnClockPanel_);
    root->addLayout(lower);

    TimerFormPos_ = new QTimer(this);
    TimerFormPos_->setObjectName(QStringLiteral("TimerFormPos"));
    TimerFormPos_->setInterval(kSlideInterval);
    connect(TimerFormPos_, &QTimer::timeout, this, [this] { TimerFormPosTimer(); });
    SoundTimer_ = new QTimer(this);
    SoundTimer_->setObjectName(QStringLiteral("SoundTimer"));
    // A starting interval; Setup replaces it with the entry's interval in seconds.
    SoundTimer_->setInterval(5000);
    connect(SoundTimer_, &QTimer::timeout, this, [this] { SoundTimerTimer(); });

    // FormCreate
    windowID_ = form_.RegisterWindow(this);
    // setupDone_ is still false here, so btnCheck_ gets the "btnCheck" text until Setup runs.
    ApplyLanguage();
    SetMute(false);
    cbRemindOnceAgain_->setChecked(false);
    EnableRemindAgain(false);
    cbRemindPeriod_->setCurrentIndex(0);
    seRemindOnceAgain_->setValue(5);

    // Key preview: Esc and Enter reach the window before any control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // PlaceWindow uses width(), so the final size, at least the layout's size hint and never below
    // 332x182, is set before placing.
    resize(332, 182);
    setMinimumSize(sizeHint().expandedTo(QSize(332, 182)));
    resize(minimumSize());
    PlaceWindow();
}

TfmAlarmTrey::~TfmAlarmTrey() {
    // Exceptions from the form are swallowed so none leave the destructor.
    try {
        form_.UnregisterWindow(this, windowID_);
    } catch (...) {
    }
}

// ---- engine and note book ----

IAlarmEngine* TfmAlarmTrey::Engine() const {
    // The engine goes with its note book: ask for it each time.
    TfmMainNorvoABook* main = form_.MainWindow();
    // Null when the note book has no main window; every caller checks for it.
    return main ? main->AlarmEngine() : nullptr;
}

TQuery* TfmAlarmTrey::Query() const {
    return form_.Query();
}

// With a main window its RunGuarded handles failures; otherwise any exception from the step is
// caught and dropped.
void TfmAlarmTrey::Guarded(const std::function<void()>& step) {
    if (TfmMainNorvoABook* main = form_.MainWindow()) {
        main->RunGuarded(step);
        return;
    }
    try {
        step();
    } catch (...) {
    }
}

// The language text for the section name, with the built-in text as fallback.
QString TfmAlarmTrey::Text(const QString& section, QStringView builtin) const {
    return form_.Texts().Message(section, builtin.toString());
}

// A player set from outside wins; otherwise one TReminderSound is created on first use and kept
// for the window's life.
ISoundPlayer& TfmAlarmTrey::SoundPlayer() {
    if (soundPlayer_)
        return *soundPlayer_;
    if (!ownSoundPlayer_)
        ownSoundPlayer_ = std::make_unique<TReminderSound>();
    return *ownSoundPlayer_;
}

// ---- setup ----

void TfmAlarmTrey::Setup(const RAlarmNow& entry) {
    // Copies the entry's note key, type, mute state, sound limits and remind-again choice into the
    // window.
    noteKey_ = entry.NoteKey;
    recordType_ = entry.RecordType;
    soundLimitByCount_ = entry.SoundLimitByCount;
    soundMaxCount_ = entry.SoundCount;
    soundPlayCount_ = 0;
    // A zero interval from an odd row would fire without pause.
    SoundTimer_->setInterval(qMax(1, entry.SoundInterval) * 1000);
    soundFile_ = entry.SoundFile;
    SetMute(entry.Mute);

    cbRemindOnceAgain_->setChecked(entry.RemindAgain);
    seRemindOnceAgain_->setValue(entry.RemindAgainCount);
    // A unit index outside the combo's range falls back to the first unit.
    cbRemindPeriod_->setCurrentIndex(
        entry.RemindAgainUnit >= 0 && entry.RemindAgainUnit < cbRemindPeriod_->count() ? entry.RemindAgainUnit
                                                                                       : 0);
    EnableRemindAgain(entry.RemindAgain);

    if (TQuery* query = Query()) {
        Guarded([&] {
            // "Repeat the Sound" off: the sound is played once.
            RAlarm alarm;
            // When the stored alarm loads and its SOUNDREPEATE is off, the entry's sound limits
            // are overridden with a single play.
            if (TAlarmTransfer::LoadAlarm(*query, noteKey_, recordType_, alarm) &&
                !alarm.Remind.SOUNDREPEATE) {
                soundLimitByCount_ = true;
                soundMaxCount_ = 1;
            }
            // The note is read as kRecordTypeNote with noteKey_, whatever recordType_ holds.
            noteReader_.LoadNote(*query, kRecordTypeNote, noteKey_, Now());
        });
    }
    // The panel shows at most the first 200 characters of the title.
    stTitle_->setPlainText(noteReader_.Title().left(200));
    UpdateCaption();
    setupDone_ = true;
    // From now on the check button reads "complete"; setupDone_ makes ApplyLanguage keep that
    // text.
    btnCheck_->setText(Text(QStringLiteral("btnComplete"), T::btnComplete));

    // The direct call plays the first sound at once instead of after the first interval.
    SoundTimer_->start();
    SoundTimerTimer();
}

void TfmAlarmTrey::UpdateCaption() {
    QString caption = Text(QStringLiteral("fmAlarm"), T::fmAlarm);
    const QString title = noteReader_.Title().trimmed();
    // Only a title with non-blank text is added, for example "Call" gives "<fmAlarm text> [Call]".
    if (!title.isEmpty())
        caption += QStringLiteral(" [") + noteReader_.Title() + QLatin1Char(']');
    setWindowTitle(caption);
    form_.UpdateWindowCaption(windowID_, caption);
}

void TfmAlarmTrey::EnableRemindAgain(bool on) {
    seRemindOnceAgain_->setEnabled(on);
    cbRemindPeriod_->setEnabled(on);
}

// ---- sound ----

void TfmAlarmTrey::SoundTimerTimer() {
    // With a count limit of 3 the sound plays on beats 1, 2 and 3 and then stays silent; a limit
    // of 0 never plays. Muting skips beats without counting them.
    if (muted_ || (soundLimitByCount_ && soundPlayCount_ >= soundMaxCount_))
        return;
    QString file = soundFile_;
    // A missing or empty file falls back to the default sound file of the paths; with neither the
    // beat is skipped uncounted.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        file = form_.Paths().DefaultSoundFile;
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return;
    }
    // A file that is not a playable wave stays silent; the beat still counts.
    SoundPlayer().Play(file);
    ++soundPlayCount_;
}

void TfmAlarmTrey::SetMute(bool on) {
    muted_ = on;
    miMute_->setText(on ? Text(QStringLiteral("PLAY_TEXT"), T::PLAY_TEXT)
                        : Text(QStringLiteral("MUTE_TEXT"), T::MUTE_TEXT));
    miMute_->setIcon(style()->standardIcon(on ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    // Stops only a player that already exists, so muting never creates one just to stop it.
    if (on && (soundPlayer_ || ownSoundPlayer_))
        SoundPlayer().Stop();
}

// ---- slide-in ----

void TfmAlarmTrey::PlaceWindow() {
    const QRect area = WorkArea();
    // Right-aligned kMargin from the edge, with the top at the work area's bottom, just out of
    // view: for an area 0,0,1920x1040 and width 332 this gives 1584,1040.
    move(area.x() + area.width() - width() - kMargin, area.y() + area.height());
}

// True when another open, visible pop-up of a different note has its top at this height.
bool TfmAlarmTrey::OtherPopupAt(int top) const {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* other = qobject_cast<const TfmAlarmTrey*>(w);
        if (other != nullptr && other != this && !other->closed_ && other->isVisible() &&
            other->NoteKey() != NoteKey() && other->y() == top)
            return true;
    }
    return false;
}

void TfmAlarmTrey::TimerFormPosTimer() {
    const QRect area = WorkArea();
    // The resting top leaves kMargin below the window: for an area 1040 high and a window 182 high
    // it is 1040-182-4 = 854.
    const int rest = area.y() + area.height() - height() - kMargin;
    // Never past the top of the work area, however many pop-ups are open.
    if ((y() <= rest && !OtherPopupAt(y())) || y() - kSlideStep < area.y()) {
        TimerFormPos_->stop();
        return;
    }
    move(x(), y() - kSlideStep);
}

void TfmAlarmTrey::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show places the window and starts the slide; later shows keep its position.
    if (!firstShow_)
        return;
    firstShow_ = false;
    PlaceWindow();
    TimerFormPos_->start();
}

void TfmAlarmTrey::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel border in the palette's Dark colour, drawn in the one-pixel margin the root
    // layout leaves.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- buttons and keys ----

void TfmAlarmTrey::btnCheckClick() {
    // Completing clears closeSuppresses_, which closeEvent hands to SetSuppressed.
    closeSuppresses_ = false;
    Guarded([this] {
        if (TQuery* query = Query()) {
            // The note and the engine's record are both marked complete before views and schedule
            // are reloaded.
            TAlarmNoteTransfer::MarkNoteComplete(*query, recordType_, noteKey_);
            if (IAlarmEngine* engine = Engine())
                engine->SetComplete(*query, noteKey_, recordType_, true);
        }
        if (TfmMainNorvoABook* main = form_.MainWindow())
            main->ReloadViews();
        form_.RefreshSchedule();
    });
    close();
}

void TfmAlarmTrey::btnOpenClick() {
    // Opening leaves closeSuppresses_ as it is and changes no engine state here.
    Guarded([this] { form_.OpenNoteEditor(noteKey_); });
    close();
}

// Deleting also clears closeSuppresses_; the note is deleted first, then the engine marks the
// reminder deleted.
void TfmAlarmTrey::btnDeleteClick() {
    closeSuppresses_ = false;
    Guarded([this] {
        if (TfmMainNorvoABook* main = form_.MainWindow())
            main->DeleteNoteOfReminder(recordType_, noteKey_);
        TQuery* query = Query();
        IAlarmEngine* engine = Engine();
        if (query && engine)
            engine->SetDeleted(*query, noteKey_, recordType_, true);
    });
    close();
}

void TfmAlarmTrey::btnCloseClick() {
    Guarded([this] {
        TQuery* query = Query();
        IAlarmEngine* engine = Engine();
        if (query && engine)
            engine->SetRemindLatest(*query, noteKey_, recordType_, cbRemindOnceAgain_->isChecked(),
                                    seRemindOnceAgain_->value(), cbRemindPeriod_->currentIndex());
    });
    close();
}

void TfmAlarmTrey::closeEvent(QCloseEvent* event) {
    // closed_ makes the body run once even if close arrives twice, and makes OtherPopupAt ignore
    // this window.
    if (!closed_) {
        closed_ = true;
        TimerFormPos_->stop();
        SoundTimer_->stop();
        Guarded([this] {
            TQuery* query = Query();
            IAlarmEngine* engine = Engine();
            // SetSuppressed needs only the engine; the last alarm and shown-form flags also need
            // the query.
            if (engine == nullptr)
                return;
            engine->SetSuppressed(noteKey_, recordType_, closeSuppresses_);
            if (query == nullptr)
                return;
            engine->SetLastAlarm(*query, noteKey_, recordType_, Now(), false);
            engine->SetShowAlarmForm(*query, noteKey_, recordType_, true);
        });
        form_.EditorsClosedFlag = true;
    }
    // The close is always accepted, whatever the steps above did.
    event->accept();
}

void TfmAlarmTrey::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Tells the form which of its windows became active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        form_.MarkActiveWindow(windowID_);
}

void TfmAlarmTrey::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is ignored, so the keypad's Enter counts as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Esc completes the task, the same as the check button.
    if (plain && event->key() == Qt::Key_Escape) {
        btnCheckClick();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused ? focused : btnCheck_)->click();
        return;
    }
    if (plain && event->key() == Qt::Key_F1) {
        // Opens the help topic number of this pop-up.
        form_.OpenHelp(3203);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfmAlarmTrey::eventFilter(QObject* watched, QEvent* event) {
    // Only keys typed in the window itself: in the open mute menu or drop-down list Esc closes it
    // and Enter chooses, instead of completing the task.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // Only keys sent to widgets whose window is this pop-up are taken.
    if (event->type() == QEvent::KeyPress && widget != nullptr && widget->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F1:
                // These four keys go to keyPressEvent and are consumed, so the control itself
                // never receives them.
                keyPressEvent(key);
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- language ----

void TfmAlarmTrey::ApplyLanguage() {
    UpdateCaption();
    lbTitle_->setText(Text(QStringLiteral("lbTitle"), T::lbTitle));
    cbRemindOnceAgain_->setText(Text(QStringLiteral("cbRemindOnceAgain"), T::cbRemindOnceAgain));
    // Setup has run when setupDone_ is set, and then the button keeps the "complete" text.
    btnCheck_->setText(setupDone_ ? Text(QStringLiteral("btnComplete"), T::btnComplete)
                                  : Text(QStringLiteral("btnCheck"), T::btnCheck));
    btnOpen_->setText(Text(QStringLiteral("btnOpen"), T::btnOpen));
    btnDelete_->setText(Text(QStringLiteral("btnDelete"), T::btnDelete));
    btnClose_->setText(Text(QStringLiteral("btnClose"), T::btnClose));
    miMute_->setText(muted_ ? Text(QStringLiteral("PLAY_TEXT"), T::PLAY_TEXT)
                            : Text(QStringLiteral("MUTE_TEXT"), T::MUTE_TEXT));
    // The unit list starts at entry 2T.
    const QString list = QStringLiteral("cbRemindPeriod_T");
    // Items are retitled only when the combo still holds the built-in number; item i uses key i+2
    // with "T", so item 0 reads "2T".
    if (cbRemindPeriod_->count() == int(T::cbRemindPeriod_T.size()))
        for (int i = 0; i < cbRemindPeriod_->count(); ++i)
            cbRemindPeriod_->setItemText(i, form_.Texts().Text(list, QStringLiteral("%1T").arg(i + 2),
                                                               T::cbRemindPeriod_T[size_t(i)].toString()));
}
