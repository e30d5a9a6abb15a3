#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "INoteWindow.h"
#include "RAlarmNow.h"
#include "TAlarmNoteTransfer.h"

class IAlarmEngine;
class ISoundPlayer;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
class TQuery;
class TfmNorvoABook;

// The small window that rises into the lower right corner of the screen when a reminder is due:
// the note's title, the reminder's sound at intervals, and Check (complete the task), Open, Delete
// and Close, with a "remind once again" choice stored by Close. One per note; pop-ups of several
// notes stack upwards. It closes itself for good: every way of closing tells the engine.
class TfmAlarmTrey : public QWidget, public INoteWindow {
    Q_OBJECT
  public:
    explicit TfmAlarmTrey(TfmNorvoABook& form, QWidget* parent = nullptr);
    ~TfmAlarmTrey() override;

    Kind NoteWindowKind() const override { return Kind::ReminderPopup; }
    qint64 NoteKey() const override { return noteKey_; }
    quint8 RecordType() const { return recordType_; }
    QString WindowID() const { return windowID_; }

    // Takes one due entry of the engine: the note, the sound, the remind-again choice. Reads the
    // note's title and starts the sound.
    void Setup(const RAlarmNow& entry);

    // What the window takes from the desktop; tests replace them before Setup and show.
    std::function<QRect()> WorkArea;
    std::function<QDateTime()> Now;
    // The player of the reminder's sound (not owned); the window's own one until set.
    void SetSoundPlayer(ISoundPlayer* player) { soundPlayer_ = player; }

    // One step of the slide-in (every 10 ms while it runs) and one beat of the sound timer.
    void TimerFormPosTimer();
    void SoundTimerTimer();
    QTimer* SlideTimer() const { return TimerFormPos_; }
    QTimer* SoundTimer() const { return SoundTimer_; }
    int SoundPlayCount() const { return soundPlayCount_; }
    bool IsMuted() const { return muted_; }
    void SetMute(bool on);

    Q_INVOKABLE void ApplyLanguage();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    IAlarmEngine* Engine() const;
    TQuery* Query() const;
    // Runs a step that talks to the note book: an error is shown and the window goes on.
    void Guarded(const std::function<void()>& step);
    QString Text(const QString& section, QStringView builtin) const;
    ISoundPlayer& SoundPlayer();
    void PlaceWindow();
    bool OtherPopupAt(int top) const;
    void UpdateCaption();
    void EnableRemindAgain(bool on);

    void btnCheckClick();
    void btnOpenClick();
    void btnDeleteClick();
    void btnCloseClick();

    TfmNorvoABook& form_;
    QString windowID_;
    qint64 noteKey_ = -1;
    quint8 recordType_ = 0;
    bool closeSuppresses_ = true;
    QString soundFile_;
    bool soundLimitByCount_ = false;
    int soundMaxCount_ = 10;
    int soundPlayCount_ = 0;
    bool muted_ = false;
    bool firstShow_ = true;
    bool setupDone_ = false;
    bool closed_ = false;
    TAlarmNoteTransfer noteReader_;
    ISoundPlayer* soundPlayer_ = nullptr;
    std::unique_ptr<ISoundPlayer> ownSoundPlayer_;

    QWidget* pnClockPanel_ = nullptr;
    QLabel* lbTitle_ = nullptr;
    QLabel* imAlarmDocuments_ = nullptr;
    QPlainTextEdit* stTitle_ = nullptr;
    QToolButton* btnMute_ = nullptr;
    QCheckBox* cbRemindOnceAgain_ = nullptr;
    QSpinBox* seRemindOnceAgain_ = nullptr;
    QComboBox* cbRemindPeriod_ = nullptr;
    QPushButton* btnCheck_ = nullptr;
    QPushButton* btnOpen_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QTimer* TimerFormPos_ = nullptr;
    QTimer* SoundTimer_ = nullptr;
    QMenu* pmMute_ = nullptr;
    QAction* miMute_ = nullptr;
};
