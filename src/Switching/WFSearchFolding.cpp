#include "Switching/WFSearchFolding.h"

#include "Platform/Foundation/RadixSort.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>

namespace {

// Once slots pile up, those the last list did not hold are dropped: a list
// made of new items leaves one list's worth behind instead of several.
constexpr std::uint32_t kUnlistedSearches = 2;
constexpr std::uint8_t kLongLength = 255;
// Room for the lengths of a whole item: five bytes at most per element, and
// the eight bytes a write of unit lengths may pass its end by.
constexpr std::size_t kLengthSlack = sizeof(std::uint64_t);
constexpr std::size_t kLengthBytes = 5 * WFSearchMatcher::kMaxElements + kLengthSlack;
// Room for the elements past an item's last: a step writes eight at once.
constexpr std::uint32_t kElementSlack = 8;
constexpr std::size_t kRestartKeys = WFSearchMatcher::Element::kUnkeyed * 3 / 4;

// Tells the engines apart in the slot hints they leave on items.
std::atomic<std::uint32_t> lastFoldingIdentifier{0};

} // namespace

WFSearchFolding::WFSearchFolding() : identifier_(++lastFoldingIdentifier) {}

void WFSearchFolding::clear()
{
    slots_.clear();
    titleKeys_.clear();
    listedIn_.clear();
    freeSlots_.clear();
    elements_ = {};
    lengths_ = {};
    placedAtIndex_.clear();
    listedSlots_.clear();
    namesByHash_.clear();
    names_.clear();
    ranksStale_ = true;
}

void WFSearchFolding::prepare(const std::vector<WFSItemRef>& items)
{
    std::string locale = plat::text::currentLocale();
    // Elements hold keys below kUnkeyed: when most are handed out, the keys
    // start over and every item is folded again. Only a list that alone holds
    // more distinct characters than there are keys has characters that find
    // nothing.
    if (!keys_ || keys_->locale() != locale || keys_->keyCount() > kRestartKeys) {
        keys_.emplace(std::move(locale));
        separatorKey_.reset();
        makeAsciiElements();
        order_ = plat::text::QuickOrder::forCurrentLocale();
        clear();
    }
    ++search_;
    listedSlots_.clear();
    const std::uint64_t stamp = WFSItem::lastTextStamp();
    nothingChanged_ = stamp == checkedStamp_;
    checkedStamp_ = stamp;
    const std::size_t held = slots_.size() - freeSlots_.size();
    if (held > 2 * items.size() + 64)
        dropUnlistedItems();
    if (elements_.isMostlyUnused() || lengths_.isMostlyUnused())
        compactPools();
    placedAtIndex_.resize(items.size());
    // A position without an item is not checked by this search.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!items[index])
            placedAtIndex_[index] = {};
    }
}

void WFSearchFolding::release(FoldedItem& folded)
{
    if (!folded.isFolded())
        return;
    elements_.giveBack(folded.elementsAt, folded.elementCount);
    if (folded.lengthsAt != kUnitLong)
        lengths_.giveBack(folded.lengthsAt, lengthBytesOf(folded));
    folded.elementCount = 0;
}

std::uint32_t WFSearchFolding::lengthBytesOf(const FoldedItem& folded)
{
    // One byte each, five for a long one.
    return std::uint32_t(folded.elementCount) + 4 * std::uint32_t(folded.longLengths);
}

void WFSearchFolding::dropUnlistedItems()
{
    // Reads the slots' searches side by side, and only the dropped slots.
    for (std::uint32_t slot = 0; slot < listedIn_.size(); ++slot) {
        const std::uint32_t listedIn = listedIn_[slot];
        if (search_ - listedIn < kUnlistedSearches || listedIn == kFreeSlot)
            continue;
        FoldedItem& folded = slots_[slot];
        release(folded);
        folded = FoldedItem{};
        listedIn_[slot] = kFreeSlot;
        freeSlots_.push_back(slot);
    }
    // A position of the last list names a slot its item was listed in, which
    // the drop keeps, once the item was folded; one never folded may name a
    // dropped slot, which the fast path of fold would take on its address alone.
    std::fill(placedAtIndex_.begin(), placedAtIndex_.end(), Placed{});
    ranksStale_ = true;
}

void WFSearchFolding::compactPools()
{
    WFSearchPool<WFSearchMatcher::Element> elements;
    WFSearchPool<std::uint8_t> lengths;
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        FoldedItem& folded = slots_[slot];
        if (!folded.isFolded())
            continue;
        folded.elementsAt = elements.append(elementsOf(folded));
        if (folded.lengthsAt != kUnitLong)
            folded.lengthsAt = lengths.append({lengths_.at(folded.lengthsAt), lengthBytesOf(folded)});
    }
    elements_ = std::move(elements);
    lengths_ = std::move(lengths);
}

