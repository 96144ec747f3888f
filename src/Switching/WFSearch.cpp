#include "Switching/WFSearch.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kRecommendedTitle = "Recommended";
constexpr const char* kOtherResultsTitle = "Other Results";
constexpr const char* kAllResultsTitle = "All Results";
constexpr const char* kAllTitle = "All";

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
    query_.reset();
    results_.clear();
    resultGroups_.clear();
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

    // First the items that stay, with their ranges; then all their results in
    // one block.
    pending_.clear();
    pendingRanges_.clear();
    for (std::size_t index = 0; index < items.size(); ++index) {
        const WFSItemRef& item = items[index];
        if (!item)
            continue;
        const WFSearchFolding::FoldedItem& folded = folding_.fold(item, index);
        if (folded.isPlaceholder)
            continue;
        const bool isRecommended = recommendedBundle && item->bundleIdentifier() == recommendedBundle;
        auto claim = std::find_if(prefixQueries.begin(), prefixQueries.end(),
                                  [&](const auto& entry) { return entry.second == item; });
        const bool isClaimed = claim != prefixQueries.end();
        if (!isRecommended && !isClaimed) {
            int missing = 0;
            for (auto bit : queryBits)
                missing += (folded.keyMask & bit) == 0;
            if (missing > mismatchLimit ||
                !WFSearchMatcher::mayAccept(queryCharacters, folded.elements, mismatchesAllowed_))
                continue;
        }

        auto outcome = matcher_.match(queryCharacters, folded.elements, folded.nameCount, mismatchesAllowed_);
        if (!isRecommended && !isClaimed && outcome.score <= WFSearchMatcher::kRejectedScore)
            continue;
        pending_.push_back({&item, &folded, outcome.score, isRecommended,
                            isClaimed ? static_cast<int>(claim - prefixQueries.begin()) : -1,
                            addRanges(folded, outcome)});
    }
    auto block = makeResults();

    std::vector<Scored> recommended;
    std::vector<Scored> lastSelected;
    std::vector<Scored> matched;
    matched.reserve(pending_.size());
    results_.reserve(pending_.size());
    for (std::size_t index = 0; index < pending_.size(); ++index) {
        const Pending& entry = pending_[index];
        Scored scored{WFSearchResultRef(block, &block->results[index]), entry.folded};
        if (entry.isRecommended)
            recommended.push_back(scored);
        if (entry.claim >= 0) {
            scored.result->setScore(1000 - 10 * static_cast<std::int64_t>(entry.claim));
            lastSelected.push_back(scored);
            results_.push_back(scored.result);
        } else if (scored.result->score() > WFSearchMatcher::kRejectedScore) {
            matched.push_back(scored);
            results_.push_back(scored.result);
        }
    }

    folding_.rankForSorting();
    auto holds = [](std::vector<Scored>& list, const WFSearchResultRef& result) {
        auto found = std::find_if(list.begin(), list.end(), [&](const Scored& s) { return s.result == result; });
        if (found == list.end())
            return false;
        list.erase(found);
        return true;
    };
    auto itemsOf = [](const std::vector<Scored>& list) {
        std::vector<WFSItemRef> listed;
        for (const auto& scored : list)
            listed.push_back(scored.result->item());
        return listed;
    };

    if (!hasExactChoice && !recommended.empty()) {
        sortByResultsSortDescriptors(recommended);
        for (const auto& scored : recommended) {
            if (!holds(lastSelected, scored.result) && !holds(matched, scored.result))
                results_.push_back(scored.result);
        }
        std::vector<WFSItemRef> recommendedItems = itemsOf(recommended);
        const auto chosenTitle = mostRecent->title();
        std::stable_partition(recommendedItems.begin(), recommendedItems.end(),
                              [&](const WFSItemRef& item) { return chosenTitle && item->title() == *chosenTitle; });
        resultGroups_.push_back(std::make_shared<WFSGroup>(kRecommendedTitle, std::move(recommendedItems)));
    }
    if (!lastSelected.empty()) {
        sortByResultsSortDescriptors(lastSelected);
        resultGroups_.push_back(std::make_shared<WFSGroup>("Last Selected for '" + decomposedQuery + "\u2026'",
                                                           itemsOf(lastSelected)));
    }
    if (!matched.empty() || resultGroups_.empty()) {
        sortByResultsSortDescriptors(matched);
        const char* title = resultGroups_.empty() ? kAllResultsTitle : kOtherResultsTitle;
        resultGroups_.push_back(std::make_shared<WFSGroup>(title, itemsOf(matched)));
    }
}

void WFSearch::sortByResultsSortDescriptors(std::vector<Scored>& results)
{
    // One integer per result holds both keys, higher scores first, and the
    // result's place breaks ties: a plain sort of small pairs is the stable sort
    // the descriptors ask for.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    keys.reserve(results.size());
    for (std::size_t index = 0; index < results.size(); ++index) {
        const std::int64_t score = std::clamp<std::int64_t>(results[index].result->score(), INT32_MIN, INT32_MAX);
        const auto descending = static_cast<std::uint64_t>(std::int64_t(INT32_MAX) - score);
        keys.emplace_back(descending << 32 | results[index].folded->sortRank, static_cast<std::uint32_t>(index));
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Scored> sorted;
    sorted.reserve(results.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(results[key.second]));
    results = std::move(sorted);
}

WFSearchResultRef WFSearch::fuzzyMatchResultForItem(const WFSItemRef& item,
                                                    const std::vector<std::uint32_t>& queryCharacters)
{
    folding_.prepare({item});
    const WFSearchFolding::FoldedItem& folded = folding_.fold(item, 0);
    auto outcome = matcher_.match(queryCharacters, folded.elements, folded.nameCount, mismatchesAllowed_);
    pending_.clear();
    pendingRanges_.clear();
    pending_.push_back({&item, &folded, outcome.score, false, -1, addRanges(folded, outcome)});
    auto block = makeResults();
    return WFSearchResultRef(block, &block->results.front());
}

WFSearch::PendingRanges WFSearch::addRanges(const WFSearchFolding::FoldedItem& folded,
                                            const WFSearchMatcher::Outcome& outcome)
{
    PendingRanges ranges{pendingRanges_.size(), outcome.nameMatches.size(), outcome.titleMatches.size()};
    for (int position : outcome.nameMatches)
        pendingRanges_.push_back(folded.rangeOf(position));
    for (int position : outcome.titleMatches)
        pendingRanges_.push_back(folded.rangeOf(folded.nameCount + 1 + position));
    return ranges;
}

std::shared_ptr<WFSearch::ResultBlock> WFSearch::makeResults() const
{
    auto block = std::make_shared<ResultBlock>();
    block->ranges = pendingRanges_;
    block->results.reserve(pending_.size());
    for (const Pending& entry : pending_) {
        WFSearchResult& result = block->results.emplace_back(*entry.item);
        result.setScore(entry.score);
        result.setMatchRanges(block->ranges.data() + entry.ranges.start, entry.ranges.nameCount,
                              entry.ranges.titleCount);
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
