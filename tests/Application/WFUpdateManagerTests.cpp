/*
 * Tests how the update manager sets up the shared updater: automatic daily checks on the stable
 * feed, the parameters every feed request carries, which feed addresses it accepts, and where the
 * update alert window opens. Each test runs in a simulated world with one 1440 × 900 screen, a
 * local feed server and a captured log. The manager is the shared one, given a Counters object as
 * its source of the installation identifier and usage counts. A check reaches the server only when
 * the world runs until idle after checkForUpdates.
 */
#include "Application/WFUpdateManager.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/TitleBar.h"
#include "Platform/UI/Window.h"
#include "Platform/Updates/UpdateAlertController.h"
#include "Platform/Sim/FeedServer.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::upd::FeedParameter;

namespace {

// Stands in for the application controller: an installation identifier and usage counters.
class Counters final : public WFUpdateFeedParameterSource {
public:
    std::string appInstanceId() const override { return "6F1A0C2E-5B7D-4E21-9C3A-0D4E8B1F2A77"; }
    // Gives usage_count, then one record per switch mode in a fixed order: the key is the mode
    // lowercased with _count added and the display key the mode with Count, so Gesture gives
    // gesture_count and Gesture Count.
    std::vector<FeedParameter> usageData() const override
    {
        std::vector<FeedParameter> records{{"usage_count", "42", "Usage Count", "42"}};
        for (auto [mode, count] : {std::pair{"Gesture", "3"}, std::pair{"Number", "0"}, std::pair{"Recent", "30"},
                                   std::pair{"Search", "7"}, std::pair{"Sidebar", "2"}}) {
            std::string key = mode;
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            records.push_back({key + "_count", count, std::string(mode) + " Count", count});
        }
        return records;
    }
};

class WFUpdateManagerTest : public wftest::WorldTest {
protected:
    WFUpdateManagerTest()
    {
        // The 900-point screen leaves 875 points below its menu bar, the height the alert test
        // centres the window in.
        plat::ui::Application::shared().setScreens({plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 25, 1)});
        // The members are built before this body runs, so counters already exists here; the
        // manager does not keep it alive, as resetting it in the feed-parameter test shows.
        manager->setParameterSource(counters);
    }

    std::shared_ptr<WFUpdateManager> manager = WFUpdateManager::sharedManager();
    std::shared_ptr<Counters> counters = std::make_shared<Counters>();
    plat::sim::FeedServer server;
    plat::ScopedLogCapture log;
};

TEST_F(WFUpdateManagerTest, SetsTheUpdaterToCheckTheStableFeedOnItsOwnOnceADay)
{
    auto updater = manager->updater();
    EXPECT_EQ(updater, plat::upd::Updater::sharedUpdater());
    EXPECT_EQ(updater->delegate(), manager);
    EXPECT_TRUE(updater->automaticallyChecksForUpdates());
    // 86400 s: one check a day.
    EXPECT_EQ(updater->updateCheckInterval(), 86400.0);
    // The settings set a feed only for beta updates: without them the stable feed must already be there.
    EXPECT_EQ(updater->feedURL(), WFUpdateManager::kStableFeedURL);
    EXPECT_EQ(WFUpdateManager::sharedManager(), manager);
}

