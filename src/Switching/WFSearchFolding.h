#pragma once

#include "Platform/Foundation/CharacterKeys.h"
#include "Platform/Foundation/FlatHashMap.h"
#include "Platform/Foundation/QuickOrder.h"
#include "Platform/Foundation/Text.h"
#include "Switching/WFSearchMatcher.h"
#include "Switching/WFSearchPool.h"
#include "Switching/WFSearchSlots.h"
#include "Workspace/Items/WFSItem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Turns text into the matcher's integer keys, one per composed character: two
// characters get the same key exactly when they are equal ignoring case and
// diacritics in the current locale. An item's name and title are folded once and
// kept until they change, so a keystroke folds only the query.
//
// Every folded item's characters and their lengths live in two shared pools
// instead of vectors of their own: an item costs a small fixed entry plus its
// bytes, and folding many new items allocates a chunk now and then instead of
// several blocks per item.
class WFSearchFolding {
public:
    struct FoldedItem {
        // Who was folded: the item's address and its text stamp. An item made
        // later at the same address has a later stamp, so the pair names one
        // item, and nothing here keeps a gone item's memory alive.
        const WFSItem* address = nullptr;
        std::uint64_t textStamp = 0;
        // One bit per key (modulo 64) present among the elements.
        std::uint64_t keyMask = 0;
        // Where the elements and their UTF-16 lengths (kUnitLong: every element
        // is one unit long) start in the pools.
        std::uint32_t elementsAt = 0;
        std::uint32_t lengthsAt = kUnitLong;
        // How many of the list's items come before this one by name, then
        // title; equal pairs share a rank. Current after `rankForSorting`.
        std::uint32_t sortRank = 0;
        // At least the separator once folded.
        std::uint8_t elementCount = 0;
        std::uint8_t nameCount = 0;
        // How many lengths take five bytes (see lengths_): the lengths' own size
        // is known without reading them.
        std::uint8_t longLengths = 0;
        bool isPlaceholder = false;
        bool isFolded() const { return elementCount > 0; }
    };
    static constexpr std::uint32_t kUnitLong = UINT32_MAX;

    WFSearchFolding();

    static std::uint64_t maskBit(std::uint32_t key) { return std::uint64_t(1) << (key % 64); }

