#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Item fields that a per-application queue reads while the main thread writes
// them. Values sit behind a small lock rather than in std::atomic<std::shared_ptr>,
// whose internal lock the thread checker cannot see.

// A value (string, rectangle, shared or weak pointer, function) behind a lock.
template <class T> class WFSLockedValue {
public:
    WFSLockedValue() = default;
    explicit WFSLockedValue(T value) : value_(std::move(value)) {}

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

// An immutable array replaced as a whole: a reader keeps the snapshot it loaded.
template <class T> class WFSAtomicArray {
public:
    using Array = std::vector<std::shared_ptr<T>>;

    Array load() const
    {
        auto snapshot = array_.load();
        return snapshot ? *snapshot : Array{};
    }
    void store(Array array) { array_.store(std::make_shared<const Array>(std::move(array))); }

private:
    WFSLockedValue<std::shared_ptr<const Array>> array_;
};
