#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Item fields that a per-application queue reads while the main thread writes
// them. Arrays are immutable and replaced as a whole, so a reader keeps the
// snapshot it loaded.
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
    std::atomic<std::shared_ptr<const Array>> array_;
};

// A value without a lock-free atomic form (strings, rectangles), behind a small lock.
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
        value_ = std::move(value);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};
