#include "Input/WFSecureInputObserver.h"

#include "Input/WFSecureInputInfoWindow.h"
#include "Interface/WFLabel.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/StatusBar.h"
#include "Support/DesktopWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using plat::Rect;

// One 1440 × 900 display; Terminal and Safari run, and the observer has just
// started its regular check.
class SecureInputObserver : public wftest::DesktopTest {
protected:
    void SetUp() override
    {
        desktop().setDisplays({{.identifier = 1, .uuid = "MAIN", .frame = {0, 0, 1440, 900}, .spaces = {{1}}}});
        terminal = launch("Terminal");
        safari = launch("Safari");
        world.runUntilIdle();
        observer = std::make_shared<WFSecureInputObserver>();
        started = world.now();
    }

    plat::sim::Desktop& desktop() { return world.desktop(); }
    plat::sim::SecureInput& secureInput() { return *desktop().secureInput(); }
    plat::ax::Pid launch(const std::string& name)
    {
        return desktop().launch({.bundleIdentifier = "com.example." + name, .localizedName = name});
    }
    bool terminated(plat::ax::Pid pid)
    {
        const auto application = desktop().application(pid);
        return !application || application->terminated;
    }
    // Runs the clock to `seconds` after the observer started.
    void advanceTo(double seconds) { world.advance(started + seconds - world.now()); }

    bool itemShown() const
    {
        const auto& items = plat::ui::StatusBar::systemStatusBar().items();
        return observer->statusItem() && items.size() == 1 && items.front() == observer->statusItem() &&
               observer->statusItem()->window()->isVisible();
    }
    plat::Point itemCentre() const
    {
        const Rect frame = observer->statusItem()->window()->frame();
        return {frame.midX(), frame.midY()};
    }
    void clickItem() { desktop().pointer().click(itemCentre()); }
    void clickQuit()
    {
        const auto& button = window().terminateButton();
        const Rect inWindow = button->convertRectToView(button->bounds(), nullptr);
        const Rect frame = window().frame();
        desktop().pointer().click({frame.minX() + inWindow.midX(), frame.minY() + inWindow.midY()});
    }
    WFSecureInputInfoWindow& window() { return *observer->infoWindow(); }
    std::string status() { return window().statusLabel()->stringValue(); }

    std::shared_ptr<WFSecureInputObserver> observer;
    plat::ax::Pid terminal = 0, safari = 0;
    double started = 0;
};

TEST_F(SecureInputObserver, AnApplicationTurningSecureInputOnAndOffShowsTheItemWithinFifteenSecondsAndTwoAfter)
{
    EXPECT_EQ(observer->statusCheckTimer()->interval(), 15.0);
    EXPECT_EQ(observer->statusCheckTimer()->tolerance(), 1.0);
    advanceTo(1);
    secureInput().setEnabled(terminal, true); // a password field takes the focus
    advanceTo(14.9);
    EXPECT_FALSE(itemShown());
    advanceTo(15);
    ASSERT_TRUE(itemShown());
    const auto& button = observer->statusItem()->button();
    EXPECT_EQ(button->cell()->image(), observer->statusItemButtonImage());
    EXPECT_EQ(observer->statusItemButtonImage(), plat::ui::NamedImages::imageNamed("SecureInputWarning"));
    // A square item at the right of the menu bar.
    EXPECT_EQ(observer->statusItem()->window()->frame(), Rect(1440 - 8 - 24, 900 - 24, 24, 24));
    ASSERT_TRUE(observer->statusCheckFrequentTimer());
    EXPECT_EQ(observer->statusCheckFrequentTimer()->interval(), 2.0);
    EXPECT_EQ(status(), "Status: On by Terminal (pid: " + std::to_string(terminal) + ") ");

    // While it shows, the check runs every two seconds: a new holder is named in time.
    secureInput().setEnabled(terminal, false);
    secureInput().setEnabled(safari, true);
    advanceTo(17);
    EXPECT_EQ(status(), "Status: On by Safari (pid: " + std::to_string(safari) + ") ");
    EXPECT_EQ(window().terminateButton()->title(), "Quit Safari");

    // The field loses the focus: the item goes at the next check.
    advanceTo(17.5);
    secureInput().setEnabled(safari, false);
    advanceTo(18.9);
    EXPECT_TRUE(itemShown());
    advanceTo(19);
    EXPECT_FALSE(itemShown());
    EXPECT_TRUE(plat::ui::StatusBar::systemStatusBar().items().empty());
    EXPECT_FALSE(observer->statusCheckFrequentTimer());
    EXPECT_EQ(status(), "Status: Off");

    // Only the regular check is left: on again, the item waits for it.
    secureInput().setEnabled(terminal, true);
    advanceTo(29.9);
    EXPECT_FALSE(itemShown());
    advanceTo(30);
    EXPECT_TRUE(itemShown());
}

