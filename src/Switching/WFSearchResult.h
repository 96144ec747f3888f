#pragma once

#include "Platform/Foundation/Text.h"
#include "Workspace/Items/WFSItem.h"

#include <cstdint>
#include <memory>
#include <span>

// How one item fared against the current query. The match ranges are the
// characters of the item's application name and title that the alignment
// matched, in UTF-16 units of the name and title as the item answers them, last
// character first.
class WFSearchResult {
public:
    explicit WFSearchResult(WFSItemRef item) : item_(std::move(item)) {}

    const WFSItemRef& item() const { return item_; }
    // Handing a result the item it holds changes nothing, not even the item's
    // reference count. Answers whether the item changed.
    bool setItem(const WFSItemRef& item)
    {
        if (item_ == item)
            return false;
        item_ = item;
        return true;
    }
    std::int64_t score() const { return score_; }
    void setScore(std::int64_t score) { score_ = score; }
    std::span<const plat::text::Utf16Range> itemApplicationNameMatchRanges() const
    {
        return {ranges_, nameRangeCount_};
    }
    std::span<const plat::text::Utf16Range> itemTitleMatchRanges() const
    {
        return {ranges_ + nameRangeCount_, titleRangeCount_};
    }
    // `ranges` holds the name's ranges, then the title's, and outlives the result:
    // the search keeps a keystroke's results and their ranges in one block, so a
    // keystroke allocates once for all its results.
    void setMatchRanges(const plat::text::Utf16Range* ranges, std::uint32_t nameCount, std::uint32_t titleCount)
    {
        ranges_ = ranges;
        nameRangeCount_ = nameCount;
        titleRangeCount_ = titleCount;
    }

private:
    WFSItemRef item_;
    std::int64_t score_ = 0;
    const plat::text::Utf16Range* ranges_ = nullptr;
    std::uint32_t nameRangeCount_ = 0;
    std::uint32_t titleRangeCount_ = 0;
};

using WFSearchResultRef = std::shared_ptr<WFSearchResult>;
