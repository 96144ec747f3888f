#include "Switching/WFSearchFolding.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <tuple>

namespace {

constexpr std::uint32_t kNoSlot = UINT32_MAX;
// Once slots pile up, those the last list did not hold are dropped: a list
// made of new items leaves one list's worth behind instead of several.
constexpr std::uint32_t kUnlistedSearches = 2;
constexpr std::uint8_t kLongLength = 255;
// Room for the lengths of a whole item: five bytes at most per element.
constexpr std::size_t kLengthBytes = 5 * WFSearchMatcher::kMaxElements;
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
        asciiMaskBits_.fill(0);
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
    elements_.giveBack(folded.elementCount);
    if (folded.lengthsAt != kUnitLong)
        lengths_.giveBack(lengthBytesOf(folded));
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
    for (std::uint32_t place = 0, rank = 0; place < byName.size(); ++place) {
        if (place > 0 && names_[byName[place - 1]].sortKey < names_[byName[place]].sortKey)
            ++rank;
        nameRanks[byName[place]] = rank;
    }
    std::vector<TitleEntry> entries;
    entries.reserve(listedSlots_.size());
    for (std::uint32_t slot : listedSlots_) {
        const TitleKey& key = titleKeys_[slot];
        entries.push_back({nameRanks[key.nameIndex], key.sure, key.words, &slots_[slot]});
    }
    // Sorted as small pairs of the keys' first bytes and a place, the whole
    // keys read only where those bytes tie; then the entries take their order.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(entries.size());
    for (std::uint32_t index = 0; index < order.size(); ++index)
        order[index] = {std::uint64_t(entries[index].nameRank) << 32 | entries[index].words[0] >> 32, index};
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return entries[a.second].wholeKey() < entries[b.second].wholeKey();
    });
    std::vector<TitleEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& [prefix, index] : order)
        sorted.push_back(entries[index]);
    entries.swap(sorted);

    // The runs whose order their keys leave open, and their titles, read in
    // the items' memory order: items made together lie together, and reading
    // them in the keys' order instead would miss the cache at nearly every one.
    struct Run {
        std::size_t start;
        std::size_t end;
        bool comparesTitles;
    };
    std::vector<Run> runs;
    std::vector<std::pair<const WFSItem*, std::uint32_t>> toRead;
    for (std::size_t start = 0, end = 0; start < entries.size(); start = end) {
        end = undecidedRunEnd(entries, start);
        const bool comparesTitles = end - start > 1 && !isEqualRun(std::span(entries).subspan(start, end - start));
        runs.push_back({start, end, comparesTitles});
        if (!comparesTitles)
            continue;
        for (std::size_t index = start; index < end; ++index)
            toRead.emplace_back(entries[index].folded->address, static_cast<std::uint32_t>(index));
    }
    std::sort(toRead.begin(), toRead.end());
    std::vector<std::string> titles(entries.size());
    for (const auto& [address, index] : toRead)
        titles[index] = address->title();

    std::uint32_t rank = 0;
    for (const Run& run : runs) {
        if (run.start > 0)
            ++rank;
        const std::size_t length = run.end - run.start;
        if (run.comparesTitles) {
            rankTitles(std::span(entries).subspan(run.start, length), std::span(titles).subspan(run.start, length), rank);
        } else {
            for (std::size_t index = run.start; index < run.end; ++index)
                entries[index].folded->sortRank = rank;
        }
    }
    ranksStale_ = false;
    return true;
}

bool WFSearchFolding::isEqualRun(std::span<const TitleEntry> run)
{
    // Exact keys hold all of their titles' order.
    return std::all_of(run.begin(), run.end(), [&](const TitleEntry& entry) {
        return entry.sure == TitleKey::kExact && entry.wholeKey() == run[0].wholeKey();
    });
}

