#pragma once

#include "Platform/Foundation/CharacterKeys.h"
#include "Platform/Foundation/Text.h"
#include "Switching/WFSearchMatcher.h"
#include "Workspace/Items/WFSItem.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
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
        // The item's text stamp when its name and title were folded.
        std::uint64_t textStamp = 0;
        std::vector<WFSearchMatcher::Element> elements;
        int nameCount = 0;
        // Per element, where it ends in the name (the first nameCount elements) or
        // in the title (after the separator), in UTF-16 units; empty when every
        // element is one unit long. Ends past 16 bits, which only texts of huge
        // composed characters reach, are kept in wideUtf16Ends instead.
        std::vector<std::uint16_t> utf16Ends;
        std::vector<std::uint32_t> wideUtf16Ends;
        // One bit per key (modulo 64) present among the elements.
        std::uint64_t keyMask = 0;
        bool isPlaceholder = false;
        // For ordering results by name and title: the name's entry among the
        // distinct names, and the title's sort key.
        std::uint32_t nameIndex = 0;
        std::string titleSortKey;
        // This item's place among all folded items by name, then title; equal
        // pairs share a place. Current after `rankForSorting`.
        std::uint32_t sortRank = 0;

        // The characters of element `index` in the name or title.
        plat::text::Utf16Range rangeOf(int index) const;
    };

    static std::uint64_t maskBit(std::uint32_t key) { return std::uint64_t(1) << (key % 64); }

    // Starts a search over `items`: forgets everything when the locale changed,
    // and drops the items that are gone once they pile up.
    void prepare(const std::vector<WFSItemRef>& items);
    // The query's first composed characters (as many as the matcher takes).
    std::vector<std::uint32_t> queryKeys(std::string_view query);
    // The folded form of `item`, the one at `index` of the list handed to
    // `prepare` (which makes finding it cheap when the list keeps its order).
    // Stays valid until the next `prepare`.
    const FoldedItem& fold(const WFSItemRef& item, std::size_t index);
    // Brings every folded item's sortRank up to date. Ranking compares the sort
    // keys once per change of names and titles, so ordering a keystroke's results
    // compares two integers per pair instead of strings spread over the heap.
    void rankForSorting();

private:
    struct Slot {
        const WFSItem* address = nullptr;
        std::weak_ptr<WFSItem> item;
        FoldedItem folded;
    };

    FoldedItem make(const WFSItemRef& item, const std::string& name, const std::string& title);
    std::uint32_t nameIndexOf(const std::string& name);
    Slot& slotFor(const WFSItemRef& item, std::size_t index);
    void dropGoneItems();

    std::optional<plat::text::CharacterKeys> keys_;
    // Slots never move, so a folded item stays where it is while others come.
    std::deque<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::unordered_map<const WFSItem*, std::uint32_t> slotOfItem_;
    // The slot of each position of the last list of items.
    std::vector<std::uint32_t> slotAtIndex_;
    // WFSItem::lastTextStamp when the last list was prepared. Every item of that
    // list was checked then; when no stamp has been handed out since, no item has
    // changed or been made, and an item at its old position with its old address
    // is known current without reading it.
    std::uint64_t checkedStamp_ = 0;
    bool nothingChanged_ = false;
    std::vector<plat::text::CharacterKeys::Character> characters_;
    // Application names repeat across their windows: each distinct name is kept
    // once, with its sort key.
    std::unordered_map<std::string, std::uint32_t> nameIndexes_;
    std::vector<std::string> nameSortKeys_;
    bool ranksStale_ = true;
};
