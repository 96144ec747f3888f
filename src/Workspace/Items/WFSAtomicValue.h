#pragma once

#include "Platform/Foundation/LockedValue.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Item fields that a per-application queue reads while the main thread writes
// them. Values sit behind a small lock rather than in std::atomic<std::shared_ptr>,
// whose internal lock the thread checker cannot see.

// An immutable array replaced as a whole: a reader keeps the snapshot it loaded.
template <class T> class WFSAtomicArray {
public:
    using Array = std::vector<std::shared_ptr<T>>;

    Array load() const
    {
        auto snapshot = this->snapshot();
        return snapshot ? *snapshot : Array{};
    }
    // The stored array itself: reading it copies no element (nullptr before the first store).
    std::shared_ptr<const Array> snapshot() const
    {
        std::lock_guard lock(mutex_);
        return array_;
    }
    void store(Array array)
    {
        auto stored = std::make_shared<Array>(std::move(array));
        std::lock_guard lock(mutex_);
        std::swap(array_, stored); // the old array is released outside the lock
    }
    // Changes the array with `change(Array&)`. While no reader holds a snapshot
    // the array is changed in place; otherwise a copy is changed and stored, so a
    // snapshot never changes under its reader. A burst of small changes to a long
    // array then costs each change, not each change times the array. `change` runs
    // under the lock: it must not reach this array, nor drop an element's last owner.
    template <class Change> void edit(Change&& change)
    {
        std::shared_ptr<Array> replaced;
        {
            std::lock_guard lock(mutex_);
            // Taking a reference is an acquiring update of the count: a reader's
            // release of its snapshot on another thread happens before it.
            std::shared_ptr<Array> held = array_;
            if (!held) {
                array_ = std::make_shared<Array>();
                held = array_;
            }
            if (held.use_count() > 2) {
                replaced = std::exchange(array_, std::make_shared<Array>(*held));
                held = array_;
            }
            change(*held);
        }
    }
    // Takes the elements out and leaves no array. While no reader holds a
    // snapshot the elements are moved out, so no element's count changes;
    // otherwise they are copied, and the snapshot stays as it was.
    Array take()
    {
        std::shared_ptr<Array> held;
        {
            std::lock_guard lock(mutex_);
            held = std::move(array_);
        }
        if (!held)
            return {};
        // As in edit: taking a reference is an acquiring update of the count.
        const std::shared_ptr<Array> counted = held;
        return counted.use_count() == 2 ? std::move(*held) : Array(*held);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Array> array_;
};