TEST_F(SecureInputObserver, ThePanelUnderTheItemNamesTheHolderAndItsQuitButtonEndsIt)
{
    const double oneLine = window().statusLabel()->frame().height(); // "Status: Off"
    secureInput().setEnabled(terminal, true);
    advanceTo(15);
    ASSERT_TRUE(itemShown());
    clickItem();
    ASSERT_TRUE(window().isVisible());
    EXPECT_TRUE(observer->statusItem()->button()->isHighlighted());
    EXPECT_FALSE(window().isKeyWindow());
    EXPECT_EQ(window().level(), plat::ui::WindowLevelStatus);
    // Under the item, 1 point below the menu bar, pushed left so as to end at the screen's edge.
    const Rect item = observer->statusItem()->window()->frame();
    EXPECT_EQ(window().frame().maxY(), item.minY() - 1);
    EXPECT_EQ(window().frame().minX(), 1440 - 360);
    EXPECT_EQ(window().frame().width(), 360);
    EXPECT_EQ(status(), "Status: On by Terminal (pid: " + std::to_string(terminal) + ") ");
    EXPECT_FALSE(window().terminateButton()->isHidden());
    EXPECT_EQ(window().terminateButton()->title(), "Quit Terminal");
    EXPECT_EQ(window().statusLabel()->frame().height(), oneLine) << "the longer status still fits on one line";
    EXPECT_EQ(window().statusLabel()->frame().width(), 360 - 14 - 14);

    clickQuit();
    world.runUntilIdle();
    EXPECT_TRUE(terminated(terminal));
    EXPECT_FALSE(terminated(safari));
    EXPECT_FALSE(secureInput().isSecureEventInputEnabled());

    // The open panel keeps the item and turns to "Off" at the next check; the
    // button goes and takes no room.
    const double heightWithButton = window().frame().height();
    const double top = window().frame().maxY();
    advanceTo(17);
    EXPECT_EQ(status(), "Status: Off");
    EXPECT_TRUE(window().terminateButton()->isHidden());
    EXPECT_LT(window().frame().height(), heightWithButton - 8);
    EXPECT_EQ(window().frame().maxY(), top);
    advanceTo(25);
    EXPECT_TRUE(itemShown());

    // A second click closes the panel; the next check takes the item away.
    clickItem();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(observer->statusItem()->button()->isHighlighted());
    advanceTo(27);
    EXPECT_FALSE(itemShown());
}

TEST_F(SecureInputObserver, AHolderThatCannotBeQuitGetsNoQuitButton)
{
    struct Case {
        const char* name;
        std::optional<int> pid; // nothing: the session does not say
        std::string status;
    };
    const Case cases[] = {
        {"the session names no process", std::nullopt, "Status: On by Unknown Application"},
        {"no application has that process", 99999, "Status: On by Unknown Application (pid: 99999) "},
    };
    for (const auto& c : cases) {
        if (c.pid)
            secureInput().setEnabled(*c.pid, true);
        else
            secureInput().enableForUnknownProcess();
        observer->checkSecureInputStatus();
        EXPECT_TRUE(itemShown()) << c.name;
        EXPECT_EQ(status(), c.status) << c.name;
        EXPECT_TRUE(window().terminateButton()->isHidden()) << c.name;
        EXPECT_FALSE(window().applicationWithSecureInputEnabled()) << c.name;
        window().terminateApplication(); // nothing to quit, and nothing else quits
        EXPECT_FALSE(terminated(terminal)) << c.name;
        EXPECT_FALSE(terminated(safari)) << c.name;
        secureInput().setEnabled(c.pid.value_or(0), false);
        observer->checkSecureInputStatus();
        EXPECT_FALSE(itemShown()) << c.name;
    }
}

} // namespace
