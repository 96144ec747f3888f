#include "Application/SimulatedSession.h"

#include "Application/BuiltInSession.h"
#include "Application/WFApplicationController.h"
#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/ThreadedExecutor.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/DesktopServices.h"
#include "Platform/Sim/FeedServer.h"
#include "Platform/Sim/Scenario.h"
#include "Platform/Sim/Script.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedDesktopConnection.h"
#include "Platform/Sim/SimulatedEvents.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/LoginItems.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/TerminationSignals.h"
#include "Platform/UI/Window.h"
#include "Input/WFSecureInputInfoWindow.h"
#include "Preferences/WFAccessibilityAlertWindowController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelContentView.h"
#include "Switching/WFPanelWindow.h"
#include "Switching/WFPanelWindowController.h"
#include "Switching/WFSidebarWindow.h"
#include "Switching/WFSidebarWindowController.h"
#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Seconds the run goes on after the script's last step, for what it set off.
constexpr double kSettleTime = 2.0;

// Long enough for a step's words and the entry or window they name.
constexpr std::size_t kMaxSlugLength = 60;

std::string slug(const std::string& text)
{
    std::string result;
    for (unsigned char c : text) {
        if (std::isalnum(c))
            result += static_cast<char>(std::tolower(c));
        else if (!result.empty() && result.back() != '-')
            result += '-';
        if (result.size() >= kMaxSlugLength)
            break;
    }
    while (!result.empty() && result.back() == '-')
        result.pop_back();
    return result;
}

// An outline's rows as lines: a group by its title, an item by its application
// and title, indented by its level; the selected row marked ">".
std::string outlineRows(const WFOutlineView& view)
{
    std::string text;
    for (int row = 0; row < view.numberOfRows(); ++row) {
        const auto item = view.itemAtRow(row);
        std::string line;
        if (auto group = item.as<WFSGroup>())
            line = group->title().empty() ? "(a group without title)" : group->title();
        else if (auto object = item.as<WFSItem>())
            // An application's own row (one without windows) is its name alone.
            line = std::string(2 * static_cast<std::size_t>(view.levelForRow(row)), ' ') + object->applicationName() +
                   (std::dynamic_pointer_cast<WFSProcessItem>(object) ? "" : " \"" + object->title() + "\"");
        else
            continue;
        text += "\n" + std::string(row == view.selectedRow() ? "> " : "  ") + line;
    }
    return text.empty() ? "\n  (no rows)" : text;
}

// Whether a window is on screen and can be seen: on a space a display shows, and
// not a sidebar hidden for now, which stays ordered in, fully transparent.
bool isShown(const plat::ui::Window& window)
{
    return window.isVisible() && window.alphaValue() > 0 && window.isOnActiveSpace();
}

// The identifier of the display a window is on, as the scenario and the script
// name displays, or 0.
std::size_t displayNumber(const plat::ui::Window& window)
{
    const auto screen = window.screen();
    return screen ? screen->displayIdentifier() : 0;
}

// The session as the program and the user see it: the desktop's front window,
// the program's windows, pictures of the screens.
class Session final : public plat::sim::ScriptProgram {
public:
    Session(plat::sim::Desktop& desktop, std::shared_ptr<WFApplicationController> controller, fs::path outputFolder,
            bool picturesWanted)
        : desktop_(desktop), controller_(std::move(controller)), outputFolder_(std::move(outputFolder)),
          picturesWanted_(picturesWanted),
          // Chosen once: a session's pictures keep their size when displays come and go.
          screenScale_(plat::ui::Application::shared().screens().size() > 1 ? 1 : 2)
    {
    }

    double now() const { return plat::Context::current().clock().now() - start_; }
    void restartClock() { start_ = plat::Context::current().clock().now(); }

    void say(const std::string& what) { std::printf("  t=%6.2f  %s\n", now(), what.c_str()); }
    void note(const std::string& what)
    {
        std::string indented;
        for (char c : what)
            indented += c == '\n' ? std::string("\n            ") : std::string(1, c);
        std::printf("            %s\n", indented.c_str());
    }

