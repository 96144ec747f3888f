/*
 * Observers are kept as shared entries in a state object that the center owns and each token
 * points at weakly, so a token may outlive its center. Posting takes a snapshot of the matching
 * entries under the mutex and calls their handlers after releasing it. Each entry's active flag is
 * cleared on removal, so an observer removed after a snapshot was taken is not called from it.
 */
#include "Platform/Foundation/NotificationCenter.h"

namespace plat {

namespace detail {

struct ObserverEntry {
    std::string name;
    const void* sender;
    NotificationCenter::Handler handler;
    // Atomic because a token may clear it on one thread while a post reads it on another.
    std::atomic<bool> active{true};
};

struct CenterState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ObserverEntry>> entries;

    void remove(const std::shared_ptr<ObserverEntry>& entry)
    {
        entry->active = false;
        std::lock_guard lock(mutex);
        std::erase(entries, entry);
    }
};

} // namespace detail

ObserverToken::ObserverToken(std::weak_ptr<detail::CenterState> center, std::shared_ptr<detail::ObserverEntry> entry)
    : center_(std::move(center)), entry_(std::move(entry))
{
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    // Without this check, self-assignment would reset the token and drop its own entry.
    if (this != &other) {
        reset();
        center_ = std::move(other.center_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

ObserverToken::~ObserverToken()
{
    reset();
}

void ObserverToken::reset()
{
    if (!entry_)
        return;
    if (auto center = center_.lock())
        center->remove(entry_);
    else
        entry_->active = false;
    entry_.reset();
    center_.reset();
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<detail::CenterState>()) {}

ObserverToken NotificationCenter::addObserver(std::string name, const void* sender, Handler handler)
{
    auto entry = std::make_shared<detail::ObserverEntry>();
    entry->name = std::move(name);
    entry->sender = sender;
    entry->handler = std::move(handler);
    {
        std::lock_guard lock(state_->mutex);
        state_->entries.push_back(entry);
    }
    return ObserverToken(state_, entry);
}

void NotificationCenter::post(Notification notification) const
{
    std::vector<std::shared_ptr<detail::ObserverEntry>> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& entry : state_->entries) {
            // An empty observer name matches every name, and a null observer sender matches any
            // sender.
            if (!entry->name.empty() && entry->name != notification.name)
                continue;
            if (entry->sender && entry->sender != notification.sender)
                continue;
            matching.push_back(entry);
        }
    }
    // An observer removed by an earlier handler of this same post is skipped.
    for (auto& entry : matching) {
        if (entry->active)
            entry->handler(notification);
    }
}

} // namespace plat
