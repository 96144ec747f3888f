#include "Platform/UI/TerminationSignals.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace plat::ui {

namespace {

// The process's: what the handler may touch (lock-free atomics only), and the
// wake pipe, made by the first instance and never closed. The first signal
// noted, with `kTaken` once a quit has taken it.
std::atomic<int> firstSignal{0};
constexpr int kTaken = 1 << 16;
std::atomic<int> wakeReadEnd{-1};
std::atomic<int> wakeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> signalsExist{false};
std::atomic<bool> quitExists{false};

// One at a time: a second instance would share the first one's state.
void claimTheOnlyInstance(std::atomic<bool>& exists, const char* what)
{
    if (exists.exchange(true)) {
        std::fprintf(stderr, "plat::ui::%s: one at a time in a process\n", what);
        std::abort();
    }
}

bool makeWakePipe()
{
    if (wakeWriteEnd.load() >= 0)
        return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        Log::error("Termination signals: no pipe (", std::strerror(errno), "); they end the program at once");
        return false;
    }
    // A full pipe already wakes the loop: the handler never waits for it.
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    wakeReadEnd.store(ends[0]);
    wakeWriteEnd.store(ends[1]);
    return true;
}

void writeWakeByte()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWriteEnd.load(), &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals()
{
    claimTheOnlyInstance(signalsExist, "TerminationSignals");
    firstSignal.store(0);
    if (!makeWakePipe())
        return;
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // other threads' reads and writes go on
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler == SIG_IGN)
            continue; // whoever started the program wants it to go on
        installed_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (installed_[i])
            ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    signalsExist.store(false);
}

int TerminationSignals::received() const
{
    return firstSignal.load() & ~kTaken;
}

const char* TerminationSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

void TerminationSignals::noteSignal(int signal)
{
    const int savedErrno = errno;
    int noted = 0;
    if (firstSignal.compare_exchange_strong(noted, signal)) {
        writeWakeByte();
    } else if (signal == SIGINT) {
        // A quit is under way and the user presses Ctrl-C again: the default
        // action ends the program as soon as this handler returns.
        ::signal(SIGINT, SIG_DFL);
        ::raise(SIGINT);
    } else if (signal == SIGTERM && noted == SIGHUP) {
        // A logout sends SIGTERM and right after it SIGHUP; pending together, they
        // are handed over lowest number first. Until a quit has taken the
        // SIGHUP, the SIGTERM counts as the first.
        firstSignal.compare_exchange_strong(noted, SIGTERM);
    }
    errno = savedErrno;
}

QuitOnTerminationSignal::QuitOnTerminationSignal(const TerminationSignals& signals)
    : signals_(signals), runLoop_(Context::current().mainRunLoop())
{
    claimTheOnlyInstance(quitExists, "QuitOnTerminationSignal");
    if (const int readEnd = wakeReadEnd.load(); readEnd >= 0) {
        Executor& executor = Context::current().executor();
        waker_ = std::thread([this, &executor, readEnd] {
            char bytes[16];
            for (;;) {
                const ssize_t read = ::read(readEnd, bytes, sizeof bytes);
                if (read < 0 && errno == EINTR)
                    continue;
                if (read <= 0 || stopping_.load())
                    return;
                executor.wakeMain();
            }
        });
    }
    runLoop_.setTurnCheck([this] { takeSignal(); });
}

QuitOnTerminationSignal::~QuitOnTerminationSignal()
{
    runLoop_.setTurnCheck({});
    if (waker_.joinable()) {
        stopping_.store(true);
        writeWakeByte(); // a full pipe wakes the reader as well
        waker_.join();
    }
    quitExists.store(false);
}

// On the main thread, at a turn of the loop: the quit goes on the main queue, as
// the program's own quits do, once the modal runs it aborts have returned (the
// code after each runs, as after its window's close).
void QuitOnTerminationSignal::takeSignal()
{
    if (taken_ || signals_.received() == 0)
        return;
    taken_ = true;
    const int signal = firstSignal.fetch_or(kTaken) & ~kTaken;
    Log::info("Received ", TerminationSignals::name(signal), ": quitting");
    runLoop_.abortModalRuns();
    runLoop_.post([] { Application::shared().terminate(); });
}

} // namespace plat::ui
