/*
 * Drives the shared Updater against a simulated feed server inside a simulated world, running the
 * world's event loop until it is idle so that each check's fetch, parse and answer finish before
 * the assertions. A check ends with an update available (which opens the update alert),
 * up-to-date, or failed. Checks the user asked for also answer up-to-date and failed results
 * through the world's AlertPresenter service; background checks report through lastResult and the
 * log only. The tests also cover the query that the delegate's parameters add, a user check
 * joining a background check that is already running, the validation of feed addresses, and the
 * interval timer behind automatic checks.
 */
#include "Platform/Updates/Updater.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/Window.h"
#include "Platform/Updates/FeedFetcher.h"
#include "Platform/Updates/UpdateAlertController.h"
#include "Platform/Sim/FeedServer.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/UI/TextField.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

using namespace plat::upd;
using Outcome = UpdateCheckResult::Outcome;

namespace {

// A delegate that adds two query parameters. Each FeedParameter carries four strings, of which the
// first two become the query's key and value. The second value holds characters that need
// percent-encoding, including a non-ASCII letter.
class Parameters final : public UpdaterDelegate {
public:
    std::vector<FeedParameter> feedParametersForUpdater(Updater&, bool) override
    {
        return {{"build", "1", "Build", "1"}, {"note", "a&b c=d/é", "Note", "a&b c=d/é"}};
    }
};

class UpdaterTest : public wftest::WorldTest {
protected:
    // The updater is a shared instance, so the feed address, delegate and last result set by
    // earlier calls carry over to later ones within a test.
    std::shared_ptr<Updater> updater = Updater::sharedUpdater();
    // Each test's own simulated server; its url() is the address handed to setFeedURL.
    plat::sim::FeedServer server;
    plat::ScopedLogCapture log;

    // Runs one check the user asked for, through to its end. checkForUpdates only starts the
    // check; runUntilIdle lets the fetch and the answer finish. Afterwards isChecking must be
    // false, and lastResult is dereferenced, so it must be set.
    const UpdateCheckResult& checkNow()
    {
        updater->checkForUpdates();
        world.runUntilIdle();
        EXPECT_FALSE(updater->isChecking());
        return *updater->lastResult();
    }
};

TEST_F(UpdaterTest, SendsTheDelegatesParametersInTheFeedRequest)
{
    auto parameters = std::make_shared<Parameters>();
    updater->setDelegate(parameters);
    ASSERT_TRUE(updater->setFeedURL(server.url()));
    // The feed offers build 1 under the running bundle's short version, and the check reports
    // UpToDate.
    server.serve(plat::sim::FeedServer::appcast({{"1", plat::mainBundle().shortVersion}}));

    EXPECT_EQ(checkNow().outcome, Outcome::UpToDate);
    EXPECT_EQ(server.requestCount(), 1);
    // The server decodes the query back to the delegate's raw values, while the stored request
    // address keeps them encoded: &, = and / become %26, %3D and %2F, the space becomes %20, and é
    // becomes its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(server.lastQuery(), (std::map<std::string, std::string>{{"build", "1"}, {"note", "a&b c=d/é"}}));
    EXPECT_EQ(updater->feedRequestURL(), server.url() + "?build=1&note=a%26b%20c%3Dd%2F%C3%A9");
    // An up-to-date answer opens no update window.
    EXPECT_FALSE(updater->updateAlert());
}

TEST_F(UpdaterTest, ANewerBuildOpensTheUpdateAlertAndInstallsNothing)
{
    ASSERT_TRUE(updater->setFeedURL(server.url()));
    // Builds 1, 5 and 3: the newest, 5, is offered although it is not last in the feed.
    server.serve(plat::sim::FeedServer::appcast({{"1", "0.1.0"}, {"5", "2.0"}, {"3", "1.5"}}));

    const UpdateCheckResult& result = checkNow();
    ASSERT_EQ(result.outcome, Outcome::UpdateAvailable);
    // checkForUpdates marks its result as the user's.
    EXPECT_TRUE(result.userInitiated);
    EXPECT_EQ(result.update->version, "5");
    auto alert = updater->updateAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->window()->isVisible());
    EXPECT_EQ(alert->messageText(), "A new version of Wayfold is available!");
    // The informative text names the offered display version and its download address.
    EXPECT_NE(alert->informativeText().find("Wayfold 2.0 is now available"), std::string::npos);
    EXPECT_NE(alert->informativeText().find("https://wayfold.example/Wayfold-2.0.zip"), std::string::npos);
    // The window shows both texts.
    std::vector<std::string> shown;
    // Collects the strings of every text field in the alert's window, to show that both texts
    // reach the screen in the order message, then informative text.
    for (const auto& view : alert->window()->contentView()->subviews())
        if (auto text = std::dynamic_pointer_cast<plat::ui::TextField>(view))
            shown.push_back(text->stringValue());
    EXPECT_EQ(shown, (std::vector<std::string>{alert->messageText(), alert->informativeText()}));
}

