#pragma once

#include <atomic>
#include <csignal>
#include <iterator>
#include <thread>

namespace plat {
class RunLoop;
} // namespace plat

namespace plat::ui {

// SIGTERM (as at logout), SIGINT and SIGHUP end the program the way a quit does,
// with the writes a quit makes at the end, rather than at once. The handler only
// notes the first signal in an atomic and writes a byte to a pipe (both safe in
// a signal handler); a `QuitOnTerminationSignal` turns that into the quit.
//
// A signal's handler belongs to the process, and so do the signal noted and the
// pipe: one instance at a time (a second one aborts, as a programming error).
// The program keeps it until its last writes at exit are done, so that a signal
// then is noted too and the quit goes on. Later SIGTERMs and SIGHUPs are taken
// by the quit under way (a logout sends both: a SIGTERM counts before a SIGHUP
// that no quit has taken yet, as the two come together and the SIGHUP is handed
// over first); a later SIGINT ends the program at once, as a second Ctrl-C does
// in terminal programs. A signal ignored when
// the object is made (under nohup, in a shell's background job) stays ignored.
// The handlers that were there before come back when it goes; the pipe stays
// open for the process's life, so a handler that runs late never writes into
// a descriptor the process has since reused.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The first signal noted, or 0.
    int received() const;

    // "SIGTERM", "SIGINT", "SIGHUP".
    static const char* name(int signal);

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    static void noteSignal(int signal);

    struct sigaction previous_[std::size(kSignals)] {};
    bool installed_[std::size(kSignals)] = {};
};

// While it lives, the signal that `TerminationSignals` notes quits the current
// context's application: a thread that reads the pipe wakes the main run loop,
// which takes the signal on its next turn (one noted earlier on its first),
// aborts the modal runs under way, as closing their windows would, and then
// calls `Application::terminate` on the main queue, once they have returned.
// One at a time, as the pipe has one reader.
class QuitOnTerminationSignal {
public:
    // For the current context's main run loop.
    explicit QuitOnTerminationSignal(const TerminationSignals& signals);
    ~QuitOnTerminationSignal();
    QuitOnTerminationSignal(const QuitOnTerminationSignal&) = delete;
    QuitOnTerminationSignal& operator=(const QuitOnTerminationSignal&) = delete;

private:
    void takeSignal();

    const TerminationSignals& signals_;
    RunLoop& runLoop_;
    std::thread waker_;
    std::atomic<bool> stopping_{false};
    bool taken_ = false;
};

} // namespace plat::ui
