#pragma once

#include "Platform/Foundation/KeyedArchiver.h"

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// A path of indexes into nested lists (a group, then an item in it). Ordered
// index by index, a shorter path before its extensions. Archived as an
// "NSIndexPath" record with its length and its indexes.
class IndexPath final : public Archivable {
public:
    static constexpr const char* kArchiveClassName = "NSIndexPath";

    IndexPath() = default;
    IndexPath(std::initializer_list<std::size_t> indexes) : indexes_(indexes) {}
    explicit IndexPath(std::vector<std::size_t> indexes) : indexes_(std::move(indexes)) {}

    std::size_t length() const { return indexes_.size(); }
    // The index at `position`; callers check `length()` first.
    std::size_t indexAtPosition(std::size_t position) const { return indexes_.at(position); }
    const std::vector<std::size_t>& indexes() const { return indexes_; }

    bool operator==(const IndexPath& other) const { return indexes_ == other.indexes_; }
    auto operator<=>(const IndexPath& other) const { return indexes_ <=> other.indexes_; }

    std::string archiveClassName() const override { return kArchiveClassName; }
    void encode(KeyedArchiver& archiver) const override;
    bool isEqual(const Archivable& other) const override;
    static std::shared_ptr<const IndexPath> decode(KeyedUnarchiver& unarchiver);

private:
    std::vector<std::size_t> indexes_;
};

} // namespace plat
