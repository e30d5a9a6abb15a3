/*
 * Maps record-type codes between memory and TBALARM, and builds a fresh reminder dated from a
 * given moment.
 */
#include "RAlarm.h"

#include "DayNumbers.h"

// Only the note code has a stored form; every other code maps to -1.
qint32 StoredRecordType(quint8 recordType) {
    return recordType == kRecordTypeNote ? kStoredRecordTypeNote : -1;
}

quint8 RecordTypeFromStored(qint64 stored) {
    return stored == kStoredRecordTypeNote ? kRecordTypeNote : kRecordTypeNone;
}

void ResetAlarm(RAlarm& alarm, const QDateTime& now) {
    // The field defaults come first, Suppressed included, and then the clock-derived values
    // overwrite them.
    alarm = RAlarm();
    const double today = DayNumbers::FromDate(now.date());
    const double timeNow = DayNumbers::FromTime(now.time());
    alarm.Remind.REMINDACTIVEAFTERDATE = today;
    alarm.Remind.REMINDACTIVEBEFOREDATE = today;
    alarm.Remind.REMINDACTIVEAFTERTIME = timeNow;
    alarm.Remind.REMINDACTIVEBEFORETIME = timeNow;
    alarm.REPETITIONONCESTARTDATE = today;
    alarm.REPETITIONONCESTARTTIME = timeNow;
    alarm.DATEBEGIN = today;
    alarm.TIMEBEGIN = timeNow;
    alarm.DATEEND = today;
    alarm.TIMEEND = timeNow;
    // Only the date is set, so the last alarm is today at 00:00.
    alarm.DATETIMELASTALARM = today;
}

void CopyAlarm(const RAlarm& from, RAlarm& to) {
    to = from;
}
