#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (session end, kill, Ctrl+C) into an ordinary close of the
// program inside the event loop, so settings and the note-book path are stored as on Exit.
// One instance per process.
class TTerminationSignals {
  public:
    explicit TTerminationSignals(std::function<void()> onSignal);
    ~TTerminationSignals();

    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
