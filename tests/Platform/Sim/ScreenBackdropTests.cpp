#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedIcons.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/RunningApplication.h"
#include "Platform/UI/ScreenBackdrop.h"
#include "Platform/UI/StandardImages.h"
#include "Platform/UI/Window.h"

#include "Support/DesktopWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

bool near(const plat::gfx::RGBA& pixel, double r, double g, double b)
{
    return std::abs(pixel.red - r) < 0.03 && std::abs(pixel.green - g) < 0.03 && std::abs(pixel.blue - b) < 0.03;
}

// One 1440 × 900 display: Notes behind Mail on the shown space, Safari on another.
class ScreenBackdrop : public wftest::DesktopTest {
protected:
    void SetUp() override
    {
        auto& desktop = world.desktop();
        desktop.addSpace(1, {2});
        const auto notes =
            desktop.launch({.bundleIdentifier = "com.example.Notes", .localizedName = "Notes", .icon = "notes"});
        desktop.openWindow(notes, {.title = "Groceries", .frame = {100, 100, 400, 300}, .space = 1});
        const auto safari =
            desktop.launch({.bundleIdentifier = "com.example.Safari", .localizedName = "Safari", .icon = "safari"});
        desktop.openWindow(safari, {.title = "Elsewhere", .frame = {900, 400, 300, 200}, .space = 2});
        const auto mail = desktop.launch({.bundleIdentifier = "com.example.Mail", .localizedName = "Mail", .icon = "mail"});
        desktop.openWindow(mail, {.title = "Inbox", .frame = {300, 200, 400, 300}, .space = 1});
        desktop.activate(mail);
        world.runUntilIdle();
    }

    plat::gfx::RGBA pixelAt(double x, double y)
    {
        auto& application = plat::ui::Application::shared();
        application.setSystemAppearance(plat::gfx::Appearance::Light);
        return plat::ui::Renderer(1).renderScreen(*application.screens().front())->pixel(int(x), int(y));
    }
};

TEST_F(ScreenBackdrop, TheShownSpacesWindowsStackWithTitleBarsOverTheDesktop)
{
    EXPECT_TRUE(near(pixelAt(200, 250), 0.98, 0.98, 0.98)) << "Notes' window body";
    EXPECT_TRUE(near(pixelAt(150, 110), 0.90, 0.90, 0.90)) << "Notes' title bar, behind";
    EXPECT_TRUE(near(pixelAt(600, 210), 0.84, 0.84, 0.85)) << "Mail's title bar, in front";
    EXPECT_TRUE(near(pixelAt(450, 210), 0.84, 0.84, 0.85)) << "Mail covers Notes where they overlap";
    EXPECT_TRUE(near(pixelAt(1000, 450), 0.45, 0.58, 0.74)) << "the other space's window is not shown";
    EXPECT_FALSE(near(pixelAt(720, 870), 0.45, 0.58, 0.74)) << "the Dock along the bottom";
    EXPECT_EQ(plat::ui::ScreenBackdrop::shared()->menuBarTitle(), "Mail");
}

TEST_F(ScreenBackdrop, TheDockShrinksToFitTheScreen)
{
    auto& desktop = world.desktop();
    for (int index = 0; index < 28; ++index) // 31 applications
        desktop.launch({.bundleIdentifier = "com.example.App" + std::to_string(index),
                        .localizedName = "App " + std::to_string(index)});
    world.runUntilIdle();
    EXPECT_TRUE(near(pixelAt(3, 875), 0.45, 0.58, 0.74)) << "the desktop left of the Dock";
    EXPECT_TRUE(near(pixelAt(1436, 875), 0.45, 0.58, 0.74)) << "the desktop right of the Dock";
    EXPECT_FALSE(near(pixelAt(30, 875), 0.45, 0.58, 0.74)) << "the first icon, near the edge";
}

TEST_F(ScreenBackdrop, TheProgramsOwnIconStandsInTheDock)
{
    // The Dock is centred: one more icon moves its left end leftwards.
    auto dockLeftEnd = [&] {
        auto& application = plat::ui::Application::shared();
        application.setSystemAppearance(plat::gfx::Appearance::Light);
        const auto image = plat::ui::Renderer(1).renderScreen(*application.screens().front());
        for (int x = 0; x < 1440; ++x)
            if (!near(image->pixel(x, 875), 0.45, 0.58, 0.74))
                return x;
        return 1440;
    };
    const int withoutProgram = dockLeftEnd();
    world.runProgramOnDesktop();
    EXPECT_LT(dockLeftEnd(), withoutProgram - 20);
}