    // Starts a search over `items`: forgets everything when the locale changed,
    // and drops the items no recent list held once they pile up.
    void prepare(const std::vector<WFSItemRef>& items);
    // The query's first composed characters (as many as the matcher takes).
    std::vector<std::uint32_t> queryKeys(std::string_view query);
    // The folded form of `item`, the one at `index` of the list handed to
    // `prepare` (which makes finding it cheap when the list keeps its order).
    // Stays valid until the next `prepare`.
    const FoldedItem& fold(const WFSItemRef& item, std::size_t index);
    // Starts fetching the memory of an item `fold` will read soon; nothing when
    // no item has changed since the last list, as fold then reads none.
    void prefetch(const WFSItemRef& item) const
    {
        if (nothingChanged_ || !item)
            return;
        fetchItem(item.get());
    }
    // The application name's characters, the separator, then the title's.
    std::span<const WFSearchMatcher::Element> elementsOf(const FoldedItem& folded) const
    {
        return {elements_.at(folded.elementsAt), folded.elementCount};
    }
    // The UTF-16 range of each matched position of `outcome` in the name or the
    // title, written to `ranges` in the outcome's order: the name's, then the
    // title's, each last first.
    void utf16RangesOf(const FoldedItem& folded, const WFSearchMatcher::Outcome& outcome,
                       plat::text::Utf16Range* ranges) const;
    // Brings the sortRank of every item of the list up to date. Ranking compares
    // the sort keys once per change of the list's names and titles, so ordering a
    // keystroke's results compares two integers per pair instead of strings
    // spread over the heap. Reads the titles of items that their title keys do
    // not tell apart: call it while the list's items live. Answers whether any
    // rank was worked out again.
    bool rankForSorting();

private:
    // The first collation weights of a folded item's title (see
    // plat::text::QuickOrder::prefix), as numbers in the same order, and how
    // many of their bytes are sure (all for a whole title; kExact when they hold
    // all of its order). Titles that the sure bytes do not tell apart are
    // compared whole when ranked. Kept apart from the folded items, which a
    // keystroke reads, since only ranking reads them.
    struct TitleKey {
        static constexpr std::size_t kBytes = 4 * sizeof(std::uint64_t);
        static constexpr std::uint8_t kExact = kBytes + 1;
        std::array<std::uint64_t, 4> words{};
        std::uint8_t sure = 0;
        // The item's name among the distinct names, beside the key so ranking
        // reads only the keys.
        std::uint32_t nameIndex = 0;
        std::size_t sureBytes() const { return std::min<std::size_t>(sure, kBytes); }
    };
    // A listed item's sort key when ranked: its first bits (see rankForSorting),
    // then its title key's words.
    using SortKey = std::array<std::uint64_t, 5>;
    // A listed item whose title is compared when ranked: where its run starts
    // in the order, its place in the list, its title key and its item.
    struct TitleEntry {
        std::uint32_t runStart;
        std::uint32_t place;
        std::uint8_t sure;
        // Whether the table knows the title past its run's shared start: -1 until asked.
        std::int8_t isCommon;
        std::array<std::uint64_t, 4> words;
        const WFSItem* address;
        std::size_t sureBytes() const { return std::min<std::size_t>(sure, TitleKey::kBytes); }
        // The first `bytes` bytes of the title key.
        std::array<std::uint64_t, 4> key(std::size_t bytes) const
        {
            std::array<std::uint64_t, 4> kept{};
            for (std::size_t word = 0; word < kept.size() && bytes > 8 * word; ++word) {
                const std::size_t keptBytes = std::min<std::size_t>(bytes - 8 * word, 8);
                kept[word] = words[word] & ~(keptBytes == 8 ? 0 : ~std::uint64_t(0) >> (8 * keptBytes));
            }
            return kept;
        }
    };
    // Ranks a run of entries of one name by their whole titles (`titles`, in the
    // run's order), noting each one's rank in `rankOf` by its place.
    void rankTitles(std::span<TitleEntry> run, std::span<std::string_view> titles,
                    std::span<std::uint32_t> rankOf) const;
    // Starts fetching the memory of `item`.
    static void fetchItem(const WFSItem* item)
    {
        const auto* bytes = reinterpret_cast<const char*>(item);
        for (std::size_t offset = 0; offset < sizeof(WFSItem); offset += 64)
            __builtin_prefetch(bytes + offset);
    }
    void clear();
    void fold(FoldedItem& folded, TitleKey& titleKey, const WFSItemRef& item);
    // What appendElements made of a text.
    struct FoldedText {
        std::size_t count = 0;
        std::size_t lengthBytes = 0;
        std::uint64_t keyMask = 0;
        // Otherwise the lengths were written (lengthBytes of them).
        bool isUnitLong = true;
        // How many of the text's first bytes were read as printable ASCII.
        std::size_t printableLead = 0;
    };
    // A title's elements and key, made while the item's title is read.
    struct FoldedTitle {
        WFSearchMatcher::Element* elements; // room for `limit` and eight more
        std::uint8_t* lengths;              // room for five bytes each and eight more
        std::size_t limit;
        TitleKey* key;
        FoldedText text;
    };
    // Runs under the item's title lock: reaches no item.
    void foldTitle(std::string_view text, FoldedTitle& title);
    // The entry of `name` among the distinct names, folded when it is new.
    std::uint32_t nameIndexOf(std::string_view name);
    // Writes the elements of the first `limit` characters of `text` to
    // `elements` (room for `limit` and eight more), and their UTF-16 lengths to
    // `lengths` (room for five bytes each and eight more), which are of use
    // unless each is one unit long.
    FoldedText appendElements(std::string_view text, std::size_t limit, WFSearchMatcher::Element* elements,
                              std::uint8_t* lengths);
    // Fills asciiElements_ and asciiMaskBits_ from the current keys, and
    // forgets the known clusters.
    void makeAsciiElements();
    FoldedItem& slotFor(const WFSItemRef& item, std::size_t index);
    // Notes that the search's list holds the item of `slot`.
    void list(std::uint32_t slot);
    void release(FoldedItem& folded);
    static std::uint32_t lengthBytesOf(const FoldedItem& folded);
    void dropUnlistedItems();
    void compactPools();

