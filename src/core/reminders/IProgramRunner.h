#pragma once

#include <QString>

// Starts one action of a reminder: a program with its arguments and start folder, or a document,
// folder or address in the program the desktop associates with it. Failures are not reported.
class IProgramRunner {
  public:
    virtual ~IProgramRunner() = default;
    // runMode: 0 normal window, 1 minimized, 2 maximized; anything else acts as 0.
    virtual void RunProgram(const QString& fileName, const QString& arguments, const QString& startIn,
                            int runMode) = 0;
};
