#pragma once

#include "Platform/Foundation/Text.h"
#include "Workspace/Items/WFSItem.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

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
        return ranges_ ? std::span(ranges_->data() + rangesAt_, nameRangeCount_) : std::span<const plat::text::Utf16Range>();
    }
    std::span<const plat::text::Utf16Range> itemTitleMatchRanges() const
    {
        return ranges_ ? std::span(ranges_->data() + rangesAt_ + nameRangeCount_, titleRangeCount_)
                       : std::span<const plat::text::Utf16Range>();
    }
    // `ranges` holds the name's ranges, then the title's, from `at`, and
    // outlives the result: the search keeps a keystroke's results and their
    // ranges in one block, so a keystroke allocates once for all its results,
    // and notes the ranges while it goes, wherever the list of ranges moves.
    void setMatchRanges(const std::vector<plat::text::Utf16Range>* ranges, std::uint32_t at, std::uint8_t nameCount,
                        std::uint8_t titleCount)
    {
        ranges_ = ranges;
        rangesAt_ = at;
        nameRangeCount_ = nameCount;
        titleRangeCount_ = titleCount;
    }

private:
    WFSItemRef item_;
    std::int64_t score_ = 0;
    const std::vector<plat::text::Utf16Range>* ranges_ = nullptr;
    std::uint32_t rangesAt_ = 0;
    std::uint8_t nameRangeCount_ = 0;
    std::uint8_t titleRangeCount_ = 0;
};

using WFSearchResultRef = std::shared_ptr<WFSearchResult>;
