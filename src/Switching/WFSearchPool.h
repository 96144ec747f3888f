#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Storage for many short runs of values, in chunks: a run is added in one piece
// and stays where it is while others come, and a chunk holds many runs, so
// adding a run rarely allocates. A run that is given back is counted against
// its chunk: a chunk none of whose runs is used any more is freed and its place
// taken by a later chunk, so runs added together and given back together (the
// items of one list) leave nothing behind. Once more is held unused than used
// in chunks still in use, the owner copies what it still uses into a fresh pool.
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
        // A run never straddles chunks: the rest of this chunk stays unused,
        // and a run longer than a chunk gets consecutive chunks of its own,
        // which take nothing more.
        if (!hasCurrent_ || fill_ + count > kChunk) {
            retireCurrent();
            takeChunks((count + kChunk - 1) / kChunk);
        }
        return chunks_[current_].values + fill_;
    }
    // Adds the first `count` values written in the room as a run; where it starts.
    std::uint32_t commit(std::uint32_t count)
    {
        if (count == 0)
            return 0;
        const std::uint32_t at = current_ * kChunk + fill_;
        fill_ += count;
        chunks_[current_].used += count;
        used_ += count;
        return at;
    }

    const T* at(std::uint32_t index) const
    {
        return index / kChunk < chunks_.size() ? chunks_[index / kChunk].values + index % kChunk : nullptr;
    }

    // A run that is no longer used.
    void giveBack(std::uint32_t at, std::uint32_t count)
    {
        Chunk& chunk = chunks_[at / kChunk];
        chunk.used -= count;
        used_ -= count;
        if (chunk.used == 0 && !(hasCurrent_ && at / kChunk == current_))
            freeChunk(at / kChunk);
    }
    bool isMostlyUnused() const { return held() - used_ > kChunk && held() - used_ > used_; }

private:
    struct Chunk {
        // The chunk's first value; null once freed.
        T* values = nullptr;
        // The buffer, held by the first chunk of those it spans.
        std::unique_ptr<T[]> buffer;
        std::uint32_t span = 0;
        std::uint32_t used = 0;
    };

    std::size_t held() const { return std::size_t(heldChunks_) * kChunk; }

    void takeChunks(std::uint32_t span)
    {
        if (span == 1 && !freeChunks_.empty()) {
            current_ = freeChunks_.back();
            freeChunks_.pop_back();
        } else {
            current_ = static_cast<std::uint32_t>(chunks_.size());
            chunks_.resize(chunks_.size() + span);
        }
        Chunk& chunk = chunks_[current_];
        chunk.buffer = std::make_unique_for_overwrite<T[]>(std::size_t(span) * kChunk);
        chunk.span = span;
        for (std::uint32_t next = 0; next < span; ++next)
            chunks_[current_ + next].values = chunk.buffer.get() + std::size_t(next) * kChunk;
        heldChunks_ += span;
        hasCurrent_ = true;
        fill_ = 0;
    }

    // The chunk runs are added to is full: it is freed once nothing in it is used.
    void retireCurrent()
    {
        if (hasCurrent_ && chunks_[current_].used == 0)
            freeChunk(current_);
        hasCurrent_ = false;
    }

    void freeChunk(std::uint32_t index)
    {
        Chunk& chunk = chunks_[index];
        for (std::uint32_t next = 0; next < chunk.span; ++next)
            chunks_[index + next].values = nullptr;
        heldChunks_ -= chunk.span;
        // The chunks of a long run keep their places: a place is taken again by
        // a chunk of its own.
        for (std::uint32_t next = 0; next < chunk.span; ++next)
            freeChunks_.push_back(index + next);
        chunk.buffer.reset();
        chunk.span = 0;
    }

    std::vector<Chunk> chunks_;
    std::vector<std::uint32_t> freeChunks_;
    std::uint32_t heldChunks_ = 0;
    std::uint32_t current_ = 0;
    std::uint32_t fill_ = 0;
    bool hasCurrent_ = false;
    std::size_t used_ = 0;
};
