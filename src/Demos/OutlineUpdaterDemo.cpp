/*
 * Shows a recent-items panel's outline following the desktop's windows through its controller's
 * updater. DemoPanel puts the outline inside a scroll view in a borderless window and configures a
 * selectable panel with number hints; open() resets the controller and sets the recent items mode
 * as a panel's owner does. runOutlineUpdaterDemo launches an application, opens and renames
 * windows, counts the view's frame-change notifications as reloads, and checks a hidden panel's
 * rows before and after it opens again. The grouping is by space for the run and is restored at
 * the end.
 */
#include "Demos/OutlineUpdaterDemo.h"

#include "Interface/WFScrollView.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Window.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineDataSource.h"
#include "Switching/WFOutlineRowView.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>

namespace {

// The panel of a recent-items switcher: a scroll view holding the outline view in
// a window of its own.
struct DemoPanel {
    // Members are initialized in declaration order, so the constructor body finds all four ready.
    std::shared_ptr<WFOutlineController> controller = WFOutlineController::create();
    std::shared_ptr<WFOutlineView> view = plat::ui::View::create<WFOutlineView>();
    std::shared_ptr<WFScrollView> scrollView = plat::ui::View::create<WFScrollView>();
    std::shared_ptr<plat::ui::Window> window =
        std::make_shared<plat::ui::Window>(plat::Rect(200, 150, 460, 420), plat::ui::WindowStyleBorderless);

    // setOutlineViews comes last, after the view sits in the laid-out scroll view and window.
    DemoPanel()
    {
        controller->setAllowsSelection(true);
        controller->setGroupRowViewStyle(0);
        controller->setItemRowViewStyle(3);
        controller->setItemKeyType(WFItemKeyTypeNumber);
        scrollView->setFrame(plat::Rect(0, 0, 460, 420));
        scrollView->setDocumentView(view);
        window->setContentView(scrollView);
        window->setBackgroundColor(plat::gfx::Color::system(plat::gfx::SystemColor::WindowBackground));
        scrollView->layoutSubtreeIfNeeded();
        controller->setOutlineViews({view});
    }
    void open()
    {
        // The reset makes the same mode rebuild on every open, not just on the first.
        controller->setNeedsReset(true);
        controller->setMode(WFOutlineModeRecentItems, WFSpacesOptionAll, nullptr, std::string(WFItemDisplayNormal),
                            std::string(WFItemDisplayInSeparateGroup), std::string(WFItemDisplayNormal),
                            std::string(WFItemDisplayNormal));
    }
    // Returns the first item row with that title, skipping group rows, or -1 when none has it.
    int rowOfTitle(const std::string& title) const
    {
        for (int row = 0; row < view->numberOfRows(); ++row) {
            auto item = view->itemAtRow(row).as<WFSItem>();
            if (item && item->title() == title)
                return row;
        }
        return -1;
    }
    // Reads what the row view shows rather than the model. With false no row view is made, so a
    // row without one, or one that is not an outline row view, reads "(no row view)".
    std::string shownTitle(int row) const
    {
        auto rowView = std::dynamic_pointer_cast<WFOutlineRowView>(view->rowViewAtRow(row, false));
        return rowView ? rowView->textLabel()->stringValue() : "(no row view)";
    }
};

} // namespace

void runOutlineUpdaterDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                           const std::filesystem::path& outputFolder)
{
    std::printf("\nOutline updater: a panel's outline following the desktop:\n");
    auto workspace = WFSWorkspace::sharedWorkspace();
    const auto previousGrouping = workspace->grouping();
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace)); // number hints by space
    executor.advance(1);
    DemoPanel panel;
    panel.window->orderFront();
    panel.open();
    int announcements = 0;
    // Counts frame changes of this view only, as a stand for reloads; the observation is held for
    // the rest of the function.
    auto observation = plat::Context::current().defaultCenter().addObserver(
        WFViewFrameDidChangeNotification, panel.view.get(), [&](const plat::Notification&) { ++announcements; });
    std::printf("  shown: %d rows, %g pt high\n", panel.view->numberOfRows(), panel.view->height());

    const auto preview = desktop.launch({.bundleIdentifier = "com.example.Preview",
                                         .localizedName = "Preview",
                                         .bundleUrl = "file:///Applications/Preview.app",
                                         .icon = "com.example.Preview"});
    // 0 means no window yet, so first keeps the number of the first window opened.
    plat::sim::WindowNumber first = 0;
    for (int index = 1; index <= 5; ++index) {
        const auto number = desktop.openWindow(preview, {.title = "Scan " + std::to_string(index) + ".pdf"});
        first = first ? first : number;
    }
    // The count restarts here so only the burst's work is counted; runUntilIdle and advance(1) let
    // the queued updates and timers run.
    announcements = 0;
    executor.runUntilIdle();
    executor.advance(1);
    std::printf("  Preview opens 5 windows at once: %d rows after %d reload(s), one for each turn of the main"
                " queue that brought model changes\n",
                panel.view->numberOfRows(), announcements);

    // The row is found before the rename and then read again at the same index.
    const int row = panel.rowOfTitle("Scan 1.pdf");
    announcements = 0;
    desktop.setTitle(first, "Contract.pdf");
    executor.runUntilIdle();
    std::printf("  \"Scan 1.pdf\" is renamed: row %d now shows \"%s\" in place (%d announcements: no reload)\n", row,
                panel.shownTitle(row).c_str(), announcements);
    // Laid out before the picture so the renamed row is drawn.
    panel.scrollView->layoutSubtreeIfNeeded();
    const auto path = outputFolder / "outline-updater.png";
    if (plat::ui::Renderer(2).writeWindow(*panel.window, path.string()))
        std::printf("  wrote %s\n", path.c_str());

    // Opened while the panel is hidden; a row of -1 below means the outline does not show the
    // window.
    panel.window->orderOut();
    desktop.openWindow(preview, {.title = "Invoice.pdf"});
    executor.runUntilIdle();
    executor.advance(1);
    std::printf("  hidden, Preview opens \"Invoice.pdf\": the outline still shows it? %s\n",
                panel.rowOfTitle("Invoice.pdf") >= 0 ? "yes" : "no");
    panel.window->orderFront();
    // open() resets and sets the mode again, which brings the rows up to date.
    panel.open();
    std::printf("  shown again by its owner's mode change: \"Invoice.pdf\" at row %d of %d\n",
                panel.rowOfTitle("Invoice.pdf"), panel.view->numberOfRows());
    panel.window->orderOut();
    workspace->setGrouping(previousGrouping);
}
