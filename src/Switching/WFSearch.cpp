#include "Switching/WFSearch.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RadixSort.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr const char* kRecommendedTitle = "Recommended";
constexpr const char* kOtherResultsTitle = "Other Results";
constexpr const char* kAllResultsTitle = "All Results";
constexpr const char* kAllTitle = "All";
// How many items ahead of the one folded are fetched.
constexpr std::size_t kFetchAhead = 4;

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
    configuration.schemas = {WFQShortcut::schema()};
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
    auto previousBlock = std::move(block_);
    // The last keystroke's lists, when nothing else holds them: this keystroke's
    // lists take their references instead of counting them again.
    auto previousLists = takeListedItems();
    reset();
    query_ = plat::text::decomposed(query);
    const std::string& decomposedQuery = *query_;
    if (decomposedQuery.empty()) {
        resultGroups_.push_back(std::make_shared<WFSGroup>(kAllTitle, items));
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

    // The items that stay, then their results and ranges in one block.
    // Room for every item and one range per query character each: growing
    // these by doubling would copy them several times over at a keystroke.
    std::vector<Kept> kept;
    kept.reserve(items.size());
    std::vector<plat::text::Utf16Range> ranges;
    ranges.reserve(items.size() * queryCharacters.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        const WFSItemRef& item = items[index];
        if (!item)
            continue;
        // A new item's memory is far from the last one's: it is fetched while
        // the items before it are folded.
        if (index + kFetchAhead < items.size())
            folding_.prefetch(items[index + kFetchAhead]);
        const WFSearchFolding::FoldedItem& folded = folding_.fold(item, index);
        if (folded.isPlaceholder)
            continue;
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
        Kept& entry = kept.emplace_back(keep(folded, static_cast<std::uint32_t>(index), outcome, ranges));
        entry.isRecommended = isRecommended;
        if (isClaimed) {
            entry.claim = static_cast<std::int32_t>(claim - prefixQueries.begin());
            entry.score = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(1000 - 10 * static_cast<std::int64_t>(entry.claim), INT32_MIN, INT32_MAX));
        }
    }
    block_ = makeResults(std::move(previousBlock), items, kept, ranges);

    // The lists name results by their index in `kept`; the block holds them at
    // their item's place in the list.
    std::vector<std::uint32_t> recommended;
    std::vector<std::uint32_t> lastSelected;
    std::vector<std::uint32_t> matched;
    matched.reserve(kept.size());
    results_.reserve(kept.size());
    auto resultAt = [&](std::uint32_t index) {
        return WFSearchResultRef(block_, &block_->results[kept[index].itemIndex]);
    };
    for (std::uint32_t index = 0; index < kept.size(); ++index) {
        const Kept& entry = kept[index];
        if (entry.isRecommended)
            recommended.push_back(index);
        if (entry.claim >= 0) {
            lastSelected.push_back(index);
            results_.push_back(resultAt(index));
        } else if (entry.score > WFSearchMatcher::kRejectedScore) {
            matched.push_back(index);
            results_.push_back(resultAt(index));
        }
    }

    // Ranks change only with the list's names and titles: the kept copies are
    // brought up to date when they did.
    if (folding_.rankForSorting()) {
        for (Kept& entry : kept)
            entry.sortRank = entry.folded->sortRank;
    }

    const bool showsRecommended = !hasExactChoice && !recommended.empty();
    if (showsRecommended) {
        sortByResultsSortDescriptors(recommended, kept);
        // A recommended result leaves the list that holds it; one no list holds
        // joins the results.
        std::vector<bool> moved(kept.size(), false);
        bool movedAny = false;
        for (std::uint32_t index : recommended) {
            if (kept[index].claim >= 0 || kept[index].score > WFSearchMatcher::kRejectedScore) {
                moved[index] = true;
                movedAny = true;
            } else {
                results_.push_back(resultAt(index));
            }
        }
        if (movedAny) {
            std::erase_if(lastSelected, [&](std::uint32_t index) { return moved[index]; });
            std::erase_if(matched, [&](std::uint32_t index) { return moved[index]; });
        }
    }
    sortByResultsSortDescriptors(lastSelected, kept);
    sortByResultsSortDescriptors(matched, kept);
    auto lists = itemsOfLists({showsRecommended ? &recommended : nullptr, &lastSelected, &matched}, kept, items,
                              previousLists);

    if (showsRecommended) {
        std::vector<WFSItemRef>& recommendedItems = lists[0];
        const auto chosenTitle = mostRecent->title();
        std::stable_partition(recommendedItems.begin(), recommendedItems.end(),
                              [&](const WFSItemRef& item) { return chosenTitle && item->title() == *chosenTitle; });
        resultGroups_.push_back(std::make_shared<WFSGroup>(kRecommendedTitle, std::move(recommendedItems)));
    }
    if (!lastSelected.empty()) {
        groupOfList_[1] = int(resultGroups_.size());
        resultGroups_.push_back(std::make_shared<WFSGroup>("Last Selected for '" + decomposedQuery + "\u2026'",
                                                           std::move(lists[1])));
    }
    if (!matched.empty() || resultGroups_.empty()) {
        const char* title = resultGroups_.empty() ? kAllResultsTitle : kOtherResultsTitle;
        groupOfList_[2] = int(resultGroups_.size());
        resultGroups_.push_back(std::make_shared<WFSGroup>(title, std::move(lists[2])));
    }
}

