#include "Switching/WFSearch.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RadixSort.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <numeric>
#include <utility>

namespace {

constexpr const char* kRecommendedTitle = "Recommended";
constexpr const char* kOtherResultsTitle = "Other Results";
constexpr const char* kAllResultsTitle = "All Results";
constexpr const char* kAllTitle = "All";
// How many items ahead of the one folded are fetched.
constexpr std::size_t kFetchAhead = 4;

// Scores stay far inside 32 bits (see WFSearchMatcher).
std::int32_t clampedScore(std::int64_t score)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(score, INT32_MIN, INT32_MAX));
}

double now()
{
    return plat::Context::current().clock().absoluteTime();
}

std::optional<std::string> nonEmpty(std::optional<std::string> text)
{
    return text && !text->empty() ? text : std::nullopt;
}

bool contains(const std::vector<WFSItemRef>& items, const WFSItemRef& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

void removeShortcut(std::vector<WFQShortcutRef>& shortcuts, const WFQShortcut& shortcut)
{
    std::erase_if(shortcuts, [&](const WFQShortcutRef& candidate) { return candidate->isSameRecord(shortcut); });
}

} // namespace

plat::db::Configuration WFSearch::defaultRealmConfiguration()
{
    auto configuration = plat::db::Configuration::defaultConfiguration();
    configuration.schemas = {WFQShortcut::schema(now())};
    configuration.shouldCompactOnLaunch = [](std::uint64_t totalBytes, std::uint64_t usedBytes) {
        return totalBytes > kCompactionThresholdBytes && usedBytes < totalBytes;
    };
    return configuration;
}

WFSearch::WFSearch() : WFSearch(defaultRealmConfiguration()) {}

WFSearch::WFSearch(plat::db::Configuration configuration)
{
    plat::UserDefaults::standard()->remove(kLegacyMappingsKey);

    std::string error;
    realm_ = plat::db::Database::open(configuration, &error);
    if (!realm_) {
        plat::Log::error("Search: cannot open ", configuration.path, " (", error,
                         "); search choices are remembered until quit only");
    } else {
        auto expired = realm_->objects(WFQShortcut::kClassName, "lastUsedDate", plat::db::Comparison::Less,
                                       plat::Value(plat::Value::Date{now() - kShortcutLifetimeSeconds}));
        if (!realm_->transaction([&] { realm_->deleteObjects(expired); }, &error))
            plat::Log::error("Search: cannot forget old search choices (", error, ")");
    }

    // The token goes with the engine, so the handler never outlives it.
    titleObservation_ = plat::Context::current().workspaceCenter().addObserver(
        WFSItemTitleDidChangeNotification, nullptr,
        [this](const plat::Notification& notification) { itemTitleDidChange(notification); });
}

void WFSearch::reset()
{
    groupOfList_.fill(-1);
    for (auto& array : listedArrays_)
        array.reset();
    for (auto& indexes : listedIndexes_)
        indexes.clear();
    query_.reset();
    results_.clear();
    resultGroups_.clear();
    block_.reset();
}

bool WFSearch::isWithinShortcutLength(const std::string& query) const
{
    return plat::text::utf16Length(query) <= shortcutMaxLength_;
}

std::vector<WFQShortcutRef> WFSearch::shortcutsMostRecentFirst(const std::string& field, const std::string& value) const
{
    std::vector<WFQShortcutRef> shortcuts;
    if (!realm_)
        return shortcuts;
    auto records = realm_->objects(WFQShortcut::kClassName, field, plat::db::Comparison::Equal, plat::Value(value))
                       .sortedBy("lastUsedDate", false)
                       .all();
    for (auto& record : records)
        shortcuts.push_back(std::make_shared<WFQShortcut>(std::move(record)));
    return shortcuts;
}

WFQShortcutRef WFSearch::mostRecentShortcut(const std::string& field, const std::string& value) const
{
    if (!realm_)
        return nullptr;
    auto record = realm_->objects(WFQShortcut::kClassName, field, plat::db::Comparison::Equal, plat::Value(value))
                      .sortedBy("lastUsedDate", false)
                      .first();
    return record ? std::make_shared<WFQShortcut>(std::move(record)) : nullptr;
}

