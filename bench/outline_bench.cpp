// The recent-items switcher's outline at 500 windows: `reloadData` plus `height`,
// what the panel runs to size itself each time it opens, the same mode change
// with one outline view reloading its rows, and the full reload a burst of model
// changes costs a shown panel: the data source and every row view made again.
// 50 applications with 10 windows each run on the simulated desktop, followed by
// the workspace model.
#include "DocumentDesktopWorld.h"
#include "Interface/WFScrollView.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineUpdater.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kApplications = 50;
constexpr int kWindowsPerApplication = 10;

// A desktop of 500 windows with the workspace following it, in a temporary home.
class OutlineWorld : public DocumentDesktopWorld {
public:
    OutlineWorld() : DocumentDesktopWorld("wayfold-outline-bench", kApplications, kWindowsPerApplication) {}

    // The recent-items switcher's outline as the dispatcher opens it.
    static void openRecentItems(WFOutlineController& controller)
    {
        controller.setNeedsReset(true);
        controller.setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayNormal),
                           std::string(WFItemDisplayInSeparateGroup), std::string(WFItemDisplayNormal),
                           std::string(WFItemDisplayNormal));
    }
};

std::size_t shownItems(const WFOutlineDataSource& dataSource)
{
    std::size_t count = 0;
    for (const auto& group : dataSource.groups())
        count += dataSource.itemsOfGroup(group).size();
    return count;
}

void reloadDataAndHeight(benchmark::State& state)
{
    OutlineWorld world;
    auto controller = WFOutlineController::create();
    auto view = plat::ui::View::create<WFOutlineView>();
    controller->setOutlineViews({view});
    OutlineWorld::openRecentItems(*controller);
    auto& dataSource = *controller->dataSource();
    for (auto _ : state) {
        dataSource.reloadData();
        benchmark::DoNotOptimize(view->height());
    }
    state.counters["items"] = double(shownItems(dataSource));
}
BENCHMARK(reloadDataAndHeight)->Unit(benchmark::kMicrosecond);

// The mode change itself: the data source and the view's rows, every row expanded.
void modeChangeWithView(benchmark::State& state)
{
    OutlineWorld world;
    auto controller = WFOutlineController::create();
    auto view = plat::ui::View::create<WFOutlineView>();
    view->setFrame(plat::Rect(0, 0, 400, 600));
    controller->setOutlineViews({view});
    for (auto _ : state) {
        OutlineWorld::openRecentItems(*controller);
        benchmark::DoNotOptimize(view->numberOfRows());
    }
    state.counters["rows"] = double(view->numberOfRows());
}
BENCHMARK(modeChangeWithView)->Unit(benchmark::kMicrosecond);

// One reload as the updater runs it (kept out of line so that profilers can single it out).
[[gnu::noinline]] void reloadDataAndViews(WFOutlineDataSource& dataSource, WFOutlineUpdater& updater)
{
    dataSource.reloadData();
    updater.reloadOutline();
}

// A panel's outline (group rows of style 0, item rows of style 3, a selection)
// reloading as the updater does once per burst of model changes: the data source,
// then the rows of the view with a row view for each row in sight. With no
// scroll view around it every row is in sight; in a screen-high scroll view, as
// in a panel, the rows that fit.
void fullReloadWithRowViews(benchmark::State& state, double visibleHeight)
{
    OutlineWorld world;
    auto controller = WFOutlineController::create();
    controller->setAllowsSelection(true);
    controller->setGroupRowViewStyle(0);
    controller->setItemRowViewStyle(3);
    auto view = plat::ui::View::create<WFOutlineView>();
    auto scrollView = plat::ui::View::create<WFScrollView>();
    if (visibleHeight > 0) {
        scrollView->setFrame(plat::Rect(0, 0, 600, visibleHeight));
        scrollView->setDocumentView(view);
        scrollView->layoutSubtreeIfNeeded();
    } else {
        view->setFrame(plat::Rect(0, 0, 600, 600));
    }
    controller->setOutlineViews({view});
    OutlineWorld::openRecentItems(*controller);
    auto& dataSource = *controller->dataSource();
    auto& updater = *controller->updater();
    for (auto _ : state) {
        reloadDataAndViews(dataSource, updater);
        benchmark::DoNotOptimize(view->rowViewAtRow(0));
    }
    int rowViews = 0;
    for (int row = 0; row < view->numberOfRows(); ++row)
        rowViews += view->rowViewAtRow(row) != nullptr;
    state.counters["rows"] = double(view->numberOfRows());
    state.counters["rowViews"] = double(rowViews);
}
BENCHMARK_CAPTURE(fullReloadWithRowViews, everyRow, 0.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fullReloadWithRowViews, screenHighPanel, 900.0)->Unit(benchmark::kMicrosecond);

} // namespace
