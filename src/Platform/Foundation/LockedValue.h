#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

namespace plat {

namespace detail {

// The locks every LockedValue shares, picked by the value's address: a value is
// only as large as what it holds (a mutex of its own would be 40 bytes, and the
// model keeps a dozen values per window). The sections they guard copy or swap
// one value and never take another of these locks.
struct alignas(64) ValueLock {
    std::mutex mutex;
};
inline constexpr std::size_t kValueLockCount = 64;
inline ValueLock valueLocks[kValueLockCount];
static_assert(kValueLockCount == 64, "the lock is picked by the top 6 bits of a hash");

inline std::mutex& valueLockFor(const void* address)
{
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    return valueLocks[(bits * 0x9E3779B97F4A7C15ull) >> 58].mutex;
}

} // namespace detail

// A value that one thread writes and another reads, behind a small lock rather
// than in std::atomic<std::shared_ptr>, whose internal lock the thread checker
// cannot see. Holds strings, rectangles, shared or weak pointers, functions.
template <class T> class LockedValue {
public:
    LockedValue() = default;
    explicit LockedValue(T value) : value_(std::move(value)) {}
    LockedValue(const LockedValue&) = delete;
    LockedValue& operator=(const LockedValue&) = delete;

    T load() const
    {
        std::lock_guard lock(detail::valueLockFor(this));
        return value_;
    }
    // Calls `read` with the value instead of copying it out. It runs under a
    // lock other values share: it must not reach any LockedValue.
    template <class Read> void read(Read&& read) const
    {
        std::lock_guard lock(detail::valueLockFor(this));
        read(static_cast<const T&>(value_));
    }
    void store(T value)
    {
        {
            std::lock_guard lock(detail::valueLockFor(this));
            std::swap(value_, value);
        }
        // The old value is released outside the lock: its destructor may reach other values.
    }

private:
    T value_{};
};

} // namespace plat
