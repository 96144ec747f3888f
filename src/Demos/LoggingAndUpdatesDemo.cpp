/*
 * Runs a logging and update-check demonstration on a simulated executor that it installs as the
 * Context's executor. Loggers write into a freshly emptied logs folder. Messages are logged from
 * the main run loop, from a serial queue and directly. showUpdates then drives WFUpdateManager
 * against a local FeedServer through a stable feed, a beta feed, a malformed response and an
 * unreachable address. Each check is followed by runUntilIdle or advance, so queued work has
 * finished before the result is printed. The final clock advance of a day makes the last log line
 * go to a new file, and the sink is removed before its files are listed.
 */
#include "Demos/LoggingAndUpdatesDemo.h"

#include "Application/WFLoggers.h"
#include "Application/WFUpdateManager.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/FeedServer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Platform/Updates/UpdateAlertController.h"

#include <cstdio>
#include <fstream>

using namespace plat;

namespace {

// Supplies fixed feed parameters: an instance identifier and six usage counters, each given as
// four strings.
class DemoCounters final : public WFUpdateFeedParameterSource {
public:
    std::string appInstanceId() const override { return "6F1A0C2E-5B7D-4E21-9C3A-0D4E8B1F2A77"; }
    std::vector<upd::FeedParameter> usageData() const override
    {
        return {{"usage_count", "12", "Usage Count", "12"},     {"gesture_count", "1", "Gesture Count", "1"},
                {"number_count", "0", "Number Count", "0"},     {"recent_count", "8", "Recent Count", "8"},
                {"search_count", "2", "Search Count", "2"},     {"sidebar_count", "1", "Sidebar Count", "1"}};
    }
};

// Prints nothing until a check has stored a result. The UpdateAvailable branch dereferences
// result->update, so that outcome must carry an update.
void printResult(const upd::Updater& updater)
{
    const auto& result = updater.lastResult();
    if (!result)
        return;
    switch (result->outcome) {
    case upd::UpdateCheckResult::Outcome::UpdateAvailable:
        std::printf("  -> update available: %s (build %s)\n", result->update->displayVersion.c_str(),
                    result->update->version.c_str());
        break;
    case upd::UpdateCheckResult::Outcome::UpToDate:
        std::printf("  -> up to date\n");
        break;
    case upd::UpdateCheckResult::Outcome::Failed:
        std::printf("  -> failed: %s\n", result->error.c_str());
        break;
    }
}

void showUpdates(SimulatedExecutor& executor)
{
    // A screen is needed so the update alert window has somewhere to be placed.
    ui::Application::shared().setScreens({ui::Screen::create(Rect(0, 0, 1440, 900), 25, 1)});
    auto manager = WFUpdateManager::sharedManager();
    auto counters = std::make_shared<DemoCounters>();
    // These counters supply the query parameters that the feed server records, and lastQuery
    // prints them below.
    manager->setParameterSource(counters);
    auto updater = manager->updater();
    std::printf("\nUpdates: automatic checks %s, every %.0f seconds, from %s\n",
                updater->automaticallyChecksForUpdates() ? "on" : "off", updater->updateCheckInterval(),
                updater->feedURL().value_or("no feed").c_str());

    sim::FeedServer feed;
    feed.serve(sim::FeedServer::appcast({{"1", "0.1.0"}}));
    // The second argument is false for the plain feed, and true with the beta channel URL further
    // down.
    manager->setFeedURL(feed.url(), false);
    std::printf("stable feed on 127.0.0.1, the user checks:\n");
    manager->checkForUpdates();
    // Lets the queued request and its reply finish before lastQuery and the result are read.
    executor.runUntilIdle();
    std::printf("  request parameters:");
    for (const auto& [key, value] : feed.lastQuery())
        std::printf(" %s=%s", key.c_str(), value.c_str());
    std::printf("\n");
    printResult(*updater);

    feed.serve(sim::FeedServer::appcast({{"7", "0.2.0"}}));
    std::printf("beta updates switched on (the feed is set, not fetched), then the user checks:\n");
    manager->setFeedURL(feed.url() + "?channel=beta", true);
    executor.runUntilIdle();
    // The request count, read before the next check, shows whether setting the feed alone made a
    // request.
    std::printf("  requests so far: %d\n", feed.requestCount());
    manager->checkForUpdates();
    executor.runUntilIdle();
    printResult(*updater);
    if (auto alert = updater->updateAlert()) {
        const Rect frame = alert->window()->frame();
        std::printf("  alert \"%s\": %s\n    %s\n    window %.0fx%.0f at (%.0f, %.0f), the largest it may be, centred\n",
                    alert->window()->title().c_str(), alert->messageText().c_str(), alert->informativeText().c_str(),
                    frame.width(), frame.height(), frame.minX(), frame.minY());
        alert->window()->close();
    }

    // A truncated document is served as the response body.
    feed.serve("<rss><channel><item><title>Wayfold 9");
    std::printf("a malformed feed:\n");
    manager->checkForUpdates();
    executor.runUntilIdle();
    printResult(*updater);

    std::string closed;
    {
        // The server is destroyed at the end of this scope, which leaves a URL that no longer has
        // a server behind it.
        sim::FeedServer gone;
        closed = gone.url();
    }
    std::printf("an unreachable feed:\n");
    manager->setFeedURL(closed, false);
    manager->checkForUpdates();
    executor.runUntilIdle();
    printResult(*updater);

    feed.serve(sim::FeedServer::appcast({{"7", "0.2.0"}}));
    manager->setFeedURL(feed.url(), false);
    // Advances 25 hours, or 90000 s, of virtual time. lastResult is dereferenced without a check
    // just below, so a result must exist by then.
    executor.advance(25 * 60 * 60);
    std::printf("a day later the updater checked on its own (%s):\n",
                updater->lastResult()->userInitiated ? "user-initiated" : "automatic");
    printResult(*updater);
    if (auto alert = updater->updateAlert())
        alert->window()->close();
}

void printLogFiles(const RollingLogFileSink& sink)
{
    std::printf("\nLog files in %s:\n", sink.rolling().folder.string().c_str());
    for (const auto& file : sink.logFiles()) {
        std::printf("  %s\n", file.filename().string().c_str());
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            std::printf("    %s\n", line.c_str());
    }
}

} // namespace