TEST_F(ScreenBackdrop, TheDocksIconsShowTheirBadges)
{
    auto& desktop = world.desktop();
    const auto mail = desktop.pidForBundleIdentifier("com.example.Mail");
    ASSERT_TRUE(mail);
    const auto icon = desktop.addDockIcon({*mail, "", "3"});
    // The badge's red where the Dock stands: over Mail's icon, the last one.
    auto badgePixels = [&] {
        auto& application = plat::ui::Application::shared();
        application.setSystemAppearance(plat::gfx::Appearance::Light);
        const auto image = plat::ui::Renderer(1).renderScreen(*application.screens().front());
        std::vector<int> columns;
        for (int y = 800; y < 900; ++y)
            for (int x = 0; x < 1440; ++x)
                if (const auto pixel = image->pixel(x, y); pixel.red > 0.9 && pixel.green < 0.35 && pixel.blue < 0.35)
                    columns.push_back(x);
        return columns;
    };
    const auto badged = badgePixels();
    ASSERT_FALSE(badged.empty());
    EXPECT_GT(*std::min_element(badged.begin(), badged.end()), 760);
    EXPECT_LT(*std::max_element(badged.begin(), badged.end()), 820);
    desktop.setDockBadge(icon, std::nullopt);
    EXPECT_TRUE(badgePixels().empty());
}

// The program's own window stays on the space it opened on: another space shown
// on its display hides it, as it hides the other applications' windows there.
TEST_F(ScreenBackdrop, TheProgramsWindowIsDrawnOnlyWhileItsSpaceIsShown)
{
    world.runProgramOnDesktop();
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(1000, 300, 300, 200), plat::ui::WindowStyleBorderless);
    window->setBackgroundColor(plat::gfx::Color::calibratedRGB(1, 0, 0));
    window->orderFront();
    world.runUntilIdle();
    const double x = 1150;
    const double y = 900 - 400; // the window's middle, from the top of the screen
    EXPECT_TRUE(window->isOnActiveSpace());
    EXPECT_TRUE(near(pixelAt(x, y), 1, 0, 0)) << "on the shown space";

    world.desktop().switchToSpace(2);
    world.runUntilIdle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isOnActiveSpace());
    EXPECT_FALSE(near(pixelAt(x, y), 1, 0, 0)) << "its space is not shown";

    world.desktop().switchToSpace(1);
    world.runUntilIdle();
    EXPECT_TRUE(near(pixelAt(x, y), 1, 0, 0)) << "back on its space";
    window->close();
}

// An application without an icon of its own has the platform's generic
// application icon: the running application names it, and the Dock draws it.
TEST_F(ScreenBackdrop, AnApplicationWithoutAnIconHasTheGenericOneInTheDockAsEverywhere)
{
    auto& desktop = world.desktop();
    const auto plain = desktop.launch({.bundleIdentifier = "com.example.Plain", .localizedName = "Plain"});
    const auto mail = *desktop.pidForBundleIdentifier("com.example.Mail");
    world.runUntilIdle();
    auto& running = *plat::ui::RunningApplicationService::shared();
    EXPECT_EQ(running.runningApplicationWithProcessIdentifier(plain)->icon(), plat::ui::kImageNameGenericApplicationIcon);
    EXPECT_EQ(running.runningApplicationWithProcessIdentifier(mail)->icon(), "mail") << "its own icon";
    const auto dock = desktop.dockLayout();
    ASSERT_EQ(dock.tiles.size(), 4u);
    EXPECT_EQ(dock.tiles.back().application, plain);
    EXPECT_EQ(dock.tiles.back().icon, plat::ui::kImageNameGenericApplicationIcon);
    // Drawn: the generic icon's grey, not the colour of an initial's icon.
    const plat::Rect icon = dock.tiles.back().frame;
    EXPECT_TRUE(near(pixelAt(icon.minX() + icon.width() / 5, icon.minY() + icon.height() / 5), 0.80, 0.82, 0.86));
}

// What a delegate hears of the program opened again.
class ReopenCounter : public plat::ui::ApplicationDelegate {
public:
    bool applicationShouldHandleReopen(plat::ui::Application&, bool) override
    {
        ++reopens;
        return true;
    }
    int reopens = 0;
};

