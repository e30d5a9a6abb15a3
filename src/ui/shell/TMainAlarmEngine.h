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

    bool Check(TQuery& query, const QDateTime& now) override;
    int DueCount() const override;
    qint64 DueNoteKey(int index) const override;
    bool DueShowsWindow(int index) const override;
    void SetDeleted(TQuery& query, qint64 noteKey, quint8 recordType, bool deleted) override;
    void Reload(TQuery& query, qint64 noteKey, quint8 recordType) override;
    const RAlarmNow& DueEntry(int index) const override { return engine_.DueAt(index); }
    void SetComplete(TQuery& query, qint64 noteKey, quint8 recordType, bool complete) override {
        engine_.SetComplete(query, noteKey, recordType, complete);
    }
    void SetSuppressed(qint64 noteKey, quint8 recordType, bool value) override {
        engine_.SetSuppressed(noteKey, recordType, value);
    }
    void SetLastAlarm(TQuery& query, qint64 noteKey, quint8 recordType, const QDateTime& moment,
                      bool empty) override {
        engine_.SetLastAlarm(query, noteKey, recordType, moment, empty);
    }
    void SetShowAlarmForm(TQuery& query, qint64 noteKey, quint8 recordType, bool value) override {
        engine_.SetShowAlarmForm(query, noteKey, recordType, value);
    }
    void SetRemindLatest(TQuery& query, qint64 noteKey, quint8 recordType, bool flag, qint32 count,
                         qint32 unit) override {
        engine_.SetRemindLatest(query, noteKey, recordType, flag, count, unit);
    }

  private:
    TSystemClock clock_;
    TProgramRunner runner_;
    TMainAlarm engine_;  // after the clock and the runner it refers to
};
