/*
 * Hands out configured row views for the spacer, group headers and items. Views come from a stack
 * of returned ones, last in first out, before any new view is created. Each rowViewFor method
 * resets the fields its kind of row uses, because a pooled view may have shown another row. Item
 * rows take their key hint from the controller's data source, which numbers items by position, or
 * from its search, which uses the query letters. In search mode the title and detail are set again
 * with the match ranges highlighted.
 */
#include "Switching/WFOutlineRowViewProvider.h"

#include "Platform/Foundation/Text.h"
#include "Platform/UI/NamedImages.h"
#include "Switching/WFOutlineConstants.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Workspace/Items/WFSPlaceholderItem.h"

#include <algorithm>

namespace {

// Number hints name the first nine groups and their first nine items.
constexpr std::size_t kLastNumberedIndex = 8;
// A search hint shows the characters within its first two UTF-16 units.
constexpr std::size_t kSearchKeyLength = 2;

// The spacer style of WFOutlineRowView.
constexpr std::int64_t kSeparatorStyle = 2;

// Gives a label plain text unless it shows exactly that already: a reload hands
// most row views back to the rows they showed, and restyling text is costly.
void setPlainText(WFLabel& label, const std::string& text)
{
    // Returns early only when the text matches and the label has no styled string and no
    // highlights. A label still highlighted from a search is reset even when its text is the same.
    if (label.stringValue() == text && !label.unstyledAttributedStringValue() &&
        label.highlightedCharacterRanges().empty())
        return;
    label.setStringValue(text);
}

} // namespace

void WFOutlineRowViewProvider::enqueueReusableRowView(const WFOutlineRowViewRef& rowView)
{
    // Null views are dropped, so the pool holds only real views.
    if (rowView)
        reusableRowViews_.push_back(rowView);
}

WFOutlineRowViewRef WFOutlineRowViewProvider::dequeueReusableRowView()
{
    if (reusableRowViews_.empty())
        return nullptr;
    // Takes the most recently returned view.
    auto rowView = std::move(reusableRowViews_.back());
    reusableRowViews_.pop_back();
    return rowView;
}

WFOutlineRowViewRef WFOutlineRowViewProvider::pooledOrNewRowView()
{
    auto rowView = dequeueReusableRowView();
    return rowView ? rowView : plat::ui::View::create<WFOutlineRowView>();
}

WFOutlineRowViewRef WFOutlineRowViewProvider::rowViewForSeparator()
{
    auto rowView = pooledOrNewRowView();
    rowView->setIsPlaceholder(false);
    rowView->setStyle(kSeparatorStyle);
    return rowView;
}

WFOutlineRowViewRef WFOutlineRowViewProvider::rowViewForGroup(const WFSGroupRef& group, std::int64_t rowViewStyle)
{
    auto rowView = pooledOrNewRowView();
    rowView->setIsPlaceholder(false);
    rowView->setStyle(rowViewStyle);
    setPlainText(*rowView->textLabel(), group ? group->title() : "");
    setPlainText(*rowView->detailTextLabel(), "");
    setPlainText(*rowView->indexLabel(), "");
    rowView->imageView()->setImage(nullptr);
    rowView->setStatus(std::nullopt);
    return rowView;
}

