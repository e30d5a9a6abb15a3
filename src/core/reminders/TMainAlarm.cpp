#include "TMainAlarm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "DayNumbers.h"
#include "IClock.h"
#include "IProgramRunner.h"
#include "SqlLiterals.h"
#include "TActionText.h"
#include "TAlarmRecurrence.h"
#include "TAlarmTransfer.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TTransaction.h"

using namespace AlarmDates;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kOneMs = 1.0 / double(kMsPerDay);

QString B(bool value) {
    return SqlLiterals::BoolToText(value);
}

QString WhereNote(qint64 noteKey) {
    return QStringLiteral(" WHERE KEY = ") + SqlLiterals::Integer(noteKey) + QStringLiteral(";");
}

void Exec(TQuery& query, const QString& sql) {
    query.Close();
    query.SetSQL(sql);
    query.ExecSQL();
    query.Close();
}

void ExecAll(TQuery& query, const QStringList& statements) {
    for (const QString& sql : statements)
        Exec(query, sql);
}

// Moments are compared to the millisecond, as the clock gives them: stored times carry 15
// significant digits, which would otherwise put 09:00 a hair after 09:00.
constexpr double kMaxMs = 1.0e17;
qint64 Ms(double v) {
    const double ms = v * double(kMsPerDay);
    if (ms >= kMaxMs)
        return qint64(kMaxMs);
    if (ms <= -kMaxMs)
        return -qint64(kMaxMs);
    return qint64(std::llround(ms));
}

bool AllFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

QString AlarmStatement(const QString& setClause, const RAlarm& r) {
    return QStringLiteral("UPDATE TBALARM SET ") + setClause +
           TMainAlarm::WhereAlarm(r.KEYRECORD, r.TYPERECORD);
}

}  // namespace

TMainAlarm::TMainAlarm(TQuery& query, const IClock& clock, IProgramRunner& runner, const QDateTime& startTime)
    : clock_(clock), runner_(runner), startTime_(DayNumbers::FromDateTime(startTime)) {
    LoadAll(query);
}

QString TMainAlarm::WhereAlarm(qint64 noteKey, quint8 recordType) {
    return QStringLiteral(" WHERE (KEYRECORD = ") + SqlLiterals::Integer(noteKey) +
           QStringLiteral(")AND(TYPERECORD = ") + SqlLiterals::Integer(StoredRecordType(recordType)) +
           QStringLiteral(");");
}

int TMainAlarm::FindAlarm(qint64 noteKey, quint8 recordType) const {
    for (size_t i = 0; i < alarms_.size(); ++i)
        if (alarms_[i].KEYRECORD == noteKey && alarms_[i].TYPERECORD == recordType)
            return int(i);
    return -1;
}

void TMainAlarm::LoadAll(TQuery& query) {
    std::vector<RAlarm> loaded;
    query.Close();
    query.SetSQL(QStringLiteral("SELECT * FROM TBALARM WHERE DELETERECORD = FALSE;"));
    query.Open();
    if (!query.Eof()) {
        const TAlarmTransfer::RowReader reader(query);
        for (; !query.Eof(); query.Next()) {
            RAlarm& a = loaded.emplace_back();
            reader.Read(query, a);
            a.Suppressed = false;
        }
    }
    query.Close();
    // Read again after a lost transaction: the list is replaced, not extended, and a pop-up the
    // user already closed stays closed.
    std::set<std::pair<qint32, quint8>> suppressed;
    for (const RAlarm& a : alarms_)
        if (a.Suppressed)
            suppressed.insert({a.KEYRECORD, a.TYPERECORD});
    if (!suppressed.empty())
        for (RAlarm& a : loaded)
            a.Suppressed = suppressed.count({a.KEYRECORD, a.TYPERECORD}) > 0;
    alarms_ = std::move(loaded);
    quietUntil_.assign(alarms_.size(), -kInf);
    quietClock_.assign(alarms_.size(), -kInf);
}

// --- The scan ---

bool TMainAlarm::Check(TQuery& query, const QDateTime& now) {
    return Check(query, DayNumbers::FromDateTime(now));
}

bool TMainAlarm::Check(TQuery& query, double now) {
    due_.clear();
    if (reloadAll_) {
        LoadAll(query);
        reloadAll_ = false;
    }
    Scan(query, now);
    return !due_.empty();
}

void TMainAlarm::BeginWrite(TQuery& query) {
    if (scanning_ && !scanBatch_)
        scanBatch_.emplace(query.Connection());
}

void TMainAlarm::CommitScanWrites(TQuery& query) {
    if (!scanBatch_)
        return;
    query.Close();
    scanBatch_->Commit();
    scanBatch_.reset();
}

