#include "Switching/WFSearchFolding.h"

#include "Platform/Foundation/RadixSort.h"
#include "Workspace/Items/WFSPlaceholderItem.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint32_t kNoSlot = UINT32_MAX;
// Once slots pile up, those the last list did not hold are dropped: a list
// made of new items leaves one list's worth behind instead of several.
constexpr std::uint32_t kUnlistedSearches = 2;
constexpr std::uint8_t kLongLength = 255;
constexpr std::size_t kRestartKeys = WFSearchMatcher::Element::kUnkeyed * 3 / 4;

// Tells the engines apart in the slot hints they leave on items.
std::atomic<std::uint32_t> lastFoldingIdentifier{0};

} // namespace

WFSearchFolding::WFSearchFolding() : identifier_(++lastFoldingIdentifier) {}

void WFSearchFolding::clear()
{
    slots_.clear();
    titleKeys_.clear();
    freeSlots_.clear();
    elements_ = {};
    lengths_ = {};
    slotAtIndex_.clear();
    listedSlots_.clear();
    nameIndexes_.clear();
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
    slotAtIndex_.resize(items.size(), kNoSlot);
    // A position without an item is not checked by this search.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!items[index])
            slotAtIndex_[index] = kNoSlot;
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
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        FoldedItem& folded = slots_[slot];
        if (!folded.address || search_ - folded.listedIn < kUnlistedSearches)
            continue;
        release(folded);
        folded = FoldedItem{};
        freeSlots_.push_back(slot);
    }
    // Positions of the last list may name dropped slots.
    std::fill(slotAtIndex_.begin(), slotAtIndex_.end(), kNoSlot);
    ranksStale_ = true;
}

