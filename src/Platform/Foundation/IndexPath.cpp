/*
 * Archives an IndexPath and reads it back. encode stores the index count and the indexes, as an
 * integer array, under two keys. decode reads both, requires the count to equal the array's length
 * and every entry to be a non-negative integer, and otherwise reports through the unarchiver's
 * fail and returns null.
 */
#include "Platform/Foundation/IndexPath.h"

namespace plat {

void IndexPath::encode(KeyedArchiver& archiver) const
{
    ArchiveObject::Array indexes;
    for (std::size_t index : indexes_)
        indexes.emplace_back(static_cast<std::int64_t>(index));
    archiver.encode("NSIndexPathLength", static_cast<std::int64_t>(indexes_.size()));
    archiver.encode("NSIndexPathIndexes", std::move(indexes));
}

bool IndexPath::isEqual(const Archivable& other) const
{
    // The dynamic_cast makes an archivable of any other type compare unequal.
    auto* path = dynamic_cast<const IndexPath*>(&other);
    return path && *path == *this;
}

std::shared_ptr<const IndexPath> IndexPath::decode(KeyedUnarchiver& unarchiver)
{
    auto length = unarchiver.decodeInteger("NSIndexPathLength");
    auto object = unarchiver.decodeObject("NSIndexPathIndexes");
    const ArchiveObject::Array* entries = object ? object->asArray() : nullptr;
    // A missing key, or a length of 3 with only 2 entries, is rejected before any index is read.
    if (!length || !entries || *length != static_cast<std::int64_t>(entries->size())) {
        unarchiver.fail("an index path whose indexes do not match its length");
        return nullptr;
    }
    std::vector<std::size_t> indexes;
    for (const auto& entry : *entries) {
        const Value* scalar = entry.scalar();
        const std::int64_t* index = scalar ? scalar->asInteger() : nullptr;
        // Negative values are refused because the cast to size_t would turn them into huge
        // indexes.
        if (!index || *index < 0) {
            unarchiver.fail("an index path with an index that is not a whole number of zero or more");
            return nullptr;
        }
        indexes.push_back(static_cast<std::size_t>(*index));
    }
    return std::make_shared<const IndexPath>(std::move(indexes));
}

} // namespace plat