std::vector<std::uint32_t> WFSearchFolding::queryKeys(std::string_view query)
{
    std::vector<std::uint32_t> keys;
    keys_->forEachCharacter(
        query, WFSearchMatcher::kMaxQueryCharacters,
        [&](const plat::text::CharacterKeys::Character& character) {
            keys.push_back(character.key < WFSearchMatcher::Element::kUnkeyed ? character.key : UINT32_MAX);
        },
        [&] { keys.clear(); });
    return keys;
}

WFSearchFolding::FoldedItem& WFSearchFolding::slotFor(const WFSItemRef& item, std::size_t index)
{
    Placed& placed = placedAtIndex_[index];
    // The slot is read only when the position names the item: a new item's
    // position names a slot another item was folded into.
    if (placed.slot != kNoSlot && placed.address == item.get()) {
        FoldedItem& folded = slots_[placed.slot];
        if (folded.address == item.get())
            return folded;
    }
    // The item names its slot in this engine; the slot's address says whether
    // the hint still holds (a dropped slot may hold another item by now).
    const std::uint64_t hint = item->searchSlot();
    auto slot = static_cast<std::uint32_t>(hint);
    if (hint >> 32 == identifier_ && slot < slots_.size()) {
        FoldedItem& folded = slots_[slot];
        if (folded.address == item.get()) {
            placed = {item.get(), slot};
            return folded;
        }
    }
    FoldedItem* folded;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        folded = &slots_.emplace_back();
        titleKeys_.emplace_back();
        listedIn_.push_back(0);
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        folded = &slots_[slot];
    }
    folded->address = item.get();
    item->setSearchSlot(std::uint64_t(identifier_) << 32 | slot);
    placed = {item.get(), slot};
    return *folded;
}

const WFSearchFolding::FoldedItem& WFSearchFolding::fold(const WFSItemRef& item, std::size_t index)
{
    // The slot's own record is not read: a long list's records are far apart
    // from one another, and this search may not read them at all.
    const Placed placed = placedAtIndex_[index];
    if (nothingChanged_ && placed.slot != kNoSlot && placed.address == item.get()) {
        list(placed.slot);
        return slots_[placed.slot];
    }
    FoldedItem& folded = slotFor(item, index);
    const std::uint32_t slot = placedAtIndex_[index].slot;
    list(slot);
    // The stamp is read before the texts: a change while they are read leaves a
    // later stamp behind, and the next search folds again. A different stamp
    // also tells a new item at a gone one's address.
    const std::uint64_t stamp = item->textStamp();
    if (!folded.isFolded() || folded.textStamp != stamp) {
        release(folded);
        fold(folded, titleKeys_[slot], item);
        folded.textStamp = stamp;
        ranksStale_ = true;
    }
    return folded;
}

void WFSearchFolding::list(std::uint32_t slot)
{
    std::uint32_t& listedIn = listedIn_[slot];
    if (listedIn == search_)
        return;
    // Ranks order the items of one list: an item the last list did not hold
    // needs its place among the others.
    if (listedIn + 1 != search_)
        ranksStale_ = true;
    listedIn = search_;
    listedSlots_.push_back(slot);
}

namespace {

// The sum of the bytes [from, to) of a run of bytes that starts at `bytes`,
// eight at a time: each word's bytes are added in pairs, then its four pair
// sums in one multiply. The last few are read in the word that ends at `to`
// when the run holds one.
std::uint32_t sumOfBytes(const std::uint8_t* bytes, std::size_t from, std::size_t to)
{
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FF;
    constexpr std::uint64_t kLanes = 0x0001000100010001;
    auto sumOfWord = [&](std::uint64_t word) {
        const std::uint64_t pairs = (word & kLowBytes) + (word >> 8 & kLowBytes);
        return static_cast<std::uint32_t>(pairs * kLanes >> 48);
    };
    std::uint32_t sum = 0;
    std::uint64_t word;
    for (; from + sizeof word <= to; from += sizeof word) {
        std::memcpy(&word, bytes + from, sizeof word);
        sum += sumOfWord(word);
    }
    const std::size_t left = to - from;
    if (left == 0)
        return sum;
    if (to >= sizeof word) {
        // The bytes [from, to) are the word's last: its high bits on a
        // little-endian machine, its low bits otherwise.
        std::memcpy(&word, bytes + to - sizeof word, sizeof word);
        if constexpr (std::endian::native == std::endian::little)
            word >>= 8 * (sizeof word - left);
        else
            word &= ~std::uint64_t(0) >> (8 * (sizeof word - left));
        return sum + sumOfWord(word);
    }
    for (; from < to; ++from)
        sum += bytes[from];
    return sum;
}

} // namespace

