#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    std::any object;              // usually a std::shared_ptr to the poster or subject
    const void* sender = nullptr; // identity of `object`, matched by observers
    UserInfo userInfo;

    template <class T> std::shared_ptr<T> objectAs() const
    {
        auto* held = std::any_cast<std::shared_ptr<T>>(&object);
        return held ? *held : nullptr;
    }

    // The user-info entry under `key` when it holds a T; nullptr otherwise.
    template <class T> const T* info(const std::string& key) const
    {
        auto found = userInfo.find(key);
        return found == userInfo.end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

namespace detail {
struct ObserverEntry;
struct CenterState;
} // namespace detail

// Keeps an observation alive; destroying or resetting it removes the observer, so
// a destroyed observer is never called.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(std::weak_ptr<detail::CenterState> center, std::shared_ptr<detail::ObserverEntry> entry);
    ObserverToken(ObserverToken&& other) noexcept = default;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const { return entry_ != nullptr; }

private:
    std::weak_ptr<detail::CenterState> center_;
    std::shared_ptr<detail::ObserverEntry> entry_;
};

// Synchronous notifications by name. An observer names the notification (empty:
// every name) and optionally the sender it listens to (nullptr: any sender).
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();

    [[nodiscard]] ObserverToken addObserver(std::string name, const void* sender, Handler handler);

    void post(Notification notification) const;

    template <class T> void post(std::string name, const std::shared_ptr<T>& object, UserInfo userInfo = {}) const
    {
        Notification notification{std::move(name), object, static_cast<const void*>(object.get()), std::move(userInfo)};
        post(std::move(notification));
    }
    void post(std::string name, std::nullptr_t = nullptr, UserInfo userInfo = {}) const
    {
        post(Notification{std::move(name), {}, nullptr, std::move(userInfo)});
    }

private:
    std::shared_ptr<detail::CenterState> state_;
};

} // namespace plat