WFSItemRef WFSearch::mappedItem(const std::string& query) const
{
    auto found = queriesToItems_.find(query);
    return found == queriesToItems_.end() ? nullptr : found->second.lock();
}

void WFSearch::setQuery(const std::string& query, const std::vector<WFSItemRef>& items)
{
    // The last keystroke's results, when nothing but results_ holds them: they
    // are set again in place, and results_ keeps each reference that still
    // names the same result, so a keystroke with the same results counts no
    // references at all.
    auto previousBlock = std::move(block_);
    if (!previousBlock || previousBlock.use_count() != static_cast<long>(results_.size()) + 1) {
        previousBlock.reset();
        results_.clear();
    }
    // The last keystroke's lists, when nothing else holds them: this keystroke's
    // lists take their references instead of counting them again.
    auto previousLists = takeListedItems();
    query_ = plat::text::decomposed(query);
    resultGroups_.clear();
    const std::string& decomposedQuery = *query_;
    if (decomposedQuery.empty()) {
        results_.clear();
        // The block nothing else holds is kept for the first letter, its
        // results handed the list's items at their places (and nothing more, so
        // no gone item stays alive): that keystroke then sets them in place.
        if (previousBlock) {
            std::vector<WFSearchResult>& results = previousBlock->results;
            results.resize(items.size(), WFSearchResult(nullptr));
            for (std::size_t index = 0; index < items.size(); ++index)
                results[index].setItem(items[index]);
            block_ = std::move(previousBlock);
        }
        // Noted as the list of other results, in the items' order: the first
        // letter typed then takes its references back instead of counting each
        // again, and lets none go, which reaches into every item's memory.
        auto group = std::make_shared<WFSGroup>(kAllTitle, items);
        groupOfList_[2] = 0;
        listedArrays_[2] = group->itemsSnapshot();
        listedIndexes_[1].clear();
        listedIndexes_[2].resize(items.size());
        std::iota(listedIndexes_[2].begin(), listedIndexes_[2].end(), 0u);
        resultGroups_.push_back(std::move(group));
        return;
    }

    folding_.prepare(items);
    const std::vector<std::uint32_t> queryCharacters = folding_.queryKeys(decomposedQuery);

    // What was chosen before for this query and the queries it begins.
    WFQShortcutRef mostRecent;
    std::vector<std::pair<std::string, WFSItemRef>> prefixQueries;
    bool hasExactChoice = false;
    if (isWithinShortcutLength(decomposedQuery)) {
        mostRecent = mostRecentShortcut("query", decomposedQuery);
        for (auto entry = queriesToItems_.lower_bound(decomposedQuery);
             entry != queriesToItems_.end() && entry->first.starts_with(decomposedQuery); ++entry) {
            if (auto item = entry->second.lock())
                prefixQueries.emplace_back(entry->first, std::move(item));
        }
        std::stable_sort(prefixQueries.begin(), prefixQueries.end(), [](const auto& a, const auto& b) {
            return plat::text::caseInsensitiveCompare(a.first, b.first) < 0;
        });
        auto exact = mappedItem(decomposedQuery);
        hasExactChoice = exact && contains(items, exact);
    }
    const auto recommendedBundle = mostRecent ? mostRecent->bundleIdentifier() : std::nullopt;

    // A query character that no element has can only be a mismatch: an item
    // missing too many of them is rejected without aligning it.
    std::vector<std::uint64_t> queryBits;
    for (auto key : queryCharacters)
        queryBits.push_back(WFSearchFolding::maskBit(key));
    const int mismatchLimit = mismatchesAllowed_ ? 1 : 0;
    // An item holding a short query's characters nearly always holds them in
    // order too: checking the order first pays only for longer queries.
    const bool checksOrder = queryCharacters.size() >= 4;

    // One result per place in the list, set in place in the last keystroke's
    // block when nothing else holds it: a result handed the item it already
    // holds changes no reference count, so a keystroke over the same list does
    // not reach into every item's memory. Each place holds its list's item, so
    // no result keeps a gone item alive. The results are set while the items
    // are folded, then matched.
    block_ = blockFor(std::move(previousBlock), items.size());
    std::vector<WFSearchResult>& results = block_->results;
    std::vector<plat::text::Utf16Range>& ranges = block_->ranges;
    bool itemsUnchanged = results.size() == items.size();
    results.resize(items.size(), WFSearchResult(nullptr));
    // The items that stay, each with a small record for the lists; and the
    // lists, which name them by their index in `kept`.
    std::vector<Kept> kept;
    kept.reserve(items.size());
    std::vector<std::uint32_t> recommended;
    std::vector<std::uint32_t> lastSelected;
    std::vector<std::uint32_t> matched;
    matched.reserve(items.size());
    results_.reserve(items.size());
    // Only a reference to another result is set: the last keystroke's
    // references are compared, never read through, as their results may have
    // moved.
    std::size_t resultCount = 0;
    auto addResult = [&](std::uint32_t itemIndex) {
        WFSearchResult* result = &results[itemIndex];
        if (resultCount == results_.size())
            results_.emplace_back(block_, result);
        else if (results_[resultCount].get() != result)
            results_[resultCount] = WFSearchResultRef(block_, result);
        ++resultCount;
    };
    // All items are folded before any is matched: folding new items runs far
    // more code than matching, and a match between two folds starts each time
    // with the caches and branch history the folding left behind.
    std::vector<const WFSearchFolding::FoldedItem*> foldedItems(items.size(), nullptr);
    for (std::size_t index = 0; index < items.size(); ++index) {
        const WFSItemRef& item = items[index];
        WFSearchResult& result = results[index];
        if (result.setItem(item))
            itemsUnchanged = false;
        result.setScore(0);
        result.setMatchRanges(nullptr, 0, 0, 0);
        if (!item)
            continue;
        // A new item's memory is far from the last one's: it is fetched while
        // the items before it are folded.
        if (index + kFetchAhead < items.size())
            folding_.prefetch(items[index + kFetchAhead]);
        foldedItems[index] = &folding_.fold(item, index);
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!foldedItems[index] || foldedItems[index]->isPlaceholder)
            continue;
        const WFSItemRef& item = items[index];
        WFSearchResult& result = results[index];
        const WFSearchFolding::FoldedItem& folded = *foldedItems[index];
        const auto elements = folding_.elementsOf(folded);
        const bool isRecommended = recommendedBundle && item->bundleIdentifier() == recommendedBundle;
        auto claim = prefixQueries.empty() ? prefixQueries.end()
                                           : std::find_if(prefixQueries.begin(), prefixQueries.end(),
                                                          [&](const auto& entry) { return entry.second == item; });
        const bool isClaimed = claim != prefixQueries.end();
        if (!isRecommended && !isClaimed) {
            int missing = 0;
            for (auto bit : queryBits)
                missing += (folded.keyMask & bit) == 0;
            if (missing > mismatchLimit)
                continue;
            if (checksOrder && !WFSearchMatcher::mayAccept(queryCharacters, elements, mismatchesAllowed_))
                continue;
        }

        const auto outcome = matcher_.match(queryCharacters, elements, folded.nameCount, mismatchesAllowed_);
        if (!isRecommended && !isClaimed && outcome.score <= WFSearchMatcher::kRejectedScore)
            continue;
        const auto keptIndex = static_cast<std::uint32_t>(kept.size());
        // A claimed item ranks by its claim: the earlier prefix query first.
        const std::int64_t score = isClaimed ? 1000 - 10 * (claim - prefixQueries.begin()) : outcome.score;
        const Kept& entry = kept.emplace_back(Kept{&folded, static_cast<std::uint32_t>(index), clampedScore(score),
                                                   folded.sortRank, isClaimed, isRecommended});
        const auto rangesAt = static_cast<std::uint32_t>(ranges.size());
        noteRanges(folded, outcome, ranges);
        setResult(result, entry.score, outcome, ranges, rangesAt);
        if (isRecommended)
            recommended.push_back(keptIndex);
        if (entry.isClaimed) {
            lastSelected.push_back(keptIndex);
            addResult(entry.itemIndex);
        } else if (entry.score > WFSearchMatcher::kRejectedScore) {
            matched.push_back(keptIndex);
            addResult(entry.itemIndex);
        }
    }
    // A list of ranges that held many times this keystroke's gives its room
    // back. The next keystroke, a letter longer or shorter, needs about as many
    // again, often twice as many or half: room given back then is taken again,
    // and memory taken anew costs each of its pages once more.
    if (ranges.capacity() > 4 * ranges.size() + 16)
        ranges.shrink_to_fit();

    // Ranks change only with the list's names and titles: the kept copies are
    // brought up to date when they did.
    if (folding_.rankForSorting()) {
        for (Kept& entry : kept)
            entry.sortRank = entry.folded->sortRank;
    }

    const bool showsRecommended = !hasExactChoice && !recommended.empty();
    std::vector<std::uint32_t> recommendedItems;
    if (showsRecommended) {
        // A recommended result leaves the list that holds it; one no list holds
        // joins the results, in the recommended order.
        std::vector<bool> moved(kept.size(), false);
        std::vector<bool> joins(items.size(), false);
        bool movedAny = false;
        for (std::uint32_t index : recommended) {
            if (kept[index].isClaimed || kept[index].score > WFSearchMatcher::kRejectedScore) {
                moved[index] = true;
                movedAny = true;
            } else {
                joins[kept[index].itemIndex] = true;
            }
        }
        if (movedAny) {
            std::erase_if(lastSelected, [&](std::uint32_t index) { return moved[index]; });
            std::erase_if(matched, [&](std::uint32_t index) { return moved[index]; });
        }
        recommendedItems = sortedItemIndexes(recommended, kept);
        for (std::uint32_t itemIndex : recommendedItems) {
            if (joins[itemIndex])
                addResult(itemIndex);
        }
    }
    results_.resize(resultCount, nullptr);
    const bool hasLastSelected = !lastSelected.empty();
    const bool hasMatched = !matched.empty();
    std::vector<std::uint32_t> lastSelectedItems = sortedItemIndexes(lastSelected, kept);
    std::vector<std::uint32_t> matchedItems = sortedItemIndexes(matched, kept);
    auto lists = itemsOfLists({showsRecommended ? &recommendedItems : nullptr, &lastSelectedItems, &matchedItems},
                              items, itemsUnchanged, previousLists);

    if (showsRecommended) {
        std::vector<WFSItemRef>& recommendedList = lists[0];
        const auto chosenTitle = mostRecent->title();
        std::stable_partition(recommendedList.begin(), recommendedList.end(),
                              [&](const WFSItemRef& item) { return chosenTitle && item->title() == *chosenTitle; });
        resultGroups_.push_back(std::make_shared<WFSGroup>(kRecommendedTitle, std::move(recommendedList)));
    }
    // The groups of the other lists are noted with the arrays they hold, to
    // take them back whole at the next keystroke when no one changed them.
    auto addListGroup = [&](std::size_t list, std::string title) {
        groupOfList_[list] = int(resultGroups_.size());
        auto group = std::make_shared<WFSGroup>(std::move(title), std::move(lists[list]));
        listedArrays_[list] = group->itemsSnapshot();
        resultGroups_.push_back(std::move(group));
    };
    if (hasLastSelected)
        addListGroup(1, "Last Selected for '" + decomposedQuery + "\u2026'");
    if (hasMatched || resultGroups_.empty())
        addListGroup(2, resultGroups_.empty() ? kAllResultsTitle : kOtherResultsTitle);
}