// The Dock stands in front of the windows: a click on a drawn icon presses it,
// never the window under it, and a click between icons does nothing.
TEST_F(ScreenBackdrop, AClickOnADrawnDockIconPressesItInFrontOfTheWindowUnderIt)
{
    auto& desktop = world.desktop();
    const auto notes = *desktop.pidForBundleIdentifier("com.example.Notes");
    const auto mail = *desktop.pidForBundleIdentifier("com.example.Mail");
    desktop.openWindow(mail, {.title = "Under the Dock", .frame = {0, 700, 1440, 200}, .space = 1});
    const auto program = world.runProgramOnDesktop();
    auto delegate = std::make_shared<ReopenCounter>();
    plat::ui::Application::shared().setDelegate(delegate);
    desktop.activate(mail);
    world.runUntilIdle();

    const auto dock = desktop.dockLayout();
    ASSERT_EQ(dock.tiles.size(), 4u); // Notes, Safari, Mail and the program, in launch order
    EXPECT_EQ(dock.tiles[0].application, notes);
    EXPECT_EQ(dock.tiles[3].application, program);
    // Each icon is drawn where a click finds it: its colour near its corner, over Mail's window.
    for (const auto& tile : dock.tiles) {
        const auto pixel = pixelAt(tile.frame.minX() + tile.frame.width() / 5, tile.frame.minY() + tile.frame.height() / 5);
        EXPECT_GT(std::max({pixel.red, pixel.green, pixel.blue}) - std::min({pixel.red, pixel.green, pixel.blue}), 0.15)
            << tile.icon;
    }
    // The pointer's points are the framework's, from the bottom of the 900-point screen.
    const auto click = [&](double x, double y) {
        desktop.pointer().click({x, 900 - y});
        world.runUntilIdle();
    };

    const plat::Rect notesIcon = dock.tiles[0].frame;
    click(notesIcon.midX(), notesIcon.midY());
    EXPECT_TRUE(desktop.application(notes)->active);
    EXPECT_EQ(desktop.application(notes)->reopens, 1);
    EXPECT_EQ(desktop.window(desktop.windowOrder().front())->title, "Groceries");

    const int mailActivations = desktop.application(mail)->activations;
    click(notesIcon.maxX() + 2, notesIcon.midY()); // between Notes' and Safari's icons
    EXPECT_TRUE(desktop.application(notes)->active) << "Mail's window under the Dock is not clicked";
    EXPECT_EQ(desktop.application(mail)->activations, mailActivations);

    const plat::Rect programIcon = dock.tiles[3].frame;
    click(programIcon.midX(), programIcon.midY());
    EXPECT_TRUE(desktop.application(program)->active);
    EXPECT_EQ(delegate->reopens, 1) << "the program hears it is opened again";
    click(programIcon.midX(), programIcon.minY() - 10); // above the Dock: Mail's window
    EXPECT_TRUE(desktop.application(mail)->active);
}

// A full-screen window has its display to itself: no menu bar and no Dock are
// drawn over it, and a click where the Dock stood reaches the window.
TEST_F(ScreenBackdrop, AFullScreenWindowHidesTheMenuBarAndTheDock)
{
    auto& desktop = world.desktop();
    const auto notes = *desktop.pidForBundleIdentifier("com.example.Notes");
    const auto mail = *desktop.pidForBundleIdentifier("com.example.Mail");
    world.runProgramOnDesktop();
    const plat::Rect notesIcon = desktop.dockLayout().tiles.at(0).frame;
    const auto inbox = desktop.windowOrder().front();
    ASSERT_EQ(desktop.window(inbox)->title, "Inbox");
    desktop.enterFullScreen(inbox);
    world.runUntilIdle();

    EXPECT_TRUE(desktop.showsFullScreen(1));
    EXPECT_TRUE(desktop.dockLayout().tiles.empty());
    EXPECT_TRUE(near(pixelAt(notesIcon.midX(), notesIcon.midY()), 0.98, 0.98, 0.98)) << "the window where the Dock stood";
    EXPECT_TRUE(near(pixelAt(300, 8), 0.84, 0.84, 0.85)) << "the window's title bar, no menu bar over it";
    desktop.pointer().click({notesIcon.midX(), 900 - notesIcon.midY()});
    world.runUntilIdle();
    EXPECT_EQ(desktop.application(notes)->reopens, 0);
    EXPECT_TRUE(desktop.application(mail)->active);

    desktop.switchToSpace(1);
    world.runUntilIdle();
    EXPECT_FALSE(desktop.showsFullScreen(1));
    EXPECT_EQ(desktop.dockLayout().tiles.size(), 4u) << "back on a desktop, the Dock is there again";
}

// An icon's initial is a whole character of its handle, however it is written.
TEST(SimulatedIcons, TheInitialIsTheLastWordsFirstWholeCharacterInUppercase)
{
    const struct {
        const char* handle;
        const char* initial;
    } cases[] = {
        {"com.apple.Safari", "S"},
        {"mail", "M"},
        {"Notes.", "N"},                                  // nothing after the last dot: the whole handle's
        {"com.example.\xC3\xA9lan", "\xC3\x89"},          // é becomes É: two bytes
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"},     // 日本: three bytes a character, no case
        {"Cafe e\xCC\x81tage", "E\xCC\x81"},              // e and a combining acute: one character
        {"\xF0\x9F\x93\xB7 Photos", "P"},
        {"\xF0\x9F\x93\xB7", "\xF0\x9F\x93\xB7"},         // 📷: four bytes
    };
    for (const auto& each : cases)
        EXPECT_EQ(plat::sim::applicationIconInitial(each.handle), each.initial) << each.handle;
}

} // namespace
