/*
 * Builds a toolbar's items lazily from its delegate and lays them out in a row. The first items()
 * call fills items_ from the delegate's default identifiers through makeItem. Insertion and
 * removal call items() first, so they edit the loaded list. itemFrames turns each item's
 * preferredSize into a frame.
 */
#include "Platform/UI/Toolbar.h"

#include "Platform/UI/View.h"

#include <algorithm>

namespace plat::ui {

Size ToolbarItem::preferredSize() const
{
    if (isFlexibleSpace())
        return {0, 0};
    if (identifier_ == ToolbarSpaceItemIdentifier)
        return {8, 0};
    Size size = minSize_;
    if (view_) {
        const Size intrinsic = view_->intrinsicContentSize();
        // Each axis falls back to the view's frame where it has no intrinsic metric: minSize (30,
        // 20), no intrinsic width, a frame width of 50 and an intrinsic height of 22 give (50,
        // 22).
        const Size natural{intrinsic.width == View::kNoIntrinsicMetric ? view_->frame().width() : intrinsic.width,
                           intrinsic.height == View::kNoIntrinsicMetric ? view_->frame().height() : intrinsic.height};
        size = {std::max(size.width, natural.width), std::max(size.height, natural.height)};
    }
    return size;
}

std::shared_ptr<ToolbarItem> Toolbar::makeItem(const std::string& identifier, bool willBeInserted)
{
    // The standard spaces need no delegate and are never checked against the allowed list.
    if (identifier == ToolbarFlexibleSpaceItemIdentifier || identifier == ToolbarSpaceItemIdentifier)
        return std::make_shared<ToolbarItem>(identifier);
    auto owner = delegate();
    if (!owner)
        return nullptr;
    const auto allowed = owner->toolbarAllowedItemIdentifiers(*this);
    if (std::find(allowed.begin(), allowed.end(), identifier) == allowed.end())
        return nullptr;
    return owner->toolbarItemForItemIdentifier(*this, identifier, willBeInserted);
}

const std::vector<std::shared_ptr<ToolbarItem>>& Toolbar::items()
{
    if (!loaded_) {
        // Set before asking, so loading happens only once: with no delegate at that moment, the
        // list stays empty even if a delegate is set later.
        loaded_ = true;
        if (auto owner = delegate())
            for (const auto& identifier : owner->toolbarDefaultItemIdentifiers(*this))
                if (auto item = makeItem(identifier, true))
                    items_.push_back(std::move(item));
    }
    return items_;
}

void Toolbar::insertItemWithItemIdentifier(const std::string& identifier, std::size_t index)
{
    // Loads the defaults first; otherwise a later first load would append them after the inserted
    // item, and the index would not count them.
    items();
    if (auto item = makeItem(identifier, true))
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(item));
}

void Toolbar::removeItemAtIndex(std::size_t index)
{
    items();
    if (index < items_.size())
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<Rect> Toolbar::itemFrames(const Rect& row)
{
    const auto& list = items();
    double fixed = 0;
    std::size_t flexible = 0;
    for (const auto& item : list) {
        fixed += item->preferredSize().width;
        flexible += item->isFlexibleSpace() ? 1 : 0;
    }
    if (!list.empty())
        fixed += kItemSpacing * static_cast<double>(list.size() - 1);
    // Example: a 300-wide row with widths 40, flexible, 60 gives fixed = 100 + 2 * 8 = 116 and
    // share = 184, so x = 0, 48 and 240, ending exactly at 300.
    const double share = flexible ? std::max(0.0, row.width() - fixed) / static_cast<double>(flexible) : 0;
    std::vector<Rect> frames;
    double x = row.minX();
    for (const auto& item : list) {
        const Size size = item->preferredSize();
        const double width = item->isFlexibleSpace() ? share : size.width;
        // Taller items are cut to the row height; a space's zero height puts it on the row's
        // centre line.
        const double height = std::min(size.height, row.height());
        frames.emplace_back(x, row.minY() + (row.height() - height) / 2, width, height);
        x += width + kItemSpacing;
    }
    return frames;
}

} // namespace plat::ui