WFSearch::PreviousLists WFSearch::takeListedItems()
{
    PreviousLists previous;
    for (std::size_t list = 0; list < previous.items.size(); ++list) {
        const int group = groupOfList_[list];
        auto handedOut = std::exchange(listedArrays_[list], nullptr);
        if (group >= 0 && std::size_t(group) < resultGroups_.size() && resultGroups_[group].use_count() == 1) {
            // The array handed out is still the group's only while no one
            // changed it: a change made while it is held replaces the group's
            // array. It is let go first, so the items are moved out.
            previous.isWhole[list] = resultGroups_[group]->itemsSnapshot() == handedOut;
            handedOut.reset();
            previous.items[list] = resultGroups_[group]->takeItems();
        }
    }
    groupOfList_.fill(-1);
    return previous;
}

std::array<std::vector<WFSItemRef>, 3> WFSearch::itemsOfLists(std::array<std::vector<std::uint32_t>*, 3> orders,
                                                              const std::vector<WFSItemRef>& items,
                                                              bool itemsUnchanged, PreviousLists& previous)
{
    // A list holding the same places of an unchanged list of items as the last
    // keystroke's, which no one changed since, is taken back whole: nothing of
    // it is read or written. Any other list takes each reference from the last
    // keystroke's list that held the same item, and copies only those of items
    // that list did not hold: a copy or a release reaches into the item's own
    // memory. The last lists are read in their own order and each reference
    // moved to its item's new place, so the reads run one after another and
    // only the writes land apart; reading them in the new order instead would
    // miss the cache at nearly every item once the lists outgrow it. The
    // recommended list is reordered afterwards, so its places are not noted
    // for the next keystroke.
    std::array<std::vector<WFSItemRef>, 3> lists;
    // Per place in the list of items, its list (above kListShift) and place in
    // it; made only when a list is not taken back whole. The lists hold
    // different items.
    std::vector<std::uint32_t> placeOf;
    for (std::uint32_t list = 0; list < orders.size(); ++list) {
        if (!orders[list])
            continue;
        const std::vector<std::uint32_t>& order = *orders[list];
        std::vector<WFSItemRef>& previousList = previous.items[list];
        if (list != 0 && itemsUnchanged && previous.isWhole[list] && previousList.size() == order.size() &&
            order == listedIndexes_[list]) {
            lists[list] = std::move(previousList);
            continue;
        }
        if (placeOf.empty())
            placeOf.assign(items.size(), kNotListed);
        lists[list].resize(order.size());
        for (std::uint32_t place = 0; place < order.size(); ++place)
            placeOf[order[place]] = list << kListShift | place;
    }
    if (!placeOf.empty()) {
        for (std::uint32_t noted = 1; noted < listedIndexes_.size(); ++noted) {
            std::vector<WFSItemRef>& beforeList = previous.items[noted];
            const std::vector<std::uint32_t>& indexes = listedIndexes_[noted];
            // A list handed out whole over the same items holds the item of
            // each noted index; any other is checked item by item.
            const bool holdsNotedItems = itemsUnchanged && previous.isWhole[noted];
            const std::size_t count = std::min(beforeList.size(), indexes.size());
            for (std::size_t place = 0; place < count; ++place) {
                const std::uint32_t itemIndex = indexes[place];
                if (itemIndex >= placeOf.size() || placeOf[itemIndex] == kNotListed)
                    continue;
                if (!holdsNotedItems && beforeList[place] != items[itemIndex])
                    continue;
                const std::uint32_t to = placeOf[itemIndex];
                lists[to >> kListShift][to & kPlaceMask] = std::move(beforeList[place]);
            }
        }
        // The rest are copied in the items' order: a copy reaches into the
        // item's memory, and items made together lie together.
        for (std::uint32_t index = 0; index < placeOf.size(); ++index) {
            const std::uint32_t to = placeOf[index];
            if (to == kNotListed)
                continue;
            WFSItemRef& listed = lists[to >> kListShift][to & kPlaceMask];
            if (!listed)
                listed = items[index];
        }
    }
    for (std::uint32_t list = 1; list < orders.size(); ++list) {
        if (orders[list])
            listedIndexes_[list].swap(*orders[list]);
        else
            listedIndexes_[list].clear();
    }
    return lists;
}