std::size_t WFSearchFolding::undecidedRunEnd(const std::vector<TitleEntry>& entries, std::size_t start)
{
    // Each entry's order is open towards the entries that share the bytes it
    // is sure of (for a key sure of all its bytes, those with the same key); in
    // sorted entries they lie next to it. The run goes on as long as some entry
    // in it leaves its order open towards one further on.
    std::size_t end = start + 1;
    for (std::size_t index = start; index < end; ++index) {
        const std::size_t sure = entries[index].sureBytes();
        if (sure == TitleKey::kBytes) {
            while (end < entries.size() && entries[end].wholeKey() == entries[index].wholeKey())
                ++end;
            continue;
        }
        const auto shared = entries[index].key(sure);
        auto after = std::upper_bound(entries.begin() + std::ptrdiff_t(index), entries.end(), shared,
                                      [&](const auto& key, const TitleEntry& entry) { return key < entry.key(sure); });
        end = std::max(end, std::size_t(after - entries.begin()));
    }
    return end;
}

void WFSearchFolding::rankTitles(std::span<TitleEntry> run, std::span<std::string> titles, std::uint32_t& rank) const
{
    struct Member {
        const TitleEntry* entry;
        std::string title;
        // Whether the table knows the title: -1 until asked.
        mutable std::int8_t isCommon;
    };
    std::vector<Member> members;
    members.reserve(run.size());
    // Keys sure of fewer than all their bytes nearly always stop before a
    // character the table does not know.
    std::size_t uncommon = 0;
    for (std::size_t index = 0; index < run.size(); ++index) {
        uncommon += order_->isEmpty() || run[index].sureBytes() < TitleKey::kBytes ? 1 : 0;
        members.push_back({&run[index], std::move(titles[index]), -1});
    }
    auto isCommon = [&](const Member& member) {
        if (member.isCommon < 0)
            member.isCommon = order_->isCommon(member.title) ? 1 : 0;
        return member.isCommon == 1;
    };
    // In the collator's order. Many titles the table does not know are ordered
    // on whole sort keys, made once per title. Otherwise the keys decide where
    // the bytes both are sure of differ (a run holds entries whose order some
    // other entry leaves open), and titles are compared where they do not: the
    // same text is equal to itself, else by the table where it knows both.
    constexpr std::size_t kManyUncommon = 32;
    const bool comparesSortKeys = uncommon >= kManyUncommon;
    if (comparesSortKeys) {
        for (Member& member : members)
            member.title = plat::text::localizedCaseInsensitiveSortKey(member.title);
    }
    auto compare = [&](const Member& a, const Member& b) {
        if (comparesSortKeys)
            return std::weak_ordering(a.title <=> b.title);
        const std::size_t sure = std::min(a.entry->sureBytes(), b.entry->sureBytes());
        const auto keyA = a.entry->key(sure);
        const auto keyB = b.entry->key(sure);
        if (keyA != keyB)
            return std::weak_ordering(keyA <=> keyB);
        if (a.title == b.title)
            return std::weak_ordering::equivalent;
        if (isCommon(a) && isCommon(b))
            return order_->compareCommon(a.title, b.title);
        return plat::text::localizedCaseInsensitiveCompare(a.title, b.title);
    };
    std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) { return compare(a, b) < 0; });
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (index > 0 && compare(members[index - 1], members[index]) < 0)
            ++rank;
        members[index].entry->folded->sortRank = rank;
    }
}