void WFSearchFolding::utf16RangesOf(const FoldedItem& folded, const WFSearchMatcher::Outcome& outcome,
                                    plat::text::Utf16Range* ranges) const
{
    const std::size_t nameCount = outcome.nameMatches.size();
    const std::size_t titleCount = outcome.titleMatches.size();
    if (folded.lengthsAt == kUnitLong) {
        // Every character one unit long: the title's count from the separator.
        for (const int position : outcome.nameMatches)
            *ranges++ = {std::size_t(position), 1};
        for (const int position : outcome.titleMatches)
            *ranges++ = {std::size_t(position), 1};
        return;
    }
    const std::uint8_t* lengths = lengths_.at(folded.lengthsAt);
    // Without long lengths each element's length is the byte at its index, and
    // the units before an element are the sum of the bytes before it since its
    // text's start; else the lengths are read one after another.
    const bool oneByteEach = folded.longLengths == 0;
    // The next element whose length is not counted, where its length is, and
    // the units of its text before it.
    std::uint32_t at = 0;
    std::size_t byte = 0;
    std::uint32_t units = 0;
    auto lengthAt = [&](std::size_t place, std::size_t& next) -> std::uint32_t {
        if (lengths[place] != kLongLength) {
            next = place + 1;
            return lengths[place];
        }
        std::uint32_t length;
        std::memcpy(&length, lengths + place + 1, sizeof length);
        next = place + 1 + sizeof length;
        return length;
    };
    auto rangeOf = [&](std::uint32_t element) {
        if (oneByteEach) {
            units += sumOfBytes(lengths, at, element);
            byte = element;
        } else {
            for (; at < element; ++at)
                units += lengthAt(byte, byte);
        }
        std::size_t next = 0;
        const std::uint32_t length = lengthAt(byte, next);
        const plat::text::Utf16Range range{units, length};
        units += length;
        byte = next;
        at = element + 1;
        return range;
    };
    // Positions come last first: they are read from the end, so the lengths
    // are read once, from the start.
    for (std::size_t index = nameCount; index-- > 0;)
        ranges[index] = rangeOf(std::uint32_t(outcome.nameMatches.begin()[index]));
    if (titleCount == 0)
        return;
    // The title's characters are counted from its own start.
    const std::uint32_t titleStart = std::uint32_t(folded.nameCount) + 1;
    if (oneByteEach) {
        byte = titleStart;
    } else {
        for (; at < titleStart; ++at)
            lengthAt(byte, byte);
    }
    at = titleStart;
    units = 0;
    for (std::size_t index = titleCount; index-- > 0;)
        ranges[nameCount + index] = rangeOf(titleStart + std::uint32_t(outcome.titleMatches.begin()[index]));
}

