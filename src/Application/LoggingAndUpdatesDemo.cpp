/*
 * Drives the logging setup and the updater through a session on a simulated executor. Rolling log
 * files are configured first, and lines are logged from the main run loop and from a separate
 * serial queue. Then the updater is checked against a feed served on the loopback interface in
 * five cases: stable, beta, malformed, unreachable, and an automatic check after simulated time
 * passes. Each result is printed. The log files are printed last, after their sink has been
 * detached. DemoFeedServer serves the body it was last given and records the query of the last
 * request, both under a mutex shared with the server thread.
 */
#include "Application/LoggingAndUpdatesDemo.h"

#include "Application/WFLoggers.h"
#include "Application/WFUpdateManager.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Platform/Updates/UpdateAlertController.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace plat;

namespace {

// The maker's feed, played by a server on the loopback interface.
class DemoFeedServer {
public:
    // Binds any free loopback port; if binding fails, port_ stays negative and no listener thread
    // starts.
    DemoFeedServer()
    {
        // The handler runs on the server thread. It rebuilds lastQuery_ as space-separated
        // key=value pairs, for example "channel=beta" for the beta URL, then answers with the
        // current body_.
        server_.Get("/appcast.xml", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            lastQuery_.clear();
            for (const auto& [key, value] : request.params)
                lastQuery_ += (lastQuery_.empty() ? "" : " ") + key + "=" + value;
            response.set_content(body_, "application/rss+xml");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ < 0)
            return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Spins until the server reports running, so a request sent right after construction finds
        // it listening.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~DemoFeedServer()
    {
        // stop() makes listen_after_bind return, so the join cannot wait forever.
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/appcast.xml"; }
    void serve(std::string body)
    {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
    }
    std::string lastQuery() const
    {
        std::lock_guard lock(mutex_);
        return lastQuery_;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string body_;
    std::string lastQuery_;
};

// Builds a one-item feed: build goes into sparkle:version, and version goes into the title, the
// enclosure file name and sparkle:shortVersionString; feedWith("7", "0.2.0") yields an item titled
// "Wayfold 0.2.0" with version "7".
std::string feedWith(const char* build, const char* version)
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><title>Wayfold</title>
<item><title>Wayfold )") + version + R"(</title><enclosure url="https://wayfold.example/Wayfold-)" + version +
           R"(.zip" sparkle:version=")" + build + R"(" sparkle:shortVersionString=")" + version +
           R"("/></item></channel></rss>)";
}

// Hands the update manager a fixed instance identifier and six fixed usage counters, so the query
// that lastQuery() prints is the same every run.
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

void printResult(const upd::Updater& updater)
{
    const auto& result = updater.lastResult();
    // Nothing is printed until the updater has a result.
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
    // A single 1440x900 screen, so the alert window printed below is placed against a known
    // screen.
    ui::Application::shared().setScreens({ui::Screen::create(Rect(0, 0, 1440, 900), 25, 1)});
    auto manager = WFUpdateManager::sharedManager();
    auto counters = std::make_shared<DemoCounters>();
    manager->setParameterSource(counters);
    auto updater = manager->updater();
    std::printf("\nUpdates: automatic checks %s, every %.0f seconds\n",
                updater->automaticallyChecksForUpdates() ? "on" : "off", updater->updateCheckInterval());

    DemoFeedServer feed;
    feed.serve(feedWith("1", "0.1.0"));
    // Passing false only sets the URL; the check is asked for explicitly on the next line.
    manager->setFeedURL(feed.url(), false);
    std::printf("stable feed on 127.0.0.1, the user checks:\n");
    manager->checkForUpdates();
    executor.runUntilIdle();
    std::printf("  request parameters: %s\n", feed.lastQuery().c_str());
    printResult(*updater);

    feed.serve(feedWith("7", "0.2.0"));
    std::printf("beta updates switched on (the feed is set with a check):\n");
    // Passing true makes setFeedURL run the check itself, which is why no checkForUpdates call
    // follows.
    manager->setFeedURL(feed.url() + "?channel=beta", true);
    executor.runUntilIdle();
    printResult(*updater);
    if (auto alert = updater->updateAlert()) {
        const Rect frame = alert->window()->frame();
        std::printf("  alert \"%s\": %s\n    %s\n    window %.0fx%.0f at (%.0f, %.0f), the largest it may be, centred\n",
                    alert->window()->title().c_str(), alert->messageText().c_str(), alert->informativeText().c_str(),
                    frame.width(), frame.height(), frame.minX(), frame.minY());
        // The alert is closed so that the next case starts with no alert open.
        alert->window()->close();
    }

    // A truncated body, with unclosed tags, so the check ends in the Failed branch.
    feed.serve("<rss><channel><item><title>Wayfold 9");
    std::printf("a malformed feed:\n");
    manager->checkForUpdates();
    executor.runUntilIdle();
    printResult(*updater);

    std::string closed;
    {
        // This server stops and is destroyed at the end of the block, so its URL names a loopback
        // port that nothing is listening on anymore.
        DemoFeedServer gone;
        closed = gone.url();
    }
    std::printf("an unreachable feed:\n");
    manager->setFeedURL(closed, false);
    manager->checkForUpdates();
    executor.runUntilIdle();
    printResult(*updater);

    feed.serve(feedWith("7", "0.2.0"));
    manager->setFeedURL(feed.url(), false);
    // Twenty-five hours of simulated time, a day plus one, during which the updater's timer may
    // run its own check; userInitiated tells which kind produced the result.
    executor.advance(25 * 60 * 60);
    std::printf("a day later the updater checked on its own (%s):\n",
                updater->lastResult()->userInitiated ? "user-initiated" : "automatic");
    printResult(*updater);
    if (auto alert = updater->updateAlert())
        alert->window()->close();
}

// Prints each log file's name followed by its contents, line by line.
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
    // The executor is moved into the Context, and the reference is kept so the code can go on
    // advancing simulated time.
    auto owned = std::make_unique<SimulatedExecutor>();
    SimulatedExecutor& executor = *owned;
    Context context(std::move(owned));
    std::error_code ignored;
    // Errors are ignored, so a missing logs folder is not a failure.
    std::filesystem::remove_all(folder / "logs", ignored); // the same files every run
    auto sink = wf_configureLoggers(folder / "logs");

    context.mainRunLoop().post([] { Log::info("Launched; main queue: ", isMainQueue() ? "YES" : "NO"); });
    auto dockQueue = SerialQueue::create("wayfold.dock-reader");
    // Logged 0.25 s later on the dock queue; the advance below runs it together with the main run
    // loop's post.
    dockQueue->after(0.25, [] {
        Log::warning("Dock reader on another queue; main queue: ", isMainQueue() ? "YES" : "NO");
    });
    executor.advance(0.25);
    // A quote, a tab and an invalid byte, to show how the sink writes such text.
    Log::error("A title with \"quotes\", a tab\tand a stray byte \xff");
    showUpdates(executor); // ends a day later, so the day's last lines go to a new file
    Log::info("A day later");

    // The sink is detached first, so no further line is written while the files are read.
    Log::removeSink(sink);
    printLogFiles(*sink);
}
