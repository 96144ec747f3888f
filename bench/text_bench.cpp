// The text helpers on the search path: every typed character splits and compares
// application names and window titles.
#include "Platform/Foundation/Regex.h"
#include "Platform/Foundation/Text.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kTitle = "Re\u0301sume\u0301 \u2014 Quarterly Report (Draft) \U0001F44D\U0001F3FD.docx";

void composedCharacters(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::text::composedCharacters(kTitle));
}
BENCHMARK(composedCharacters);

void localizedCaseInsensitiveCompare(benchmark::State& state)
{
    plat::text::setCurrentLocale("en_US");
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::text::localizedCaseInsensitiveCompare("Safari Technology Preview", "safari"));
}
BENCHMARK(localizedCaseInsensitiveCompare);

void equalIgnoringCaseAndDiacritics(benchmark::State& state)
{
    plat::text::setCurrentLocale("en_US");
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::text::equalIgnoringCaseAndDiacritics("e\u0301", "E"));
}
BENCHMARK(equalIgnoringCaseAndDiacritics);

void titleRuleMatch(benchmark::State& state)
{
    auto regex = plat::Regex::create("draft", plat::Regex::CaseInsensitive | plat::Regex::UseUnicodeWordBoundaries);
    for (auto _ : state)
        benchmark::DoNotOptimize(regex->numberOfMatches(kTitle));
}
BENCHMARK(titleRuleMatch);

// A title rule that backtracks catastrophically on a 31-character title: the
// work limit must end it well under a millisecond (rules run over every window).
void catastrophicTitleRuleGivesUp(benchmark::State& state)
{
    auto regex = plat::Regex::create("(a+)+$", 0);
    const std::string title = std::string(30, 'a') + "!";
    for (auto _ : state)
        benchmark::DoNotOptimize(regex->numberOfMatches(title));
}
BENCHMARK(catastrophicTitleRuleGivesUp)->Unit(benchmark::kMicrosecond);

} // namespace
