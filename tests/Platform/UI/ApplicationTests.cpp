/*
 * Tests how the shared Application tracks screens, live windows, key and main status, stacking
 * order by level, appearance changes that reach views, and hiding on deactivation. The fixture
 * creates two screens side by side: a 1440 by 900 primary at the origin and a 1920 by 1080
 * secondary starting at x 1440, both with a 24-point menu bar. RecordingDelegate appends each key
 * or main change to one shared log, so tests can check the order of notifications across several
 * windows.
 */
#include "Platform/UI/Application.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;
using namespace plat::ui;

namespace {

// Holds the log by reference; the vector must outlive the delegate.
class RecordingDelegate : public WindowDelegate {
public:
    explicit RecordingDelegate(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void windowDidBecomeKey(Window&) override { log_.push_back(name_ + " becomes key"); }
    void windowDidResignKey(Window&) override { log_.push_back(name_ + " resigns key"); }
    void windowDidBecomeMain(Window&) override { log_.push_back(name_ + " becomes main"); }
    void windowDidResignMain(Window&) override { log_.push_back(name_ + " resigns main"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class AppearanceRecordingView : public View {
public:
    // Records the effective appearance each time the view is told it changed, so a test can count
    // the notifications and check their values.
    void viewDidChangeEffectiveAppearance() override { seen.push_back(effectiveAppearance()); }
    std::vector<gfx::Appearance> seen;
};

class ApplicationTests : public wftest::WorldTest {
protected:
    Application& app = Application::shared();
    ScreenRef primary = Screen::create(Rect(0, 0, 1440, 900), 24, 1);
    ScreenRef secondary = Screen::create(Rect(1440, 100, 1920, 1080), 24, 2);
};

} // namespace

TEST_F(ApplicationTests, ScreensAreSetAsAWholeAndAnnounced)
{
    int announcements = 0;
    auto token = world.context().defaultCenter().addObserver(ApplicationDidChangeScreenParametersNotification, nullptr,
                                                             [&](const Notification&) { ++announcements; });
    // Before any screens are set there is no main screen and no menu bar height.
    EXPECT_EQ(app.mainScreen(), nullptr);
    EXPECT_EQ(app.mainMenuBarHeight(), 0);
    // The whole list is replaced in one call, which posts a single change notification.
    app.setScreens({primary, secondary});
    EXPECT_EQ(announcements, 1);
    ASSERT_EQ(app.screens().size(), 2u);
    // With no key window, the main screen is the first one listed.
    EXPECT_EQ(app.mainScreen(), primary);
    EXPECT_EQ(app.mainMenuBarHeight(), 24);
    app.setHasMainMenu(false);
    EXPECT_EQ(app.mainMenuBarHeight(), 0);
    // 876 is 900 minus the 24-point bar; the visible frame still leaves out the bar after
    // setHasMainMenu(false).
    EXPECT_EQ(primary->visibleFrame(), Rect(0, 0, 1440, 876));

    // The main screen is the key window's.
    auto window = std::make_shared<Window>(Rect(1500, 200, 400, 300), WindowStyleTitled);
    // x 1500 lies within the secondary screen (1440 to 3360), so the window's screen is the
    // secondary and it becomes the main screen.
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->screen(), secondary);
    EXPECT_EQ(app.mainScreen(), secondary);
    // A frame outside every screen leaves the window with no screen.
    window->setFrame(Rect(3000, 3000, 10, 10));
    EXPECT_EQ(window->screen(), nullptr);
}

TEST_F(ApplicationTests, WindowsAreNumberedAndListedWhileTheyLive)
{
    auto first = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleBorderless);
    auto second = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleBorderless);
    // Numbers grow in creation order.
    EXPECT_LT(first->windowNumber(), second->windowNumber());
    EXPECT_EQ(app.windowWithNumber(second->windowNumber()), second);
    EXPECT_EQ(app.windows().size(), 2u);
    // Dropping the only shared_ptr removes the window from the list, so the application does not
    // keep windows alive.
    first.reset();
    EXPECT_EQ(app.windows(), std::vector<std::shared_ptr<Window>>{second});
}

TEST_F(ApplicationTests, KeyAndMainStatusMoveWithDelegateCalls)
{
    std::vector<std::string> log;
    auto a = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleTitled);
    auto b = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleTitled);
    auto borderless = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleBorderless);
    auto panel = std::make_shared<Panel>(Rect(0, 0, 100, 100), WindowStyleTitled | WindowStyleNonactivatingPanel);
    auto da = std::make_shared<RecordingDelegate>("a", log);
    auto db = std::make_shared<RecordingDelegate>("b", log);
    auto dp = std::make_shared<RecordingDelegate>("panel", log);
    a->setDelegate(da);
    b->setDelegate(db);
    panel->setDelegate(dp);

    a->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    // Becoming comes as key then main. When b takes over, key moves first (a resigns, b becomes),
    // then main moves the same way.
    EXPECT_EQ(log, (std::vector<std::string>{"a becomes key", "a becomes main", "a resigns key", "b becomes key",
                                             "a resigns main", "b becomes main"}));
    log.clear();

    // A borderless window cannot become key, so b keeps key status and no messages are logged.
    borderless->makeKeyAndOrderFront(); // cannot become key
    EXPECT_TRUE(b->isKeyWindow());

    // A nonactivating panel takes key status but not main, so b stays main and only key messages
    // appear.
    panel->makeKeyAndOrderFront(); // key, never main
    EXPECT_EQ(log, (std::vector<std::string>{"b resigns key", "panel becomes key"}));
    EXPECT_TRUE(b->isMainWindow());
    log.clear();

    // A window ordered out gives up key status.
    panel->orderOut();
    EXPECT_EQ(log, (std::vector<std::string>{"panel resigns key"}));
    // After the panel resigns, no window is key; key status does not fall back to b.
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ApplicationTests, OrderedWindowsGoByLevelThenOrder)
{
    auto low = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleBorderless);
    auto high = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleBorderless);
    auto other = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleBorderless);
    auto hidden = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleBorderless);
    // Pop-up menu level sits above the normal level, so high stays first even though it was
    // ordered front first.
    high->setLevel(WindowLevelPopUpMenu);
    high->orderFront();
    low->orderFront();
    other->orderFront();
    // Within one level the most recently ordered-front window comes first; hidden was never
    // ordered front and is left out.
    EXPECT_EQ(app.orderedWindows(), (std::vector<std::shared_ptr<Window>>{high, other, low}));
    // Ordering low front again moves it ahead of other.
    low->orderFront();
    EXPECT_EQ(app.orderedWindows(), (std::vector<std::shared_ptr<Window>>{high, low, other}));
}

