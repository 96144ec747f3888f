#pragma once

#include "Workspace/Items/WFSItem.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the outline reads of a group.
class WFSGroupInfo {
public:
    virtual ~WFSGroupInfo() = default;
    virtual std::string title() const = 0;
    virtual std::vector<WFSItemRef> items() const = 0;
};

// A titled, immutable list of items, replaced as a whole on every change. It
// sorts only when asked: a stable sort by its comparator, which by default orders
// by application name, localized and case-insensitive. Used on the main thread.
class WFSGroup : public WFSGroupInfo {
public:
    // True when `a` goes before `b`.
    using Comparator = std::function<bool(const WFSItemRef& a, const WFSItemRef& b)>;

    static Comparator defaultComparator();

    WFSGroup() : WFSGroup("", {}) {}
    WFSGroup(std::string title, std::vector<WFSItemRef> items);

    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::vector<WFSItemRef> items() const override { return items_.load(); }
    void setItems(std::vector<WFSItemRef> items) { items_.store(std::move(items)); }
    // The stored array itself, for reading without copying it (nullptr before any items).
    std::shared_ptr<const std::vector<WFSItemRef>> itemsSnapshot() const { return items_.snapshot(); }
    // Changes the items in place (see WFSAtomicArray::edit): a reader's snapshot stays as it was.
    template <class Change> void editItems(Change&& change) { items_.edit(std::forward<Change>(change)); }
    // Takes the items out, leaving none (see WFSAtomicArray::take).
    std::vector<WFSItemRef> takeItems() { return items_.take(); }
    std::size_t count() const;
    Comparator sortComparator() const { return sortComparator_.load(); }
    void setSortComparator(Comparator comparator)
    {
        sortsByApplicationName_.store(false);
        sortComparator_.store(std::move(comparator));
    }
    std::int64_t spaceNumber() const { return spaceNumber_.load(); }
    void setSpaceNumber(std::int64_t number) { spaceNumber_.store(number); }
    std::string screenUUID() const { return screenUUID_.load(); }
    void setScreenUUID(std::string uuid) { screenUUID_.store(std::move(uuid)); }

    // Membership and changes compare items by identity.
    bool containsItem(const WFSItemRef& item) const;
    void addItem(const WFSItemRef& item);
    void removeItem(const WFSItemRef& item); // every occurrence
    // The new item takes the old one's first place; an absent old item changes nothing
    // (false).
    bool replaceItem(const WFSItemRef& item, const WFSItemRef& withItem);
    void sort();

private:
    std::string title_;
    WFSAtomicArray<WFSItem> items_;
    plat::LockedValue<Comparator> sortComparator_;
    // The default order, sorted on each item's collation key, worked out once per sort.
    std::atomic<bool> sortsByApplicationName_{true};
    std::atomic<std::int64_t> spaceNumber_{0};
    plat::LockedValue<std::string> screenUUID_;
};

using WFSGroupRef = std::shared_ptr<WFSGroup>;