std::array<std::vector<WFSItemRef>, 3> WFSearch::takeListedItems()
{
    std::array<std::vector<WFSItemRef>, 3> lists;
    for (std::size_t list = 0; list < lists.size(); ++list) {
        const int group = groupOfList_[list];
        if (group >= 0 && std::size_t(group) < resultGroups_.size() && resultGroups_[group].use_count() == 1)
            lists[list] = resultGroups_[group]->takeItems();
    }
    groupOfList_.fill(-1);
    return lists;
}

std::array<std::vector<WFSItemRef>, 3>
WFSearch::itemsOfLists(std::array<const std::vector<std::uint32_t>*, 3> orders, const std::vector<Kept>& kept,
                       const std::vector<WFSItemRef>& items, std::array<std::vector<WFSItemRef>, 3>& previousLists)
{
    // Each list is built in its own order, so its references are written one
    // after another; a reference is moved from the last keystroke's list that
    // held the same item at the same place, and only copied for an item that
    // list did not hold: a copy or a release reaches into the item's own
    // memory. When the order has not changed, the last list is read in order
    // too, and only the small per-item places are read at random, which keeps
    // the time per item flat as the items outgrow the cache. The new places are
    // noted for the next keystroke; the recommended list is reordered
    // afterwards, so its items are not.
    listedAt_.resize(items.size(), kNotListed);
    nextListedAt_.assign(items.size(), kNotListed);
    // Each kept entry's item and last place, read in the items' order: the
    // lists below reach for one small record per item instead of a chain of
    // three at random.
    struct Place {
        std::uint32_t itemIndex;
        std::uint32_t before;
    };
    std::vector<Place> placeOf(kept.size());
    for (std::size_t index = 0; index < kept.size(); ++index)
        placeOf[index] = {kept[index].itemIndex, listedAt_[kept[index].itemIndex]};
    std::array<std::vector<WFSItemRef>, 3> lists;
    for (std::uint32_t list = 0; list < orders.size(); ++list) {
        if (!orders[list])
            continue;
        const std::vector<std::uint32_t>& order = *orders[list];
        std::vector<WFSItemRef>& listed = lists[list];
        listed.resize(order.size());
        for (std::uint32_t place = 0; place < order.size(); ++place) {
            const auto [itemIndex, before] = placeOf[order[place]];
            if (before != kNotListed) {
                std::vector<WFSItemRef>& previous = previousLists[before >> kListShift];
                const std::uint32_t previousPlace = before & kPlaceMask;
                if (previousPlace < previous.size() && previous[previousPlace] == items[itemIndex])
                    listed[place] = std::move(previous[previousPlace]);
            }
            if (!listed[place])
                listed[place] = items[itemIndex];
            if (list != 0)
                nextListedAt_[itemIndex] = list << kListShift | place;
        }
    }
    listedAt_.swap(nextListedAt_);
    return lists;
}

void WFSearch::sortByResultsSortDescriptors(std::vector<std::uint32_t>& order, const std::vector<Kept>& kept)
{
    // One integer per result holds both keys, higher scores first. A sort by
    // that key that keeps equal keys in their order is the stable sort the
    // descriptors ask for.
    const std::size_t count = order.size();
    if (count < 2)
        return;
    std::vector<std::uint64_t> keys(count);
    std::vector<std::uint32_t> places(count);
    for (std::uint32_t place = 0; place < count; ++place) {
        const std::uint32_t index = order[place];
        const std::int64_t score = std::clamp<std::int64_t>(kept[index].score, INT32_MIN, INT32_MAX);
        const auto descending = static_cast<std::uint64_t>(std::int64_t(INT32_MAX) - score);
        keys[place] = descending << 32 | kept[index].sortRank;
        places[place] = index;
    }
    plat::radixSortByKey(keys, places);
    order.swap(places);
}

