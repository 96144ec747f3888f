#include "Switching/WFSearchFolding.h"

#include "Workspace/Items/WFSPlaceholderItem.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kNoSlot = UINT32_MAX;

} // namespace

plat::text::Utf16Range WFSearchFolding::FoldedItem::rangeOf(int index) const
{
    const int position = index <= nameCount ? index : index - nameCount - 1;
    if (index == nameCount)
        return {};
    auto endOf = [&](int at) -> std::size_t {
        // The name's first character and the title's start at 0.
        if (at < 0 || at == nameCount)
            return 0;
        return wideUtf16Ends.empty() ? utf16Ends[std::size_t(at)] : wideUtf16Ends[std::size_t(at)];
    };
    if (utf16Ends.empty() && wideUtf16Ends.empty())
        return {std::size_t(position), 1};
    const std::size_t start = endOf(index - 1);
    return {start, endOf(index) - start};
}

void WFSearchFolding::prepare(const std::vector<WFSItemRef>& items)
{
    std::string locale = plat::text::currentLocale();
    if (!keys_ || keys_->locale() != locale) {
        keys_.emplace(std::move(locale));
        slots_.clear();
        freeSlots_.clear();
        slotOfItem_.clear();
        slotAtIndex_.clear();
        nameIndexes_.clear();
        nameSortKeys_.clear();
        ranksStale_ = true;
    }
    const std::uint64_t stamp = WFSItem::lastTextStamp();
    nothingChanged_ = stamp == checkedStamp_;
    checkedStamp_ = stamp;
    if (slotOfItem_.size() > 2 * items.size() + 64)
        dropGoneItems();
    slotOfItem_.reserve(items.size());
    slotAtIndex_.resize(items.size(), kNoSlot);
    // A position without an item is not checked by this search.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!items[index])
            slotAtIndex_[index] = kNoSlot;
    }
}

void WFSearchFolding::dropGoneItems()
{
    std::erase_if(slotOfItem_, [&](const auto& entry) {
        Slot& slot = slots_[entry.second];
        if (!slot.item.expired())
            return false;
        slot = Slot{};
        freeSlots_.push_back(entry.second);
        return true;
    });
    ranksStale_ = true;
}

std::vector<std::uint32_t> WFSearchFolding::queryKeys(std::string_view query)
{
    characters_.clear();
    keys_->split(query, WFSearchMatcher::kMaxQueryCharacters, characters_);
    std::vector<std::uint32_t> keys;
    keys.reserve(characters_.size());
    for (const auto& character : characters_)
        keys.push_back(character.key);
    return keys;
}

WFSearchFolding::Slot& WFSearchFolding::slotFor(const WFSItemRef& item, std::size_t index)
{
    // An item whose slot still holds it live is that item: while it lives, no
    // other object can take its address.
    auto holds = [&](const Slot& slot) { return slot.address == item.get() && !slot.item.expired(); };
    std::uint32_t& atIndex = slotAtIndex_[index];
    if (atIndex != kNoSlot && holds(slots_[atIndex]))
        return slots_[atIndex];

    auto [found, added] = slotOfItem_.try_emplace(item.get(), kNoSlot);
    if (added) {
        if (freeSlots_.empty()) {
            found->second = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            found->second = freeSlots_.back();
            freeSlots_.pop_back();
        }
    }
    Slot& slot = slots_[found->second];
    if (!holds(slot)) {
        // A new item, perhaps at the address of one that is gone.
        slot = Slot{item.get(), item, {}};
        slot.folded.nameCount = -1; // folded on first use
    }
    atIndex = found->second;
    return slot;
}

const WFSearchFolding::FoldedItem& WFSearchFolding::fold(const WFSItemRef& item, std::size_t index)
{
    const std::uint32_t atIndex = slotAtIndex_[index];
    if (nothingChanged_ && atIndex != kNoSlot && slots_[atIndex].address == item.get())
        return slots_[atIndex].folded;
    Slot& slot = slotFor(item, index);
    FoldedItem& folded = slot.folded;
    // The stamp is read before the texts: a change while they are read leaves a
    // later stamp behind, and the next search folds again.
    const std::uint64_t stamp = item->textStamp();
    if (folded.nameCount < 0 || folded.textStamp != stamp) {
        folded = make(item, item->applicationName(), item->title());
        folded.textStamp = stamp;
        ranksStale_ = true;
    }
    return folded;
}

namespace {

// The first eight bytes of a sort key as a number in the same order, so most
// comparisons of two keys are one integer comparison.
std::uint64_t leadingBytes(const std::string& key)
{
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < 8; ++index)
        value = (value << 8) | (index < key.size() ? static_cast<unsigned char>(key[index]) : 0);
    return value;
}

} // namespace

