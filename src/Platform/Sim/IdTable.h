#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace plat::sim {

// The simulated desktop's records keyed by the numbers it hands out in increasing
// order (elements, windows): a record is found at its number's place in one array,
// with no hashing and no chain of nodes to follow, and neighbouring numbers (one
// application's windows) sit side by side. Records keep their address for their
// whole life. Iteration runs in number order. The map operations the desktop uses,
// with the same meaning.
template <class Id, class Value>
class IdTable {
public:
    using value_type = std::pair<const Id, Value>;

    class iterator {
    public:
        iterator() = default;
        value_type& operator*() const { return *(*slots_)[index_]; }
        value_type* operator->() const { return (*slots_)[index_].get(); }
        iterator& operator++()
        {
            ++index_;
            skipEmpty();
            return *this;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        friend class IdTable;
        iterator(const std::vector<std::unique_ptr<value_type>>* slots, std::size_t index) : slots_(slots), index_(index)
        {
            skipEmpty();
        }
        void skipEmpty()
        {
            while (index_ < slots_->size() && !(*slots_)[index_])
                ++index_;
        }
        const std::vector<std::unique_ptr<value_type>>* slots_ = nullptr;
        std::size_t index_ = 0;
    };

    iterator begin() const { return iterator(&slots_, 0); }
    iterator end() const { return iterator(&slots_, slots_.size()); }

    iterator find(Id id) const
    {
        const std::size_t index = indexOf(id);
        return index < slots_.size() && slots_[index] ? iterator(&slots_, index) : end();
    }
    std::size_t count(Id id) const { return find(id) == end() ? 0 : 1; }
    Value& at(Id id) const
    {
        auto found = find(id);
        if (found == end())
            throw std::out_of_range("IdTable::at: no record with this number");
        return found->second;
    }

    // Nothing changes when the number already has a record.
    std::pair<iterator, bool> emplace(Id id, Value value)
    {
        if (auto found = find(id); found != end())
            return {found, false};
        if (slots_.empty())
            first_ = id;
        if (id < first_) {
            // A number below the first one kept: the places move up to make room.
            std::vector<std::unique_ptr<value_type>> moved(static_cast<std::size_t>(first_ - id));
            moved.reserve(moved.size() + slots_.size());
            for (auto& slot : slots_)
                moved.push_back(std::move(slot));
            slots_ = std::move(moved);
            first_ = id;
        }
        const std::size_t index = indexOf(id);
        if (index >= slots_.size())
            slots_.resize(index + 1);
        slots_[index] = std::make_unique<value_type>(id, std::move(value));
        return {iterator(&slots_, index), true};
    }

    void erase(iterator position) { slots_[position.index_].reset(); }
    void erase(Id id)
    {
        if (auto found = find(id); found != end())
            erase(found);
    }

private:
    std::size_t indexOf(Id id) const
    {
        return id < first_ ? slots_.size() : static_cast<std::size_t>(id - first_);
    }

    std::vector<std::unique_ptr<value_type>> slots_;
    Id first_{};
};

} // namespace plat::sim
