// Fast Search beside a command-line fuzzy finder, on the same candidates: one
// line per window, "application, window title". For each query it times every
// keystroke (the query's prefixes) over the items and reports the time per
// candidate, the time of the first keystroke over items the engine has not seen,
// and the memory the engine keeps per item beyond the items themselves.
//
//   search_file_bench [--candidates FILE] [--queries Q1,Q2] [benchmark flags]
//   search_file_bench --write-candidates FILE --count N
//
// Without a file it runs on 1,000, 10,000 and 100,000 made-up candidates; the
// second form writes such a file, to hand the same lines to the other tool
// (`fzy -e QUERY -j 1 < FILE`).
#include "SearchBenchSupport.h"
#include "Switching/WFSearch.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using searchbench::Candidate;

std::vector<Candidate> readCandidates(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << "search_file_bench: cannot read " << path << "\n";
        std::exit(2);
    }
    std::vector<Candidate> candidates;
    for (std::string line; std::getline(file, line);) {
        const auto comma = line.find(", ");
        if (comma == std::string::npos)
            candidates.push_back({line, {}});
        else
            candidates.push_back({line.substr(0, comma), line.substr(comma + 2)});
    }
    return candidates;
}

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> parts;
    std::stringstream stream(list);
    for (std::string part; std::getline(stream, part, ',');) {
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

// Seconds per candidate, shown as the time each candidate costs a keystroke.
benchmark::Counter perCandidate(std::size_t count)
{
    return benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A later keystroke: the items are folded, the query has changed. Each timed
// keystroke follows the query one character shorter, as when typing it: the
// same query again would find the last keystroke's results unchanged.
void keystroke(benchmark::State& state, const std::vector<Candidate>& candidates, const std::string& query)
{
    searchbench::World world;
    const std::int64_t before = searchbench::liveBytes.load();
    const auto items = searchbench::makeItems(candidates);
    const std::int64_t withItems = searchbench::liveBytes.load();
    {
        WFSearch search;
        const std::string shorter = query.substr(0, query.size() - 1);
        search.setQuery(shorter, items);
        search.setQuery(query, items);
        const std::int64_t withEngine = searchbench::liveBytes.load();
        for (auto _ : state) {
            state.PauseTiming();
            search.setQuery(shorter, items);
            state.ResumeTiming();
            search.setQuery(query, items);
            benchmark::DoNotOptimize(search.resultGroups());
        }
        state.counters["perCandidate"] = perCandidate(candidates.size());
        state.counters["results"] = double(search.results().size());
        state.counters["itemBytes"] = double(withItems - before) / double(candidates.size());
        state.counters["engineBytesPerItem"] = double(withEngine - withItems) / double(candidates.size());
    }
}

// The first keystroke over items the engine has not seen before.
void firstKeystroke(benchmark::State& state, const std::vector<Candidate>& candidates, const std::string& query)
{
    searchbench::World world;
    WFSearch search;
    // Each timed keystroke finds the engine as a reset leaves it, the last
    // keystroke's items gone: so does the first, whose items die here, untimed.
    search.setQuery(query, searchbench::makeItems(candidates));
    search.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto items = searchbench::makeItems(candidates);
        state.ResumeTiming();
        search.setQuery(query, items);
        benchmark::DoNotOptimize(search.resultGroups());
        state.PauseTiming();
        search.reset();
        items.clear();
        state.ResumeTiming();
    }
    state.counters["perCandidate"] = perCandidate(candidates.size());
}

void registerQueries(const std::string& label, const std::vector<Candidate>& candidates,
                     const std::vector<std::string>& queries)
{
    for (const auto& query : queries) {
        benchmark::RegisterBenchmark(("first/" + label + "/" + query.substr(0, 1)).c_str(),
                                     [&candidates, query](benchmark::State& state) {
                                         firstKeystroke(state, candidates, query.substr(0, 1));
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(candidates.size() >= 100'000 ? 5 : 20)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        for (std::size_t length = 1; length <= query.size(); ++length) {
            const std::string prefix = query.substr(0, length);
            benchmark::RegisterBenchmark(("keystroke/" + label + "/" + prefix).c_str(),
                                         [&candidates, prefix](benchmark::State& state) {
                                             keystroke(state, candidates, prefix);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string candidatesPath;
    std::string writePath;
    std::size_t count = 10'000;
    std::vector<std::string> queries{"rep"};
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (argument == "--candidates" && hasValue)
            candidatesPath = argv[++index];
        else if (argument == "--queries" && hasValue)
            queries = splitList(argv[++index]);
        else if (argument == "--write-candidates" && hasValue)
            writePath = argv[++index];
        else if (argument == "--count" && hasValue)
            count = std::stoul(argv[++index]);
        else {
            std::cerr << "search_file_bench: unknown argument " << argument << "\n";
            return 2;
        }
    }

    if (!writePath.empty()) {
        std::ofstream file(writePath);
        for (const auto& candidate : searchbench::makeCandidates(count))
            file << candidate.application << ", " << candidate.title << "\n";
        return file ? 0 : 1;
    }

    std::vector<std::pair<std::string, std::vector<Candidate>>> sets;
    if (!candidatesPath.empty()) {
        auto candidates = readCandidates(candidatesPath);
        sets.emplace_back(std::to_string(candidates.size()), std::move(candidates));
    } else {
        for (std::size_t size : {1'000, 10'000, 100'000})
            sets.emplace_back(std::to_string(size), searchbench::makeCandidates(size));
    }
    for (const auto& [label, candidates] : sets)
        registerQueries(label, candidates, queries);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