// A check the user asked for always answers in a window; one the updater makes
// on its own speaks only when it finds a newer build.
TEST_F(UpdaterTest, ACheckTheUserAskedForSaysSoInAnAlertWhenItFailsOrFindsNothingNewer)
{
    // Alerts go to a recorder installed as the world's AlertPresenter. Its shownAlerts lists each
    // alert's message, text and buttons in the order they appeared.
    auto alerts = std::make_shared<plat::sim::SimulatedAlerts>();
    world.context().setService<plat::ui::AlertPresenter>(alerts);
    // A reference to the recorder's list, so the same variable grows as later checks show alerts.
    const auto& shown = alerts->shownAlerts();

    // With no setFeedURL yet, the check fails, and the alert gives the reason in parentheses
    // inside a fixed sentence.
    EXPECT_EQ(checkNow().outcome, Outcome::Failed); // no feed yet
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].messageText, "Update Error!");
    EXPECT_EQ(shown[0].informativeText, "An error occurred in retrieving update information (no update feed address "
                                        "is set). Please try again later.");
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});

    ASSERT_TRUE(updater->setFeedURL(server.url()));
    // serve takes a body and an HTTP status. A 500 fails the check, and the status appears in the
    // alert's text.
    server.serve("Server error", 500);
    EXPECT_EQ(checkNow().outcome, Outcome::Failed);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].informativeText.find("HTTP 500"), std::string::npos) << shown[1].informativeText;

    // Build 1, shown as 0.1.0, is nothing newer, so the user is told the running bundle's short
    // version is the newest.
    server.serve(plat::sim::FeedServer::appcast({{"1", "0.1.0"}}));
    EXPECT_EQ(checkNow().outcome, Outcome::UpToDate);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].messageText, "You\u2019re up-to-date!");
    EXPECT_EQ(shown[2].informativeText,
              "Wayfold " + plat::mainBundle().shortVersion + " is currently the newest version available.");

    server.serve("Server error", 500);
    // A background check that fails the same way adds no alert; lastResult still records the
    // failure.
    updater->checkForUpdatesInBackground();
    world.runUntilIdle();
    EXPECT_EQ(updater->lastResult()->outcome, Outcome::Failed);
    EXPECT_EQ(shown.size(), 3u) << "a check of its own fails in the log only";
}

// "Check Now" while the updater's own check is still fetching: no second request
// goes out, and the running check answers as the user's would.
TEST_F(UpdaterTest, ACheckTheUserAsksForWhileABackgroundCheckRunsIsAnsweredByThatCheck)
{
    // Each case sets what the server answers and the outcome expected. answer is the expected
    // alert message, or null when the update window should open instead.
    struct Case {
        std::string body;
        int status;
        Outcome outcome;
        const char* answer; // the alert's message; none when the update window opens
    };
    auto alerts = std::make_shared<plat::sim::SimulatedAlerts>();
    world.context().setService<plat::ui::AlertPresenter>(alerts);
    ASSERT_TRUE(updater->setFeedURL(server.url()));
    int requests = 0;
    for (const Case& c : {Case{plat::sim::FeedServer::appcast({{"1", "0.1.0"}}), 200, Outcome::UpToDate,
                               "You\u2019re up-to-date!"},
                          Case{"Server error", 500, Outcome::Failed, "Update Error!"},
                          Case{plat::sim::FeedServer::appcast({{"5", "2.0"}}), 200, Outcome::UpdateAvailable, nullptr}}) {
        SCOPED_TRACE(c.body);
        server.serve(c.body, c.status);
        const size_t alertsBefore = alerts->shownAlerts().size();
        // The background check is only started, not run, so it is still fetching when
        // checkForUpdates arrives.
        updater->checkForUpdatesInBackground();
        ASSERT_TRUE(updater->isChecking());
        // This call joins the running check instead of sending a second request, and makes that
        // check answer as the user's.
        updater->checkForUpdates();
        world.runUntilIdle();

        // Exactly one request per case, so the second call added none.
        EXPECT_EQ(server.requestCount(), ++requests);
        ASSERT_TRUE(updater->lastResult());
        EXPECT_EQ(updater->lastResult()->outcome, c.outcome);
        // Although the check began in the background, the user's call marks it as user-initiated.
        EXPECT_TRUE(updater->lastResult()->userInitiated);
        const auto& shown = alerts->shownAlerts();
        if (c.answer) {
            ASSERT_EQ(shown.size(), alertsBefore + 1);
            EXPECT_EQ(shown.back().messageText, c.answer);
        } else {
            EXPECT_EQ(shown.size(), alertsBefore);
            ASSERT_TRUE(updater->updateAlert());
            EXPECT_TRUE(updater->updateAlert()->window()->isVisible());
        }
    }

    // The next check of its own is again a quiet one.
    server.serve("Server error", 500);
    const size_t alertsBefore = alerts->shownAlerts().size();
    // After the joined checks, a fresh background check is no longer the user's, so its failure
    // shows no alert.
    updater->checkForUpdatesInBackground();
    world.runUntilIdle();
    EXPECT_FALSE(updater->lastResult()->userInitiated);
    EXPECT_EQ(alerts->shownAlerts().size(), alertsBefore);
}

