// Fast Search per keystroke: `WFSearch::setQuery` over the recent items, as the
// panel runs it on every typed character. Items carry realistic application names
// and window titles, with accents and long titles; the queries grow from 1 to 6
// characters. The "allocations" counter shows that a keystroke allocates per
// item and result, never per alignment cell.
#include "SearchBenchSupport.h"
#include "Switching/WFSearch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using searchbench::allocations;

void setQueryPerKeystroke(benchmark::State& state)
{
    searchbench::World world;

    const auto items = searchbench::makeItems(searchbench::makeCandidates(static_cast<std::size_t>(state.range(0))));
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
}
BENCHMARK(setQueryPerKeystroke)
    ->ArgsProduct({{1000, 10000}, {1, 2, 3, 4, 5, 6}})
    ->ArgNames({"items", "query"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
