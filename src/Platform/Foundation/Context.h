#pragma once

#include "Platform/Foundation/Executor.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

namespace plat {

class RunLoop;

// One application world: the executor and its main run loop, the notification
// centres, the platform services (the simulated desktop and its interfaces) and
// the system's singletons. The program has one for its lifetime; each test makes
// its own, so nothing leaks from one test into the next. Creating a context makes
// it the current one; destroying it tears its singletons down first.
class Context {
public:
    explicit Context(std::unique_ptr<Executor> executor);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& current(); // aborts when there is none: a programming error
    static Context* currentOrNull();

    Executor& executor() { return *executor_; }
    const Clock& clock() const { return executor_->clock(); }
    RunLoop& mainRunLoop() { return *runLoop_; }
    NotificationCenter& defaultCenter() { return defaultCenter_; }
    NotificationCenter& workspaceCenter() { return workspaceCenter_; }

    // The instance of T for this context, made by `make` on the first call; safe
    // under concurrent first calls. Singletons go away with the context, newest first.
    template <class T, class Make> std::shared_ptr<T> singleton(Make&& make)
    {
        std::lock_guard lock(singletonMutex_);
        if (auto* found = find(singletons_, typeid(T)))
            return std::static_pointer_cast<T>(*found);
        std::shared_ptr<T> instance = make();
        singletons_.emplace_back(std::type_index(typeid(T)), instance);
        return instance;
    }

    // The singleton of T if it was made, without making it.
    template <class T> std::shared_ptr<T> existingSingleton()
    {
        std::lock_guard lock(singletonMutex_);
        auto* found = find(singletons_, typeid(T));
        return found ? std::static_pointer_cast<T>(*found) : nullptr;
    }

    // Platform services, registered by whoever builds the world (the simulated
    // desktop registers its interfaces here).
    template <class T> void setService(std::shared_ptr<T> service)
    {
        std::lock_guard lock(serviceMutex_);
        if (auto* found = find(services_, typeid(T)))
            *found = std::move(service);
        else
            services_.emplace_back(std::type_index(typeid(T)), std::move(service));
    }

    template <class T> std::shared_ptr<T> service()
    {
        std::lock_guard lock(serviceMutex_);
        auto* found = find(services_, typeid(T));
        return found ? std::static_pointer_cast<T>(*found) : nullptr;
    }

private:
    std::unique_ptr<Executor> executor_;
    std::unique_ptr<RunLoop> runLoop_;
    NotificationCenter defaultCenter_;
    NotificationCenter workspaceCenter_;
    std::recursive_mutex singletonMutex_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> singletons_; // in creation order
    std::mutex serviceMutex_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    Context* previous_ = nullptr;

    using Registry = std::vector<std::pair<std::type_index, std::shared_ptr<void>>>;
    static std::shared_ptr<void>* find(Registry& registry, std::type_index type)
    {
        for (auto& [candidate, instance] : registry) {
            if (candidate == type)
                return &instance;
        }
        return nullptr;
    }
    // Releases the newest first, outside the lock: a destructor may look up others.
    template <class Mutex> static void releaseNewestFirst(Mutex& mutex, Registry& registry)
    {
        std::unique_lock lock(mutex);
        while (!registry.empty()) {
            auto last = std::move(registry.back().second);
            registry.pop_back();
            lock.unlock();
            last.reset();
            lock.lock();
        }
    }
};

} // namespace plat