bool WFSearchFolding::rankForSorting()
{
    if (!ranksStale_)
        return false;
    // Names repeat across an application's windows: they are ordered once each.
    std::vector<std::uint32_t> byName(names_.size());
    for (std::uint32_t index = 0; index < byName.size(); ++index)
        byName[index] = index;
    std::sort(byName.begin(), byName.end(),
              [&](std::uint32_t a, std::uint32_t b) { return names_[a].sortKey < names_[b].sortKey; });
    std::vector<std::uint32_t> nameRanks(names_.size());
    std::uint32_t lastNameRank = 0;
    for (std::uint32_t place = 0; place < byName.size(); ++place) {
        if (place > 0 && names_[byName[place - 1]].sortKey < names_[byName[place]].sortKey)
            ++lastNameRank;
        nameRanks[byName[place]] = lastNameRank;
    }

    // Each listed item's sort key is its name's rank, then its title key: the
    // rank in as few bits as the ranks need above the title key's first bits,
    // then the title key's words. The keys are copied by the items' places in
    // the list, so the sort and the comparisons of neighbours read them side by
    // side.
    const int nameBits = std::bit_width(lastNameRank);
    const std::size_t count = listedSlots_.size();
    const auto keysOf = std::make_unique_for_overwrite<SortKey[]>(count);
    const auto sureOf = std::make_unique_for_overwrite<std::uint8_t[]>(count);
    const auto orderOf = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    const std::span<std::uint32_t> order(orderOf.get(), count);
    for (std::uint32_t place = 0; place < count; ++place) {
        const TitleKey& key = titleKeys_[listedSlots_[place]];
        const std::uint64_t rank = nameRanks[key.nameIndex];
        const std::uint64_t firstBits = nameBits == 0 ? key.words[0] : rank << (64 - nameBits) | key.words[0] >> nameBits;
        keysOf[place] = {firstBits, key.words[0], key.words[1], key.words[2], key.words[3]};
        sureOf[place] = key.sure;
        order[place] = place;
    }
    plat::radixSortByWords(order, std::span<const SortKey>(keysOf.get(), count));
    auto wordsOf = [&](std::uint32_t place) {
        const SortKey& key = keysOf[place];
        return std::array<std::uint64_t, 4>{key[1], key[2], key[3], key[4]};
    };

    // How many bytes of their title keys the sorted items at `at` and the one
    // before share; -1 when their names differ. The keys lie in the list's
    // order: those a few places ahead in the sorted order are fetched meanwhile.
    constexpr std::size_t kKeysAhead = 16;
    auto sharedBytes = [&](std::size_t at) {
        if (at + kKeysAhead < count)
            __builtin_prefetch(&keysOf[order[at + kKeysAhead]]);
        const SortKey& a = keysOf[order[at - 1]];
        const SortKey& b = keysOf[order[at]];
        if (const std::uint64_t differing = a[0] ^ b[0]) {
            const int same = std::countl_zero(differing);
            if (same < nameBits)
                return -1;
        }
        // Without a branch per word: neighbours share a varying number of words.
        unsigned differingWords = 0;
        for (std::size_t word = 1; word < a.size(); ++word)
            differingWords |= unsigned(a[word] != b[word]) << (word - 1);
        if (differingWords == 0)
            return int(TitleKey::kBytes);
        const int word = std::countr_zero(differingWords);
        return 8 * word + std::countl_zero(a[word + 1] ^ b[word + 1]) / 8;
    };
    auto sureBytesOf = [&](std::uint32_t place) { return int(std::min<std::size_t>(sureOf[place], TitleKey::kBytes)); };

    // An item's rank is the number of items before it in the order; items
    // whose order is open share one where their titles are equal. Each item's
    // order is open towards the items that share the bytes of its title key it
    // is sure of (for a key sure of all its bytes, those with the same key). In
    // sorted items, two share the fewest bytes any neighbours between them
    // share: an item that misses a neighbour misses every later one, and a run
    // of open order goes on while the least sure of the items that have missed
    // none shares enough with the next. Only runs whose keys are not all exact
    // and equal compare their titles.
    // Every place is given a rank below: by its run, or by its titles'.
    const auto ranks = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    const std::span<std::uint32_t> rankOf(ranks.get(), count);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> compared; // run's start, place
    for (std::size_t start = 0, end = 0; start < count; start = end) {
        int leastSure = sureBytesOf(order[start]);
        bool isEqual = sureOf[order[start]] == TitleKey::kExact;
        for (end = start + 1; end < count; ++end) {
            const int shared = sharedBytes(end);
            if (shared < leastSure)
                break;
            leastSure = std::min(leastSure, sureBytesOf(order[end]));
            isEqual = isEqual && shared == int(TitleKey::kBytes) && sureOf[order[end]] == TitleKey::kExact;
        }
        if (end - start == 1 || isEqual) {
            for (std::size_t at = start; at < end; ++at)
                rankOf[order[at]] = static_cast<std::uint32_t>(start);
            continue;
        }
        for (std::size_t at = start; at < end; ++at)
            compared.emplace_back(static_cast<std::uint32_t>(start), order[at]);
    }

    // Their titles are read in the items' memory order: items made together
    // lie together, and reading them in the keys' order instead would miss the
    // cache at nearly every one. Their slots, keys and items still lie apart:
    // those a few entries ahead are fetched while one is read.
    constexpr std::size_t kFetchedAhead = 8;
    std::vector<TitleEntry> toCompare;
    toCompare.reserve(compared.size());
    for (std::size_t index = 0; index < compared.size(); ++index) {
        if (index + kFetchedAhead < compared.size()) {
            const std::uint32_t ahead = compared[index + kFetchedAhead].second;
            __builtin_prefetch(&slots_[listedSlots_[ahead]]);
            __builtin_prefetch(&keysOf[ahead]);
        }
        const auto [runStart, place] = compared[index];
        toCompare.push_back({runStart, place, sureOf[place], -1, wordsOf(place), slots_[listedSlots_[place]].address});
    }
    std::vector<std::uint64_t> addresses(toCompare.size());
    std::vector<std::uint32_t> titleOrder(toCompare.size());
    for (std::uint32_t index = 0; index < toCompare.size(); ++index) {
        addresses[index] = reinterpret_cast<std::uintptr_t>(toCompare[index].address);
        titleOrder[index] = index;
    }
    plat::radixSortByKey(addresses, titleOrder);
    // All of them in one text, read without a copy of each, by one reader
    // made once: a reader made per title holds too much to stay off the heap.
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> spans(toCompare.size()); // start, length
    std::uint32_t reading = 0;
    const std::function<void(std::string_view)> append = [&](std::string_view title) {
        spans[reading] = {text.size(), title.size()};
        text += title;
    };
    for (std::size_t at = 0; at < titleOrder.size(); ++at) {
        if (at + kFetchedAhead < titleOrder.size())
            fetchItem(toCompare[titleOrder[at + kFetchedAhead]].address);
        reading = titleOrder[at];
        toCompare[reading].address->readTitle(append);
    }
    std::vector<std::string_view> titles(toCompare.size());
    for (std::size_t index = 0; index < titles.size(); ++index)
        titles[index] = std::string_view(text).substr(spans[index].first, spans[index].second);
    for (std::size_t start = 0, end = 0; start < toCompare.size(); start = end) {
        for (end = start + 1; end < toCompare.size() && toCompare[end].runStart == toCompare[start].runStart;)
            ++end;
        rankTitles(std::span(toCompare).subspan(start, end - start), std::span(titles).subspan(start, end - start),
                   rankOf);
    }
    for (std::uint32_t place = 0; place < count; ++place)
        slots_[listedSlots_[place]].sortRank = rankOf[place];
    ranksStale_ = false;
    return true;
}

