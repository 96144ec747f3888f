#pragma once

#include "Platform/Foundation/FlatHashMap.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSProcessDelegate.h"
#include "Workspace/Items/WFSRecentItemsListInfo.h"
#include "Workspace/Items/WFSWorkspaceNotifier.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class WFSGroup;
class WFSProcessItem;
class WFSWindowItem;
class WFSWindowTabGroupItem;

// Every application item and window item of the model in most-recently-used
// order (index 0 the most recent, no item twice) and the application activated
// last. Only activation reports from the system reorder it; the observers and
// state managers feed it through the process-delegate reports. It answers the
// recent-items switcher's query and is the search's corpus. Main thread.
class WFSRecentItemsList : public WFSProcessDelegate, public WFSRecentItemsListInfo {
public:
    // The notifier (the workspace root) posts the main- and focused-window changes.
    explicit WFSRecentItemsList(std::weak_ptr<WFSWorkspaceNotifier> notifier) : notifier_(std::move(notifier)) {}

    std::vector<WFSItemRef> items() const;
    std::shared_ptr<WFSProcessItem> activeProcess() const override { return activeProcess_.lock(); }
    // Moves an item of the list to the front. An item the list does not hold stays
    // out: a window closed meanwhile must not come back through a late report.
    void moveItemToStart(const WFSItemRef& item);

    void processDidLaunch(const std::shared_ptr<WFSProcessItem>& process) override;
    // Removes the application item and every item of that application.
    void processDidTerminate(const std::shared_ptr<WFSProcessItem>& process) override;
    // The application, then its main (or else focused) window, go to the front; the
    // main- and focused-window notifications follow.
    void processDidActivate(const std::shared_ptr<WFSProcessItem>& process) override;
    void processWindowDidOpen(const std::shared_ptr<WFSProcessItem>& process,
                              const std::shared_ptr<WFSWindowItem>& window) override;
    void processWindowDidClose(const std::shared_ptr<WFSProcessItem>& process,
                               const std::shared_ptr<WFSWindowItem>& window) override;
    // Ranks a window that has just come on screen before the nearest known window
    // below it on screen; one behind all known windows keeps its place at the end.
    void processWindowHasBeenOnScreen(const std::shared_ptr<WFSProcessItem>& process,
                                      const std::shared_ptr<WFSWindowItem>& window) override;
    // A window of the list now has another window number (the state manager tells).
    void windowIdDidChange(const std::shared_ptr<WFSWindowItem>& window, std::uint32_t previousId);
    // Both act only while the application is active.
    void processActiveWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                      const std::shared_ptr<WFSWindowItem>& window) override;
    void processFocusedWindowDidChange(const std::shared_ptr<WFSProcessItem>& process,
                                       const std::shared_ptr<WFSWindowItem>& window) override;

    // Window items stand as their tracked tab groups (a tab group where its most
    // recent window stands), applications without tracked windows as themselves.
    // Groups are made anew on every call and keep the recent order.
    std::vector<std::shared_ptr<WFSGroup>> itemsOnSpaces(const std::string& spacesOption, bool activeProcessOnly,
                                                         const std::string& windowlessProcessesDisplay,
                                                         const std::string& hiddenWindowsDisplay,
                                                         const std::string& minimizedWindowsDisplay) const override;

private:
    // An item of the list; `window` is set for a window item, else the item is an
    // application item. `order` grows along the list, so two entries are compared
    // without searching the list for either.
    struct Entry {
        WFSItemRef item;
        WFSWindowItem* window = nullptr;
        std::uint64_t order = 0;
        const WFSProcessItem* process = nullptr; // the application it belonged to when it came in
    };
    using Entries = std::list<Entry>;
    // A candidate of the query: a tab group, or an application item (`group` unset).
    struct Candidate {
        WFSItemRef item;
        std::shared_ptr<WFSWindowTabGroupItem> group;
    };

    Entries::iterator find(const WFSItem* item);
    bool contains(const WFSItem* item) const { return positions_.contains(item); }
    // Moves an entry before another (to the end: `entries_.end()`), giving it an order between its neighbours'.
    void moveEntry(Entries::iterator entry, Entries::iterator before);
    void insert(Entries::iterator before, Entry entry);
    void erase(Entries::iterator entry);
    void noteWindowId(WFSWindowItem* window, std::uint32_t windowId);
    void forgetWindowId(const WFSWindowItem* window, std::uint32_t windowId);
    void setOrderBetweenNeighbours(Entries::iterator entry);
    // The item list in the order the query considers them, one per shown unit.
    std::vector<Candidate> queryCandidates() const;
    void post(const char* name, const WFSItemRef& item) const;

    std::weak_ptr<WFSWorkspaceNotifier> notifier_;
    Entries entries_;
    plat::FlatHashMap<const WFSItem*, Entries::iterator> positions_;
    // The window items of the list by window number (windows without one yet are
    // left out), so placing a window by stacking order does not search the list for
    // every window below it.
    // A number nearly always has one window item: it is kept in the flat map, any
    // others of the same number beside it.
    plat::FlatHashMap<std::uint32_t, WFSWindowItem*> windowsById_;
    std::unordered_multimap<std::uint32_t, WFSWindowItem*> moreWindowsById_;
    // The windows below the one being placed; kept so its room is reused, as the
    // list of a large desktop is long.
    std::vector<std::uint32_t> windowsBelow_;
    // Each application's entries, so its termination does not walk the whole list.
    plat::FlatHashMap<const WFSProcessItem*, std::vector<Entries::iterator>> entriesOfProcess_;
    std::weak_ptr<WFSProcessItem> activeProcess_;
};
