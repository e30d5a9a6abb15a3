/*
 * Carries termination signals into the Qt event loop with the self-pipe method. The handler writes
 * one byte into a socket pair, a QSocketNotifier on the read end wakes the loop, and the callback
 * runs there. The pipe ends sit in a file-level array that the handler and the single instance
 * share. The destructor restores the default handlers before it closes both ends.
 */
#include "TTerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: one byte into the pipe, read by the event loop.
void OnSignal(int) {
    const char c = 1;
    if (::write(g_pipe[1], &c, 1) < 0) {
    }
}

}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    // If the pair cannot be made, notifier_ stays null and no handler is installed, so the signals
    // keep their previous action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char c = 0;
        // One byte is read per activation, and the notifier fires again while bytes remain, so
        // each signal leads to one callback.
        if (::read(g_pipe[0], &c, 1) <= 0)
            return;
        if (onSignal_)
            onSignal_();
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
}

TTerminationSignals::~TTerminationSignals() {
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    // Handlers go back to the default only when the constructor got far enough to install them,
    // which notifier_ being set marks.
    if (notifier_)
        for (int s : kSignals)
            ::sigaction(s, &sa, nullptr);
    notifier_.reset();
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
