// A Command-Tab key press until the switcher panel's content is built: the
// dispatcher's decision, the recent-items outline reloaded, the panel laid out,
// placed and ordered front, and its views laid out as the next display pass
// would. The panel is shown at once; the deliberate 0.125-second delay of the
// delayed show is not part of it. 50 and 500 windows (ten per application) on
// the simulated desktop, followed by the workspace model, with the row views
// the outline's updater hands out.
#include "DocumentApplications.h"
#include "Input/WFActionDispatcher.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/DesktopServices.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelContentView.h"
#include "Switching/WFPanelWindowController.h"
#include "Switching/WFPanelsController.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWindowsPerApplication = 10;

class PanelsWorld {
public:
    explicit PanelsWorld(int windows)
    {
        std::filesystem::create_directories(home_);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            setenv(variable, home_.c_str(), 1);
        plat::text::setCurrentLocale("en_US");
        auto executor = std::make_unique<plat::SimulatedExecutor>();
        executor_ = executor.get();
        context_ = std::make_unique<plat::Context>(std::move(executor));
        auto desktop = std::make_shared<plat::sim::Desktop>();
        plat::sim::registerDesktopServices(*context_, desktop);
        launchDocumentApplications(*desktop, windows / kWindowsPerApplication, kWindowsPerApplication);
        workspace_ = WFSWorkspace::sharedWorkspace();
        workspace_->setGrouping(std::string(WFWorkspaceGroupingBySpace));
        executor_->runUntilIdle();
        executor_->advance(1);

        dispatcher_ = WFActionDispatcher::create();
        dispatcher_->setSwitchers(WFSwitcher::defaultSwitchers());
        panels_ = WFPanelsController::create(dispatcher_);
        dispatcher_->setPanelsController(panels_);
    }

    ~PanelsWorld()
    {
        panels_.reset();
        dispatcher_.reset();
        workspace_.reset();
        context_.reset();
        std::filesystem::remove_all(home_);
    }

    plat::SimulatedExecutor& executor() { return *executor_; }
    WFActionDispatcher& dispatcher() { return *dispatcher_; }
    WFPanelsController& panels() { return *panels_; }

private:
    std::filesystem::path home_ = std::filesystem::temp_directory_path() / "wayfold-panels-bench";
    plat::SimulatedExecutor* executor_ = nullptr;
    std::unique_ptr<plat::Context> context_;
    std::shared_ptr<WFSWorkspace> workspace_;
    WFActionDispatcherRef dispatcher_;
    WFPanelsControllerRef panels_;
};

// The outline's updater hands its views the real row views.
void keyPressToPanelContent(benchmark::State& state)
{
    PanelsWorld world(static_cast<int>(state.range(0)));
    plat::ev::Event commandTab;
    commandTab.type = plat::ev::EventType::KeyDown;
    commandTab.keyCode = plat::ev::Key::Tab;
    commandTab.flags = plat::ev::Flag::Command | plat::ev::Flag::LeftCommandDevice;
    for (auto _ : state) {
        world.dispatcher().processGlobalKeyEvent(commandTab);
        for (const auto& controller : world.panels().windowControllers())
            controller->window()->contentView()->layoutSubtreeIfNeeded();
        state.PauseTiming();
        world.panels().hidePanels(); // the modifier released; the panel leaves after its delay
        world.executor().advance(1);
        state.ResumeTiming();
    }
    const auto& outline = world.panels().windowControllers().front()->contentView()->outlineView();
    state.counters["rows"] = double(outline->numberOfRows());
}

// The median of nine runs is the figure to read.
BENCHMARK(keyPressToPanelContent)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