namespace {

// How many bytes all of `texts` share at their start, cut back to a place where
// each holds an ASCII character or ends. The table weighs each character alone
// and no mark sorts before an ASCII character, so texts it knows compare as
// their parts after that place do, and it knows a text when it knows both
// parts: titles whose keys tie share long starts, read once for them all.
std::size_t sharedStartOf(std::span<const std::string_view> texts)
{
    const std::string_view first = texts.front();
    std::size_t shared = first.size();
    for (const std::string_view text : texts.subspan(1)) {
        // Eight bytes at a step, then a byte at a time.
        const std::size_t most = std::min(shared, text.size());
        std::size_t at = 0;
        for (std::uint64_t a, b; at + sizeof a <= most; at += sizeof a) {
            std::memcpy(&a, first.data() + at, sizeof a);
            std::memcpy(&b, text.data() + at, sizeof b);
            if (a != b)
                break;
        }
        while (at < most && first[at] == text[at])
            ++at;
        shared = at;
    }
    auto isAsciiOrEnd = [&](std::string_view text) {
        return shared == text.size() || static_cast<unsigned char>(text[shared]) < 0x80;
    };
    while (shared > 0 && !std::all_of(texts.begin(), texts.end(), isAsciiOrEnd))
        --shared;
    return shared;
}

} // namespace

void WFSearchFolding::rankTitles(std::span<TitleEntry> run, std::span<std::string_view> titles,
                                 std::span<std::uint32_t> rankOf) const
{
    // Keys sure of fewer than all their bytes nearly always stop before a
    // character the table does not know.
    std::size_t uncommon = 0;
    for (const TitleEntry& entry : run)
        uncommon += order_->isEmpty() || entry.sureBytes() < TitleKey::kBytes ? 1 : 0;
    // Whether the table knows the run's shared start, then each title's rest.
    const std::size_t runShared = sharedStartOf(titles);
    const bool isSharedCommon = order_->isCommon(titles.front().substr(0, runShared));
    auto isCommon = [&](std::size_t index) {
        if (run[index].isCommon < 0)
            run[index].isCommon = order_->isCommon(titles[index].substr(runShared)) ? 1 : 0;
        return run[index].isCommon == 1;
    };
    // In the collator's order. Many titles the table does not know are ordered
    // on whole sort keys, made once per title. Otherwise the keys decide where
    // the bytes both are sure of differ (a run holds entries whose order some
    // other entry leaves open), and titles are compared where they do not: the
    // same text is equal to itself, else by the table where it knows both,
    // from where they start to differ.
    constexpr std::size_t kManyUncommon = 32;
    const bool comparesSortKeys = uncommon >= kManyUncommon;
    std::vector<std::string> sortKeys;
    if (comparesSortKeys) {
        for (const std::string_view title : titles)
            sortKeys.push_back(plat::text::localizedCaseInsensitiveSortKey(title));
    }
    auto compare = [&](std::size_t a, std::size_t b) {
        if (comparesSortKeys)
            return std::weak_ordering(sortKeys[a] <=> sortKeys[b]);
        const std::size_t sure = std::min(run[a].sureBytes(), run[b].sureBytes());
        const auto keyA = run[a].key(sure);
        const auto keyB = run[b].key(sure);
        if (keyA != keyB)
            return std::weak_ordering(keyA <=> keyB);
        if (titles[a] == titles[b])
            return std::weak_ordering::equivalent;
        if (isSharedCommon && isCommon(a) && isCommon(b)) {
            // A pair shares the run's start.
            const std::array pair{titles[a], titles[b]};
            const std::size_t shared = run.size() == 2 ? runShared : sharedStartOf(pair);
            return order_->compareCommon(titles[a].substr(shared), titles[b].substr(shared));
        }
        return plat::text::localizedCaseInsensitiveCompare(titles[a], titles[b]);
    };
    // Ranks count the run's titles before each, from the run's start.
    const std::uint32_t runStart = run.front().runStart;
    if (run.size() == 2) {
        // Most runs are pairs: one comparison orders them.
        const auto order = compare(0, 1);
        rankOf[run[0].place] = runStart + (order > 0 ? 1 : 0);
        rankOf[run[1].place] = runStart + (order < 0 ? 1 : 0);
        return;
    }
    std::vector<std::uint32_t> sorted(run.size());
    for (std::uint32_t index = 0; index < sorted.size(); ++index)
        sorted[index] = index;
    // A merge sort: a comparison the table and the collator answer differently
    // misorders a title instead of leading the sort astray.
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });
    for (std::size_t at = 0, rank = 0; at < sorted.size(); ++at) {
        if (at > 0 && compare(sorted[at - 1], sorted[at]) < 0)
            rank = at;
        rankOf[run[sorted[at]].place] = runStart + static_cast<std::uint32_t>(rank);
    }
}