void TMainAlarm::Scan(TQuery& query, double now) {
    struct TScanGuard {
        TMainAlarm& engine;
        explicit TScanGuard(TMainAlarm& e) : engine(e) {
            engine.scanClock_.reset();
            engine.scanning_ = true;
        }
        ~TScanGuard() {
            engine.scanning_ = false;
            engine.scanClock_.reset();
            engine.scanBatch_.reset();  // rolls back only what an error left uncommitted
        }
    } guard(*this);

    // A reminder whose quiet bounds lie ahead is skipped: nothing the scan could do for it
    // changes before then. The bounds only hold while time moves forward.
    const double clock = ClockNow();
    if (!(now >= lastNow_) || !(clock >= lastClock_)) {
        std::fill(quietUntil_.begin(), quietUntil_.end(), -kInf);
        std::fill(quietClock_.begin(), quietClock_.end(), -kInf);
    }
    lastNow_ = now;
    lastClock_ = clock;

    // Now's calendar is worked out once, and only when a recurrence asks for it.
    std::optional<TMoment> moment;
    try {
        for (size_t i = 0; i < alarms_.size(); ++i) {
            if (skipQuiet_ && now < quietUntil_[i] && clock < quietClock_[i])
                continue;
            // Should a statement fail, the reminder is looked at again on the next tick.
            quietUntil_[i] = quietClock_[i] = -kInf;
            if (!ScanOne(query, i, now, moment)) {
                quietUntil_[i] = QuietUntil(alarms_[i], now, moment);
                quietClock_[i] = QuietClock(alarms_[i]);
            }
        }
        CommitScanWrites(query);
    } catch (...) {
        // The decisions taken before the error stay; when the error took the whole transaction
        // with it, the records in memory no longer match the note book, and the actions marked
        // in it wait for a later tick.
        if (scanBatch_ && !scanBatch_->CommitDone()) {
            reloadAll_ = true;
            pendingActions_.clear();
        }
        scanBatch_.reset();
        StartPendingActions();
        throw;
    }
    StartPendingActions();
}

void TMainAlarm::StartPendingActions() {
    std::vector<QString> actions;
    actions.swap(pendingActions_);
    for (const QString& text : actions)
        RunActions(text);
}

bool TMainAlarm::ScanOne(TQuery& query, size_t index, double now, std::optional<TMoment>& moment) {
    RAlarm& r = alarms_[index];
    bool acted = false;
    if (r.Remind.REMIND && !r.REMINDMELATEST && r.EXPIRATIONUSE)
        acted = ExpireDeleteAlarm(query, r);

    if (!r.Suppressed && !r.COMPLETERECORD && r.Remind.REMIND && IsActiveNow(r, now)) {
        if ((!r.REMINDMELATEST || r.DATETIMELASTALARMEMPTY) && IsLeadTimeReached(r, now)) {
            AddDue(r);
            return true;
        }
        if (r.REMINDMELATEST && !r.DATETIMELASTALARMEMPTY && IsRepeatDue(r, now)) {
            AddDue(r);
            return true;
        }
    }

    if (r.ACTION_ && !r.ACTIONRUN && !r.COMPLETERECORD && IsBeginReached(r)) {
        // Marked first, and durably: should the mark fail to be written, the programs are not
        // started on every tick, nor again after a restart. They start once the scan's writes
        // are committed.
        SetActionRun(query, r, true);
        if (scanning_)
            pendingActions_.push_back(r.ACTIONTEXT);
        else
            RunActions(r.ACTIONTEXT);
        return true;
    }

    if (!r.NOTREPETITION && !r.REMINDMELATEST) {
        if (!moment)
            moment = MomentOf(now);
        if (Repeat(query, index, *moment))
            return true;
    }

    if (!r.COMPLETERECORD && !r.REMINDMELATEST && r.EXPIRATIONUSE) {
        if (r.Remind.REMIND)
            acted = ExpireDeleteAlarm(query, r) || acted;
        acted = TransferIfExpired(query, r, now) || acted;
    }
    return acted;
}

// --- Quiet bounds: for a reminder the scan just found nothing to do for, moments before which
// it still finds nothing, as long as the record stays as it is and time moves forward. Each is a
// lower bound (+inf: never; -inf: look at it on every tick).