    std::optional<plat::text::CharacterKeys> keys_;
    std::shared_ptr<const plat::text::QuickOrder> order_;
    // Slots never move, so a folded item stays where it is while others come.
    WFSearchSlots<FoldedItem> slots_;
    std::vector<TitleKey> titleKeys_; // by slot
    // By slot: the search whose list last held its item; kFreeSlot for a slot
    // that holds none.
    std::vector<std::uint32_t> listedIn_;
    static constexpr std::uint32_t kFreeSlot = UINT32_MAX;
    std::vector<std::uint32_t> freeSlots_;
    // Each item notes its slot on itself (WFSItem::searchSlot), tagged with
    // this identifier: finding a new item's slot reads only the item.
    std::uint32_t identifier_;
    WFSearchPool<WFSearchMatcher::Element> elements_;
    // One byte per element; 255 is followed by the length in four bytes.
    WFSearchPool<std::uint8_t> lengths_;
    // The item at each position of the last list of items and its slot
    // (kNoSlot: none). A slot keeps its item while a position names it, so a
    // search over the same list finds each slot without reading it.
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    struct Placed {
        const WFSItem* address = nullptr;
        std::uint32_t slot = kNoSlot;
    };
    std::vector<Placed> placedAtIndex_;
    // The slots the search's list holds, each once, in the list's order:
    // ranking reads them instead of every slot.
    std::vector<std::uint32_t> listedSlots_;
    std::uint32_t search_ = 0;
    // WFSItem::lastTextStamp when the last list was prepared. Every item of that
    // list was checked then; when no stamp has been handed out since, no item has
    // changed or been made, and an item at its old position with its old address
    // is known current without reading it.
    std::uint64_t checkedStamp_ = 0;
    bool nothingChanged_ = false;
    // Application names repeat across their windows: each distinct name is
    // folded once and kept with its sort key.
    struct FoldedName {
        std::vector<WFSearchMatcher::Element> elements;
        std::vector<std::uint8_t> lengths;
        std::uint64_t keyMask = 0;
        bool isUnitLong = true;
        std::string sortKey;
        std::string text;
        // The name before it with the same hash (kNoName without one).
        std::uint32_t sameHash = kNoName;
    };
    static constexpr std::uint32_t kNoName = UINT32_MAX;
    // The last distinct name of each hash: one probe of a flat array finds nearly every name.
    plat::FlatHashMap<std::uint64_t, std::uint32_t> namesByHash_;
    std::vector<FoldedName> names_;
    // The elements of lone ASCII characters and their mask bits, for the keys
    // of the current locale, made with the keys, by byte. A bit is 0 for every
    // byte that is not printable ASCII.
    std::array<WFSearchMatcher::Element, 256> asciiElements_{};
    std::array<std::uint64_t, 256> asciiMaskBits_{};
    // The clusters that most often end a step's lone ASCII, by their bytes,
    // each with the element and UTF-16 length the keys gave it when first cut:
    // a printable ASCII character with one character past ASCII that joins it,
    // and a character that stands alone (see CharacterKeys::Cluster). Before
    // ASCII or the end, either is cut so wherever it stands. A slot holds the
    // last cluster of its hash.
    struct KnownCluster {
        // Its bytes, and above them how many (0 for none).
        std::uint64_t packed = 0;
        WFSearchMatcher::Element element;
        std::uint8_t utf16Length = 0;
    };
    std::array<KnownCluster, 256> knownClusters_{};
    // The key of the separator between name and title.
    std::optional<std::uint32_t> separatorKey_;
    bool ranksStale_ = true;
};
