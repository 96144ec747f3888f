/*
 * Benchmarks the workspace model against a simulated desktop. One benchmark times starting the
 * model on scenarios of 20, 200 and 1000 applications. The others time single events (a window
 * opening, a title change, an application launching or quitting) and the recent-items query on a
 * model that is already started. BenchWorld builds a fresh context with a simulated executor, plus
 * accessibility, running-application and window-server services, all over one shared desktop. Each
 * event benchmark changes that desktop and runs the executor until idle; the open, launch and quit
 * benchmarks undo their change with timing paused, so the next iteration starts from the same
 * desktop.
 */
#include "BenchHome.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/Scenario.h"
#include "Platform/Sim/SimulatedAccessibility.h"
#include "Platform/Sim/SimulatedRunningApplications.h"
#include "Platform/Sim/SimulatedWindowServer.h"
#include "Platform/Foundation/Text.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// The workspace model on a large simulated desktop: applications × 10 windows,
// native tabs on every fourth application, a minimized window on every third,
// every tenth application hidden, six spaces on two displays, a Dock.

namespace {

namespace sim = plat::sim;

// Each application gets this many windows; BM_ModelStart's per-window counter and launchTenWindows
// use the same count.
constexpr int kWindowsPerApplication = 10;
constexpr int kOperationsApplications = 200;

// Builds the scenario by index arithmetic, so the same count always gives the same desktop. For
// application 4, window 3 lands on space 1 + (4+3)%6 = 2 with frame {60, 60, 800, 600}.
sim::ScenarioLoad largeScenario(int applications)
{
    sim::ScenarioLoad scenario;
    scenario.displays = {
        {.identifier = 1, .uuid = "DISPLAY-1", .frame = {0, 0, 1440, 900}, .spaces = {{1}, {2}, {3}}},
        {.identifier = 2, .uuid = "DISPLAY-2", .frame = {1440, 0, 1920, 1080}, .spaces = {{4}, {5}, {6}}},
    };
    scenario.dock = true;
    // Makes the application list present but empty, so the loop below can push into it.
    scenario.applications.emplace();
    for (int a = 0; a < applications; ++a) {
        sim::ScenarioApplication application;
        const std::string name = "Application " + std::to_string(a);
        application.spec.localizedName = name;
        application.spec.bundleIdentifier = "com.example.app" + std::to_string(a);
        application.spec.bundleUrl = "file:///Applications/App" + std::to_string(a) + ".app";
        application.hidden = a % 10 == 9;
        application.active = a == 0;
        for (int w = 0; w < kWindowsPerApplication; ++w) {
            sim::WindowSpec window;
            window.title = name + " — window " + std::to_string(w);
            window.frame = {double(20 * w), double(30 + 10 * w), 800, 600};
            window.space = sim::SpaceId(1 + (a + w) % 6);
            // Only the last window (w = 9) of applications 0, 3, 6 and so on is minimized.
            window.minimized = a % 3 == 0 && w == kWindowsPerApplication - 1;
            application.windows.push_back(window);
        }
        if (a % 4 == 0)
            application.windowTabs = {{name + " — tab 1", name + " — tab 2"}};
        scenario.applications->push_back(std::move(application));
    }
    return scenario;
}

// A simulated application world with a desktop behind the platform interfaces.
class BenchWorld {
public:
    BenchWorld() : desktop_(std::make_shared<sim::Desktop>())
    {
        plat::text::setCurrentLocale("en_US");
        // The context takes ownership of the executor, so a raw pointer is kept first; it stays
        // valid as long as context_ lives.
        auto executor = std::make_unique<plat::SimulatedExecutor>();
        executor_ = executor.get();
        context_ = std::make_unique<plat::Context>(std::move(executor));
        // Every simulated service is built over the same desktop_, so a change made through
        // desktop() is seen by all of them.
        context_->setService<sim::Desktop>(desktop_);
        context_->setService<plat::ax::Interface>(std::make_shared<sim::SimulatedAccessibility>(desktop_));
        context_->setService<plat::ui::RunningApplicationService>(
            std::make_shared<sim::SimulatedRunningApplications>(desktop_));
        context_->setService<plat::ws::Interface>(std::make_shared<sim::SimulatedWindowServer>(desktop_));
    }

    sim::Desktop& desktop() { return *desktop_; }
    void runUntilIdle() { executor_->runUntilIdle(); }

