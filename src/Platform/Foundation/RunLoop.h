#pragma once

#include "Platform/Foundation/Executor.h"
#include "Platform/Foundation/FlatHashMap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// The main thread's loop: the main queue, delayed calls, coalescing performs and
// nested modal runs. Reached as `RunLoop::main()` in the current context.
class RunLoop {
public:
    static constexpr long kModalResponseStop = -1000;
    static constexpr long kModalResponseAbort = -1001;
    static constexpr long kModalResponseContinue = -1002;

    explicit RunLoop(Executor& executor);

    static RunLoop& main();
    // True while code runs on the main queue (the main thread outside any queue counts).
    static bool isMainQueue();

    // Runs `work` on the next turn of the main queue.
    void post(std::function<void()> work);
    // Runs `work` on the main queue after `seconds`; the handle cancels it.
    TaskHandle after(double seconds, std::function<void()> work);

    // A delayed call filed under (target, key), so that a later
    // `cancelPrevious(target, key)` can withdraw it: cancelling the pending call and
    // scheduling it again is how bursts of requests are folded into one.
    void perform(const void* target, const std::string& key, double seconds, std::function<void()> work);
    void cancelPrevious(const void* target, const std::string& key);
    void cancelPrevious(const void* target); // every key of the target
    bool hasPendingPerform(const void* target, const std::string& key) const;

    // Runs the main queue until `stopModal` or `abortModal` ends this run, and
    // answers the response given. Runs nest; each stop ends the innermost.
    long runModal();
    void stopModal(long response = kModalResponseStop);
    void abortModal() { stopModal(kModalResponseAbort); }
    // Ends every modal run under way that no stop has ended yet, each with the
    // abort response: they return in turn, innermost first.
    void abortModalRuns();
    bool isModal() const;
    // The modal runs under way that no stop has ended yet.
    std::size_t unstoppedModalRuns() const;

    // Runs the main queue until `shouldStop` answers true (the program's own loop).
    bool runUntil(const std::function<bool()>& shouldStop);

    // Called on the main thread at every turn of the loop, in its own runs and in
    // modal runs, before it looks whether to stop: the way onto the main queue for
    // what was noted where nothing may be scheduled (a signal handler). A loop
    // that waits for work is woken with `Executor::wakeMain`. An empty function
    // removes it.
    void setTurnCheck(std::function<void()> check);

    Executor& executor() { return executor_; }

private:
    // One pending perform of a target, in the order they were filed.
    struct Pending {
        std::string key;
        std::uint64_t id;
        TaskHandle handle;
    };
    struct ModalSession {
        bool stopped = false;
        long response = kModalResponseContinue;
    };

    // `shouldStop`, after the turn check.
    bool runMainUntil(const std::function<bool()>& shouldStop);

    Executor& executor_;
    std::function<void()> turnCheck_; // main thread only
    mutable std::mutex mutex_;
    // The pending performs by target: filing, withdrawing and firing one looks up its
    // target directly, however many targets have calls pending.
    FlatHashMap<const void*, std::vector<Pending>> pending_;
    std::uint64_t nextPendingId_ = 1;
    std::vector<std::shared_ptr<ModalSession>> modalSessions_;
};

} // namespace plat