std::vector<std::uint32_t> WFSearch::sortedItemIndexes(const std::vector<std::uint32_t>& order,
                                                       const std::vector<Kept>& kept)
{
    // Higher scores first, then by rank; equal keys keep the items' order
    // (`order` comes in the items' order), so sorting by a key that keeps equal
    // keys in their order is the stable sort the descriptors ask for. Each
    // result's distance below the highest score and its rank are packed into
    // one integer, each in as few bits as its values span, so the sort takes as
    // few passes over the results as the keys need.
    const std::size_t count = order.size();
    std::int32_t highest = INT32_MIN;
    std::int32_t lowest = INT32_MAX;
    std::uint32_t highestRank = 0;
    for (std::uint32_t index : order) {
        highest = std::max(highest, kept[index].score);
        lowest = std::min(lowest, kept[index].score);
        highestRank = std::max(highestRank, kept[index].sortRank);
    }
    const int rankBits = std::bit_width(highestRank);
    const int keyBits =
        count == 0 ? 0 : rankBits + std::bit_width(static_cast<std::uint64_t>(std::int64_t(highest) - lowest));
    std::vector<std::uint32_t> sorted;
    sorted.reserve(count);
    if (keyBits > 64) {
        std::vector<std::uint32_t> byKey = order;
        std::stable_sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::pair(-std::int64_t(kept[a].score), kept[a].sortRank) <
                   std::pair(-std::int64_t(kept[b].score), kept[b].sortRank);
        });
        for (std::uint32_t index : byKey)
            sorted.push_back(kept[index].itemIndex);
        return sorted;
    }
    std::vector<std::uint64_t> keys;
    keys.reserve(count);
    for (std::uint32_t index : order) {
        const Kept& entry = kept[index];
        const auto below = static_cast<std::uint64_t>(std::int64_t(highest) - entry.score);
        keys.push_back(below << rankBits | entry.sortRank);
        sorted.push_back(entry.itemIndex);
    }
    plat::radixSortByKey(keys, sorted);
    return sorted;
}

