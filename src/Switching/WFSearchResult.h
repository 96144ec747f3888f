#pragma once

#include "Platform/Foundation/Text.h"
#include "Workspace/Items/WFSItem.h"

#include <cstdint>
#include <memory>
#include <vector>

// How one item fared against the current query. The match ranges are the
// characters of the item's application name and title that the alignment
// matched, in UTF-16 units of the name and title as the item answers them, last
// character first.
class WFSearchResult {
public:
    explicit WFSearchResult(WFSItemRef item) : item_(std::move(item)) {}

    const WFSItemRef& item() const { return item_; }
    std::int64_t score() const { return score_; }
    void setScore(std::int64_t score) { score_ = score; }
    const std::vector<plat::text::Utf16Range>& itemApplicationNameMatchRanges() const { return nameRanges_; }
    void setItemApplicationNameMatchRanges(std::vector<plat::text::Utf16Range> ranges) { nameRanges_ = std::move(ranges); }
    const std::vector<plat::text::Utf16Range>& itemTitleMatchRanges() const { return titleRanges_; }
    void setItemTitleMatchRanges(std::vector<plat::text::Utf16Range> ranges) { titleRanges_ = std::move(ranges); }

private:
    WFSItemRef item_;
    std::int64_t score_ = 0;
    std::vector<plat::text::Utf16Range> nameRanges_;
    std::vector<plat::text::Utf16Range> titleRanges_;
};

using WFSearchResultRef = std::shared_ptr<WFSearchResult>;
