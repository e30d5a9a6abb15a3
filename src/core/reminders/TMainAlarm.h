#pragma once

#include <QDateTime>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

#include "AlarmDates.h"
#include "RAlarm.h"
#include "RAlarmNow.h"
#include "TTransaction.h"

class IClock;
class IProgramRunner;
class TQuery;

// The reminder engine: every active reminder of the open note book in memory, asked at each
// tick which are due. While scanning it runs actions when a task begins, moves recurring tasks
// to their next occurrence and applies the expiration options, writing each change to TBALARM
// and, for notes, to TBNOTE. The pop-up, the note editor and the main window report the user's
// decisions through the Set... operations.
//
// A reminder is named by its note key and in-memory record type (1 note). Operations on a
// reminder that is not in the list do nothing unless said otherwise. The statements one
// decision writes together run in one transaction, and the record in memory changes only after
// they succeeded. Database errors are not caught.
class TMainAlarm {
  public:
    // Loads every reminder not marked deleted. The clock answers the engine's own reads of the
    // current moment (see IsBeginReached); startTime is the program's start, the event of
    // regular recurrences relative to it. The clock and the runner must outlive the engine.
    TMainAlarm(TQuery& query, const IClock& clock, IProgramRunner& runner, const QDateTime& startTime);

    // Empties the due list, scans every reminder at now and answers whether any is due.
    bool Check(TQuery& query, const QDateTime& now);
    bool Check(TQuery& query, double now);
    int DueCount() const { return int(due_.size()); }
    const RAlarmNow& DueAt(int index) const { return due_.at(size_t(index)); }

    // Pop-up closed: no due entries until the reminder is read again. No statement.
    void SetSuppressed(qint64 noteKey, quint8 recordType, bool value);
    void SetLastAlarm(TQuery& query, qint64 noteKey, quint8 recordType, const QDateTime& moment, bool empty);
    void SetShowAlarmForm(TQuery& query, qint64 noteKey, quint8 recordType, bool value);
    // "Remind once again": flag set writes the choice; flag clear ends an earlier choice.
    void SetRemindLatest(TQuery& query, qint64 noteKey, quint8 recordType, bool flag, qint32 count,
                         qint32 unit);
    // The statement runs even for a reminder not in the list (which is then reloaded). Completing
    // ends a remind-again choice and, for a recurring task, applies its after-completion option.
    void SetComplete(TQuery& query, qint64 noteKey, quint8 recordType, bool complete);
    // Deleted: the reminder leaves the list; restored: it is read again.
    void SetDeleted(TQuery& query, qint64 noteKey, quint8 recordType, bool deleted);
    // Reads the reminder again: appended when not in the list (unless deleted), otherwise every
    // row of it is read into the record in turn.
    void Reload(TQuery& query, qint64 noteKey, quint8 recordType);

    // The scan skips reminders that cannot need anything before a moment it worked out for them;
    // tests compare it with a scan that looks at every reminder on every tick.
    void SetSkipQuiet(bool skip) { skipQuiet_ = skip; }

    int Count() const { return int(alarms_.size()); }
    const RAlarm& At(int index) const { return alarms_.at(size_t(index)); }
    int FindAlarm(qint64 noteKey, quint8 recordType) const;
    double StartTime() const { return startTime_; }

    // The tests of the scan, on day numbers. Any arithmetic failure answers false.
    static bool IsActiveNow(const RAlarm& alarm, double now);
    static bool IsLeadTimeReached(const RAlarm& alarm, double now);
    static bool IsRepeatDue(const RAlarm& alarm, double now);
    static bool IsExpired(const RAlarm& alarm, double now);
    static bool IsBeginReachedAt(const RAlarm& alarm, double now);
    // The same at the clock's current moment (read once per scan).
    bool IsBeginReached(const RAlarm& alarm) const;

    // Statement texts, in the engine's fixed forms; note statements are empty for reminders that
    // do not belong to a note.
    static QString WhereAlarm(qint64 noteKey, quint8 recordType);
    static QStringList MoveTaskStatements(const RAlarm& alarm, double x, RAlarm* moved);
    static QStringList StopRepetitionStatements(const RAlarm& alarm);
    static QStringList SetRemindStatements(const RAlarm& alarm, bool value);

  private:
    void LoadAll(TQuery& query);
    void Scan(TQuery& query, double now);
    // One reminder's steps; true when it did anything (a due entry, a statement, an action).
    bool ScanOne(TQuery& query, size_t index, double now, std::optional<AlarmDates::TMoment>& moment);
    double QuietUntil(const RAlarm& alarm, double now, std::optional<AlarmDates::TMoment>& moment) const;
    double RecurrenceFrom(const RAlarm& alarm, double now, std::optional<AlarmDates::TMoment>& moment) const;
    static double QuietClock(const RAlarm& alarm);
    void Touch(size_t index);
    void Append(RAlarm&& alarm);
    void AddDue(const RAlarm& alarm);
    void ReloadAt(TQuery& query, size_t index);
    // Opens the scan's transaction before its first write (no-op outside a scan).
    void BeginWrite(TQuery& query);
    // Makes what the scan wrote so far durable (before programs are started).
    void CommitScanWrites(TQuery& query);
    double ClockNow() const;

    bool ExpireDeleteAlarm(TQuery& query, RAlarm& alarm);
    bool TransferIfExpired(TQuery& query, RAlarm& alarm, double now);
    void MoveTask(TQuery& query, RAlarm& alarm, double x);
    void SetRemind(TQuery& query, RAlarm& alarm, bool value);
    void SetActionRun(TQuery& query, RAlarm& alarm, bool value);
    void RunActions(const QString& actionText);
    void StartPendingActions();
    bool Repeat(TQuery& query, size_t index, const AlarmDates::TMoment& now);
    void CopyTask(TQuery& query, qint64 noteKey);

    const IClock& clock_;
    IProgramRunner& runner_;
    double startTime_ = 0;
    std::vector<RAlarm> alarms_;
    std::vector<RAlarmNow> due_;
    // Per reminder, in list order: the scan's now and the clock's moment before which the scan
    // has nothing to do for it (-inf: look at it). Valid while time moves forward.
    std::vector<double> quietUntil_;
    std::vector<double> quietClock_;
    double lastNow_ = -std::numeric_limits<double>::infinity();
    double lastClock_ = -std::numeric_limits<double>::infinity();
    bool skipQuiet_ = true;
    // The clock's moment during a scan: read once, so a scan sees one "now".
    mutable std::optional<double> scanClock_;
    bool scanning_ = false;
    // The decisions of one scan share one transaction (each one a savepoint inside it), so a
    // tick that finds thousands of overdue reminders waits for one disk sync, not thousands.
    std::optional<TTransaction> scanBatch_;
    // A scan's transaction was lost after records in memory had taken its decisions: the next
    // check reads every reminder again.
    bool reloadAll_ = false;
    // The action texts of the reminders whose programs start when the scan's writes are on disk.
    std::vector<QString> pendingActions_;
};