TEST_F(ApplicationTests, AppearanceChangesReachViewsWhoseEffectiveAppearanceChanged)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 100), WindowStyleBorderless);
    auto content = View::create<AppearanceRecordingView>();
    auto child = View::create<AppearanceRecordingView>();
    content->addSubview(child);
    window->setContentView(content);
    // Attaching the views may already have notified them, so the record starts empty.
    content->seen.clear();
    child->seen.clear();

    // A system appearance change reaches the subview through the window and content view.
    app.setSystemAppearance(gfx::Appearance::Dark);
    EXPECT_EQ(child->seen, std::vector<gfx::Appearance>{gfx::Appearance::Dark});
    // An application appearance equal to the current effective one sends no notification.
    app.setAppearance(gfx::Appearance::Dark); // no change in effect
    EXPECT_EQ(child->seen.size(), 1u);
    app.setAppearance(gfx::Appearance::Light);
    EXPECT_EQ(child->seen.back(), gfx::Appearance::Light);

    // A view's own appearance wins for its subtree.
    content->setAppearance(gfx::Appearance::Dark);
    EXPECT_EQ(child->effectiveAppearance(), gfx::Appearance::Dark);
    // Before this, setting content to Dark changed the child from Light to Dark (third record).
    // Clearing the application appearance falls back to the system's Dark, and the content's own
    // Dark still wins, so the child sees no change and the count stays at 3.
    app.setAppearance(std::nullopt);
    EXPECT_EQ(child->seen.back(), gfx::Appearance::Dark);
    EXPECT_EQ(child->seen.size(), 3u);
}

TEST_F(ApplicationTests, DeactivationHidesWindowsThatAskForIt)
{
    auto hides = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleTitled);
    auto stays = std::make_shared<Window>(Rect(0, 0, 10, 10), WindowStyleTitled);
    hides->setHidesOnDeactivate(true);
    hides->orderFront();
    stays->orderFront();
    // The application has to be active before deactivating it can hide anything.
    app.activate();
    EXPECT_TRUE(app.isActive());
    app.deactivate();
    // Only the window that asked to be hidden on deactivation is hidden.
    EXPECT_FALSE(hides->isVisible());
    EXPECT_TRUE(stays->isVisible());
}