void runLoggingAndUpdatesDemo(const std::filesystem::path& folder)
{
    // The Context takes ownership of the executor, so a reference is kept first for the advance
    // calls later.
    auto owned = std::make_unique<SimulatedExecutor>();
    SimulatedExecutor& executor = *owned;
    Context context(std::move(owned));
    std::error_code ignored;
    std::filesystem::remove_all(folder / "logs", ignored); // the same files every run
    auto sink = wf_configureLoggers(folder / "logs");

    // This block runs on the main run loop only once the executor is advanced; the main-queue test
    // is made inside it.
    context.mainRunLoop().post([] { Log::info("Launched; main queue: ", isMainQueue() ? "YES" : "NO"); });
    auto dockQueue = SerialQueue::create("wayfold.dock-reader");
    dockQueue->after(0.25, [] {
        Log::warning("Dock reader on another queue; main queue: ", isMainQueue() ? "YES" : "NO");
    });
    // Advancing 0.25 s runs both the posted main-loop block and the 0.25 s timer on dockQueue.
    executor.advance(0.25);
    Log::error("A title with \"quotes\", a tab\tand a stray byte \xff");
    showUpdates(executor); // ends a day later, so the day's last lines go to a new file
    Log::info("A day later");

    // The sink is detached first, so no further lines go to it while its files are read and
    // printed.
    Log::removeSink(sink);
    printLogFiles(*sink);
}
