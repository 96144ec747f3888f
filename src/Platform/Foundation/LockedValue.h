#pragma once

#include <mutex>
#include <utility>

namespace plat {

// A value that one thread writes and another reads, behind a small lock rather
// than in std::atomic<std::shared_ptr>, whose internal lock the thread checker
// cannot see. Holds strings, rectangles, shared or weak pointers, functions.
template <class T> class LockedValue {
public:
    LockedValue() = default;
    explicit LockedValue(T value) : value_(std::move(value)) {}

    T load() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void store(T value)
    {
        std::lock_guard lock(mutex_);
        std::swap(value_, value); // the old value is released outside the lock
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace plat