    // What is on screen now, in one line.
    std::string state() const
    {
        std::string front = "nobody";
        for (const auto& application : desktop_.applications()) {
            if (!application.active)
                continue;
            front = application.localizedName;
            for (const auto& window : desktop_.windows(application.pid)) {
                if (window.onScreen && !window.title.empty()) {
                    front += " \"" + window.title + "\"";
                    break;
                }
            }
        }
        std::map<std::string, int> shown;
        std::vector<std::string> order;
        for (const auto& window : plat::ui::Application::shared().orderedWindows()) {
            if (!isShown(*window))
                continue;
            std::string name;
            if (std::dynamic_pointer_cast<WFPanelWindow>(window))
                name = "panel";
            else if (std::dynamic_pointer_cast<WFSidebarWindow>(window))
                name = "sidebar";
            else if (std::dynamic_pointer_cast<WFSecureInputInfoWindow>(window))
                name = "secure input info";
            else if (std::dynamic_pointer_cast<WFAccessibilityAlertWindowController>(window->windowController()))
                name = "accessibility alert";
            else if (window->title().empty() && window->level() == plat::ui::WindowLevelStatus)
                name = "status item";
            else
                name = window->title().empty() ? "untitled window" : "\"" + window->title() + "\"";
            if (shown[name]++ == 0)
                order.push_back(name);
        }
        std::string program;
        for (const auto& name : order)
            program += (program.empty() ? "" : ", ") + name + (shown[name] > 1 ? " ×" + std::to_string(shown[name]) : "");
        return "front: " + front + " · the program shows: " + (program.empty() ? "nothing" : program);
    }

    // What the program did to other applications' windows since it was last asked
    // (moved or resized them, as it keeps them clear of its sidebars), a line each.
    std::string windowsTheProgramChanged()
    {
        // The journal names a window "window 'Title'": the timeline quotes titles as the steps do.
        const auto quoted = [](const std::string& target) {
            const std::string prefix = "window '";
            return target.starts_with(prefix) && target.ends_with("'")
                       ? "\"" + target.substr(prefix.size(), target.size() - prefix.size() - 1) + "\""
                       : target;
        };
        std::string lines;
        for (const plat::sim::JournalEntry& entry : desktop_.takeJournal()) {
            if (entry.kind != plat::sim::JournalEntry::Kind::Write || entry.result != plat::ax::Error::Success)
                continue;
            if (const auto* point = entry.value.asPoint(); point && entry.name == plat::ax::NSAccessibilityPositionAttribute)
                lines += "\nthe program moved " + quoted(entry.target) + " to (" + std::to_string(std::lround(point->x)) +
                         ", " + std::to_string(std::lround(point->y)) + ")";
            else if (const auto* size = entry.value.asSize(); size && entry.name == plat::ax::NSAccessibilitySizeAttribute)
                lines += "\nthe program resized " + quoted(entry.target) + " to " + std::to_string(std::lround(size->width)) +
                         "×" + std::to_string(std::lround(size->height));
        }
        return lines;
    }

    // Pictures of every screen, numbered in the order they are taken: the files
    // written, or nothing when the run writes no pictures.
    std::string writePictures(const std::string& name)
    {
        if (!picturesWanted_)
            return {};
        const auto& screens = plat::ui::Application::shared().screens();
        const plat::ui::Renderer renderer(screenScale_);
        std::string written;
        for (std::size_t i = 0; i < screens.size(); ++i) {
            // Six digits keep the files in order: a script of at most 8 MiB has fewer steps than that.
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%06d-", ++pictures_);
            // The menu-bar display's picture has no suffix; the others are named by their identifiers.
            std::string file = prefix + slug(name) +
                               (i == 0 ? "" : "-display" + std::to_string(screens[i]->displayIdentifier())) + ".png";
            if (!renderer.writeScreen(*screens[i], (outputFolder_ / file).string())) {
                std::fprintf(stderr, "wayfold: cannot write %s\n", (outputFolder_ / file).c_str());
                continue;
            }
            written += (written.empty() ? "" : ", ") + file;
        }
        return written;
    }
    // " · picture FILE, …" for the timeline, or nothing.
    std::string picture(const std::string& name)
    {
        const std::string written = writePictures(name);
        return written.empty() ? written : " · picture " + written;
    }

