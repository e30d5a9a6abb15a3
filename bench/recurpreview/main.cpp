// norvo-bench-recurpreview [--runs N]
//
// Times the list of the next ten occurrences of a recurrence, as the reminder options window
// computes it after each change (three-second ticks, five years ahead at most), for recurrences of
// every kind and for those that never fire, where the search runs to its end. Beside the daily one
// it times the plain way, for comparison, testing the occurrence at every tick until ten have fired. Prints
// one line per figure, tab-separated:
//     value  NAME  TEXT  NOTE                a figure without a baseline
//     missed                                 a figure missed its goal

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DayNumbers.h"
#include "SqlLiterals.h"
#include "TAlarmRecurrence.h"
#include "TRecurrencePreview.h"

namespace {

const QDateTime kNow(QDate(2024, 6, 12), QTime(10, 17, 23));
const QDateTime kStarted(QDate(2024, 6, 12), QTime(9, 5, 41));
constexpr qint64 kTickMs = 3000;
constexpr int kCount = 10;
// The window refreshes the list once the user pauses for 100 ms; the list should not take longer.
constexpr double kGoalMs = 100;

RAlarm Base() {
    RAlarm a;
    ResetAlarm(a, kNow);
    a.NOTREPETITION = false;
    a.REPETITIONONCESTARTDATE = DayNumbers::FromDate(kNow.date());
    a.REPETITIONONCESTARTTIME = DayNumbers::FromTime(QTime(9, 0));
    return a;
}

struct TKind {
    const char* name;
    std::function<void(RAlarm&)> setup;
};

double MedianUs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Preview(const RAlarm& a, size_t* found) {
    TRecurrencePreview::TOptions options;
    options.TickMs = kTickMs;
    QElapsedTimer t;
    t.start();
    const std::vector<double> m = TRecurrencePreview::NextOccurrences(
        a, DayNumbers::FromDateTime(kNow), DayNumbers::FromDateTime(kStarted), kCount, options);
    const double us = double(t.nsecsElapsed()) / 1000.0;
    *found = m.size();
    return us;
}

// Every tick tested until ten occurrences fired, the start moved after each as the engine does.
double Ticking(RAlarm a) {
    QElapsedTimer t;
    t.start();
    const double from = DayNumbers::FromDateTime(kNow);
    const double started = DayNumbers::FromDateTime(kStarted);
    int fired = 0;
    for (qint64 k = 0; fired < kCount; ++k) {
        const double now = from + double(k * kTickMs) / 86400000.0;
        if (const std::optional<double> next = TAlarmRecurrence::Occurrence(a, now, started)) {
            ++fired;
            a.REPETITIONONCESTARTDATE = SqlLiterals::Date(*next).toDouble();
            a.REPETITIONONCESTARTTIME = SqlLiterals::Time(*next).toDouble();
        }
    }
    return double(t.nsecsElapsed()) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));

    const std::vector<TKind> kinds = {
        {"daily, every 2 days",
         [](RAlarm& a) {
             a.REPETITIONDAYLY = true;
             a.REPETITIONDAYLYEVERYDAY = 2;
         }},
        {"weekly, 3 days of even weeks",
         [](RAlarm& a) {
             a.REPETITIONWEEKLY = true;
             a.REPETITIONWEEKLYEVERYWEEKCOUNT = false;
             a.REPETITIONWEEKLYEVERYWEEKEVEN = true;
             a.REPETITIONWEEKLYTYPEDAY_1 = a.REPETITIONWEEKLYTYPEDAY_3 = a.REPETITIONWEEKLYTYPEDAY_5 = true;
         }},
        {"monthly, day 31",
         [](RAlarm& a) {
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYCOUNT = 31;
         }},
        {"every 15 min. of the hour",
         [](RAlarm& a) {
             a.REPETITIONREGULAR = true;
             a.REPETITIONREGULAREVERY = 15;
             a.REPETITIONREGULAREVENTTYPE = 1;
         }},
        {"every 1000 min. of the year",
         [](RAlarm& a) {
             a.REPETITIONREGULAR = true;
             a.REPETITIONREGULAREVERY = 1000;
             a.REPETITIONREGULAREVENTTYPE = 4;
         }},
        {"never: 31 February",
         [](RAlarm& a) {
             a.REPETITIONMONTLY = true;
             a.REPETITIONMONTLYEVERYCOUNT = 31;
             a.REPETITIONMONTLYMONTHTYPE = 2;
         }},
        {"never: 61 min. before hour",
         [](RAlarm& a) {
             a.REPETITIONREGULAR = true;
             a.REPETITIONREGULAREVERY = 61;
             a.REPETITIONREGULARAFTER = true;
             a.REPETITIONREGULAREVENTTYPE = 1;
         }},
    };

    bool missed = false;
    for (const TKind& kind : kinds) {
        RAlarm a = Base();
        kind.setup(a);
        std::vector<double> times;
        size_t found = 0;
        for (int r = 0; r < runs; ++r)
            times.push_back(Preview(a, &found));
        const double us = MedianUs(times);
        const bool met = us <= kGoalMs * 1000;
        missed = missed || !met;
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.2f ms", us / 1000);
        std::printf("value\tnext %d: %s\t%s\t%zu found; goal <= %.0f ms %s\n", kCount, kind.name, figure,
                    found, kGoalMs, met ? "met" : "MISSED");
        if (kind.name == kinds.front().name) {
            std::vector<double> ticking;
            for (int r = 0; r < runs; ++r)
                ticking.push_back(Ticking(a));
            const double base = MedianUs(ticking);
            std::printf("value\t  same, testing every tick\t%.2f ms\t%.0fx the time of the list\n",
                        base / 1000, base / std::max(us, 1.0));
        }
    }
    if (missed)
        std::printf("missed\n");
    return 0;
}