WFOutlineRowViewRef WFOutlineRowViewProvider::rowViewForItem(const WFSItemRef& item, std::int64_t rowViewStyle,
                                                             const std::string& itemKeyType, bool showBadge)
{
    auto rowView = pooledOrNewRowView();
    if (!item)
        return rowView;
    // Set from the item's kind on every call, because the pooled view may have been a placeholder.
    rowView->setIsPlaceholder(std::dynamic_pointer_cast<WFSPlaceholderItem>(item) != nullptr);
    setPlainText(*rowView->textLabel(), item->title());
    setPlainText(*rowView->detailTextLabel(), item->applicationName());
    // Icons are named by a handle; the desktop's icon provider draws them.
    rowView->imageView()->setImage(plat::ui::NamedImages::imageNamed(item->icon()));
    // The key is set before the style because setIndexStyle only takes effect with the next
    // setStyle, which then applies the new alignment.
    updateKeyForRowView(*rowView, item, itemKeyType);
    rowView->setStyle(rowViewStyle);
    // Without a badge the status is cleared, which hides it.
    rowView->setStatus(showBadge ? item->badge() : std::nullopt);

    auto owner = controller();
    const auto& search = owner ? owner->search() : nullptr;
    // Highlights only in search mode and only when the search has a result for this item;
    // otherwise the plain text set above stays.
    if (owner && search && owner->mode() == WFOutlineModeSearch) {
        if (auto result = search->resultForItem(item)) {
            const auto titleRanges = result->itemTitleMatchRanges();
            const auto nameRanges = result->itemApplicationNameMatchRanges();
            rowView->textLabel()->setStringValueWithHighlightedCharacterRanges(
                item->title(), {titleRanges.begin(), titleRanges.end()});
            rowView->detailTextLabel()->setStringValueWithHighlightedCharacterRanges(
                item->applicationName(), {nameRanges.begin(), nameRanges.end()});
        }
    }
    return rowView;
}

void WFOutlineRowViewProvider::updateKeyForRowView(WFOutlineRowView& rowView, const WFSItemRef& item,
                                                   const std::string& keyType)
{
    if (keyType == WFItemKeyTypeNumber) {
        rowView.setIndexStyle(WFOutlineRowView::IndexStyleNumbers);
        setPlainText(*rowView.indexLabel(), numberKeyForItem(item));
    } else if (keyType == WFItemKeyTypeSearch) {
        rowView.setIndexStyle(WFOutlineRowView::IndexStyleLetters);
        setPlainText(*rowView.indexLabel(), searchKeyForItem(item));
    } else {
        rowView.setIndexStyle(WFOutlineRowView::IndexStyleLetters);
        setPlainText(*rowView.indexLabel(), "");
    }
}

std::string WFOutlineRowViewProvider::numberKeyForItem(const WFSItemRef& item) const
{
    auto owner = controller();
    if (!owner || !item)
        return "";
    // Scans the groups in order and uses the first one that contains the item. Example: the third
    // item of the first group gets "3", and the second item of the fourth group gets "42".
    const auto& groups = owner->dataSource()->groupsForNumbers();
    for (std::size_t groupIndex = 0; groupIndex < groups.size(); ++groupIndex) {
        const auto items = groups[groupIndex]->items();
        auto found = std::find(items.begin(), items.end(), item);
        if (found == items.end())
            continue;
        const auto itemIndex = static_cast<std::size_t>(found - items.begin());
        // An item or group at index 9 or beyond gets no hint, so every hint has at most two
        // digits.
        if (groupIndex > kLastNumberedIndex || itemIndex > kLastNumberedIndex)
            return "";
        return groupIndex == 0 ? std::to_string(itemIndex + 1)
                               : std::to_string(groupIndex + 1) + std::to_string(itemIndex + 1);
    }
    return "";
}

std::string WFOutlineRowViewProvider::searchKeyForItem(const WFSItemRef& item) const
{
    auto owner = controller();
    const auto& search = owner ? owner->search() : nullptr;
    if (!search || !item)
        return "";
    // Prefers the query already mapped to the item and falls back to one that could select it;
    // with neither, the hint is empty.
    auto query = search->mappedQueryForItem(item);
    if (!query)
        query = search->potentialQueryForItem(item);
    std::string key;
    // Keeps whole composed characters that start in the first two UTF-16 units, so a character
    // spanning units 1 and 2 stays intact. Example: the query "safari" gives "sa".
    for (const auto& character : plat::text::composedCharacters(query.value_or(""))) {
        if (character.range.location >= kSearchKeyLength)
            break;
        key += character.text;
    }
    return key;
}
