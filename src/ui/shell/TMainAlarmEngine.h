#pragma once

#include <QDateTime>

#include "IAlarmEngine.h"
#include "TMainAlarm.h"
#include "TProgramRunner.h"
#include "TSystemClock.h"

// The reminder engine of the open note book as the main window drives it: the core engine with
// the system clock and the program runner of the desktop.
class TMainAlarmEngine : public IAlarmEngine {
  public:
    // Loads every active reminder; database errors raise to the caller.
    TMainAlarmEngine(TQuery& query, const QDateTime& startTime);

    TMainAlarm& Engine() { return engine_; }
    // The due entry as the reminder pop-up takes it.
    const RAlarmNow& DueEntry(int index) const { return engine_.DueAt(index); }

    bool Check(TQuery& query, const QDateTime& now) override;
    int DueCount() const override;
    qint64 DueNoteKey(int index) const override;
    bool DueShowsWindow(int index) const override;
    void SetDeleted(TQuery& query, qint64 noteKey, quint8 recordType, bool deleted) override;
    void Reload(TQuery& query, qint64 noteKey, quint8 recordType) override;

  private:
    TSystemClock clock_;
    TProgramRunner runner_;
    TMainAlarm engine_;  // after the clock and the runner it refers to
};