void WFSearchFolding::compactPools()
{
    WFSearchPool<WFSearchMatcher::Element> elements;
    WFSearchPool<std::uint8_t> lengths;
    for (FoldedItem& folded : slots_) {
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
    characters_.clear();
    keys_->split(query, WFSearchMatcher::kMaxQueryCharacters, characters_);
    std::vector<std::uint32_t> keys;
    keys.reserve(characters_.size());
    for (const auto& character : characters_)
        keys.push_back(character.key < WFSearchMatcher::Element::kUnkeyed ? character.key : UINT32_MAX);
    return keys;
}

WFSearchFolding::FoldedItem& WFSearchFolding::slotFor(const WFSItemRef& item, std::size_t index)
{
    std::uint32_t& atIndex = slotAtIndex_[index];
    if (atIndex != kNoSlot && slots_[atIndex].address == item.get())
        return slots_[atIndex];
    // The item names its slot in this engine; the slot's address says whether
    // the hint still holds (a dropped slot may hold another item by now).
    const std::uint64_t hint = item->searchSlot();
    auto slot = static_cast<std::uint32_t>(hint);
    if (hint >> 32 != identifier_ || slot >= slots_.size() || slots_[slot].address != item.get()) {
        if (freeSlots_.empty()) {
            slot = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
            titleKeys_.emplace_back();
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        slots_[slot].address = item.get();
        item->setSearchSlot(std::uint64_t(identifier_) << 32 | slot);
    }
    atIndex = slot;
    return slots_[slot];
}

const WFSearchFolding::FoldedItem& WFSearchFolding::fold(const WFSItemRef& item, std::size_t index)
{
    const std::uint32_t atIndex = slotAtIndex_[index];
    if (nothingChanged_ && atIndex != kNoSlot && slots_[atIndex].address == item.get()) {
        list(atIndex);
        return slots_[atIndex];
    }
    FoldedItem& folded = slotFor(item, index);
    list(slotAtIndex_[index]);
    // The stamp is read before the texts: a change while they are read leaves a
    // later stamp behind, and the next search folds again. A different stamp
    // also tells a new item at a gone one's address.
    const std::uint64_t stamp = item->textStamp();
    if (!folded.isFolded() || folded.textStamp != stamp) {
        release(folded);
        fold(folded, titleKeys_[slotAtIndex_[index]], item);
        folded.textStamp = stamp;
        ranksStale_ = true;
    }
    return folded;
}

void WFSearchFolding::list(std::uint32_t slot)
{
    FoldedItem& folded = slots_[slot];
    if (folded.listedIn == search_)
        return;
    // Ranks order the items of one list: an item the last list did not hold
    // needs its place among the others.
    if (folded.listedIn + 1 != search_)
        ranksStale_ = true;
    folded.listedIn = search_;
    listedSlots_.push_back(slot);
}

void WFSearchFolding::utf16EndsOf(const FoldedItem& folded, std::size_t count,
                                  std::array<std::uint32_t, WFSearchMatcher::kMaxElements>& ends) const
{
    const std::uint8_t* lengths = folded.lengthsAt == kUnitLong ? nullptr : lengths_.at(folded.lengthsAt);
    std::uint32_t end = 0;
    count = std::min<std::size_t>(count, folded.elementCount);
    for (std::size_t element = 0, byte = 0; element < count; ++element) {
        // The name's and the title's characters are counted from their own starts.
        if (element == folded.nameCount) {
            ends[element] = 0;
            end = 0;
            byte += lengths ? 1 : 0;
            continue;
        }
        std::uint32_t length = 1;
        if (lengths && lengths[byte] == kLongLength) {
            std::memcpy(&length, lengths + byte + 1, sizeof length);
            byte += 5;
        } else if (lengths) {
            length = lengths[byte++];
        }
        end += length;
        ends[element] = end;
    }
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

    // Each listed item's sort key is its name's rank, then its title key. The
    // items are sorted on the key's first 64 bits (the rank in as few bits as
    // the ranks need) in a few passes over them; only the items those bits tie
    // are compared on their whole keys. The keys are copied by the items'
    // places in the list, so the comparisons read them side by side.
    const int nameBits = std::bit_width(lastNameRank);
    const std::size_t count = listedSlots_.size();
    std::vector<std::uint64_t> firstBits(count);
    const auto wordsOf = std::make_unique_for_overwrite<std::array<std::uint64_t, 4>[]>(count);
    std::vector<std::uint8_t> sureOf(count);
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t place = 0; place < count; ++place) {
        const TitleKey& key = titleKeys_[listedSlots_[place]];
        const std::uint64_t rank = nameRanks[key.nameIndex];
        firstBits[place] = nameBits == 0 ? key.words[0] : rank << (64 - nameBits) | key.words[0] >> nameBits;
        wordsOf[place] = key.words;
        sureOf[place] = key.sure;
        order[place] = place;
    }
    // From here on firstBits is in sorted order, the rest by place.
    plat::radixSortByKey(firstBits, order);
    for (std::size_t start = 0, end = 0; start < count; start = end) {
        for (end = start + 1; end < count && firstBits[end] == firstBits[start];)
            ++end;
        if (end - start > 1) {
            // Their names' ranks and first words' high bits are the same.
            std::sort(order.begin() + std::ptrdiff_t(start), order.begin() + std::ptrdiff_t(end),
                      [&](std::uint32_t a, std::uint32_t b) {
                          std::size_t word = 0;
                          while (word + 1 < wordsOf[a].size() && wordsOf[a][word] == wordsOf[b][word])
                              ++word;
                          return wordsOf[a][word] < wordsOf[b][word];
                      });
        }
    }

    // How many bytes of their title keys the sorted items at `at` and the one
    // before share; -1 when their names differ.
    auto sharedBytes = [&](std::size_t at) {
        if (const std::uint64_t differing = firstBits[at - 1] ^ firstBits[at]) {
            const int same = std::countl_zero(differing);
            if (same < nameBits)
                return -1;
        }
        const auto& a = wordsOf[order[at - 1]];
        const auto& b = wordsOf[order[at]];
        for (std::size_t word = 0; word < a.size(); ++word) {
            if (const std::uint64_t differing = a[word] ^ b[word])
                return int(8 * word) + std::countl_zero(differing) / 8;
        }
        return int(TitleKey::kBytes);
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
    std::vector<std::uint32_t> rankOf(count);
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
    // cache at nearly every one.
    std::vector<TitleEntry> toCompare(compared.size());
    for (std::size_t index = 0; index < compared.size(); ++index) {
        const auto [runStart, place] = compared[index];
        toCompare[index] = {runStart, place, sureOf[place], -1, wordsOf[place], slots_[listedSlots_[place]].address};
    }
    std::vector<std::uint64_t> addresses(toCompare.size());
    std::vector<std::uint32_t> titleOrder(toCompare.size());
    for (std::uint32_t index = 0; index < toCompare.size(); ++index) {
        addresses[index] = reinterpret_cast<std::uintptr_t>(toCompare[index].address);
        titleOrder[index] = index;
    }
    plat::radixSortByKey(addresses, titleOrder);
    std::vector<std::string> titles(toCompare.size());
    for (const std::uint32_t index : titleOrder)
        titles[index] = toCompare[index].address->title();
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

void WFSearchFolding::rankTitles(std::span<TitleEntry> run, std::span<std::string> titles,
                                 std::vector<std::uint32_t>& rankOf) const
{
    // Keys sure of fewer than all their bytes nearly always stop before a
    // character the table does not know.
    std::size_t uncommon = 0;
    for (const TitleEntry& entry : run)
        uncommon += order_->isEmpty() || entry.sureBytes() < TitleKey::kBytes ? 1 : 0;
    auto isCommon = [&](std::size_t index) {
        if (run[index].isCommon < 0)
            run[index].isCommon = order_->isCommon(titles[index]) ? 1 : 0;
        return run[index].isCommon == 1;
    };
    // In the collator's order. Many titles the table does not know are ordered
    // on whole sort keys, made once per title. Otherwise the keys decide where
    // the bytes both are sure of differ (a run holds entries whose order some
    // other entry leaves open), and titles are compared where they do not: the
    // same text is equal to itself, else by the table where it knows both.
    constexpr std::size_t kManyUncommon = 32;
    const bool comparesSortKeys = uncommon >= kManyUncommon;
    if (comparesSortKeys) {
        for (std::string& title : titles)
            title = plat::text::localizedCaseInsensitiveSortKey(title);
    }
    auto compare = [&](std::size_t a, std::size_t b) {
        if (comparesSortKeys)
            return std::weak_ordering(titles[a] <=> titles[b]);
        const std::size_t sure = std::min(run[a].sureBytes(), run[b].sureBytes());
        const auto keyA = run[a].key(sure);
        const auto keyB = run[b].key(sure);
        if (keyA != keyB)
            return std::weak_ordering(keyA <=> keyB);
        if (titles[a] == titles[b])
            return std::weak_ordering::equivalent;
        if (isCommon(a) && isCommon(b))
            return order_->compareCommon(titles[a], titles[b]);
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

std::uint32_t WFSearchFolding::nameIndexOf(const std::string& name)
{
    auto [found, added] = nameIndexes_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
    if (added) {
        FoldedName& folded = names_.emplace_back();
        folded.sortKey = plat::text::localizedCaseInsensitiveSortKey(name);
        // A name as long as the whole table is cut so the separator still fits.
        characters_.clear();
        keys_->split(name, WFSearchMatcher::kMaxElements - 1, characters_);
        appendElements(characters_, folded.elements, folded.lengths, folded.keyMask, folded.isUnitLong);
    }
    return found->second;
}

void WFSearchFolding::appendElements(std::span<const plat::text::CharacterKeys::Character> characters,
                                     std::vector<WFSearchMatcher::Element>& elements, std::vector<std::uint8_t>& lengths,
                                     std::uint64_t& keyMask, bool& isUnitLong)
{
    using Kind = WFSearchMatcher::Kind;
    // Room for every element and one length byte each, written in place: a
    // title has dozens of characters, each appended on its own would check the
    // room every time.
    const std::size_t elementsAt = elements.size();
    std::size_t lengthAt = lengths.size();
    elements.resize(elementsAt + characters.size());
    lengths.resize(lengthAt + characters.size());
    WFSearchMatcher::Element* element = elements.data() + elementsAt;
    std::uint64_t mask = keyMask;
    bool unitLong = isUnitLong;
    for (const auto& character : characters) {
        Kind kind = Kind::Other;
        if (character.text.size() == 1) {
            const char byte = character.text.front();
            if (byte == ' ')
                kind = Kind::Space;
            else if (byte == '.' || byte == '-' || byte == '_' || byte == '/')
                kind = Kind::TitleWordBreak;
        }
        *element = WFSearchMatcher::Element(character.key, kind);
        mask |= maskBit(element->key());
        ++element;
        const std::size_t length = character.range.length;
        unitLong = unitLong && length == 1;
        if (length < kLongLength) {
            lengths[lengthAt++] = static_cast<std::uint8_t>(length);
        } else {
            const auto wide = static_cast<std::uint32_t>(length);
            lengths.resize(lengths.size() + sizeof wide);
            lengths[lengthAt++] = kLongLength;
            std::memcpy(lengths.data() + lengthAt, &wide, sizeof wide);
            lengthAt += sizeof wide;
        }
    }
    keyMask = mask;
    isUnitLong = unitLong;
}

void WFSearchFolding::fold(FoldedItem& folded, TitleKey& titleKey, const WFSItemRef& item)
{
    const std::string name = item->applicationName();
    const std::string title = item->title();
    folded.isPlaceholder = dynamic_cast<const WFSPlaceholderItem*>(item.get()) != nullptr;

    // The name's elements, folded once per distinct name, then the separator
    // (a space no character of the texts stands for), then the title's.
    titleKey.nameIndex = nameIndexOf(name);
    const FoldedName& foldedName = names_[titleKey.nameIndex];
    foldedElements_.assign(foldedName.elements.begin(), foldedName.elements.end());
    foldedLengths_.assign(foldedName.lengths.begin(), foldedName.lengths.end());
    folded.keyMask = foldedName.keyMask;
    bool isUnitLong = foldedName.isUnitLong;
    const std::size_t separator = foldedElements_.size();
    if (!separatorKey_)
        separatorKey_ = keys_->keyOf(" ");
    foldedElements_.emplace_back(*separatorKey_, WFSearchMatcher::Kind::Space);
    folded.keyMask |= maskBit(*separatorKey_);
    foldedLengths_.push_back(0);
    characters_.clear();
    keys_->split(title, WFSearchMatcher::kMaxElements - foldedElements_.size(), characters_);
    appendElements(characters_, foldedElements_, foldedLengths_, folded.keyMask, isUnitLong);

    folded.elementCount = static_cast<std::uint8_t>(foldedElements_.size());
    folded.nameCount = static_cast<std::uint8_t>(separator);
    folded.elementsAt = elements_.append(foldedElements_);
    folded.lengthsAt = isUnitLong ? kUnitLong : lengths_.append(foldedLengths_);
    folded.longLengths = static_cast<std::uint8_t>((foldedLengths_.size() - foldedElements_.size()) / 4);

    std::array<std::uint8_t, TitleKey::kBytes> bytes{};
    if (order_->isEmpty()) {
        // A locale without a table: the first bytes of the collator's own sort
        // key, all sure, and the whole order when the key is shorter.
        const std::size_t length = plat::text::localizedCaseInsensitiveSortKeyPrefix(title, bytes);
        titleKey.sure = length < bytes.size() ? TitleKey::kExact : TitleKey::kBytes;
    } else {
        const auto titlePrefix = order_->prefix(title, bytes);
        titleKey.sure = titlePrefix.isExact ? TitleKey::kExact
                                            : static_cast<std::uint8_t>(titlePrefix.isWhole ? bytes.size() : titlePrefix.known);
    }
    for (std::size_t word = 0; word < titleKey.words.size(); ++word) {
        titleKey.words[word] = 0;
        for (std::size_t index = 0; index < sizeof(std::uint64_t); ++index)
            titleKey.words[word] = titleKey.words[word] << 8 | bytes[word * sizeof(std::uint64_t) + index];
    }
}
