#include "Switching/WFSearchFolding.h"

#include <algorithm>
#include <tuple>

void WFSearchFolding::prepare(std::size_t itemCount)
{
    std::string locale = plat::text::currentLocale();
    if (locale != locale_) {
        locale_ = std::move(locale);
        keys_.clear();
        items_.clear();
        ranksStale_ = true;
    }
    if (items_.size() > 2 * itemCount + 64)
        std::erase_if(items_, [](const auto& entry) { return entry.second.item.expired(); });
}

std::vector<std::uint32_t> WFSearchFolding::queryKeys(std::string_view query)
{
    std::vector<std::uint32_t> keys;
    for (const auto& character : plat::text::composedCharacters(plat::text::localizedLowercased(query))) {
        if (keys.size() == WFSearchMatcher::kMaxQueryCharacters)
            break;
        keys.push_back(keyOf(character.text));
    }
    return keys;
}

const WFSearchFolding::FoldedItem& WFSearchFolding::fold(const WFSItemRef& item)
{
    std::string name = item->applicationName();
    std::string title = item->title();
    Entry& entry = items_[item.get()];
    // The owner test tells a new item at a gone item's address apart.
    const bool sameItem = !entry.item.owner_before(item) && !item.owner_before(entry.item) && !entry.item.expired();
    if (!sameItem || entry.folded.name != name || entry.folded.title != title) {
        entry.item = item;
        entry.folded = make(std::move(name), std::move(title));
        ranksStale_ = true;
    }
    return entry.folded;
}

void WFSearchFolding::rankForSorting()
{
    if (!ranksStale_)
        return;
    std::vector<FoldedItem*> folded;
    folded.reserve(items_.size());
    for (auto& [item, entry] : items_)
        folded.push_back(&entry.folded);
    auto keys = [](const FoldedItem* f) { return std::tie(f->nameSortKey, f->titleSortKey); };
    std::sort(folded.begin(), folded.end(), [&](const FoldedItem* a, const FoldedItem* b) { return keys(a) < keys(b); });
    std::uint32_t rank = 0;
    for (std::size_t index = 0; index < folded.size(); ++index) {
        if (index > 0 && keys(folded[index - 1]) != keys(folded[index]))
            ++rank;
        folded[index]->sortRank = rank;
    }
    ranksStale_ = false;
}

std::uint32_t WFSearchFolding::keyOf(std::string_view lowercasedCharacter)
{
    auto [found, added] = keys_.try_emplace(plat::text::sortKeyIgnoringCaseAndDiacritics(lowercasedCharacter),
                                            static_cast<std::uint32_t>(keys_.size()));
    return found->second;
}

WFSearchFolding::FoldedItem WFSearchFolding::make(std::string name, std::string title)
{
    using Kind = WFSearchMatcher::Kind;
    FoldedItem folded;
    // Each composed character is lowercased on its own, so every element keeps its
    // place in the name or title as the item answers it.
    auto append = [&](const plat::text::ComposedCharacter& character) {
        std::string lowered = plat::text::localizedLowercased(character.text);
        Kind kind = Kind::Other;
        if (lowered == " ")
            kind = Kind::Space;
        else if (lowered == "." || lowered == "-" || lowered == "_" || lowered == "/")
            kind = Kind::TitleWordBreak;
        std::uint32_t key = keyOf(lowered);
        folded.elements.push_back({key, kind});
        folded.ranges.push_back(character.range);
        folded.keyMask |= maskBit(key);
    };

    // A name as long as the whole table is cut so the separator still fits.
    const auto nameCharacters = plat::text::composedCharacters(name);
    const std::size_t nameCount = std::min<std::size_t>(nameCharacters.size(), WFSearchMatcher::kMaxElements - 1);
    for (std::size_t index = 0; index < nameCount; ++index)
        append(nameCharacters[index]);
    folded.nameCount = static_cast<int>(nameCount);
    const std::uint32_t separator = keyOf(" ");
    folded.elements.push_back({separator, Kind::Space});
    folded.ranges.push_back({});
    folded.keyMask |= maskBit(separator);
    for (const auto& character : plat::text::composedCharacters(title)) {
        if (folded.elements.size() >= WFSearchMatcher::kMaxElements)
            break;
        append(character);
    }

    folded.nameSortKey = plat::text::localizedCaseInsensitiveSortKey(name);
    folded.titleSortKey = plat::text::localizedCaseInsensitiveSortKey(title);
    folded.name = std::move(name);
    folded.title = std::move(title);
    return folded;
}
