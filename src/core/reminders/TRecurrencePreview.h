#pragma once

#include <QtGlobal>
#include <vector>

#include "RAlarm.h"

// The moments at which the reminder engine's recurrence of a reminder would fire next, found by
// asking TAlarmRecurrence::Occurrence (the test the engine runs on every tick) at chosen moments
// and applying each firing to a copy of the record the way TMainAlarm::Repeat writes it. Nothing
// here reads the clock or a note book.
//
// The preview assumes every pop-up is answered at once: while a reminder is due, its actions are
// starting or "remind me later" is pending, the engine postpones the recurrence, which the preview
// cannot foresee.
class TRecurrencePreview {
  public:
    struct TOptions {
        // The engine's scan interval: moments fall on from + k * TickMs milliseconds, as the
        // engine sees them when it ticks from `from` on. 1 gives the rule's own moments.
        qint64 TickMs = 1;
        // How far past `from` to look.
        double HorizonDays = 5 * 365.25;
        // At most this many occurrence tests: a recurrence counted in minutes that never fires
        // would otherwise be tested once a minute over the whole horizon. One that fires does so
        // at least every 1000 minutes (the largest count the window offers), so ten of them need
        // far fewer.
        qint64 MaxChecks = 50000;
    };

    // Up to `count` firing moments (day numbers, ascending) of the reminder's recurrence from
    // `from` on; empty when it never fires within the horizon ("not repetition", no kind, no
    // weekday, a day that no month has ...). programStart is the program's start, the event of
    // regular recurrences relative to it.
    static std::vector<double> NextOccurrences(const RAlarm& alarm, double from, double programStart,
                                               int count, const TOptions& options);
    static std::vector<double> NextOccurrences(const RAlarm& alarm, double from, double programStart,
                                               int count) {
        return NextOccurrences(alarm, from, programStart, count, TOptions());
    }

    // One firing at now with the next start the rule gave, applied in memory as the engine
    // writes and reads it back: the last alarm, the moved task, the end of a once recurrence, the
    // new start and the cleared action mark; the record counts as freshly read.
    static void ApplyFiring(RAlarm& alarm, double now, double nextStart);
};