WFSearchResultRef WFSearch::fuzzyMatchResultForItem(const WFSItemRef& item,
                                                    const std::vector<std::uint32_t>& queryCharacters)
{
    folding_.prepare({item});
    const WFSearchFolding::FoldedItem& folded = folding_.fold(item, 0);
    auto outcome = matcher_.match(queryCharacters, folding_.elementsOf(folded), folded.nameCount, mismatchesAllowed_);
    auto block = std::make_shared<ResultBlock>();
    noteRanges(folded, outcome, block->ranges);
    setResult(block->results.emplace_back(item), clampedScore(outcome.score), outcome, block->ranges, 0);
    return WFSearchResultRef(block, &block->results.front());
}

std::shared_ptr<WFSearch::ResultBlock> WFSearch::blockFor(std::shared_ptr<ResultBlock> previous,
                                                          std::size_t results) const
{
    if (!previous)
        previous = std::make_shared<ResultBlock>();
    // A block that held many more results than this keystroke's gives its room
    // back. Results stay where they are: the keystroke sets them in place.
    if (previous->results.capacity() > results + results / 4 + 16)
        previous->results = {};
    previous->results.reserve(results);
    previous->ranges.clear();
    return previous;
}

void WFSearch::setResult(WFSearchResult& result, std::int32_t score, const WFSearchMatcher::Outcome& outcome,
                         const std::vector<plat::text::Utf16Range>& ranges, std::uint32_t rangesAt)
{
    result.setScore(score);
    result.setMatchRanges(&ranges, rangesAt, static_cast<std::uint8_t>(outcome.nameMatches.size()),
                          static_cast<std::uint8_t>(outcome.titleMatches.size()));
}