std::uint32_t WFSearchFolding::nameIndexOf(std::string_view name)
{
    const std::uint64_t hash = std::hash<std::string_view>{}(name);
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
    std::array<WFSearchMatcher::Element, WFSearchMatcher::kMaxElements> elements;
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

WFSearchFolding::FoldedText WFSearchFolding::appendElements(std::string_view text, std::size_t limit,
                                                            WFSearchMatcher::Element* elements, std::uint8_t* lengths)
{
    using plat::text::CharacterKeys;
    // Kept in locals rather than in the result while the characters come.
    std::size_t count = 0;
    std::size_t lengthBytes = 0;
    std::uint64_t mask = 0;
    bool isUnitLong = true;
    auto append = [&](const WFSearchMatcher::Element element, std::size_t length) {
        elements[count] = element;
        mask |= maskBit(element.key());
        if (length != 1 && isUnitLong) {
            // Lengths are written from the first character longer than a unit on.
            isUnitLong = false;
            std::fill_n(lengths, count, std::uint8_t(1));
            lengthBytes = count;
        }
        if (!isUnitLong)
            lengthBytes += writeLength(lengths + lengthBytes, length);
        ++count;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t offset = 0; count < limit && offset < text.size();) {
        // Lone ASCII characters, most of most texts, from a table of their
        // elements: in runs, each a byte whose element is made, before ASCII.
        const std::size_t runEnd = std::min(text.size() - 1, offset + (limit - count));
        while (offset < runEnd && bytes[offset + 1] < 0x80 && asciiMaskBits_[bytes[offset]] != 0) {
            elements[count++] = asciiElements_[bytes[offset]];
            mask |= asciiMaskBits_[bytes[offset]];
            if (!isUnitLong)
                lengths[lengthBytes++] = 1;
            ++offset;
        }
        if (count == limit || offset == text.size())
            break;
        if (CharacterKeys::isLoneAscii(text, offset)) {
            const unsigned char byte = bytes[offset++];
            if (asciiMaskBits_[byte] == 0) {
                asciiElements_[byte] = WFSearchMatcher::Element(keys_->keyOf(text.substr(offset - 1, 1)), kAsciiKinds[byte]);
                asciiMaskBits_[byte] = maskBit(asciiElements_[byte].key());
            }
            elements[count++] = asciiElements_[byte];
            mask |= asciiMaskBits_[byte];
            if (!isUnitLong)
                lengths[lengthBytes++] = 1;
            continue;
        }
        CharacterKeys::Cluster cluster;
        if (!keys_->clusterAt(text, offset, cluster)) {
            // Split as a whole by the break iterator, from the start.
            count = 0;
            lengthBytes = 0;
            mask = 0;
            isUnitLong = true;
            keys_->forEachCharacter(
                text, limit,
                [&](const CharacterKeys::Character& character) {
                    const bool isAscii =
                        character.text.size() == 1 && static_cast<unsigned char>(character.text[0]) < 0x80;
                    const auto kind = isAscii ? kAsciiKinds[static_cast<unsigned char>(character.text[0])]
                                              : WFSearchMatcher::Kind::Other;
                    append(WFSearchMatcher::Element(character.key, kind), character.range.length);
                },
                [&] {
                    count = 0;
                    lengthBytes = 0;
                    mask = 0;
                    isUnitLong = true;
                });
            break;
        }
        // A cluster of more than one byte is never a word break.
        append(WFSearchMatcher::Element(cluster.key, cluster.end - offset == 1 ? kAsciiKinds[bytes[offset] & 0x7F]
                                                                                : WFSearchMatcher::Kind::Other),
               cluster.utf16Length);
        offset = cluster.end;
    }
    return {count, lengthBytes, mask, isUnitLong};
}

void WFSearchFolding::fold(FoldedItem& folded, TitleKey& titleKey, const WFSItemRef& item)
{
    folded.isPlaceholder = item->isPlaceholder();

    // The name's elements, folded once per distinct name, then the separator
    // (a space no character of the texts stands for), then the title's, written
    // where the pool keeps them.
    titleKey.nameIndex = nameIndexOf(item->applicationName());
    const FoldedName& foldedName = names_[titleKey.nameIndex];
    WFSearchMatcher::Element* elements = elements_.room(WFSearchMatcher::kMaxElements);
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
    std::array<std::uint8_t, TitleKey::kBytes> bytes{};
    if (order_->isEmpty()) {
        // A locale without a table: the first bytes of the collator's own sort
        // key, all sure, and the whole order when the key is shorter.
        const std::size_t length = plat::text::localizedCaseInsensitiveSortKeyPrefix(text, bytes);
        titleKey.sure = length < bytes.size() ? TitleKey::kExact : TitleKey::kBytes;
    } else {
        const auto titlePrefix = order_->prefix(text, bytes);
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
