#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace plat {

// A hash map of small keys (pointers, integers) kept in one array with linear
// probing: a lookup reads a slot or two side by side instead of following a chain
// of nodes allocated one by one, which matters once an index outgrows the caches.
// A pointer to a value lasts until the next insertion or removal. No order.
template <class Key, class Value>
class FlatHashMap {
    static_assert(std::is_integral_v<Key> || std::is_pointer_v<Key>, "keys are pointers or integers");

public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    Value* find(Key key)
    {
        if (size_ == 0)
            return nullptr;
        for (std::size_t index = homeOf(key);; index = nextOf(index)) {
            Slot& slot = slots_[index];
            if (!slot.used)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }
    const Value* find(Key key) const { return const_cast<FlatHashMap*>(this)->find(key); }
    bool contains(Key key) const { return find(key) != nullptr; }

    // The value of `key`, made by default when absent.
    Value& operator[](Key key)
    {
        if (Value* value = find(key))
            return *value;
        if ((size_ + 1) * 4 > slots_.size() * 3)
            grow();
        std::size_t index = homeOf(key);
        while (slots_[index].used)
            index = nextOf(index);
        slots_[index].key = key;
        slots_[index].used = true;
        ++size_;
        return slots_[index].value;
    }

    // False when the key was absent.
    bool erase(Key key)
    {
        if (size_ == 0)
            return false;
        std::size_t hole = homeOf(key);
        while (slots_[hole].used && slots_[hole].key != key)
            hole = nextOf(hole);
        if (!slots_[hole].used)
            return false;
        // The entries after the hole that probed past it move back into it, so a
        // lookup never meets a gap before its key.
        for (std::size_t index = nextOf(hole); slots_[index].used; index = nextOf(index)) {
            const std::size_t home = homeOf(slots_[index].key);
            if (((index - home) & mask()) >= ((index - hole) & mask())) {
                slots_[hole] = std::move(slots_[index]);
                hole = index;
            }
        }
        slots_[hole] = Slot{};
        --size_;
        return true;
    }

    void clear()
    {
        slots_.clear();
        size_ = 0;
    }

private:
    struct Slot {
        Key key{};
        bool used = false;
        Value value{};
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t nextOf(std::size_t index) const { return (index + 1) & mask(); }
    // Fibonacci hashing: the product's top bits spread keys that differ only in
    // their low bits (aligned pointers, consecutive numbers).
    std::size_t homeOf(Key key) const
    {
        std::uint64_t bits;
        if constexpr (std::is_pointer_v<Key>)
            bits = reinterpret_cast<std::uintptr_t>(key);
        else
            bits = static_cast<std::uint64_t>(key);
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
        slots_ = std::vector<Slot>(capacity);
        shift_ = 64 - std::countr_zero(capacity);
        for (Slot& slot : old) {
            if (!slot.used)
                continue;
            std::size_t index = homeOf(slot.key);
            while (slots_[index].used)
                index = nextOf(index);
            slots_[index] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    int shift_ = 64;
};

} // namespace plat