    std::string changeSetting(const std::string& name, const plat::Value& value) override
    {
        auto store = controller_->preferencesManager();
        if (!store || !store->hasKey(name))
            return "skipped: no setting named " + name;
        if (!store->setValueForKey(value, name))
            return "skipped: " + name + " does not take that value";
        const auto stored = store->valueForKey(name);
        return "set " + name + " to " + (stored ? plat::jsoncoding::dump(plat::jsoncoding::encodeValue(*stored)) : "?");
    }

    std::string listShown() override
    {
        // Panels before sidebars, each kind by display.
        std::vector<std::pair<std::pair<int, std::size_t>, std::string>> outlines;
        for (const auto& window : plat::ui::Application::shared().windows()) {
            if (!isShown(*window))
                continue;
            const auto controller = window->windowController();
            std::shared_ptr<WFOutlineView> view;
            int kind = 0;
            if (auto panel = std::dynamic_pointer_cast<WFPanelWindowController>(controller)) {
                view = panel->contentView() ? panel->contentView()->outlineView() : nullptr;
            } else if (auto sidebar = std::dynamic_pointer_cast<WFSidebarWindowController>(controller)) {
                view = sidebar->contentView() ? sidebar->contentView()->outlineView() : nullptr;
                kind = 1;
            }
            if (!view)
                continue;
            const std::size_t display = displayNumber(*window);
            outlines.push_back({{kind, display}, std::string(kind == 0 ? "panel" : "sidebar") + " on display " +
                                                     std::to_string(display) + ":" + outlineRows(*view)});
        }
        std::stable_sort(outlines.begin(), outlines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        for (const auto& [order, lines] : outlines)
            text += (text.empty() ? "" : "\n") + lines;
        return text.empty() ? "the program shows no panel and no sidebar" : text;
    }

    std::string takePicture(const std::string& name, const std::string& windowTitle) override
    {
        if (!picturesWanted_)
            return "skipped: the run writes no pictures";
        if (windowTitle.empty()) {
            const std::string written = writePictures(name);
            return written.empty() ? "skipped: no picture could be written" : "picture " + written;
        }
        for (const auto& window : plat::ui::Application::shared().orderedWindows()) {
            if (window->title() != windowTitle)
                continue;
            const std::string file = slug(name) + ".png";
            if (!plat::ui::Renderer(2).writeWindow(*window, (outputFolder_ / file).string()))
                return "skipped: cannot write " + (outputFolder_ / file).string();
            return "picture of the window \"" + windowTitle + "\": " + file;
        }
        return "skipped: no window titled \"" + windowTitle + "\" on screen";
    }

private:
    plat::sim::Desktop& desktop_;
    std::shared_ptr<WFApplicationController> controller_;
    fs::path outputFolder_;
    bool picturesWanted_;
    double screenScale_; // pixels a point in pictures of the screens: 2 on a desk of one display
    double start_ = 0;
    int pictures_ = 0;
};


// The program's own log lines of the main queue, and every warning, on the
// timeline as they are written.
class TimelineLogSink final : public plat::LogSink {
public:
    explicit TimelineLogSink(Session& session) : session_(session) {}
    void write(const plat::LogEntry& entry) override
    {
        if (entry.level >= plat::LogLevel::Warning || (entry.level == plat::LogLevel::Info && entry.queueLabel == "main"))
            session_.say("log: " + entry.message);
    }

private:
    Session& session_;
};

std::unique_ptr<plat::Executor> makeExecutor(bool realtime)
{
    if (realtime)
        return std::make_unique<plat::ThreadedExecutor>();
    return std::make_unique<plat::SimulatedExecutor>();
}

// A menu's picture is named after the menu that opened: its title, or else its
// first two entries.
std::string menuPictureName(const plat::ui::Menu& menu)
{
    if (!menu.title().empty())
        return "menu " + menu.title();
    std::string name = "menu";
    int named = 0;
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem() || item->title().empty())
            continue;
        name += " " + item->title();
        if (++named == 2)
            break;
    }
    return name;
}

void printSummary(const std::shared_ptr<WFApplicationController>& controller)
{
    std::printf("\nAfter the session:\n");
    for (const auto& record : controller->usageData())
        std::printf("  %-14s %s\n", record.displayKey.c_str(), record.value.c_str());
    const auto items = plat::ui::LoginItems().programPaths();
    std::printf("  Login items    %s\n", items.empty() ? "none" : items.front().c_str());
    std::printf("  Settings in    %s\n", plat::UserDefaults::standardFilePath().c_str());
    std::printf("  Logs in        %s\n", plat::logDirectory().c_str());
}