void WFSearch::noteRanges(const WFSearchFolding::FoldedItem& folded, const WFSearchMatcher::Outcome& outcome,
                          std::vector<plat::text::Utf16Range>& ranges) const
{
    const std::size_t count = outcome.nameMatches.size() + outcome.titleMatches.size();
    if (count == 0)
        return;
    const std::size_t at = ranges.size();
    ranges.resize(at + count);
    folding_.utf16RangesOf(folded, outcome, ranges.data() + at);
}

WFSearchResultRef WFSearch::resultForItem(const WFSItemRef& item) const
{
    auto found = std::find_if(results_.begin(), results_.end(),
                              [&](const WFSearchResultRef& result) { return result->item() == item; });
    return found == results_.end() ? nullptr : *found;
}

void WFSearch::didActivateItem(const WFSItemRef& item, const std::string& query)
{
    if (!item)
        return;
    const auto bundleIdentifier = nonEmpty(item->bundleIdentifier());
    const std::string decomposedQuery = plat::text::decomposed(query);
    if (!bundleIdentifier || decomposedQuery.empty() || !isWithinShortcutLength(decomposedQuery))
        return;

    const WFSItemRef previousItem = mappedItem(decomposedQuery);
    WFQShortcutRef shortcut = mostRecentShortcut("query", decomposedQuery);
    if (!shortcut && !realm_ && previousItem) {
        // Without a store, the choice of this launch is the record to overwrite.
        for (const auto& candidate : previousItem->shortcuts()) {
            if (candidate->query() == decomposedQuery)
                shortcut = candidate;
        }
    }
    const bool isNew = !shortcut;
    if (isNew)
        shortcut = WFQShortcut::create(decomposedQuery);

    auto changes = [&] {
        shortcut->setContentType(std::dynamic_pointer_cast<WFSProcessItem>(item) ? WFQShortcut::kContentTypeProcess
                                                                                  : WFQShortcut::kContentTypeWindow);
        shortcut->setLastUsedDate(now());
        shortcut->setBundleIdentifier(bundleIdentifier);
        shortcut->setTitle(item->title());
        if (isNew && realm_)
            realm_->add(shortcut->record());
    };
    if (realm_) {
        std::string error;
        if (!realm_->transaction(changes, &error)) {
            plat::Log::error("Search: cannot remember the choice for '", decomposedQuery, "' (", error, ")");
            return;
        }
    } else {
        changes();
    }

    if (previousItem)
        removeShortcut(previousItem->shortcuts(), *shortcut);
    auto& shortcuts = item->shortcuts();
    removeShortcut(shortcuts, *shortcut);
    shortcuts.insert(shortcuts.begin(), shortcut);
    queriesToItems_[decomposedQuery] = item;
}

