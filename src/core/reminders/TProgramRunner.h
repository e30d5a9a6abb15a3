#pragma once

#include <QStringList>

#include "IProgramRunner.h"

// The desktop's way of starting an action, detached from this program: an executable file (or a
// program found on the PATH) is started with its arguments in its start folder; anything else
// without arguments (a document, a folder, a URL, a mailto address) is handed to "xdg-open".
// Nothing waits for the started program and no failure is reported.
class TProgramRunner final : public IProgramRunner {
  public:
    void RunProgram(const QString& fileName, const QString& arguments, const QString& startIn,
                    int runMode) override;

    // The program and arguments that RunProgram starts for these values; empty program when
    // there is nothing to start.
    struct TLaunch {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    static TLaunch LaunchFor(const QString& fileName, const QString& arguments, const QString& startIn);
};
