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
        auto snapshot = array_.load();
        return snapshot ? *snapshot : Array{};
    }
    // The stored array itself: reading it copies no element (nullptr before the first store).
    std::shared_ptr<const Array> snapshot() const { return array_.load(); }
    void store(Array array) { array_.store(std::make_shared<const Array>(std::move(array))); }

private:
    plat::LockedValue<std::shared_ptr<const Array>> array_;
};
