#pragma once

#include "Workspace/Items/WFSAtomicValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WFQShortcut;
class WFSProcessItem;

// Every entry the system shows, sorts, searches or activates. Items have no
// equality of their own: two items are equal only when they are the same object.
// The process link is weak; an application item points to itself.
class WFSItem : public std::enable_shared_from_this<WFSItem> {
public:
    virtual ~WFSItem() = default;
    WFSItem(const WFSItem&) = delete;
    WFSItem& operator=(const WFSItem&) = delete;

    virtual void activate() {}
    virtual bool isOpen() const { return open_.load(); }
    void setOpen(bool open) { open_.store(open); }
    virtual bool isTracked() const { return tracked_.load(); }
    void setTracked(bool tracked) { tracked_.store(tracked); }
    // A handle naming the icon; empty without one.
    virtual std::string icon() const;
    // A class that answers another title overrides readTitle as well.
    virtual std::string title() const;
    // Hands `read` the title that title() answers, without copying the stored
    // one where it can. `read` may run under the title's lock: it must not reach
    // any item.
    virtual void readTitle(const std::function<void(std::string_view)>& read) const;
    // Stored in canonical decomposition (NFD).
    void setTitle(const std::string& title);
    // Stores `title` unless it equals the stored title once decomposed (which it is
    // then only once); true when the title changed.
    bool setTitleIfChanged(const std::string& title);
    virtual std::string applicationName() const;
    virtual std::optional<std::string> badge() const { return badge_.load(); }
    void setBadge(std::optional<std::string> badge) { badge_.store(std::move(badge)); }
    virtual std::shared_ptr<WFSProcessItem> process() const { return process_.load().lock(); }
    // Stores the weak link and copies the application's bundle identifier.
    void setProcess(const std::shared_ptr<WFSProcessItem>& process);
    virtual std::optional<std::string> bundleIdentifier() const { return bundleIdentifier_.load(); }
    virtual bool isActive() const { return false; }
    // A slot of a custom group (WFSPlaceholderItem) rather than something open.
    virtual bool isPlaceholder() const { return false; }
    // When the title or application name last changed, from one counter shared
    // by every item: a later change always has a larger stamp. Whoever keeps
    // something derived from those texts compares stamps instead of the texts.
    virtual std::uint64_t textStamp() const { return textStamp_.load(); }
    // The last stamp handed out: while it stays the same, no item has been made
    // and no title or application name has changed.
    static std::uint64_t lastTextStamp() { return lastTextStamp_.load(std::memory_order_acquire); }
    // The search choices made for this item since launch, most recent first, each
    // once. Kept by the search engine, on the main thread only.
    std::vector<std::shared_ptr<WFQShortcut>>& shortcuts() { return shortcuts_; }
    // Where the search engine keeps what it derived from this item's texts, as
    // the engine wrote it: a hint it checks before use. Main thread only.
    std::uint64_t searchSlot() const { return searchSlot_; }
    void setSearchSlot(std::uint64_t slot) { searchSlot_ = slot; }

protected:
    WFSItem() = default;
    std::string storedTitle() const { return title_.load(); }
    template <class Read> void readStoredTitle(Read&& read) const
    {
        title_.read([&](const std::string& title) { read(std::string_view(title)); });
    }
    void textDidChange() { textStamp_.store(nextTextStamp()); }

private:
    static std::uint64_t nextTextStamp()
    {
        return lastTextStamp_.fetch_add(1, std::memory_order_acq_rel) + 1;
    }

    static inline std::atomic<std::uint64_t> lastTextStamp_{0};

    plat::LockedValue<std::string> title_;
    plat::LockedValue<std::optional<std::string>> bundleIdentifier_;
    plat::LockedValue<std::optional<std::string>> badge_;
    plat::LockedValue<std::weak_ptr<WFSProcessItem>> process_;
    std::atomic<bool> open_{false};
    std::atomic<bool> tracked_{false};
    std::atomic<std::uint64_t> textStamp_{nextTextStamp()};
    std::vector<std::shared_ptr<WFQShortcut>> shortcuts_;
    std::uint64_t searchSlot_ = UINT64_MAX;
};

using WFSItemRef = std::shared_ptr<WFSItem>;
