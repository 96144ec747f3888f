// The defaults file at a size a user could reach: 50,000 settings, about 2 MB.
// Opening it and writing one change must stay far below a frame of a second, as
// both run on the main queue.
#include "BenchHome.h"

#include "Platform/Foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kSettings = 50000;

// Written by the defaults themselves, so that the file has the form they give it.
std::filesystem::path writeLargeDefaultsFile()
{
    const auto file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "wayfold" / "defaults.json";
    auto defaults = plat::UserDefaults::create(file);
    for (int i = 0; i < kSettings; ++i) {
        const std::string key = "WFSetting." + std::to_string(i);
        switch (i % 3) {
        case 0: defaults->set(key, i); break;
        case 1: defaults->set(key, "a string value"); break;
        default: defaults->set(key, plat::Value::Dictionary{{"enabled", true}}); break;
        }
    }
    defaults->synchronize();
    return file;
}

void BM_ReadLargeDefaultsFile(benchmark::State& state)
{
    BenchHome home("defaults-bench");
    const auto file = writeLargeDefaultsFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::UserDefaults::create(file)->integerForKey("WFSetting.3"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_ReadLargeDefaultsFile)->Unit(benchmark::kMillisecond);

void BM_WriteOneChangeToLargeDefaultsFile(benchmark::State& state)
{
    BenchHome home("defaults-bench");
    auto defaults = plat::UserDefaults::create(writeLargeDefaultsFile());
    std::int64_t value = 0;
    for (auto _ : state) {
        defaults->set("WFSetting.3", ++value);
        benchmark::DoNotOptimize(defaults->synchronize());
    }
}
BENCHMARK(BM_WriteOneChangeToLargeDefaultsFile)->Unit(benchmark::kMillisecond);

} // namespace
