#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Storage for many short runs of values, in chunks: a run is added in one piece
// and stays where it is while others come, and a chunk holds many runs, so
// adding a run rarely allocates. A run that is given back is only counted; once
// more is given back than is held, the owner copies what it still uses into a
// fresh pool.
template <typename T>
class WFSearchPool {
public:
    static constexpr std::uint32_t kChunk = 4096; // values per chunk

    // Where the run starts; nothing is stored for an empty one.
    std::uint32_t append(std::span<const T> run)
    {
        const auto count = static_cast<std::uint32_t>(run.size());
        if (count == 0)
            return 0;
        std::copy(run.begin(), run.end(), room(count));
        return commit(count);
    }

    // Room for a run of up to `count` values after the last run: write the run
    // there, then `commit` it. Nothing else may be added in between.
    T* room(std::uint32_t count)
    {
        if (count > kChunk - end_ % kChunk || end_ == chunks_.size() * kChunk) {
            // A run never straddles chunks: the rest of this chunk stays unused,
            // and a run longer than a chunk gets consecutive chunks of its own.
            unused_ += static_cast<std::uint32_t>(chunks_.size() * kChunk - end_);
            end_ = static_cast<std::uint32_t>(chunks_.size() * kChunk);
            const std::uint32_t chunkCount = (count + kChunk - 1) / kChunk;
            auto& buffer = buffers_.emplace_back(std::make_unique_for_overwrite<T[]>(std::size_t(chunkCount) * kChunk));
            for (std::uint32_t chunk = 0; chunk < chunkCount; ++chunk)
                chunks_.push_back(buffer.get() + std::size_t(chunk) * kChunk);
        }
        return chunks_[end_ / kChunk] + end_ % kChunk;
    }
    // Adds the first `count` values written in the room as a run; where it starts.
    std::uint32_t commit(std::uint32_t count)
    {
        if (count == 0)
            return 0;
        const std::uint32_t at = end_;
        end_ += count;
        return at;
    }

    const T* at(std::uint32_t index) const
    {
        return index / kChunk < chunks_.size() ? chunks_[index / kChunk] + index % kChunk : nullptr;
    }

    // A run that is no longer used.
    void giveBack(std::uint32_t count) { unused_ += count; }
    bool isMostlyUnused() const { return unused_ > kChunk && unused_ > end_ - unused_; }

private:
    std::vector<std::unique_ptr<T[]>> buffers_;
    std::vector<T*> chunks_;
    std::uint32_t end_ = 0;
    std::uint32_t unused_ = 0;
};
