#pragma once

#include "Platform/Foundation/Text.h"
#include "Switching/WFSearchMatcher.h"
#include "Workspace/Items/WFSItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Turns text into the matcher's integer keys, one per composed character: two
// characters get the same key exactly when they are equal ignoring case and
// diacritics in the current locale. An item's name and title are folded once and
// kept until they change, so a keystroke folds only the query.
class WFSearchFolding {
public:
    struct FoldedItem {
        std::string name;
        std::string title;
        std::vector<WFSearchMatcher::Element> elements;
        int nameCount = 0;
        // Per element: its characters in the name (the first nameCount elements) or
        // in the title (after the separator, whose range is empty).
        std::vector<plat::text::Utf16Range> ranges;
        // One bit per key (modulo 64) present among the elements.
        std::uint64_t keyMask = 0;
        // For ordering results by name and title.
        std::string nameSortKey;
        std::string titleSortKey;
        // This item's place among all folded items by name, then title; equal
        // pairs share a place. Current after `rankForSorting`.
        std::uint32_t sortRank = 0;
    };

    static std::uint64_t maskBit(std::uint32_t key) { return std::uint64_t(1) << (key % 64); }

    // Starts a search over `itemCount` items: forgets everything when the locale
    // changed, and drops the items that are gone once they pile up.
    void prepare(std::size_t itemCount);
    // The query's first composed characters (as many as the matcher takes),
    // lowercased in the current locale.
    std::vector<std::uint32_t> queryKeys(std::string_view query);
    const FoldedItem& fold(const WFSItemRef& item);
    // Brings every folded item's sortRank up to date. Ranking compares the sort
    // keys once per change of names and titles, so ordering a keystroke's results
    // compares two integers per pair instead of strings spread over the heap.
    void rankForSorting();

private:
    struct Entry {
        std::weak_ptr<WFSItem> item;
        FoldedItem folded;
    };

    std::uint32_t keyOf(std::string_view lowercasedCharacter);
    FoldedItem make(std::string name, std::string title);

    std::string locale_;
    std::unordered_map<std::string, std::uint32_t> keys_;
    std::unordered_map<const WFSItem*, Entry> items_;
    bool ranksStale_ = true;
};