void WFSearchFolding::rankForSorting()
{
    if (!ranksStale_)
        return;
    // Names repeat across an application's windows: they are ordered once each.
    std::vector<std::uint32_t> byName(nameSortKeys_.size());
    for (std::uint32_t index = 0; index < byName.size(); ++index)
        byName[index] = index;
    std::sort(byName.begin(), byName.end(),
              [&](std::uint32_t a, std::uint32_t b) { return nameSortKeys_[a] < nameSortKeys_[b]; });
    std::vector<std::uint32_t> nameRanks(nameSortKeys_.size());
    for (std::uint32_t place = 0, rank = 0; place < byName.size(); ++place) {
        if (place > 0 && nameSortKeys_[byName[place - 1]] < nameSortKeys_[byName[place]])
            ++rank;
        nameRanks[byName[place]] = rank;
    }
    struct Entry {
        std::uint32_t nameRank;
        std::uint64_t titleLead;
        FoldedItem* folded;
    };
    std::vector<Entry> entries;
    entries.reserve(slotOfItem_.size());
    for (auto& [item, index] : slotOfItem_) {
        Slot& slot = slots_[index];
        if (slot.folded.nameCount < 0 || slot.item.expired())
            continue;
        entries.push_back({nameRanks[slot.folded.nameIndex], leadingBytes(slot.folded.titleSortKey), &slot.folded});
    }

    auto before = [](const Entry& a, const Entry& b) {
        if (a.nameRank != b.nameRank)
            return a.nameRank < b.nameRank;
        if (a.titleLead != b.titleLead)
            return a.titleLead < b.titleLead;
        return a.folded->titleSortKey < b.folded->titleSortKey;
    };
    std::sort(entries.begin(), entries.end(), before);
    std::uint32_t rank = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (index > 0 && before(entries[index - 1], entries[index]))
            ++rank;
        entries[index].folded->sortRank = rank;
    }
    ranksStale_ = false;
}

std::uint32_t WFSearchFolding::nameIndexOf(const std::string& name)
{
    auto [found, added] = nameIndexes_.try_emplace(name, static_cast<std::uint32_t>(nameSortKeys_.size()));
    if (added)
        nameSortKeys_.push_back(plat::text::localizedCaseInsensitiveSortKey(name));
    return found->second;
}

WFSearchFolding::FoldedItem WFSearchFolding::make(const WFSItemRef& item, const std::string& name,
                                                  const std::string& title)
{
    using Kind = WFSearchMatcher::Kind;
    FoldedItem folded;
    folded.isPlaceholder = dynamic_cast<const WFSPlaceholderItem*>(item.get()) != nullptr;

    // A name as long as the whole table is cut so the separator still fits.
    characters_.clear();
    keys_->split(name, WFSearchMatcher::kMaxElements - 1, characters_);
    folded.nameCount = static_cast<int>(characters_.size());
    const std::size_t separator = characters_.size();
    characters_.push_back({keys_->keyOf(" "), {}, " "});
    keys_->split(title, WFSearchMatcher::kMaxElements - characters_.size(), characters_);

    folded.elements.reserve(characters_.size());
    bool unitLong = true;
    for (std::size_t index = 0; index < characters_.size(); ++index) {
        const auto& character = characters_[index];
        Kind kind = Kind::Other;
        if (character.text == " ")
            kind = Kind::Space;
        else if (character.text == "." || character.text == "-" || character.text == "_" || character.text == "/")
            kind = Kind::TitleWordBreak;
        folded.elements.emplace_back(character.key, kind);
        folded.keyMask |= maskBit(character.key);
        unitLong = unitLong && (index == separator || character.range.length == 1);
    }
    if (!unitLong) {
        const bool wide = std::any_of(characters_.begin(), characters_.end(),
                                      [](const auto& character) { return character.range.end() > UINT16_MAX; });
        if (wide) {
            folded.wideUtf16Ends.reserve(characters_.size());
            for (const auto& character : characters_)
                folded.wideUtf16Ends.push_back(static_cast<std::uint32_t>(character.range.end()));
        } else {
            folded.utf16Ends.reserve(characters_.size());
            for (const auto& character : characters_)
                folded.utf16Ends.push_back(static_cast<std::uint16_t>(character.range.end()));
        }
    }

    folded.nameIndex = nameIndexOf(name);
    folded.titleSortKey = plat::text::localizedCaseInsensitiveSortKey(title);
    return folded;
}
