#pragma once
// What the benchmark programs that run the real windows share in main(): their arguments
// (BOOK WORKDIR [--runs N] [--notes N] [--screenshots DIR]), a work folder that keeps the run's
// settings and data away from the user's, and errors reported as one line.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>

#include "TDbError.h"
#include "TOptions.h"

namespace BenchWindowMain {

struct ROptions {
    QString book;         // absolute
    QString work;         // absolute, made when missing
    QString screenshots;  // absolute; empty for timings
    int runs = 5;
    int notes = 0;  // only where the program takes --notes
};

// False (after printing the usage) unless exactly the two paths are given.
inline bool Parse(int argc, char** argv, const char* usage, ROptions& options) {
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == QLatin1String("--runs") && hasValue)
            options.runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (arg == QLatin1String("--notes") && hasValue)
            options.notes = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (arg == QLatin1String("--screenshots") && hasValue)
            options.screenshots = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
        else
            positional << arg;
    }
    if (positional.size() != 2) {
        std::fputs(usage, stderr);
        return false;
    }
    options.book = QFileInfo(positional[0]).absoluteFilePath();
    options.work = QFileInfo(positional[1]).absoluteFilePath();
    return true;
}

// Before the application object: the settings and data of this run stay in the work folder, and
// timings run offscreen (pictures on whatever display the caller gives).
inline void PrepareEnvironment(const ROptions& options) {
    QDir().mkpath(options.work);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(options.work).filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(options.work).filePath(QStringLiteral("data"))));
    if (options.screenshots.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After the application object: the names the program's settings are kept under.
inline void SetApplicationNames() {
    QCoreApplication::setOrganizationName(QLatin1String(TOptions::kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(TOptions::kApplication));
}

// The program's exit code: the run's own, or 1 after an error said on one line.
inline int Run(const char* program, const std::function<int()>& run) {
    try {
        return run();
    } catch (const TDbError& e) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(e.Message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    }
    return 1;
}

}  // namespace BenchWindowMain
