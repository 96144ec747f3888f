#include "Platform/Foundation/RunLoop.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"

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
    PendingKey pendingKey{target, key};
    auto handle = executor_.schedule(executor_.mainLane(), seconds, [this, pendingKey, id, work = std::move(work)] {
        {
            std::lock_guard lock(mutex_);
            auto found = pending_.find(pendingKey);
            if (found != pending_.end()) {
                found->second.erase(id);
                if (found->second.empty())
                    pending_.erase(found);
            }
        }
        work();
    });
    pending_[pendingKey].emplace(id, handle);
}

void RunLoop::cancelPrevious(const void* target, const std::string& key)
{
    std::lock_guard lock(mutex_);
    auto found = pending_.find(PendingKey{target, key});
    if (found == pending_.end())
        return;
    for (auto& [id, handle] : found->second)
        handle.cancel();
    pending_.erase(found);
}

void RunLoop::cancelPrevious(const void* target)
{
    std::lock_guard lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->first.target == target) {
            for (auto& [id, handle] : it->second)
                handle.cancel();
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RunLoop::hasPendingPerform(const void* target, const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return pending_.count(PendingKey{target, key}) > 0;
}

long RunLoop::runModal()
{
    auto session = std::make_shared<ModalSession>();
    {
        std::lock_guard lock(mutex_);
        modalSessions_.push_back(session);
    }
    bool finished = executor_.runMainUntil([&] {
        std::lock_guard lock(mutex_);
        return session->stopped;
    });
    std::lock_guard lock(mutex_);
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

bool RunLoop::runUntil(const std::function<bool()>& shouldStop)
{
    return executor_.runMainUntil(shouldStop);
}

} // namespace plat
