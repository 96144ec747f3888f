// Fast Search per keystroke: `WFSearch::setQuery` over the recent items, as the
// panel runs it on every typed character. Items carry realistic application names
// and window titles, with accents and long titles; the queries grow from 1 to 6
// characters. The "allocations" counter shows that a keystroke allocates per
// item and result, never per alignment cell.
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/Text.h"
#include "Switching/WFSearch.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// The replaced operators pair malloc with free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<std::size_t> allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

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

const char* const kApplications[] = {
    "Safari", "Mail", "Finder", "Microsoft Word", "Visual Studio Code", "Aperçu", "Música", "Xcode",
    "Terminal", "Slack", "Notes", "Calendrier", "Préférences Système", "Google Chrome", "Firefox", "Pages",
};

const char* const kWords[] = {
    "Résumé", "Quarterly", "Report", "(Draft)", "—", "Inbox", "naïve", "café", "Projekt", "Übersicht",
    "main.cpp", "README.md", "src/Switching", "2026-12-14", "Meeting", "notes", "déjà", "vu", "Zoë's",
    "photos", "Budget_final.xlsx", "Invoice", "#4711", "Straße", "la", "crème", "brûlée", "Wayfold",
};

std::vector<WFSItemRef> makeItems(std::size_t count)
{
    std::vector<WFSItemRef> items;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (std::size_t index = 0; index < count; ++index) {
        const char* application = kApplications[next() % std::size(kApplications)];
        std::string title;
        // Mostly short titles, every tenth a long one past the table's end.
        std::size_t words = index % 10 == 0 ? 30 : 2 + next() % 6;
        for (std::size_t word = 0; word < words; ++word) {
            if (word)
                title += ' ';
            title += kWords[next() % std::size(kWords)];
        }
        items.push_back(std::make_shared<BenchItem>(application, title, std::string("com.example.") + application));
    }
    return items;
}

void setQueryPerKeystroke(benchmark::State& state)
{
    const auto home = std::filesystem::temp_directory_path() / "wayfold-search-bench";
    std::filesystem::create_directories(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    plat::text::setCurrentLocale("en_US");
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());

    const auto items = makeItems(static_cast<std::size_t>(state.range(0)));
    const std::string query = std::string("resume").substr(0, static_cast<std::size_t>(state.range(1)));
    {
        WFSearch search;
        search.setShortcutMaxLength(3);
        search.setQuery(query, items); // folds every item once, as the first keystroke does
        std::size_t before = allocations.load();
        std::size_t keystrokes = 0;
        for (auto _ : state) {
            search.setQuery(query, items);
            benchmark::DoNotOptimize(search.resultGroups());
            ++keystrokes;
        }
        state.counters["allocations"] = double(allocations.load() - before) / double(keystrokes ? keystrokes : 1);
        state.counters["results"] = double(search.results().size());
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(setQueryPerKeystroke)
    ->ArgsProduct({{1000, 10000}, {1, 2, 3, 4, 5, 6}})
    ->ArgNames({"items", "query"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