namespace {

// The bounds rely on day numbers growing with the date; others are looked at on every tick.
bool Plain(double v) {
    return std::isfinite(v) && v >= 1 && v <= kLastDay + 1;
}

double UnitLength(qint64 unit) {
    switch (unit) {
        case 0:
            return 1.0 / 1440;
        case 1:
            return 1.0 / 24;
        case 2:
            return 1;
        case 3:
            return 7;
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

// The first moment at which the lead-time test holds.
double LeadFrom(const RAlarm& r) {
    double date = 0;
    double time = 0;
    bool timeEmpty = true;
    if (r.Remind.REMINDWHEN == 0 || (r.Remind.REMINDWHEN == 1 && r.DATEENDEMPTY)) {
        if (r.DATEBEGINEMPTY)
            return kInf;
        date = r.DATEBEGIN;
        time = r.TIMEBEGIN;
        timeEmpty = r.TIMEBEGINEMPTY;
    } else if (r.Remind.REMINDWHEN == 1) {
        date = r.DATEEND;
        time = r.TIMEEND;
        timeEmpty = r.TIMEENDEMPTY;
    } else {
        return kInf;
    }
    if (!std::isfinite(date) || !std::isfinite(time))
        return kInf;
    const double reference = timeEmpty ? DateOf(date) : Combine(date, time);
    const double point = AddUnits(reference, -double(r.Remind.REMINDCOUNT), r.Remind.REMINDTYPETIME);
    if (!std::isfinite(point))
        return kInf;
    if (!timeEmpty)
        return point;
    // Compared by whole days: the first day at or after the point.
    return Plain(point) ? std::ceil(point) : -kInf;
}

// The first moment at which the remind-again interval has passed.
double RepeatFrom(const RAlarm& r) {
    const double last = r.DATETIMELASTALARM;
    if (!std::isfinite(last))
        return kInf;
    const double length = UnitLength(r.Remind.REMINDEVERYTYPETIME);
    if (std::isnan(length))
        return r.Remind.REMINDEVERYCOUNT <= 0 ? last : kInf;
    return last + std::max(0.0, double(r.Remind.REMINDEVERYCOUNT)) * length;
}

// The first moment at or after now inside the active period; now when it is active.
double ActiveFrom(const RAlarm& r, double now) {
    const RRemind& m = r.Remind;
    if (!m.REMINDACTIVEAFTER && !m.REMINDACTIVEBEFORE)
        return now;
    if (m.REMINDACTIVEPERIOD) {
        const double lo = DateOf(m.REMINDACTIVEAFTERDATE);
        const double hi = DateOf(m.REMINDACTIVEBEFOREDATE);
        const double d = DateOf(now);
        if (m.REMINDACTIVEBEFORE && d > hi)
            return kInf;
        if (m.REMINDACTIVEAFTER && d < lo)
            return m.REMINDACTIVEBEFORE && lo > hi ? kInf : lo;
        return now;
    }
    if (m.REMINDACTIVETIME) {
        if (!Plain(now))
            return -kInf;
        const qint64 v = qint64(std::llround(TimeOf(now) * double(kMsPerDay)));
        const qint64 lo = qint64(std::llround(TimeOf(m.REMINDACTIVEAFTERTIME) * double(kMsPerDay)));
        const qint64 hi = qint64(std::llround(TimeOf(m.REMINDACTIVEBEFORETIME) * double(kMsPerDay)));
        const double day = DateOf(now);
        const double loAt = std::max<qint64>(lo, 0) / double(kMsPerDay);
        if (m.REMINDACTIVEAFTER && m.REMINDACTIVEBEFORE) {
            // Over midnight: active from lo to the day's end and from its start to hi.
            if (lo > hi)
                return v >= lo || v <= hi ? now : day + loAt;
            if (v < lo)
                return day + loAt;
            if (v > hi)
                return day + 1 + loAt;
            return now;
        }
        if (m.REMINDACTIVEBEFORE)
            return v > hi ? day + 1 : now;
        return v < lo ? day + loAt : now;
    }
    return now;
}

// The first moment at which an expired task would be moved.
double ExpiryFrom(const RAlarm& r) {
    if (r.DATEBEGINEMPTY)
        return kInf;
    if (!std::isfinite(r.DATEBEGIN) || !std::isfinite(r.DATEEND) || !std::isfinite(r.TIMEBEGIN) ||
        !std::isfinite(r.TIMEEND))
        return kInf;
    const double day = r.DATEENDEMPTY ? DateOf(r.DATEBEGIN) : DateOf(r.DATEEND);
    if (!Plain(day))
        return -kInf;
    double time = 0;
    if (!r.TIMEBEGINEMPTY && !r.TIMEENDEMPTY)
        time = TimeOf(r.TIMEEND);
    else if (!r.TIMEBEGINEMPTY)
        time = TimeOf(r.TIMEBEGIN);
    else if (!r.TIMEENDEMPTY)
        time = TimeOf(r.TIMEEND);
    return day + std::clamp(time, 0.0, 1.0);
}

// The earlier of two bounds, -inf winning.
double Earlier(double a, double b) {
    if (a == -kInf || b == -kInf)
        return -kInf;
    return std::min(a, b);
}

}  // namespace

double TMainAlarm::RecurrenceFrom(const RAlarm& r, double now, std::optional<TMoment>& moment) const {
    const double start = TAlarmRecurrence::RepetitionStart(r);
    if (!Plain(start) || !Plain(now))
        return -kInf;
    if (now < start)
        return start;
    const double nextDay = DateOf(now) + 1;  // the day rules hold or fail for a whole day
    switch (TAlarmRecurrence::KindOf(r)) {
        case TAlarmRecurrence::Kind::None:
            return kInf;
        case TAlarmRecurrence::Kind::Once:
            return -kInf;
        case TAlarmRecurrence::Kind::Hourly: {
            const double hours = double(r.REPETITIONHOURLYEVERYHOUR) + r.REPETITIONHOURLYEVERYMIN / 60.0;
            return hours > 0 ? start + hours / 24 : kInf;  // no interval: never fires
        }
        case TAlarmRecurrence::Kind::Daily:
            return r.REPETITIONDAYLYEVERYDAY > 0 ? start + double(r.REPETITIONDAYLYEVERYDAY) : kInf;
        case TAlarmRecurrence::Kind::Annually:
            return r.REPETITIONANNULARYCOUNT > 0 ? start + double(r.REPETITIONANNULARYCOUNT) * 365.25 : kInf;
        case TAlarmRecurrence::Kind::Weekly:
            if (r.REPETITIONWEEKLYEVERYWEEKCOUNT) {
                // Until the weeks have passed; after that the weekday decides, day by day.
                const double weeksPassed = start + 7 * std::max(0.0, double(r.REPETITIONWEEKLYEVERYWEEK));
                return weeksPassed > now ? weeksPassed : nextDay;
            }
            if (r.REPETITIONWEEKLYEVERYWEEKEVEN || r.REPETITIONWEEKLYEVERYWEEKODD ||
                r.REPETITIONWEEKLYEVERYWEEKMONTH)
                return nextDay;
            return kInf;
        case TAlarmRecurrence::Kind::Monthly:
            if (r.REPETITIONMONTLYEVERYDAYOFMONTH || r.REPETITIONMONTLYEVERYDAYSOFENDMONTH)
                return nextDay;
            return kInf;
        case TAlarmRecurrence::Kind::Regular: {
            const qint64 unit = r.REPETITIONREGULAREVERYTYPETIME;
            const qint64 event = r.REPETITIONREGULAREVENTTYPE;
            if (r.REPETITIONREGULAREVERY <= 0 || unit < 0 || unit > 3 || event < 0 || event > 4)
                return kInf;
            if (event == 0) {
                if (r.REPETITIONREGULARAFTER)
                    return kInf;
                // The count of units since the program's start changes a whole unit after it.
                if (!Plain(startTime_) || now < startTime_)
                    return -kInf;
                const qint64 units = WholeUnitsBetween(startTime_, now, unit);
                return startTime_ + double(units + 1) * UnitLength(unit);
            }
            // The other counts are made of the hour, minute and date: they hold for a minute.
            if (!moment)
                moment = MomentOf(now);
            return TAlarmRecurrence::NextUnitStart(*moment, 0);
        }
    }
    return -kInf;
}

double TMainAlarm::QuietUntil(const RAlarm& r, double now, std::optional<TMoment>& moment) const {
    double bound = kInf;
    if (!r.Suppressed && !r.COMPLETERECORD && r.Remind.REMIND) {
        double due = kInf;
        if (!r.REMINDMELATEST || r.DATETIMELASTALARMEMPTY)
            due = LeadFrom(r);
        if (r.REMINDMELATEST && !r.DATETIMELASTALARMEMPTY)
            due = Earlier(due, RepeatFrom(r));
        const double active = ActiveFrom(r, now);
        // Due needs both: not before the later of the two.
        bound = due == -kInf || active == -kInf ? -kInf : std::max(due, active);
    }
    if (!r.NOTREPETITION && !r.REMINDMELATEST)
        bound = Earlier(bound, RecurrenceFrom(r, now, moment));
    if (!r.COMPLETERECORD && !r.REMINDMELATEST && r.EXPIRATIONUSE && r.TRANSFERTHETASKTOCURRENTTIME)
        bound = Earlier(bound, ExpiryFrom(r));
    if (std::isnan(bound))
        return -kInf;
    // A millisecond of margin for the rounding of the tests themselves.
    return std::isfinite(bound) ? bound - kOneMs : bound;
}

double TMainAlarm::QuietClock(const RAlarm& r) {
    if (!r.ACTION_ || r.ACTIONRUN || r.COMPLETERECORD || r.DATEBEGINEMPTY)
        return kInf;
    if (!std::isfinite(r.DATEBEGIN) || !std::isfinite(r.TIMEBEGIN))
        return kInf;
    const double begin = r.TIMEBEGINEMPTY ? DateOf(r.DATEBEGIN) : Combine(r.DATEBEGIN, r.TIMEBEGIN);
    return begin - kOneMs;
}

void TMainAlarm::Touch(size_t index) {
    quietUntil_[index] = -kInf;
    quietClock_[index] = -kInf;
}

void TMainAlarm::Append(RAlarm&& alarm) {
    alarms_.push_back(std::move(alarm));
    quietUntil_.push_back(-kInf);
    quietClock_.push_back(-kInf);
}

void TMainAlarm::AddDue(const RAlarm& r) {
    RAlarmNow& n = due_.emplace_back();
    n.NoteKey = r.KEYRECORD;
    n.RecordType = r.TYPERECORD;
    n.ShowTaskWindow = r.Remind.VISUALIZETASKWINDOW;
    n.ShowTrayWindow = r.Remind.VISUALIZETREYWINDOW;
    n.ShowNoWindow = r.Remind.VISUALIZENOTWINDOW;
    n.RemindAgain = r.Remind.REMINDEVERY;
    n.RemindAgainCount = r.Remind.REMINDEVERYCOUNT;
    n.RemindAgainUnit = r.Remind.REMINDEVERYTYPETIME;
    n.SoundFile = r.Remind.SOUNDFILENAME;
    n.SoundLimitByCount = r.Remind.SOUNDREPEATENOMBER;
    n.SoundCount = r.Remind.SOUNDREPEATENOMBERCOUNT;
    n.SoundInterval = r.Remind.SOUNDINTERVAL;
    n.Mute = !r.Remind.SOUND;
}

// --- The tests ---

bool TMainAlarm::IsActiveNow(const RAlarm& r, double now) {
    const RRemind& m = r.Remind;
    if (!m.REMINDACTIVEAFTER && !m.REMINDACTIVEBEFORE)
        return true;
    qint64 value = 0;
    qint64 lo = 0;
    qint64 hi = 0;
    if (m.REMINDACTIVEPERIOD) {
        value = Ms(DateOf(now));
        lo = Ms(DateOf(m.REMINDACTIVEAFTERDATE));
        hi = Ms(DateOf(m.REMINDACTIVEBEFOREDATE));
    } else if (m.REMINDACTIVETIME) {
        value = Ms(TimeOf(now));
        lo = Ms(TimeOf(m.REMINDACTIVEAFTERTIME));
        hi = Ms(TimeOf(m.REMINDACTIVEBEFORETIME));
    } else {
        return true;
    }
    if (m.REMINDACTIVEAFTER && m.REMINDACTIVEBEFORE) {
        // A window of the day such as 22:00 to 06:00 runs over midnight; read as written it
        // would never be active.
        if (m.REMINDACTIVETIME && !m.REMINDACTIVEPERIOD && lo > hi)
            return value >= lo || value <= hi;
        return lo <= value && value <= hi;
    }
    if (m.REMINDACTIVEBEFORE)
        return value <= hi;
    return value >= lo;
}

bool TMainAlarm::IsLeadTimeReached(const RAlarm& r, double now) {
    double date = 0;
    bool dateEmpty = true;
    double time = 0;
    bool timeEmpty = true;
    if (r.Remind.REMINDWHEN == 0 || (r.Remind.REMINDWHEN == 1 && r.DATEENDEMPTY)) {
        // A task without an end date ends where it begins.
        date = r.DATEBEGIN;
        dateEmpty = r.DATEBEGINEMPTY;
        time = r.TIMEBEGIN;
        timeEmpty = r.TIMEBEGINEMPTY;
    } else if (r.Remind.REMINDWHEN == 1) {
        date = r.DATEEND;
        dateEmpty = false;
        time = r.TIMEEND;
        timeEmpty = r.TIMEENDEMPTY;
    } else {
        return false;
    }
    if (dateEmpty || !AllFinite({date, time, now}))
        return false;
    const double reference = timeEmpty ? DateOf(date) : Combine(date, time);
    const double compared = timeEmpty ? DateOf(now) : now;
    const double point = AddUnits(reference, -double(r.Remind.REMINDCOUNT), r.Remind.REMINDTYPETIME);
    if (!std::isfinite(point))
        return false;
    return Ms(point) <= Ms(compared);
}

bool TMainAlarm::IsRepeatDue(const RAlarm& r, double now) {
    const double last = r.DATETIMELASTALARM;
    if (!AllFinite({last, now}))
        return false;
    const qint64 elapsed = WholeUnitsBetween(now, last, r.Remind.REMINDEVERYTYPETIME);
    return qint64(r.Remind.REMINDEVERYCOUNT) - elapsed <= 0 && Ms(now) > Ms(last);
}

bool TMainAlarm::IsBeginReachedAt(const RAlarm& r, double now) {
    if (r.DATEBEGINEMPTY || !AllFinite({r.DATEBEGIN, r.TIMEBEGIN, now}))
        return false;
    const double begin = r.TIMEBEGINEMPTY ? DateOf(r.DATEBEGIN) : Combine(r.DATEBEGIN, r.TIMEBEGIN);
    return Ms(now) >= Ms(begin);
}

bool TMainAlarm::IsBeginReached(const RAlarm& r) const {
    return IsBeginReachedAt(r, ClockNow());
}

double TMainAlarm::ClockNow() const {
    if (scanning_) {
        if (!scanClock_)
            scanClock_ = DayNumbers::FromDateTime(clock_.Now());
        return *scanClock_;
    }
    return DayNumbers::FromDateTime(clock_.Now());
}

bool TMainAlarm::IsExpired(const RAlarm& r, double now) {
    if (r.DATEBEGINEMPTY || !AllFinite({r.DATEBEGIN, r.DATEEND, r.TIMEBEGIN, r.TIMEEND, now}))
        return false;
    const double today = DateOf(now);
    const double day = r.DATEENDEMPTY ? DateOf(r.DATEBEGIN) : DateOf(r.DATEEND);
    if (day < today)
        return true;
    if (day != today)
        return false;
    const qint64 nowTime = Ms(TimeOf(now));
    if (!r.TIMEBEGINEMPTY && !r.TIMEENDEMPTY)
        return Ms(TimeOf(r.TIMEEND)) < nowTime;
    if (!r.TIMEBEGINEMPTY)
        return Ms(TimeOf(r.TIMEBEGIN)) < nowTime;
    if (!r.TIMEENDEMPTY)
        return Ms(TimeOf(r.TIMEEND)) < nowTime;
    return true;
}

// --- Changes made by the scan ---

bool TMainAlarm::ExpireDeleteAlarm(TQuery& query, RAlarm& r) {
    // "Delete alarm" once the pop-up has been shown and closed; "Keep alarm" needs nothing.
    if (!r.EXPIRATIONDELETEALARM || !r.SHOWALARMFORM)
        return false;
    SetRemind(query, r, false);
    return true;
}

bool TMainAlarm::TransferIfExpired(TQuery& query, RAlarm& r, double now) {
    if (!r.TRANSFERTHETASKTOCURRENTTIME || !IsExpired(r, now))
        return false;
    MoveTask(query, r, now);
    return true;
}

QStringList TMainAlarm::SetRemindStatements(const RAlarm& r, bool value) {
    QStringList s{AlarmStatement(QStringLiteral("REMIND=") + B(value), r)};
    if (r.TYPERECORD == kRecordTypeNote)
        s << QStringLiteral("UPDATE TBNOTE SET REMIND=") + B(value) + WhereNote(r.KEYRECORD);
    return s;
}

void TMainAlarm::SetRemind(TQuery& query, RAlarm& r, bool value) {
    BeginWrite(query);
    TTransaction tx(query.Connection());
    ExecAll(query, SetRemindStatements(r, value));
    tx.Commit();
    r.Remind.REMIND = value;
}

QStringList TMainAlarm::StopRepetitionStatements(const RAlarm& r) {
    QStringList s{
        AlarmStatement(QStringLiteral("NOTREPETITION=TRUE,REPETITIONONCE=FALSE,REPETITIONHOURLY=FALSE,"
                                      "REPETITIONDAYLY=FALSE,REPETITIONWEEKLY=FALSE,"
                                      "REPETITIONMONTLY=FALSE,REPETITIONANNULARY=FALSE,"
                                      "REPETITIONREGULAR=FALSE"),
                       r)};
    if (r.TYPERECORD == kRecordTypeNote)
        s << QStringLiteral("UPDATE TBNOTE SET REPETITION=FALSE") + WhereNote(r.KEYRECORD);
    return s;
}

QStringList TMainAlarm::MoveTaskStatements(const RAlarm& r, double x, RAlarm* moved) {
    // The task keeps its length in days and in time of day.
    const double days = DateOf(r.DATEEND) - DateOf(r.DATEBEGIN);
    const double time = TimeOf(r.TIMEEND) - TimeOf(r.TIMEBEGIN);
    double dateBegin = 0;
    double timeBegin = 0;
    SplitMoment(SaneDay(x), &dateBegin, &timeBegin);
    const double dateEnd = SaneDay(dateBegin + days);
    const double timeEnd = timeBegin + time;  // may leave the day; kept as computed
    QStringList s{AlarmStatement(
        QStringLiteral("DATEBEGIN=") + SqlLiterals::Date(dateBegin) + QStringLiteral(",DATEBEGINEMPTY=") +
            B(r.DATEBEGINEMPTY) + QStringLiteral(",TIMEBEGIN=") + SqlLiterals::Time(timeBegin) +
            QStringLiteral(",TIMEBEGINEMPTY=") + B(r.TIMEBEGINEMPTY) + QStringLiteral(",DATEEND=") +
            SqlLiterals::Date(dateEnd) + QStringLiteral(",DATEENDEMPTY=") + B(r.DATEENDEMPTY) +
            QStringLiteral(",TIMEEND=") + SqlLiterals::Float(timeEnd) + QStringLiteral(",TIMEENDEMPTY=") +
            B(r.TIMEENDEMPTY) + QStringLiteral(",SHOWALARMFORM=FALSE,COMPLETERECORD=FALSE"),
        r)};
    if (r.TYPERECORD == kRecordTypeNote)
        s << QStringLiteral("UPDATE TBNOTE SET DATE_=") +
                 SqlLiterals::DateOrNull(dateBegin, r.DATEBEGINEMPTY) + QStringLiteral(",DATEEMPTY=") +
                 B(r.DATEBEGINEMPTY) + QStringLiteral(",TIME_=") +
                 SqlLiterals::TimeOrNull(timeBegin, r.TIMEBEGINEMPTY) + QStringLiteral(",TIMEEMPTY=") +
                 B(r.TIMEBEGINEMPTY) + QStringLiteral(",ALLCOMPLETE=FALSE") + WhereNote(r.KEYRECORD);
    if (moved != nullptr) {
        moved->DATEBEGIN = dateBegin;
        moved->TIMEBEGIN = timeBegin;
        moved->DATEEND = dateEnd;
        moved->TIMEEND = timeEnd;
        moved->SHOWALARMFORM = false;
        moved->COMPLETERECORD = false;
    }
    return s;
}

void TMainAlarm::MoveTask(TQuery& query, RAlarm& r, double x) {
    RAlarm moved = r;
    const QStringList statements = MoveTaskStatements(r, x, &moved);
    BeginWrite(query);
    TTransaction tx(query.Connection());
    ExecAll(query, statements);
    tx.Commit();
    r = std::move(moved);
}

void TMainAlarm::SetActionRun(TQuery& query, RAlarm& r, bool value) {
    BeginWrite(query);
    Exec(query, AlarmStatement(QStringLiteral("ACTIONRUN=") + B(value), r));
    r.ACTIONRUN = value;
}

void TMainAlarm::RunActions(const QString& actionText) {
    for (const RActionItem& action : TActionText::DecodeAll(actionText))
        if (!action.FileName.trimmed().isEmpty())
            runner_.RunProgram(action.FileName, action.Arguments, action.StartIn, action.Run);
}

bool TMainAlarm::Repeat(TQuery& query, size_t index, const TMoment& now) {
    const RAlarm& r = alarms_[index];
    const std::optional<double> next = TAlarmRecurrence::Occurrence(r, now, startTime_);
    if (!next)
        return false;
    // One occurrence is one decision: the last alarm, the moved task, the end of a once
    // recurrence, the new start and the cleared action mark are written together.
    QStringList statements;
    statements << AlarmStatement(QStringLiteral("DATETIMELASTALARM=") + SqlLiterals::Float(now.value) +
                                     QStringLiteral(",DATETIMELASTALARMEMPTY=") + B(true),
                                 r);
    statements << MoveTaskStatements(r, now.value, nullptr);
    if (TAlarmRecurrence::KindOf(r) == TAlarmRecurrence::Kind::Once)
        statements << StopRepetitionStatements(r);
    double startDate = 0;
    double startTime = 0;
    SplitMoment(SaneDay(*next), &startDate, &startTime);
    statements << AlarmStatement(QStringLiteral("REPETITIONONCESTARTDATE=") + SqlLiterals::Date(startDate) +
                                     QStringLiteral(",REPETITIONONCESTARTTIME=") +
                                     SqlLiterals::Time(startTime),
                                 r);
    statements << AlarmStatement(QStringLiteral("ACTIONRUN=") + B(false), r);
    BeginWrite(query);
    TTransaction tx(query.Connection());
    ExecAll(query, statements);
    tx.Commit();
    ReloadAt(query, index);
    return true;
}

// --- Decisions reported by the windows ---

void TMainAlarm::SetSuppressed(qint64 noteKey, quint8 recordType, bool value) {
    const int i = FindAlarm(noteKey, recordType);
    if (i < 0)
        return;
    alarms_[size_t(i)].Suppressed = value;
    Touch(size_t(i));
}

void TMainAlarm::SetLastAlarm(TQuery& query, qint64 noteKey, quint8 recordType, const QDateTime& moment,
                              bool empty) {
    const int i = FindAlarm(noteKey, recordType);
    if (i < 0)
        return;
    RAlarm& r = alarms_[size_t(i)];
    const double m = DayNumbers::FromDateTime(moment);
    Exec(query, AlarmStatement(QStringLiteral("DATETIMELASTALARM=") + SqlLiterals::Float(m) +
                                   QStringLiteral(",DATETIMELASTALARMEMPTY=") + B(empty),
                               r));
    r.DATETIMELASTALARM = m;
    r.DATETIMELASTALARMEMPTY = empty;
    Touch(size_t(i));
}

void TMainAlarm::SetShowAlarmForm(TQuery& query, qint64 noteKey, quint8 recordType, bool value) {
    const int i = FindAlarm(noteKey, recordType);
    if (i < 0)
        return;
    RAlarm& r = alarms_[size_t(i)];
    Exec(query, AlarmStatement(QStringLiteral("SHOWALARMFORM=") + B(value), r));
    r.SHOWALARMFORM = value;
    Touch(size_t(i));
}

void TMainAlarm::SetRemindLatest(TQuery& query, qint64 noteKey, quint8 recordType, bool flag, qint32 count,
                                 qint32 unit) {
    const int i = FindAlarm(noteKey, recordType);
    if (i < 0)
        return;
    RAlarm& r = alarms_[size_t(i)];
    if (flag) {
        Exec(query,
             AlarmStatement(QStringLiteral("REMINDEVERY=") + B(true) + QStringLiteral(",REMINDEVERYCOUNT=") +
                                SqlLiterals::Integer(count) + QStringLiteral(",REMINDEVERYTYPETIME=") +
                                SqlLiterals::Integer(unit) + QStringLiteral(",REMINDMELATEST=") + B(true),
                            r));
        r.Remind.REMINDEVERY = true;
        r.Remind.REMINDEVERYCOUNT = count;
        r.Remind.REMINDEVERYTYPETIME = unit;
    } else if (r.REMINDMELATEST) {
        // The remind-again choice ends in the table too: left there, it came back at the next
        // reading (a restart, an editor save) with a pop-up of the old occurrence, and held the
        // recurrence and the expiration rules off until then. The interval stays as chosen.
        Exec(query, AlarmStatement(QStringLiteral("REMINDMELATEST=") + B(false), r));
    }
    r.REMINDMELATEST = flag;
    Touch(size_t(i));
}

void TMainAlarm::SetComplete(TQuery& query, qint64 noteKey, quint8 recordType, bool complete) {
    const int i = FindAlarm(noteKey, recordType);
    bool stopped = false;
    // Completing the task ends a remind-again choice: it would keep the reminder from ever
    // recurring, as recurrence waits while the user is to be reminded again.
    const bool endRemindAgain = complete && i >= 0 && alarms_[size_t(i)].REMINDMELATEST;
    {
        TTransaction tx(query.Connection());
        Exec(query, QStringLiteral("UPDATE TBALARM SET COMPLETERECORD=") + B(complete) +
                        WhereAlarm(noteKey, recordType));
        if (endRemindAgain)
            Exec(query,
                 QStringLiteral("UPDATE TBALARM SET REMINDMELATEST=FALSE") + WhereAlarm(noteKey, recordType));
        if (i >= 0 && complete && !alarms_[size_t(i)].NOTREPETITION) {
            // A recurring task is being completed: its after-completion option decides.
            const RAlarm& r = alarms_[size_t(i)];
            if (r.DONOTUSEREMIND) {
                ExecAll(query, StopRepetitionStatements(r));
                stopped = true;
            } else if (r.COPYTHETASKFORTHENEXTDATE) {
                if (r.TYPERECORD == kRecordTypeNote)
                    CopyTask(query, noteKey);
                ExecAll(query, StopRepetitionStatements(r));
                stopped = true;
            }
        }
        tx.Commit();
    }
    if (i < 0) {
        Reload(query, noteKey, recordType);
        return;
    }
    RAlarm& r = alarms_[size_t(i)];
    r.COMPLETERECORD = complete;
    if (endRemindAgain)
        r.REMINDMELATEST = false;
    if (stopped)
        r.NOTREPETITION = true;  // the kind flags follow at the next reading of the row
    Touch(size_t(i));
}

void TMainAlarm::CopyTask(TQuery& query, qint64 noteKey) {
    // The completed note stays completed; its copy carries the recurrence on.
    TNoteTransfer note;
    if (!note.Load(noteKey, query))
        return;
    RAlarm alarm;
    if (!TAlarmTransfer::LoadAlarm(query, noteKey, kRecordTypeNote, alarm))
        return;
    note.SetComplete(false);
    note.Save(true, query);
    alarm.KEYRECORD = qint32(note.Key());
    alarm.TYPERECORD = kRecordTypeNote;
    alarm.COMPLETERECORD = false;
    alarm.SHOWALARMFORM = false;
    TAlarmTransfer::SaveAlarm(query, alarm);
}

void TMainAlarm::SetDeleted(TQuery& query, qint64 noteKey, quint8 recordType, bool deleted) {
    Exec(query,
         QStringLiteral("UPDATE TBALARM SET DELETERECORD=") + B(deleted) + WhereAlarm(noteKey, recordType));
    if (!deleted) {
        Reload(query, noteKey, recordType);
        return;
    }
    const int i = FindAlarm(noteKey, recordType);
    if (i >= 0) {
        alarms_.erase(alarms_.begin() + i);
        quietUntil_.erase(quietUntil_.begin() + i);
        quietClock_.erase(quietClock_.begin() + i);
    }
}

void TMainAlarm::Reload(TQuery& query, qint64 noteKey, quint8 recordType) {
    const int i = FindAlarm(noteKey, recordType);
    if (i >= 0) {
        ReloadAt(query, size_t(i));
        return;
    }
    query.Close();
    query.SetSQL(QStringLiteral("SELECT * FROM TBALARM WHERE (KEYRECORD=") + SqlLiterals::Integer(noteKey) +
                 QStringLiteral(")AND(TYPERECORD=") + SqlLiterals::Integer(StoredRecordType(recordType)) +
                 QStringLiteral(")AND(DELETERECORD=FALSE);"));
    query.Open();
    if (!query.Eof()) {
        const TAlarmTransfer::RowReader reader(query);
        for (; !query.Eof(); query.Next()) {
            RAlarm a;
            reader.Read(query, a);
            a.Suppressed = false;
            Append(std::move(a));
        }
    }
    query.Close();
}

void TMainAlarm::ReloadAt(TQuery& query, size_t index) {
    Touch(index);
    RAlarm& r = alarms_[index];
    query.Close();
    query.SetSQL(QStringLiteral("SELECT * FROM TBALARM WHERE (KEYRECORD=") +
                 SqlLiterals::Integer(r.KEYRECORD) + QStringLiteral(")AND(TYPERECORD=") +
                 SqlLiterals::Integer(StoredRecordType(r.TYPERECORD)) + QStringLiteral(");"));
    query.Open();
    if (!query.Eof()) {
        const TAlarmTransfer::RowReader reader(query);
        // Every row of the reminder, deleted or not, in turn: the last one read wins.
        for (; !query.Eof(); query.Next()) {
            reader.Read(query, r);
            r.Suppressed = false;
        }
    }
    query.Close();
}
