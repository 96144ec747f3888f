/*
 * Drives the main thread's work through the executor's main lane: posts, delayed calls, keyed
 * performs and modal wake-ups all become tasks scheduled there. Each keyed perform is recorded in
 * pending_ under its target with a unique id, and its task removes that record before running the
 * work, so cancelPrevious only finds calls that have not fired. A modal run pushes a session and
 * runs the executor's main loop until that session is marked stopped. mutex_ guards pending_,
 * nextPendingId_ and the sessions; turnCheck_ is read and set without it.
 */
#include "Platform/Foundation/RunLoop.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>

namespace plat {

RunLoop::RunLoop(Executor& executor) : executor_(executor) {}

RunLoop& RunLoop::main()
{
    return Context::current().mainRunLoop();
}

bool RunLoop::isMainQueue()
{
    Lane* lane = Executor::currentLane();
    Context* context = Context::currentOrNull();
    // False outside any lane or without a context; true only when the running lane is the context
    // executor's main lane.
    return lane && context && lane == context->executor().mainLane().get();
}

void RunLoop::post(std::function<void()> work)
{
    executor_.schedule(executor_.mainLane(), 0, std::move(work));
}

TaskHandle RunLoop::after(double seconds, std::function<void()> work)
{
    return executor_.schedule(executor_.mainLane(), seconds, std::move(work));
}

void RunLoop::perform(const void* target, const std::string& key, double seconds, std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    std::uint64_t id = nextPendingId_++;
    auto handle = executor_.schedule(executor_.mainLane(), seconds, [this, target, id, work = std::move(work)] {
        {
            std::lock_guard lock(mutex_);
            if (auto* performs = pending_.find(target)) {
                // Removal is by id, not key, so a later perform filed under the same key stays
                // pending.
                std::erase_if(*performs, [&](const Pending& pending) { return pending.id == id; });
                if (performs->empty())
                    pending_.erase(target);
            }
        }
        // The work runs after the lock is released, so it may itself call perform or
        // cancelPrevious.
        work();
    });
    // Filed while mutex_ is still held, so a task that fires on another thread waits on the lock
    // until its record exists.
    pending_[target].push_back(Pending{key, id, handle});
}

void RunLoop::cancelPrevious(const void* target, const std::string& key)
{
    std::lock_guard lock(mutex_);
    auto* performs = pending_.find(target);
    if (!performs)
        return;
    std::erase_if(*performs, [&](Pending& pending) {
        if (pending.key != key)
            return false;
        pending.handle.cancel();
        return true;
    });
    if (performs->empty())
        pending_.erase(target);
}

void RunLoop::cancelPrevious(const void* target)
{
    std::lock_guard lock(mutex_);
    auto* performs = pending_.find(target);
    if (!performs)
        return;
    for (auto& pending : *performs)
        pending.handle.cancel();
    pending_.erase(target);
}

bool RunLoop::hasPendingPerform(const void* target, const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto* performs = pending_.find(target);
    return performs && std::any_of(performs->begin(), performs->end(),
                                   [&](const Pending& pending) { return pending.key == key; });
}

long RunLoop::runModal()
{
    auto session = std::make_shared<ModalSession>();
    {
        std::lock_guard lock(mutex_);
        modalSessions_.push_back(session);
    }
    // finished is false when the executor's loop returns without shouldStop answering true.
    bool finished = runMainUntil([&] {
        std::lock_guard lock(mutex_);
        return session->stopped;
    });
    std::lock_guard lock(mutex_);
    // Erased by pointer, so the session leaves the stack wherever it sits.
    std::erase(modalSessions_, session);
    if (!finished) {
        Log::warning("Modal run ended: nothing left that could stop it");
        return kModalResponseAbort;
    }
    return session->response;
}

void RunLoop::stopModal(long response)
{
    {
        std::lock_guard lock(mutex_);
        if (modalSessions_.empty())
            return;
        // Only the innermost session is marked; a second stop before it returns overwrites its
        // response.
        modalSessions_.back()->stopped = true;
        modalSessions_.back()->response = response;
    }
    // Wakes the loop so it sees the stop even with nothing else to do.
    post([] {});
}

bool RunLoop::isModal() const
{
    std::lock_guard lock(mutex_);
    return !modalSessions_.empty();
}

void RunLoop::abortModalRuns()
{
    {
        std::lock_guard lock(mutex_);
        for (const auto& session : modalSessions_) {
            // Sessions already stopped keep the response their stop gave.
            if (!session->stopped) {
                session->stopped = true;
                session->response = kModalResponseAbort;
            }
        }
    }
    post([] {}); // wakes the loop, as `stopModal` does
}

std::size_t RunLoop::unstoppedModalRuns() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(modalSessions_.begin(), modalSessions_.end(), [](const auto& session) { return !session->stopped; }));
}

bool RunLoop::runUntil(const std::function<bool()>& shouldStop)
{
    return runMainUntil(shouldStop);
}

void RunLoop::setTurnCheck(std::function<void()> check)
{
    turnCheck_ = std::move(check);
}

bool RunLoop::runMainUntil(const std::function<bool()>& shouldStop)
{
    return executor_.runMainUntil([&] {
        if (turnCheck_)
            turnCheck_();
        return shouldStop();
    });
}

} // namespace plat
