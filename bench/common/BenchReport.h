#pragma once
// Timing and the report lines shared by the benchmark programs. Each program prints tab-separated
// lines that its shell script turns into the table: "row" (ours beside a baseline, microseconds,
// with the goal as a ratio) and "value" (a figure with a note).
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace BenchReport {

inline qint64 Median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU time of this process in microseconds: on a shared machine the wall clock also counts
// other people's work.
inline qint64 CpuUs() {
    return qint64(std::clock()) * 1000000 / CLOCKS_PER_SEC;
}

// Wall-clock microseconds of the work; its CPU time too when asked for.
inline qint64 TimeUs(const std::function<void()>& work, qint64* cpuUs = nullptr) {
    const qint64 cpu = CpuUs();
    QElapsedTimer timer;
    timer.start();
    work();
    const qint64 wall = timer.nsecsElapsed() / 1000;
    if (cpuUs != nullptr)
        *cpuUs = CpuUs() - cpu;
    return wall;
}

inline void Row(const QString& name, qint64 ours, qint64 base, const char* goal = "") {
    std::printf("row\t%s\t%lld\t%lld\t%s\n", qPrintable(name), ours, base, goal);
    std::fflush(stdout);
}

inline void Value(const QString& name, const QString& text, const QString& note = QString()) {
    std::printf("value\t%s\t%s\t%s\n", qPrintable(name), qPrintable(text), qPrintable(note));
    std::fflush(stdout);
}

}  // namespace BenchReport
