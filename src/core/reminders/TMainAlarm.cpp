#include "TMainAlarm.h"

#include <cmath>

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
    query.Close();
    query.SetSQL(QStringLiteral("SELECT * FROM TBALARM WHERE DELETERECORD = FALSE;"));
    query.Open();
    if (!query.Eof()) {
        const TAlarmTransfer::RowReader reader(query);
        for (; !query.Eof(); query.Next()) {
            RAlarm& a = alarms_.emplace_back();
            reader.Read(query, a);
            a.Suppressed = false;
        }
    }
    query.Close();
}

// --- The scan ---

bool TMainAlarm::Check(TQuery& query, const QDateTime& now) {
    return Check(query, DayNumbers::FromDateTime(now));
}

bool TMainAlarm::Check(TQuery& query, double now) {
    due_.clear();
    Scan(query, now);
    return !due_.empty();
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
        }
    } guard(*this);

    // Now's calendar is worked out once, and only when a recurrence asks for it.
    std::optional<TMoment> moment;
    for (size_t i = 0; i < alarms_.size(); ++i) {
        RAlarm& r = alarms_[i];
        const RRemind& m = r.Remind;
        if (m.REMIND && !r.REMINDMELATEST && r.EXPIRATIONUSE)
            ExpireDeleteAlarm(query, r);

        if (!r.Suppressed && !r.COMPLETERECORD && m.REMIND && IsActiveNow(r, now)) {
            if ((!r.REMINDMELATEST || r.DATETIMELASTALARMEMPTY) && IsLeadTimeReached(r, now)) {
                AddDue(r);
                continue;
            }
            if (r.REMINDMELATEST && !r.DATETIMELASTALARMEMPTY && IsRepeatDue(r, now)) {
                AddDue(r);
                continue;
            }
        }

        if (r.ACTION_ && !r.ACTIONRUN && !r.COMPLETERECORD && IsBeginReached(r)) {
            // Marked first: should the mark fail to be written, the programs are not started on
            // every tick.
            SetActionRun(query, r, true);
            RunActions(r);
            continue;
        }

        if (!r.NOTREPETITION && !r.REMINDMELATEST) {
            if (!moment)
                moment = MomentOf(now);
            if (Repeat(query, i, *moment))
                continue;
        }

        if (!r.COMPLETERECORD && !r.REMINDMELATEST && r.EXPIRATIONUSE) {
            if (r.Remind.REMIND)
                ExpireDeleteAlarm(query, r);
            TransferIfExpired(query, r, now);
        }
    }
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
    if (m.REMINDACTIVEAFTER && m.REMINDACTIVEBEFORE)
        return lo <= value && value <= hi;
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

void TMainAlarm::ExpireDeleteAlarm(TQuery& query, RAlarm& r) {
    // "Delete alarm" once the pop-up has been shown and closed; "Keep alarm" needs nothing.
    if (r.EXPIRATIONDELETEALARM && r.SHOWALARMFORM)
        SetRemind(query, r, false);
}

void TMainAlarm::TransferIfExpired(TQuery& query, RAlarm& r, double now) {
    if (r.TRANSFERTHETASKTOCURRENTTIME && IsExpired(r, now))
        MoveTask(query, r, now);
}

QStringList TMainAlarm::SetRemindStatements(const RAlarm& r, bool value) {
    QStringList s{AlarmStatement(QStringLiteral("REMIND=") + B(value), r)};
    if (r.TYPERECORD == kRecordTypeNote)
        s << QStringLiteral("UPDATE TBNOTE SET REMIND=") + B(value) + WhereNote(r.KEYRECORD);
    return s;
}

void TMainAlarm::SetRemind(TQuery& query, RAlarm& r, bool value) {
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
    TTransaction tx(query.Connection());
    ExecAll(query, statements);
    tx.Commit();
    r = std::move(moved);
}

void TMainAlarm::SetActionRun(TQuery& query, RAlarm& r, bool value) {
    Exec(query, AlarmStatement(QStringLiteral("ACTIONRUN=") + B(value), r));
    r.ACTIONRUN = value;
}

void TMainAlarm::RunActions(const RAlarm& r) {
    for (const RActionItem& action : TActionText::DecodeAll(r.ACTIONTEXT))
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
    TTransaction tx(query.Connection());
    ExecAll(query, statements);
    tx.Commit();
    ReloadAt(query, index);
    return true;
}

// --- Decisions reported by the windows ---

void TMainAlarm::SetSuppressed(qint64 noteKey, quint8 recordType, bool value) {
    const int i = FindAlarm(noteKey, recordType);
    if (i >= 0)
        alarms_[size_t(i)].Suppressed = value;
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
}

void TMainAlarm::SetShowAlarmForm(TQuery& query, qint64 noteKey, quint8 recordType, bool value) {
    const int i = FindAlarm(noteKey, recordType);
    if (i < 0)
        return;
    RAlarm& r = alarms_[size_t(i)];
    Exec(query, AlarmStatement(QStringLiteral("SHOWALARMFORM=") + B(value), r));
    r.SHOWALARMFORM = value;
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
    }
    // Cleared only in memory: the stored row keeps its choice until it is read again.
    r.REMINDMELATEST = flag;
}

void TMainAlarm::SetComplete(TQuery& query, qint64 noteKey, quint8 recordType, bool complete) {
    const int i = FindAlarm(noteKey, recordType);
    bool stopped = false;
    {
        TTransaction tx(query.Connection());
        Exec(query, QStringLiteral("UPDATE TBALARM SET COMPLETERECORD=") + B(complete) +
                        WhereAlarm(noteKey, recordType));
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
    if (stopped)
        r.NOTREPETITION = true;  // the kind flags follow at the next reading of the row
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
    if (i >= 0)
        alarms_.erase(alarms_.begin() + i);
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
            alarms_.push_back(std::move(a));
        }
    }
    query.Close();
}

void TMainAlarm::ReloadAt(TQuery& query, size_t index) {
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
