#pragma once

#include <optional>

#include "AlarmDates.h"
#include "RAlarm.h"

// The recurrence rules of a task: whether an occurrence falls at a given moment and where the
// recurrence starts again afterwards. Pure: reads the reminder's fields and the moments given,
// never the clock or the table (TMainAlarm::Repeat carries an occurrence out).
class TAlarmRecurrence {
  public:
    enum class Kind { None, Once, Hourly, Daily, Weekly, Monthly, Annually, Regular };

    // The first kind flag that is set, in the order once ... regular.
    static Kind KindOf(const RAlarm& alarm);

    // combine(REPETITIONONCESTARTDATE, REPETITIONONCESTARTTIME).
    static double RepetitionStart(const RAlarm& alarm);

    // The next start when an occurrence falls at now, otherwise nothing. startTime is the
    // program's start (the event of regular recurrences with event code 0, whose next start is
    // the beginning of the next unit counted from it).
    static std::optional<double> Occurrence(const RAlarm& alarm, const AlarmDates::TMoment& now,
                                            double startTime);
    static std::optional<double> Occurrence(const RAlarm& alarm, double now, double startTime);

    // The count of a regular recurrence at now, or nothing where its table has no cell (an
    // event or unit code out of range, or "After" the program's start).
    static std::optional<qint64> RegularCount(const RAlarm& alarm, const AlarmDates::TMoment& now,
                                              double startTime);

    // The start of the unit after now's (seconds and milliseconds dropped): the next minute,
    // hour, day at 00:00, or the Monday of the next week at 00:00. Other codes give now.
    static double NextUnitStart(const AlarmDates::TMoment& now, qint64 unit);

    // The filter of months: 0 every month, 1 ... 12 that month only; another code none.
    static bool MonthPasses(qint64 filter, int month);
};
