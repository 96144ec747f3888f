#include "Platform/UI/TerminationSignals.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace plat::ui {

namespace {

// What the handler may touch: lock-free atomics only.
std::atomic<int> pendingSignal{0};
std::atomic<int> wakeDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

TerminationSignals::TerminationSignals() : runLoop_(Context::current().mainRunLoop())
{
    if (::pipe2(pipe_, O_CLOEXEC) != 0) {
        Log::error("Termination signals: no pipe (", std::strerror(errno), "); they end the program at once");
        return;
    }
    // A full pipe already wakes the loop: the handler never waits for it.
    ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    pendingSignal.store(0);
    wakeDescriptor.store(pipe_[1]);
    Executor& executor = Context::current().executor();
    waker_ = std::thread([&executor, readEnd = pipe_[0]] {
        char bytes[16];
        for (;;) {
            const ssize_t read = ::read(readEnd, bytes, sizeof bytes);
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                return; // the write end is closed: no more signals come
            executor.wakeMain();
        }
    });
    runLoop_.setTurnCheck([this] { takeSignal(); });
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // other threads' reads and writes go on
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (pipe_[1] < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    wakeDescriptor.store(-1);
    ::close(pipe_[1]);
    waker_.join();
    ::close(pipe_[0]);
    runLoop_.setTurnCheck({});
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
    pendingSignal.store(signal);
    if (const int descriptor = wakeDescriptor.load(); descriptor >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
    }
    errno = savedErrno;
}

// On the main thread, at a turn of the loop: the quit goes on the main queue, as
// the program's own quits do.
void TerminationSignals::takeSignal()
{
    const int signal = pendingSignal.exchange(0);
    if (signal == 0 || received_ != 0)
        return;
    received_ = signal;
    Log::info("Received ", name(signal), ": quitting");
    runLoop_.post(&TerminationSignals::quit);
}

// A modal run would keep the loop from ever ending: each is aborted in turn (the
// code after it runs, as after its window's close), then the application ends.
void TerminationSignals::quit()
{
    RunLoop& runLoop = RunLoop::main();
    if (runLoop.isModal()) {
        if (runLoop.unstoppedModalRuns() > 0)
            runLoop.abortModal();
        runLoop.post(&TerminationSignals::quit);
        return;
    }
    Application::shared().terminate();
}

} // namespace plat::ui