// The run on its own desktop, from the start to the end of its world: the
// defaults' last write, when the context goes, is the last thing it does.
void runSession(const ProgramOptions& options, const plat::sim::ScenarioLoad& scenario,
                const plat::sim::ScriptLoad& script, const plat::ui::TerminationSignals& signals)
{
    plat::Context context(makeExecutor(options.realtime));
    auto desktop = std::make_shared<plat::sim::Desktop>();
    plat::sim::registerDesktopServices(context, desktop);
    context.setService<plat::ev::Interface>(std::make_shared<plat::sim::SimulatedEvents>(desktop));
    context.setService<plat::ui::DesktopConnection>(std::make_shared<plat::sim::SimulatedDesktopConnection>(desktop));
    plat::sim::Scenario::apply(scenario, *desktop);
    plat::sim::launchProgram(*desktop);
    desktop->setTrusted(script.trustedAtStart);
    plat::ui::Application::shared().setLoginItemLaunch(script.loginItemLaunch);

    // The script's update feed, served on the loopback address: the feed the program starts with.
    std::optional<plat::sim::FeedServer> updateFeed;
    if (script.updateFeed) {
        updateFeed.emplace();
        updateFeed->serve(plat::sim::FeedServer::appcast(*script.updateFeed));
        WFUpdateManager::sharedManager()->setFeedURL(updateFeed->url(), false);
    }

    auto controller = WFApplicationController::create();
    Session session(*desktop, controller, options.outputFolder, options.pictures);
    plat::ui::Application& application = plat::ui::Application::shared();
    application.setDelegate(controller);
    // The script's user reads an alert and answers it at a later step.
    desktop->alerts()->setAnswersMayComeLater(true);
    desktop->alerts()->setWhileOpen([&session](plat::ui::Alert& alert, plat::ui::Window&) {
        session.note("alert \"" + alert.messageText() + "\"" + session.picture(alert.messageText()));
    });
    desktop->menus()->setWhileOpen([&session](plat::ui::Menu& menu, plat::ui::Window&) {
        std::string entries;
        for (const auto& item : menu.items())
            entries += (entries.empty() ? "" : " · ") + (item->isSeparatorItem() ? std::string("—") : item->title());
        session.note("menu: " + entries + session.picture(menuPictureName(menu)));
    });
    desktop->menus()->setWhenClosed([&session](const std::string& how) { session.note(how); });
    const auto activations = context.defaultCenter().addObserver(
        WFOutlineControllerDidActivateWorkspaceItemNotification, nullptr, [&session](const plat::Notification& note) {
            const auto* mode = note.info<std::string>(WFOutlineSwitchModeKey);
            session.note("the program activated an item (switch mode " + (mode ? *mode : std::string("none")) + ")");
        });

    auto logSink = std::make_shared<TimelineLogSink>(session);
    plat::Log::addSink(logSink);
    std::printf("\nThe session (%s, %s clock):\n", options.scriptPath ? options.scriptPath->c_str() : "built-in script",
                options.realtime ? "real" : "virtual");
    session.restartClock();
    session.say(std::string("the program starts") + (script.loginItemLaunch ? " from the login items" : "") + ", " +
                (script.trustedAtStart ? "with" : "without") + " the accessibility permission");
    application.finishLaunching();
    if (updateFeed) {
        // Both channels on the session's feed, so that the beta box changes nothing the run cannot reach.
        controller->preferencesManager()->setUpdateFeedURLs(updateFeed->url(), updateFeed->url() + "?channel=beta");
        session.note("the update feed of this run lists " + std::to_string(script.updateFeed->size()) +
                     " release(s) at " + updateFeed->url());
    }
    session.note(session.state() + session.picture("start") + session.windowsTheProgramChanged());

    // Each step is pictured just before the next one, once what it set off has
    // shown; a picture step stands for the step before it.
    plat::RunLoop& runLoop = context.mainRunLoop();
    const std::vector<plat::sim::ScriptStep>& steps = *script.steps;
    const auto isPicture = [](const plat::sim::ScriptStep& step) {
        return step.action == plat::sim::ScriptStep::Action::Picture;
    };
    bool finished = false;
    // From here a signal to end the program quits it as the user's quit would.
    const plat::ui::QuitOnTerminationSignal quitOnSignal(signals);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        const double pictureAt = last ? steps[i].at + kSettleTime : steps[i + 1].at;
        const bool pictured = !last && isPicture(steps[i + 1]);
        runLoop.after(steps[i].at, [&session, &desktop, step = steps[i]] {
            const std::string described = plat::sim::Script::describe(step);
            session.say(described);
            if (const std::string done = plat::sim::Script::perform(step, *desktop, &session); done != described)
                session.note(done);
        });
        if (pictureAt > steps[i].at && !pictured)
            runLoop.after(pictureAt, [&session, step = steps[i]] {
                session.note(session.state() + session.picture(plat::sim::Script::describe(step)) +
                             session.windowsTheProgramChanged());
            });
    }
    const double end = steps.empty() ? kSettleTime : steps.back().at + kSettleTime;
    runLoop.after(end + 0.01, [&finished, &session, &runLoop] {
        finished = true;
        // An alert left open ends the session: it is dismissed as its window's close would.
        if (runLoop.isModal()) {
            session.say("the session ends with an alert open: it is aborted");
            runLoop.abortModal();
        }
    });
    runLoop.runUntil([&] { return finished || application.isTerminated(); });
    if (signals.received())
        session.say(std::string("the program quit on ") + plat::ui::TerminationSignals::name(signals.received()));
    else if (application.isTerminated())
        session.say("the program quit");
    // Answers whose click never came: the script's author should hear that they went unused.
    for (const auto& answer : desktop->menus()->answersWaitingForAClick())
        session.say("never used: the menu answer " + plat::sim::Script::menuAnswerText(answer) + " (no click came after it)");

    plat::Log::removeSink(logSink);
    printSummary(controller);
}

} // namespace

