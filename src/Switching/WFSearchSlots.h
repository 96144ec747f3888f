#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Values that stay where they are while others are added, found by their
// index: chunks of a power of two values, so finding one is a shift and a mask
// where a deque's chunks of a few values take a division.
template <typename T>
class WFSearchSlots {
public:
    static constexpr std::size_t kChunkBits = 8;
    static constexpr std::size_t kChunk = std::size_t(1) << kChunkBits;

    std::size_t size() const { return size_; }
    T& operator[](std::size_t index) { return chunks_[index >> kChunkBits][index & (kChunk - 1)]; }
    const T& operator[](std::size_t index) const { return chunks_[index >> kChunkBits][index & (kChunk - 1)]; }
    // A value made by default at the end.
    T& emplace_back()
    {
        if (size_ % kChunk == 0)
            chunks_.push_back(std::make_unique<T[]>(kChunk));
        return (*this)[size_++];
    }
    void clear()
    {
        chunks_.clear();
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};
