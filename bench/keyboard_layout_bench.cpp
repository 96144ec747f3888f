#include "Platform/Events/KeyboardLayout.h"

#include <benchmark/benchmark.h>

namespace ev = plat::ev;

// Translating a key through a layout after its first use: the typed-search and
// shortcut paths do this for every key event.
static void BM_TranslateKey(benchmark::State& state)
{
    auto layout = ev::KeyboardLayout::load("de", "mac");
    std::uint32_t deadKeyState = 0;
    layout->translate(ev::Key::A, 0); // the first use reads the layout's table
    ev::KeyCode key = 0;
    for (auto _ : state) {
        auto text = layout->translate(key, ev::KeyAction::Down, ev::KeyModifier::Shift, ev::DeadKeys::Off, deadKeyState);
        benchmark::DoNotOptimize(text);
        key = static_cast<ev::KeyCode>((key + 1) % 48);
    }
}
BENCHMARK(BM_TranslateKey);

// A dead key and the letter it composes with.
static void BM_TranslateDeadKeyAndLetter(benchmark::State& state)
{
    auto layout = ev::KeyboardLayout::load("fr", "mac");
    layout->translate(ev::Key::A, 0);
    for (auto _ : state) {
        std::uint32_t deadKeyState = 0;
        layout->translate(ev::Key::LeftBracket, ev::KeyAction::Down, 0, ev::DeadKeys::On, deadKeyState);
        auto text = layout->translate(ev::Key::E, ev::KeyAction::Down, 0, ev::DeadKeys::On, deadKeyState);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TranslateDeadKeyAndLetter);

// The first use: loading the keymap and reading the whole table.
static void BM_LoadLayoutAndFirstTranslation(benchmark::State& state)
{
    for (auto _ : state) {
        auto layout = ev::KeyboardLayout::load("us", "mac");
        benchmark::DoNotOptimize(layout->translate(ev::Key::A, 0));
    }
}
BENCHMARK(BM_LoadLayoutAndFirstTranslation)->Unit(benchmark::kMillisecond);