std::optional<std::string> WFSearch::mappedQueryForItem(const WFSItemRef& item) const
{
    if (!item || item->shortcuts().empty())
        return std::nullopt;
    std::string query = item->shortcuts().front()->query();
    return isWithinShortcutLength(query) ? std::optional(query) : std::nullopt;
}

std::optional<std::string> WFSearch::potentialQueryForItem(const WFSItemRef& item) const
{
    if (!item || shortcutMaxLength_ == 0)
        return std::nullopt;
    const auto bundleIdentifier = nonEmpty(item->bundleIdentifier());
    if (!bundleIdentifier)
        return std::nullopt;

    const std::string title = item->title();
    WFQShortcutRef chosen;
    for (const auto& shortcut : shortcutsMostRecentFirst("bundleIdentifier", *bundleIdentifier)) {
        auto taken = mappedItem(shortcut->query());
        if (taken && taken->isOpen())
            continue;
        if (shortcut->title() == title) {
            chosen = shortcut;
            break;
        }
        if (!chosen)
            chosen = shortcut;
    }
    if (chosen && isWithinShortcutLength(chosen->query()))
        return chosen->query();

    std::string hint;
    const auto nameCharacters = plat::text::composedCharacters(item->applicationName());
    if (!nameCharacters.empty())
        hint += nameCharacters.front().text;
    auto process = item->process();
    if (shortcutMaxLength_ >= 2 && process && process->trackedWindows().size() >= 2) {
        const auto titleCharacters = plat::text::composedCharacters(title);
        if (!titleCharacters.empty())
            hint += titleCharacters.front().text;
    }
    if (hint.empty())
        return std::nullopt;
    return plat::text::lowercased(hint);
}

void WFSearch::itemTitleDidChange(const plat::Notification& notification)
{
    const auto* held = notification.info<WFSItemRef>(WFSItemKey);
    const WFSItemRef item = held ? *held : nullptr;
    if (!item || item->shortcuts().empty())
        return;
    const std::string title = item->title();
    auto changes = [&] {
        for (const auto& shortcut : item->shortcuts())
            shortcut->setTitle(title);
    };
    std::string error;
    if (!realm_)
        changes();
    else if (!realm_->transaction(changes, &error))
        plat::Log::error("Search: cannot update the titles of remembered choices (", error, ")");
}
