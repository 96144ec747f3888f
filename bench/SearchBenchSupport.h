// What the search benchmarks share: an allocation counter (this header replaces
// the global operator new, so each benchmark program includes it from its one
// source file), windows as the search sees them, and realistic candidates.
#pragma once

#include "BenchHome.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/Text.h"
#include "Workspace/Items/WFSItem.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The replaced operators pair malloc with free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace searchbench {

inline std::atomic<std::size_t> allocations{0};
inline std::atomic<std::int64_t> liveBytes{0};

} // namespace searchbench

void* operator new(std::size_t size)
{
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    searchbench::allocations.fetch_add(1, std::memory_order_relaxed);
    searchbench::liveBytes.fetch_add(std::int64_t(malloc_usable_size(memory)), std::memory_order_relaxed);
    return memory;
}

void operator delete(void* memory) noexcept
{
    if (memory)
        searchbench::liveBytes.fetch_sub(std::int64_t(malloc_usable_size(memory)), std::memory_order_relaxed);
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    operator delete(memory);
}

namespace searchbench {

// What a search engine needs around it: a context on the simulated executor, the
// locale pinned, and a temporary home for its settings and store.
class World {
public:
    World() { plat::text::setCurrentLocale("en_US"); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

private:
    BenchHome home_{"wayfold-search-bench"};
    plat::Context context_{std::make_unique<plat::SimulatedExecutor>()};
};

// A window as the search sees it: an application name, a title, a bundle.
class BenchItem : public WFSItem {
public:
    BenchItem(std::string applicationName, const std::string& title, std::string bundle)
        : applicationName_(std::move(applicationName)), bundle_(std::move(bundle))
    {
        setTitle(title);
        setOpen(true);
    }
    std::string applicationName() const override { return applicationName_; }
    std::optional<std::string> bundleIdentifier() const override { return bundle_; }

private:
    std::string applicationName_;
    std::string bundle_;
};

struct Candidate {
    std::string application;
    std::string title;
};

// Application names and window titles with accents and long titles: mostly
// short titles, every tenth a long one past the alignment table's end.
inline std::vector<Candidate> makeCandidates(std::size_t count)
{
    static const char* const applications[] = {
        "Safari", "Mail", "Finder", "Microsoft Word", "Visual Studio Code", "Aperçu", "Música", "Xcode",
        "Terminal", "Slack", "Notes", "Calendrier", "Préférences Système", "Google Chrome", "Firefox", "Pages",
    };
    static const char* const words[] = {
        "Résumé", "Quarterly", "Report", "(Draft)", "—", "Inbox", "naïve", "café", "Projekt", "Übersicht",
        "main.cpp", "README.md", "src/Switching", "2026-12-14", "Meeting", "notes", "déjà", "vu", "Zoë's",
        "photos", "Budget_final.xlsx", "Invoice", "#4711", "Straße", "la", "crème", "brûlée", "Wayfold",
    };
    std::vector<Candidate> candidates;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (std::size_t index = 0; index < count; ++index) {
        Candidate candidate{applications[next() % std::size(applications)], {}};
        std::size_t wordCount = index % 10 == 0 ? 30 : 2 + next() % 6;
        for (std::size_t word = 0; word < wordCount; ++word) {
            if (word)
                candidate.title += ' ';
            candidate.title += words[next() % std::size(words)];
        }
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

inline std::vector<WFSItemRef> makeItems(const std::vector<Candidate>& candidates)
{
    std::vector<WFSItemRef> items;
    items.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        items.push_back(std::make_shared<BenchItem>(candidate.application, candidate.title,
                                                    "com.example." + candidate.application));
    }
    return items;
}

} // namespace searchbench