namespace {

// A name's hash for namesByHash_, which spreads it further: a multiply per
// eight bytes, the last (or only) bytes read as overlapping words, as a name
// is short. Names alike in every word but one still differ in that word.
std::uint64_t hashOfName(std::string_view name)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t size = name.size();
    auto mix = [&](std::uint64_t hash, std::uint64_t word) { return std::rotl((hash ^ word) * kMultiplier, 29); };
    auto read = [&](std::size_t at, auto word) {
        std::memcpy(&word, bytes + at, sizeof word);
        return std::uint64_t(word);
    };
    std::uint64_t hash = size;
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            hash = mix(hash, read(at, std::uint64_t()));
        return mix(hash, read(size - 8, std::uint64_t()));
    }
    if (size >= 4)
        return mix(hash, read(0, std::uint32_t()) | read(size - 4, std::uint32_t()) << 32);
    if (size > 0)
        return mix(hash, std::uint64_t(bytes[0]) | std::uint64_t(bytes[size / 2]) << 8 | std::uint64_t(bytes[size - 1]) << 16);
    return mix(hash, 0);
}

} // namespace

std::uint32_t WFSearchFolding::nameIndexOf(std::string_view name)
{
    const std::uint64_t hash = hashOfName(name);
    const std::uint32_t* found = namesByHash_.find(hash);
    const std::uint32_t lastOfHash = found ? *found : kNoName;
    for (std::uint32_t index = lastOfHash; index != kNoName; index = names_[index].sameHash) {
        if (names_[index].text == name)
            return index;
    }
    const auto index = static_cast<std::uint32_t>(names_.size());
    namesByHash_[hash] = index;
    FoldedName& folded = names_.emplace_back();
    folded.text = name;
    folded.sameHash = lastOfHash;
    folded.sortKey = plat::text::localizedCaseInsensitiveSortKey(name);
    // A name as long as the whole table is cut so the separator still fits.
    std::array<WFSearchMatcher::Element, WFSearchMatcher::kMaxElements + kElementSlack> elements;
    std::array<std::uint8_t, kLengthBytes> lengths;
    const FoldedText text = appendElements(name, WFSearchMatcher::kMaxElements - 1, elements.data(), lengths.data());
    folded.elements.assign(elements.begin(), elements.begin() + std::ptrdiff_t(text.count));
    if (text.isUnitLong)
        folded.lengths.assign(text.count, 1);
    else
        folded.lengths.assign(lengths.begin(), lengths.begin() + std::ptrdiff_t(text.lengthBytes));
    folded.keyMask = text.keyMask;
    folded.isUnitLong = text.isUnitLong;
    return index;
}

namespace {

// How each ASCII character counts for the word-start bonuses.
constexpr auto kAsciiKinds = [] {
    std::array<WFSearchMatcher::Kind, 128> kinds{};
    kinds[' '] = WFSearchMatcher::Kind::Space;
    for (const char wordBreak : {'.', '-', '_', '/'})
        kinds[std::size_t(wordBreak)] = WFSearchMatcher::Kind::TitleWordBreak;
    return kinds;
}();

// The slot of knownClusters_ (256 of them) for a cluster's packed bytes.
std::size_t knownSlotOf(std::uint64_t packed)
{
    return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ull) >> 56);
}

// Writes `length` at `lengths` (see lengths_); answers how many bytes it took.
std::size_t writeLength(std::uint8_t* lengths, std::size_t length)
{
    if (length < kLongLength) {
        *lengths = static_cast<std::uint8_t>(length);
        return 1;
    }
    const auto wide = static_cast<std::uint32_t>(length);
    lengths[0] = kLongLength;
    std::memcpy(lengths + 1, &wide, sizeof wide);
    return 1 + sizeof wide;
}

} // namespace

void WFSearchFolding::makeAsciiElements()
{
    knownClusters_.fill({});
    asciiMaskBits_.fill(0);
    for (unsigned char byte = 0x20; byte < 0x7F; ++byte) {
        const char character = static_cast<char>(byte);
        asciiElements_[byte] = WFSearchMatcher::Element(keys_->keyOf(std::string_view(&character, 1)), kAsciiKinds[byte]);
        asciiMaskBits_[byte] = maskBit(asciiElements_[byte].key());
    }
}

