#pragma once

#include "Platform/Database/Database.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Switching/WFQShortcut.h"
#include "Switching/WFSearchFolding.h"
#include "Switching/WFSearchMatcher.h"
#include "Switching/WFSearchResult.h"
#include "Workspace/Items/WFSGroup.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The engine behind Fast Search. It scores items by a fuzzy alignment of the
// query against each item's application name and title, arranges the results in
// titled groups, remembers which item the user chose for which query (since
// launch, and across launches in the search-choice store) and proposes a short
// key hint per item. One instance, shared by the panels and the sidebars; main
// thread only.
class WFSearch {
public:
    static constexpr const char* kLegacyMappingsKey = "WFPreferenceOutlineSearchMappings";
    static constexpr std::uint64_t kCompactionThresholdBytes = 104'857'600;
    static constexpr double kShortcutLifetimeSeconds = 2'592'000; // 30 days

    // Opens the store at the default configuration's path, forgets the choices
    // older than 30 days and starts keeping record titles current. A store that
    // cannot be opened is logged; the engine then remembers for this launch only.
    WFSearch();
    explicit WFSearch(plat::db::Configuration configuration);
    WFSearch(const WFSearch&) = delete;
    WFSearch& operator=(const WFSearch&) = delete;

    // The default configuration with the compaction rule.
    static plat::db::Configuration defaultRealmConfiguration();

    void setQuery(const std::string& query, const std::vector<WFSItemRef>& items);
    void reset();

    // Canonically decomposed; nothing after `reset`.
    const std::optional<std::string>& query() const { return query_; }
    const std::vector<WFSearchResultRef>& results() const { return results_; }
    const std::vector<WFSGroupRef>& resultGroups() const { return resultGroups_; }
    WFSearchResultRef resultForItem(const WFSItemRef& item) const;

    void didActivateItem(const WFSItemRef& item, const std::string& query);
    std::optional<std::string> mappedQueryForItem(const WFSItemRef& item) const;
    std::optional<std::string> potentialQueryForItem(const WFSItemRef& item) const;

    bool mismatchesAllowed() const { return mismatchesAllowed_; }
    void setMismatchesAllowed(bool allowed) { mismatchesAllowed_ = allowed; }
    std::size_t shortcutMaxLength() const { return shortcutMaxLength_; }
    void setShortcutMaxLength(std::size_t length) { shortcutMaxLength_ = length; }

    // The open store; nothing when it could not be opened.
    const std::shared_ptr<plat::db::Database>& realm() const { return realm_; }

    WFSearchResultRef fuzzyMatchResultForItem(const WFSItemRef& item, const std::vector<std::uint32_t>& queryCharacters);

private:
    // A keystroke's results, one per place in the list of items, and their match
    // ranges, allocated together; each result handed out shares the block.
    struct ResultBlock {
        std::vector<WFSearchResult> results;
        std::vector<plat::text::Utf16Range> ranges;
    };
    // An item that stays in the results, for its lists: where it is in the
    // list of items, how it fared, and its rank by name and title.
    // Twenty-four bytes: a keystroke over many items writes and reads one each.
    struct Kept {
        const WFSearchFolding::FoldedItem* folded;
        std::uint32_t itemIndex = 0;
        std::int32_t score = 0;
        std::uint32_t sortRank = 0;
        bool isClaimed = false; // chosen before for a query this one begins
        bool isRecommended = false;
    };
    // `previous` (the last keystroke's block, which nothing else holds), its
    // results left in place and its ranges emptied; a new block when there is
    // none. Room for `results` results, and not much more.
    std::shared_ptr<ResultBlock> blockFor(std::shared_ptr<ResultBlock> previous, std::size_t results) const;
    // Gives `result` its score and the ranges of `outcome`, noted in `ranges`
    // from `rangesAt`.
    static void setResult(WFSearchResult& result, std::int32_t score, const WFSearchMatcher::Outcome& outcome,
                          const std::vector<plat::text::Utf16Range>& ranges, std::uint32_t rangesAt);
    // Notes the ranges of the matched characters of `outcome` after the others
    // in `ranges`, while the folded item is at hand.
    void noteRanges(const WFSearchFolding::FoldedItem& folded, const WFSearchMatcher::Outcome& outcome,
                    std::vector<plat::text::Utf16Range>& ranges) const;
    bool isWithinShortcutLength(const std::string& query) const;
    std::shared_ptr<WFQShortcut> mostRecentShortcut(const std::string& field, const std::string& value) const;
    std::vector<std::shared_ptr<WFQShortcut>> shortcutsMostRecentFirst(const std::string& field,
                                                                       const std::string& value) const;
    WFSItemRef mappedItem(const std::string& query) const;
    // The item indexes of `order` (indexes into `kept`, in the items' order),
    // sorted by score descending, then application name and title, each
    // localized and case-insensitive; equal ones keep their order. The folded
    // items' ranks must be current.
    static std::vector<std::uint32_t> sortedItemIndexes(const std::vector<std::uint32_t>& order,
                                                        const std::vector<Kept>& kept);
    // The last keystroke's lists (recommended, last selected, the others) that
    // nothing else held, and whether each is the array handed out, unchanged.
    struct PreviousLists {
        std::array<std::vector<WFSItemRef>, 3> items;
        std::array<bool, 3> isWhole{};
    };
    // The items of up to three lists of item indexes, each in its list's order;
    // an absent list gives no items. References are taken from `previous`
    // where they are. `itemsUnchanged`: `items` holds the last keystroke's items
    // at the same places. Notes the item indexes of the lists but the first.
    std::array<std::vector<WFSItemRef>, 3> itemsOfLists(std::array<std::vector<std::uint32_t>*, 3> orders,
                                                        const std::vector<WFSItemRef>& items, bool itemsUnchanged,
                                                        PreviousLists& previous);
    // The last keystroke's lists whose groups nothing else holds; the groups
    // are left empty.
    PreviousLists takeListedItems();
    void itemTitleDidChange(const plat::Notification& notification);

    bool mismatchesAllowed_ = true;
    std::size_t shortcutMaxLength_ = 0;
    std::optional<std::string> query_;
    std::shared_ptr<plat::db::Database> realm_;
    std::map<std::string, std::weak_ptr<WFSItem>> queriesToItems_;
    std::vector<WFSearchResultRef> results_;
    std::vector<WFSGroupRef> resultGroups_;
    WFSearchMatcher matcher_;
    WFSearchFolding folding_;
    // The results of the last keystroke and their ranges.
    std::shared_ptr<ResultBlock> block_;
    // A place in the last keystroke's lists: the list (above kListShift) and
    // the place in it, or kNotListed.
    static constexpr std::uint32_t kNotListed = UINT32_MAX;
    static constexpr int kListShift = 30;
    static constexpr std::uint32_t kPlaceMask = (1u << kListShift) - 1;
    // Which of resultGroups_ holds each list (-1: none); for the last selected
    // and the other results, the array handed to the group and the item
    // indexes it holds, in its order. Holding the array makes any change to
    // the group's items replace it.
    std::array<int, 3> groupOfList_{-1, -1, -1};
    std::array<std::shared_ptr<const std::vector<WFSItemRef>>, 3> listedArrays_;
    std::array<std::vector<std::uint32_t>, 3> listedIndexes_;
    plat::ObserverToken titleObservation_;
};

using WFSearchRef = std::shared_ptr<WFSearch>;
