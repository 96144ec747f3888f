// A Command-Tab key press until the switcher panel's content is built: the
// dispatcher's decision, the recent-items outline reloaded, the panel laid out,
// placed and ordered front, and its views laid out as the next display pass
// would. The panel is shown at once; the deliberate 0.125-second delay of the
// delayed show is not part of it. 50 and 500 windows (ten per application) on
// the simulated desktop, followed by the workspace model, with the row views
// the outline's updater hands out.
#include "DocumentDesktopWorld.h"
#include "Input/WFActionDispatcher.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelContentView.h"
#include "Switching/WFPanelWindowController.h"
#include "Switching/WFPanelsController.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kWindowsPerApplication = 10;

class PanelsWorld {
public:
    explicit PanelsWorld(int windows)
        : desktop_("wayfold-panels-bench", windows / kWindowsPerApplication, kWindowsPerApplication)
    {
        dispatcher_->setSwitchers(WFSwitcher::defaultSwitchers());
        dispatcher_->setPanelsController(panels_);
    }

    plat::SimulatedExecutor& executor() { return desktop_.executor(); }
    WFActionDispatcher& dispatcher() { return *dispatcher_; }
    WFPanelsController& panels() { return *panels_; }

private:
    DocumentDesktopWorld desktop_; // made first, dropped last
    WFActionDispatcherRef dispatcher_ = WFActionDispatcher::create();
    WFPanelsControllerRef panels_ = WFPanelsController::create(dispatcher_);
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