WFSearchFolding::FoldedText WFSearchFolding::appendElements(std::string_view text, std::size_t limit,
                                                            WFSearchMatcher::Element* elements, std::uint8_t* lengths)
{
    using plat::text::CharacterKeys;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    constexpr std::uint64_t kEightUnits = 0x0101010101010101;
    // Kept in locals rather than in the result while the characters come.
    std::size_t count = 0;
    std::size_t lengthBytes = 0;
    std::uint64_t mask = 0;
    bool isUnitLong = true;
    // Where the first character that is not lone printable ASCII starts.
    std::size_t firstCluster = text.size();
    // Every length is written as its element comes (eight unit lengths in one
    // store): whether a text has a longer one is known only at its end.
    auto startOver = [&] {
        count = 0;
        lengthBytes = 0;
        mask = 0;
        isUnitLong = true;
    };
    auto append = [&](const WFSearchMatcher::Element element, std::size_t length) {
        elements[count++] = element;
        mask |= maskBit(element.key());
        isUnitLong &= length == 1;
        lengthBytes += writeLength(lengths + lengthBytes, length);
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    auto packedAt = [&](std::size_t at, std::size_t length) {
        std::uint64_t packed = std::uint64_t(length) << 32;
        for (std::size_t index = 0; index < length; ++index)
            packed |= std::uint64_t(bytes[at + index]) << (8 * index);
        return packed;
    };
    // The known cluster at `at` (within the text) when ASCII or the end
    // follows it, which no character joins, and where it ends.
    auto knownClusterAt = [&](std::size_t at, std::size_t& end) -> const KnownCluster* {
        const unsigned char lead = bytes[at];
        const std::size_t length = lead < 0x80 ? 3 : CharacterKeys::sequenceLength(lead);
        end = at + length;
        if (end > size || (end < size && bytes[end] >= 0x80))
            return nullptr;
        const std::uint64_t packed = packedAt(at, length);
        const KnownCluster& known = knownClusters_[knownSlotOf(packed)];
        return known.packed == packed ? &known : nullptr;
    };
    for (std::size_t offset = 0; count < limit && offset < size;) {
        // Eight bytes a step: the lone printable ASCII characters they start
        // with (most of most texts) from a table of their elements, then the
        // one character after them that is not, if any. The step reads the
        // next eight bytes and the byte after each; past the end of the text,
        // zeros from a copy of its last bytes.
        const std::size_t left = size - offset;
        const unsigned char* from = bytes + offset;
        std::uint64_t word;
        std::uint64_t following;
        std::array<unsigned char, sizeof word> last;
        if (left > sizeof word) {
            word = plat::text::textWordAt(from);
            following = plat::text::textWordAt(from + 1);
        } else {
            if (size >= sizeof word) {
                word = plat::text::textWordAt(bytes + size - sizeof word) >> (8 * (sizeof word - left));
            } else {
                word = 0;
                for (std::size_t index = 0; index < left; ++index)
                    word |= std::uint64_t(bytes[offset + index]) << (8 * index);
            }
            following = word >> 8;
            for (std::size_t index = 0; index < last.size(); ++index)
                last[index] = static_cast<unsigned char>(word >> (8 * index));
            from = last.data();
        }
        // A printable ASCII character stands alone unless a byte past ASCII
        // (a combining mark) follows it. Zeros past the end are not printable.
        const std::uint64_t notLone = plat::text::notPrintableAsciiBits(word) | (following & kHighBits);
        // The flags moved to each byte's low bit, and a top bit that makes a
        // word of eight lone characters count eight without a branch.
        const auto flagged = static_cast<std::size_t>(std::countr_zero(notLone >> 7 | std::uint64_t(1) << 63));
        const std::size_t lone = std::min<std::size_t>((flagged + 1) / 8, limit - count);
        // All eight elements are written (the elements have room) and the
        // lone ones kept, with the mask bits of as many.
        std::array<std::uint64_t, 9> maskOfFirst;
        maskOfFirst[0] = 0;
        for (std::size_t index = 0; index < 8; ++index) {
            // Read once: the elements written may alias the text.
            const unsigned char byte = from[index];
            elements[count + index] = asciiElements_[byte];
            maskOfFirst[index + 1] = maskOfFirst[index] | asciiMaskBits_[byte];
        }
        mask |= maskOfFirst[lone];
        std::memcpy(lengths + lengthBytes, &kEightUnits, sizeof kEightUnits);
        count += lone;
        offset += lone;
        lengthBytes += lone;
        if (lone == 8 || count == limit || offset == size)
            continue;
        firstCluster = std::min(firstCluster, offset);
        // A known cluster, or a printable ASCII character and a known character
        // that stands alone after it, is cut here without the keys.
        const unsigned char first = bytes[offset];
        std::size_t end = 0;
        if (const KnownCluster* known = knownClusterAt(offset, end)) {
            append(known->element, known->utf16Length);
            offset = end;
            continue;
        }
        // Printable here, the character is followed by a byte past ASCII.
        if (plat::text::isPrintableAscii(first) && count + 1 < limit) {
            if (const KnownCluster* known = knownClusterAt(offset + 1, end)) {
                append(asciiElements_[first], 1);
                append(known->element, known->utf16Length);
                offset = end;
                continue;
            }
        }
        CharacterKeys::Cluster cluster;
        if (!keys_->clusterAt(text, offset, cluster)) {
            // Split as a whole by the break iterator, from the start.
            startOver();
            keys_->forEachCharacter(
                text, limit,
                [&](const CharacterKeys::Character& character) {
                    const bool isAscii =
                        character.text.size() == 1 && static_cast<unsigned char>(character.text[0]) < 0x80;
                    const auto kind = isAscii ? kAsciiKinds[static_cast<unsigned char>(character.text[0])]
                                              : WFSearchMatcher::Kind::Other;
                    append(WFSearchMatcher::Element(character.key, kind), character.range.length);
                },
                startOver);
            break;
        }
        // A cluster of more than one byte is never a word break.
        const std::size_t cut = cluster.end - offset;
        const WFSearchMatcher::Element element(cluster.key,
                                               cut == 1 ? kAsciiKinds[first & 0x7F] : WFSearchMatcher::Kind::Other);
        append(element, cluster.utf16Length);
        // Known from now on when of a shape knownClusters_ holds: ASCII and one
        // more character (two bytes) before ASCII or the end, or a character
        // that stands alone.
        if (cluster.standsAlone || (first < 0x80 && cut == 3 && (cluster.end == size || bytes[cluster.end] < 0x80))) {
            const std::uint64_t packed = packedAt(offset, cut);
            knownClusters_[knownSlotOf(packed)] = {packed, element, static_cast<std::uint8_t>(cluster.utf16Length)};
        }
        offset = cluster.end;
    }
    // The leading printable ASCII, as far as the element limit and short of
    // the last byte.
    const std::size_t printableLead = size == 0 ? 0 : std::min({firstCluster, size - 1, limit});
    return {count, lengthBytes, mask, isUnitLong, printableLead};
}

void WFSearchFolding::fold(FoldedItem& folded, TitleKey& titleKey, const WFSItemRef& item)
{
    folded.isPlaceholder = item->isPlaceholder();

    // The name's elements, folded once per distinct name, then the separator
    // (a space no character of the texts stands for), then the title's, written
    // where the pool keeps them.
    titleKey.nameIndex = nameIndexOf(item->applicationName());
    const FoldedName& foldedName = names_[titleKey.nameIndex];
    WFSearchMatcher::Element* elements = elements_.room(WFSearchMatcher::kMaxElements + kElementSlack);
    std::copy(foldedName.elements.begin(), foldedName.elements.end(), elements);
    const std::size_t separator = foldedName.elements.size();
    if (!separatorKey_)
        separatorKey_ = keys_->keyOf(" ");
    elements[separator] = WFSearchMatcher::Element(*separatorKey_, WFSearchMatcher::Kind::Space);
    std::array<std::uint8_t, kLengthBytes> titleLengths;
    FoldedTitle title{elements + separator + 1, titleLengths.data(), WFSearchMatcher::kMaxElements - separator - 1,
                      &titleKey, {}};
    item->readTitle([this, &title](std::string_view text) { foldTitle(text, title); });

    const std::size_t count = separator + 1 + title.text.count;
    folded.keyMask = foldedName.keyMask | maskBit(*separatorKey_) | title.text.keyMask;
    folded.elementCount = static_cast<std::uint8_t>(count);
    folded.nameCount = static_cast<std::uint8_t>(separator);
    folded.elementsAt = elements_.commit(static_cast<std::uint32_t>(count));
    folded.lengthsAt = kUnitLong;
    folded.longLengths = 0;
    if (!title.text.isUnitLong || !foldedName.isUnitLong) {
        const std::size_t titleBytes = title.text.isUnitLong ? title.text.count : title.text.lengthBytes;
        const auto bytes = static_cast<std::uint32_t>(foldedName.lengths.size() + 1 + titleBytes);
        std::uint8_t* lengths = lengths_.room(bytes);
        std::copy(foldedName.lengths.begin(), foldedName.lengths.end(), lengths);
        lengths += foldedName.lengths.size();
        // The separator's length is never read: ends count from each text's start.
        *lengths++ = 0;
        if (title.text.isUnitLong)
            std::fill_n(lengths, titleBytes, std::uint8_t(1));
        else
            std::copy_n(titleLengths.begin(), titleBytes, lengths);
        folded.lengthsAt = lengths_.commit(bytes);
        folded.longLengths = static_cast<std::uint8_t>((bytes - count) / 4);
    }
}

void WFSearchFolding::foldTitle(std::string_view text, FoldedTitle& title)
{
    title.text = appendElements(text, title.limit, title.elements, title.lengths);
    TitleKey& titleKey = *title.key;
    // Left as it is: the table's prefix writes every byte, and the collator's
    // key gets zeros first.
    std::array<std::uint8_t, TitleKey::kBytes> bytes;
    if (order_->isEmpty()) {
        // A locale without a table: the first bytes of the collator's own sort
        // key, all sure, and the whole order when the key is shorter.
        bytes.fill(0);
        const std::size_t length = plat::text::localizedCaseInsensitiveSortKeyPrefix(text, bytes);
        titleKey.sure = length < bytes.size() ? TitleKey::kExact : TitleKey::kBytes;
    } else {
        const auto titlePrefix = order_->prefix(text, bytes, title.text.printableLead);
        titleKey.sure = titlePrefix.isExact ? TitleKey::kExact
                                            : static_cast<std::uint8_t>(titlePrefix.isWhole ? bytes.size() : titlePrefix.known);
    }
    // Read big-endian, so the words compare as the bytes do.
    for (std::size_t word = 0; word < titleKey.words.size(); ++word) {
        std::uint64_t value;
        std::memcpy(&value, bytes.data() + word * sizeof value, sizeof value);
        titleKey.words[word] = std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
    }
}
