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
        for (auto& [type, instance] : singletons_) {
            if (type == std::type_index(typeid(T)))
                return std::static_pointer_cast<T>(instance);
        }
        std::shared_ptr<T> instance = make();
        singletons_.emplace_back(std::type_index(typeid(T)), instance);
        return instance;
    }

    // The singleton of T if it was made, without making it.
    template <class T> std::shared_ptr<T> existingSingleton()
    {
        std::lock_guard lock(singletonMutex_);
        for (auto& [type, instance] : singletons_) {
            if (type == std::type_index(typeid(T)))
                return std::static_pointer_cast<T>(instance);
        }
        return nullptr;
    }

    // Platform services, registered by whoever builds the world (the simulated
    // desktop registers its interfaces here).
    template <class T> void setService(std::shared_ptr<T> service)
    {
        std::lock_guard lock(serviceMutex_);
        for (auto& [type, instance] : services_) {
            if (type == std::type_index(typeid(T))) {
                instance = std::move(service);
                return;
            }
        }
        services_.emplace_back(std::type_index(typeid(T)), std::move(service));
    }

    template <class T> std::shared_ptr<T> service()
    {
        std::lock_guard lock(serviceMutex_);
        for (auto& [type, instance] : services_) {
            if (type == std::type_index(typeid(T)))
                return std::static_pointer_cast<T>(instance);
        }
        return nullptr;
    }

private:
    std::unique_ptr<Executor> executor_;
    std::unique_ptr<RunLoop> runLoop_;
    NotificationCenter defaultCenter_;
    NotificationCenter workspaceCenter_;
    std::recursive_mutex singletonMutex_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> singletons_;
    std::mutex serviceMutex_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    Context* previous_ = nullptr;
};

} // namespace plat