int runSimulatedSession(const ProgramOptions& options)
{
    const plat::sim::ScenarioLoad scenario = options.scenarioPath
                                                 ? plat::sim::Scenario::load(*options.scenarioPath)
                                                 : plat::sim::Scenario::parse(kBuiltInScenario, "built-in scenario");
    if (!scenario) {
        std::fprintf(stderr, "wayfold: %s\n", scenario.error.c_str());
        return 2;
    }
    // The script is checked against the desktop it plays on.
    const plat::sim::ScriptLoad script = options.scriptPath
                                             ? plat::sim::Script::load(*options.scriptPath, &scenario)
                                             : plat::sim::Script::parse(kBuiltInScript, "built-in script", &scenario);
    if (!script) {
        std::fprintf(stderr, "wayfold: %s\n", script.error.c_str());
        return 2;
    }
    // Pictures and the run's home go into the output folder: without one the run would show nothing.
    std::error_code error;
    if (fs::exists(options.outputFolder, error) && !fs::is_directory(options.outputFolder, error)) {
        std::fprintf(stderr, "wayfold: %s: is not a folder\n", options.outputFolder.c_str());
        return 2;
    }
    if (fs::create_directories(options.outputFolder, error); error) {
        std::fprintf(stderr, "wayfold: %s: cannot be made (%s)\n", options.outputFolder.c_str(), error.message().c_str());
        return 2;
    }
    const fs::path home = fs::absolute(options.outputFolder) / "home";
    // Each run starts as a new user, so that it plays the same way every time.
    if (!plat::useFreshFoldersUnder(home))
        std::printf("%s holds other files too: the run goes on in it as it is\n", home.c_str());
    std::printf("Settings, data and logs of this run: %s (never the user's own)\n", home.c_str());

    int received = 0;
    {
        // From here until the run's last write at exit is done, a signal to end the
        // program is noted rather than fatal.
        const plat::ui::TerminationSignals signals;
        runSession(options, scenario, script, signals);
        received = signals.received();
    }
    if (received) {
        // The quit is done but for the process's end: a further SIGTERM or SIGHUP
        // (a logout sends both) must not change how the run ends.
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
    }
    // As a shell tells a run that a signal ended.
    return received ? 128 + received : 0;
}
