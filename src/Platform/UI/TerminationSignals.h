#pragma once

#include <csignal>
#include <iterator>
#include <thread>

namespace plat {
class Executor;
class RunLoop;
} // namespace plat

namespace plat::ui {

// SIGTERM (as at logout), SIGINT and SIGHUP end the program the way a quit does,
// with the writes a quit makes at the end, rather than at once. The handler only
// notes the signal in an atomic and writes a byte to a pipe (both safe in a
// signal handler); a thread that reads the pipe wakes the main run loop, which
// takes the signal on its next turn and quits on the main queue: modal runs
// under way are aborted, as closing their windows would, then
// `Application::terminate`. One at a time in a process; the handlers that were
// there before come back when it goes.
class TerminationSignals {
public:
    // For the current context's main run loop.
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The signal the program quit on, or 0.
    int received() const { return received_; }

    // "SIGTERM", "SIGINT", "SIGHUP".
    static const char* name(int signal);

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    static void noteSignal(int signal);
    void takeSignal();
    static void quit();

    RunLoop& runLoop_;
    int pipe_[2] = {-1, -1}; // read end, write end
    struct sigaction previous_[std::size(kSignals)] {};
    std::thread waker_;
    int received_ = 0;
};

} // namespace plat::ui