    // Loads the scenario and starts the model until it tracks every window.
    std::shared_ptr<WFSWorkspace> start(const sim::ScenarioLoad& scenario)
    {
        // The scenario must be on the desktop before the workspace is created and the executor
        // drained, so the model starts against the full desktop.
        sim::Scenario::apply(scenario, *desktop_);
        auto workspace = WFSWorkspace::sharedWorkspace();
        runUntilIdle();
        return workspace;
    }

private:
    std::shared_ptr<sim::Desktop> desktop_;
    plat::SimulatedExecutor* executor_;
    // Declared last, so it is destroyed before desktop_ and before executor_ is left dangling.
    std::unique_ptr<plat::Context> context_;
};

// A namespace-scope object, so it is constructed before main and before any benchmark runs.
BenchHome home{"wayfold-bench"};

void BM_ModelStart(benchmark::State& state)
{
    // The scenario is built once, outside the loop, so only the model start is timed.
    const auto scenario = largeScenario(int(state.range(0)));
    for (auto _ : state) {
        // Building and destroying the world are excluded from timing; only start() and its run
        // until idle are measured.
        state.PauseTiming();
        auto world = std::make_unique<BenchWorld>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(world->start(scenario));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const double windows = double(state.range(0) * kWindowsPerApplication);
    // The counter divides windows × iterations by elapsed time, then inverts it into seconds per
    // window. At 200 applications (2000 windows), a 100 ms start reports 50 µs per window.
    state.counters["per_window"] = benchmark::Counter(windows, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelStart)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// A started model; the one at 200 × 10 is shared by the operation benchmarks.
struct StartedModel {
    explicit StartedModel(int applications) : world(std::make_unique<BenchWorld>())
    {
        workspace = world->start(largeScenario(applications));
        // Keeps the pid of the sixth application the desktop lists; the window-open and
        // title-change benchmarks act on it.
        pid = world->desktop().applications().at(5).pid;
    }
    std::unique_ptr<BenchWorld> world;
    std::shared_ptr<WFSWorkspace> workspace;
    plat::ax::Pid pid = 0;
};

StartedModel& startedModel()
{
    // A function-local static, built on first use and kept until exit, so every operation
    // benchmark shares one 2000-window model and inherits what the earlier ones leave behind.
    static StartedModel model(kOperationsApplications);
    return model;
}

void BM_WindowOpen(benchmark::State& state)
{
    auto& model = startedModel();
    auto& desktop = model.world->desktop();
    for (auto _ : state) {
        auto number = desktop.openWindow(model.pid, {.title = "New window", .space = 1});
        model.world->runUntilIdle();
        state.PauseTiming();
        // Closing the window with timing paused keeps the window count the same for every
        // iteration.
        desktop.closeWindow(number);
        model.world->runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMicrosecond);

void BM_TitleChange(benchmark::State& state)
{
    auto& model = startedModel();
    auto& desktop = model.world->desktop();
    const auto number = desktop.windows(model.pid).front().number;
    int change = 0;
    for (auto _ : state) {
        // The counter gives each iteration a title unlike the previous one, so the model receives
        // a different title every time.
        desktop.setTitle(number, "Title " + std::to_string(++change));
        model.world->runUntilIdle();
    }
}
BENCHMARK(BM_TitleChange)->Unit(benchmark::kMicrosecond);

void launchTenWindows(StartedModel& model, plat::ax::Pid& launched)
{
    auto& desktop = model.world->desktop();
    launched = desktop.launch({.bundleIdentifier = "com.example.launched", .localizedName = "Launched",
                               .bundleUrl = "file:///Applications/Launched.app"});
    for (int w = 0; w < kWindowsPerApplication; ++w)
        desktop.openWindow(launched, {.title = "Launched " + std::to_string(w), .space = sim::SpaceId(1 + w % 6)});
    model.world->runUntilIdle();
}

// This benchmark and the next are mirror images: one times launch with termination paused, the
// other times termination with launch paused.
void BM_ApplicationLaunch(benchmark::State& state)
{
    auto& model = startedModel();
    for (auto _ : state) {
        plat::ax::Pid launched = 0;
        launchTenWindows(model, launched);
        state.PauseTiming();
        model.world->desktop().terminate(launched);
        model.world->runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplicationLaunch)->Unit(benchmark::kMicrosecond);

void BM_ApplicationQuit(benchmark::State& state)
{
    auto& model = startedModel();
    for (auto _ : state) {
        state.PauseTiming();
        plat::ax::Pid launched = 0;
        launchTenWindows(model, launched);
        state.ResumeTiming();
        model.world->desktop().terminate(launched);
        model.world->runUntilIdle();
    }
}
BENCHMARK(BM_ApplicationQuit)->Unit(benchmark::kMicrosecond);

// The Command-Tab query: every tracked application and window in recent order.
void BM_RecentItemsQuery(benchmark::State& state)
{
    // Another size has a model of its own, made current while it lives.
    std::unique_ptr<StartedModel> own;
    if (state.range(0) != kOperationsApplications)
        own = std::make_unique<StartedModel>(int(state.range(0)));
    auto& model = own ? *own : startedModel();
    // The list is fetched once, so the loop times only itemsOnSpaces.
    auto recent = model.workspace->recentItemsList();
    for (auto _ : state)
        benchmark::DoNotOptimize(recent->itemsOnSpaces(WFSpacesOptionAll, false, WFItemDisplayInSeparateGroup,
                                                       WFItemDisplayInSeparateGroup, WFItemDisplayInSeparateGroup));
    // Reports the size of the list the query walked, so results at different sizes can be compared
    // per entry.
    state.counters["entries"] = double(recent->items().size());
}
// 60 applications hold about 700 entries; 200 about 2,300.
BENCHMARK(BM_RecentItemsQuery)->Arg(60)->Arg(kOperationsApplications)->Unit(benchmark::kMicrosecond);

} // namespace