TEST_F(UpdaterTest, AFeedThatCannotBeFetchedOrReadFailsTheCheckWithoutAnOffer)
{
    struct Case {
        const char* body;
        int status;
        const char* reason;
    };
    ASSERT_TRUE(updater->setFeedURL(server.url()));
    // Three bodies that arrive with status 200 but are no feed, and one 500. Each reason is the
    // text the parse or the fetch reports for that case.
    for (const Case& c : {Case{"<rss><channel><item><title>2.0", 200, "not well-formed"},
                          Case{"<html>Not here</html>", 200, "no rss channel"},
                          Case{"", 200, "not well-formed"},
                          Case{"Server error", 500, "HTTP 500"}}) {
        server.serve(c.body, c.status);
        const UpdateCheckResult& result = checkNow();
        EXPECT_EQ(result.outcome, Outcome::Failed) << c.body;
        // The result's error text carries the reason, and no update window is left open.
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_FALSE(updater->updateAlert());
    }
    // The HTTP failure also reaches the log, with the server's status.
    EXPECT_TRUE(log.sink().contains("Update check failed: the server answered HTTP 500"));
}

TEST_F(UpdaterTest, AnUnreachableFeedFailsTheCheck)
{
    // The address of a server that exists only inside this block, so the address no longer answers
    // once the block ends.
    std::string closedAddress;
    {
        plat::sim::FeedServer gone;
        closedAddress = gone.url();
    }
    ASSERT_TRUE(updater->setFeedURL(closedAddress));
    const UpdateCheckResult& result = checkNow();
    EXPECT_EQ(result.outcome, Outcome::Failed);
    // Only a non-empty reason is required here.
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(updater->updateAlert());
}

TEST_F(UpdaterTest, RefusesFeedAddressesThatAreNotWebAddresses)
{
    // A valid address is set first, so the refusals below can be shown to leave it in place.
    ASSERT_TRUE(updater->setFeedURL(server.url()));
    // Two schemes that are not web schemes, a scheme with no host, plain words, and an address
    // with an unescaped space; each is refused.
    for (const char* address : {"file:///etc/passwd", "ftp://wayfold.example/appcast.xml", "http://", "not a url",
                                "https://wayfold.example/a b"})
        EXPECT_FALSE(updater->setFeedURL(address)) << address;
    EXPECT_EQ(updater->feedURL(), server.url());
    // fetchFeed refuses a file address on its own as well, not only through setFeedURL.
    EXPECT_FALSE(fetchFeed("file:///etc/hostname").ok);
}

TEST_F(UpdaterTest, ChecksOnItsOwnEveryIntervalWhileAutomaticChecksAreOn)
{
    ASSERT_TRUE(updater->setFeedURL(server.url()));
    server.serve(plat::sim::FeedServer::appcast({{"1", "0.1.0"}}));
    // 86400 seconds is one day. The first automatic check falls due one full interval after
    // automatic checks are switched on.
    updater->setUpdateCheckInterval(86400);
    updater->setAutomaticallyChecksForUpdates(true);

    // One second short of the interval, nothing has been fetched. The last second starts the
    // request, and runUntilIdle completes it.
    world.advance(86399);
    EXPECT_EQ(server.requestCount(), 0);
    world.advance(1);
    world.runUntilIdle();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_FALSE(updater->lastResult()->userInitiated);
    // Each further interval brings exactly one more request.
    world.advance(86400);
    world.runUntilIdle();
    EXPECT_EQ(server.requestCount(), 2);

    // Once automatic checks are off, three more intervals pass without a request.
    updater->setAutomaticallyChecksForUpdates(false);
    world.advance(3 * 86400);
    EXPECT_EQ(server.requestCount(), 2);
}

} // namespace
