#pragma once

#include <QString>

#include "RAlarm.h"
#include "TNorvoDialog.h"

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

    Q_INVOKABLE void ApplyLanguage() override;

  private:
    RAlarm alarm_;
    bool accepted_ = false;
};