TEST_F(WFUpdateManagerTest, EveryFeedRequestCarriesTheBuildTheInstallationAndTheUsageCounters)
{
    const std::string& build = plat::mainBundle().version;
    // The records come in a fixed order: the build, the installation identifier, then the source's
    // usage records in the source's own order.
    auto records = manager->feedParametersForUpdater(*manager->updater(), true);
    std::vector<std::string> keys;
    for (const auto& record : records)
        keys.push_back(record.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"build", "app_instance_id", "usage_count", "gesture_count",
                                              "number_count", "recent_count", "search_count", "sidebar_count"}));
    EXPECT_EQ(records[0].displayKey, "Build");
    EXPECT_EQ(records[0].displayValue, build);
    EXPECT_EQ(records[1].displayKey, "App Instance Id");

    server.serve(plat::sim::FeedServer::appcast({{build, "0.1.0"}}));
    // The false flag sets the feed without checking; the next test shows that true does not check
    // either.
    manager->setFeedURL(server.url(), false);
    world.runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0); // no check was asked for
    manager->checkForUpdates();
    world.runUntilIdle();
    EXPECT_EQ(server.lastQuery(), (std::map<std::string, std::string>{{"build", build},
                                                                       {"app_instance_id", counters->appInstanceId()},
                                                                       {"usage_count", "42"},
                                                                       {"gesture_count", "3"},
                                                                       {"number_count", "0"},
                                                                       {"recent_count", "30"},
                                                                       {"search_count", "7"},
                                                                       {"sidebar_count", "2"}}));

    // Dropping the fixture's only pointer leaves the manager with no source, so the query falls
    // back to the build alone.
    counters.reset(); // no application controller: the build alone
    manager->checkForUpdates();
    world.runUntilIdle();
    EXPECT_EQ(server.lastQuery(), (std::map<std::string, std::string>{{"build", build}}));
}

TEST_F(WFUpdateManagerTest, SettingAFeedOnlySetsItWhateverTheCheckFlag)
{
    server.serve(plat::sim::FeedServer::appcast({{"900", "9.0"}}));
    for (bool check : {true, false}) {
        // The query strings keep the two addresses apart, so the feed read back shows which call
        // set it.
        manager->setFeedURL(server.url() + (check ? "?check=yes" : "?check=no"), check);
        world.runUntilIdle();
        EXPECT_EQ(manager->updater()->feedURL(), server.url() + (check ? "?check=yes" : "?check=no"));
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(manager->updater()->lastResult());

    // The loop ended with the false flag, so the ?check=no address is the one that must remain.
    manager->setFeedURL("file:///tmp/appcast.xml", true); // refused: the feed stays
    EXPECT_EQ(manager->updater()->feedURL(), server.url() + "?check=no");
}

TEST_F(WFUpdateManagerTest, TheUpdateAlertOpensAtItsLargestSizeCentredAndOtherWindowsAreLeftAlone)
{
    // A display under the one with the menu bar takes nothing of it.
    auto& application = plat::ui::Application::shared();
    // The first screen is kept; the second lies directly below it, origin at y -768 with a height
    // of 768.
    application.setScreens({application.screens().front(),
                            plat::ui::Screen::create(plat::Rect(0, -768, 1024, 768), 0, 2)});
    auto other = std::make_shared<plat::ui::Window>(plat::Rect(10, 20, 300, 200), plat::ui::WindowStyleTitled);
    other->makeKeyAndOrderFront();
    // The 200-point content gains 28 points of title bar, so the frame is taller than the
    // rectangle the window was made with.
    EXPECT_EQ(other->frame(), plat::Rect(10, 20, 300, 228)); // the content and the title bar above it

    server.serve(plat::sim::FeedServer::appcast({{"900", "9.0"}}));
    manager->setFeedURL(server.url(), false);
    manager->checkForUpdates();
    world.runUntilIdle();

    auto alert = manager->updater()->updateAlert();
    ASSERT_TRUE(alert);
    auto window = alert->window();
    EXPECT_TRUE(window->isMainWindow());
    const plat::Size largest = plat::upd::UpdateAlertController::kMaximumContentSize;
    // Centred across the screen below its menu bar, a third of the free height from the top,
    // on whole points; the frame holds the title bar above the content.
    const double height = largest.height + plat::ui::TitleBarView::kHeight;
    EXPECT_EQ(window->contentLayoutRect().size, largest);
    // x centres the width on 1440 points; y puts the origin at two thirds of the height left over
    // from 875, counting up from the bottom, which leaves a third of that space above the window.
    // Both are rounded to whole points.
    EXPECT_EQ(window->frame(), plat::Rect(std::round((1440 - largest.width) / 2), std::round((875 - height) * 2 / 3),
                                          largest.width, height));
    // Opening the alert must not move or resize the window that was key before it.
    EXPECT_EQ(other->frame(), plat::Rect(10, 20, 300, 228));
}

} // namespace