WFSearchResultRef WFSearch::fuzzyMatchResultForItem(const WFSItemRef& item,
                                                    const std::vector<std::uint32_t>& queryCharacters)
{
    folding_.prepare({item});
    const WFSearchFolding::FoldedItem& folded = folding_.fold(item, 0);
    auto outcome = matcher_.match(queryCharacters, folding_.elementsOf(folded), folded.nameCount, mismatchesAllowed_);
    std::vector<plat::text::Utf16Range> ranges;
    auto block = makeResults(nullptr, {item}, {keep(folded, 0, outcome, ranges)}, ranges);
    return WFSearchResultRef(block, &block->results.front());
}

std::shared_ptr<WFSearch::ResultBlock> WFSearch::blockFor(std::shared_ptr<ResultBlock> previous, std::size_t results,
                                                          std::size_t ranges) const
{
    if (!previous || previous.use_count() != 1)
        previous = std::make_shared<ResultBlock>();
    // A block that held many more results than this keystroke's gives its room back.
    auto fit = [](auto& values, std::size_t count) {
        values.clear();
        if (values.capacity() > count + count / 4 + 16)
            std::remove_reference_t<decltype(values)>().swap(values);
        values.reserve(count);
    };
    // Results stay where they are: makeResults sets them in place.
    if (previous->results.capacity() > results + results / 4 + 16)
        previous->results = {};
    previous->results.reserve(results);
    fit(previous->ranges, ranges);
    return previous;
}

WFSearch::Kept WFSearch::keep(const WFSearchFolding::FoldedItem& folded, std::uint32_t itemIndex,
                              const WFSearchMatcher::Outcome& outcome, std::vector<plat::text::Utf16Range>& ranges) const
{
    Kept kept{&folded,
              itemIndex,
              static_cast<std::uint32_t>(ranges.size()),
              static_cast<std::int32_t>(std::clamp<std::int64_t>(outcome.score, INT32_MIN, INT32_MAX)),
              folded.sortRank,
              -1,
              static_cast<std::uint8_t>(outcome.nameMatches.size()),
              static_cast<std::uint8_t>(outcome.titleMatches.size())};
    if (kept.nameRanges + kept.titleRanges == 0)
        return kept;
    const std::uint32_t titleStart = std::uint32_t(folded.nameCount) + 1;
    if (folded.lengthsAt == WFSearchFolding::kUnitLong) {
        // Every character one unit long: the title's count from the separator.
        for (int position : outcome.nameMatches)
            ranges.push_back({std::size_t(position), 1});
        for (int position : outcome.titleMatches)
            ranges.push_back({std::size_t(position), 1});
        return kept;
    }
    // Positions come last first: the first of each list is the furthest element.
    const std::uint32_t furthest = kept.titleRanges ? titleStart + std::uint32_t(*outcome.titleMatches.begin())
                                                    : std::uint32_t(*outcome.nameMatches.begin());
    std::array<std::uint32_t, WFSearchMatcher::kMaxElements> ends;
    folding_.utf16EndsOf(folded, std::size_t(furthest) + 1, ends);
    auto rangeOf = [&](std::uint32_t element) {
        const std::uint32_t start = element == 0 || element == titleStart ? 0 : ends[element - 1];
        return plat::text::Utf16Range{start, ends[element] - start};
    };
    for (int position : outcome.nameMatches)
        ranges.push_back(rangeOf(std::uint32_t(position)));
    for (int position : outcome.titleMatches)
        ranges.push_back(rangeOf(titleStart + std::uint32_t(position)));
    return kept;
}

std::shared_ptr<WFSearch::ResultBlock> WFSearch::makeResults(std::shared_ptr<ResultBlock> previous,
                                                             const std::vector<WFSItemRef>& items,
                                                             const std::vector<Kept>& kept,
                                                             const std::vector<plat::text::Utf16Range>& ranges) const
{
    auto block = blockFor(std::move(previous), items.size(), ranges.size());
    block->ranges.assign(ranges.begin(), ranges.end());
    // One result per place in the list, kept from the last keystroke: a result
    // handed the item it already holds changes no reference count, so a keystroke
    // over the same list does not reach into every item's memory. Each place
    // holds its list's item, so no result keeps a gone item alive.
    auto& results = block->results;
    results.resize(items.size(), WFSearchResult(nullptr));
    // One pass over the results: the kept entries come in the items' order.
    auto entry = kept.begin();
    for (std::size_t index = 0; index < items.size(); ++index) {
        WFSearchResult& result = results[index];
        result.setItem(items[index]);
        if (entry != kept.end() && entry->itemIndex == index) {
            result.setScore(entry->score);
            result.setMatchRanges(block->ranges.data() + entry->rangesAt, entry->nameRanges, entry->titleRanges);
            ++entry;
        } else {
            result.setScore(0);
            result.setMatchRanges(nullptr, 0, 0);
        }
    }
    return block;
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
