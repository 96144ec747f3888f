/*
 * Runs the whole simulated session. It loads a scenario, from a file or the built-in JSON, plus an
 * optional script, keeps settings files under the output folder, creates a context with a
 * simulated executor, registers a desktop's services and applies the scenario. Then every demo
 * section runs in a fixed order on the same context and desktop, so each sees the state earlier
 * ones left, and the optional script comes last. printApplications and showObserverAndActions work
 * only through the accessibility wrappers, and the desktop journal shows their effect. Load errors
 * return 2; a failing switcher or picture section returns its own status and ends the run.
 */
#include "Demos/Demo.h"

#include "Demos/ActivationDemo.h"
#include "Demos/CustomGroupsDemo.h"
#include "Demos/DemoInterfaceKit.h"
#include "Demos/FoundationDemo.h"
#include "Demos/InputDemo.h"
#include "Demos/BoundControlsDemo.h"
#include "Demos/InterfaceGalleryDemo.h"
#include "Demos/ToolkitGalleryDemo.h"
#include "Demos/ItemsDemo.h"
#include "Demos/LoggingAndUpdatesDemo.h"
#include "Demos/NativeTabsDemo.h"
#include "Demos/ActionDispatcherDemo.h"
#include "Demos/OutlineActionsDemo.h"
#include "Demos/OutlineDemo.h"
#include "Demos/OutlineMenuDemo.h"
#include "Demos/PreferencesPanesDemo.h"
#include "Demos/FeaturePanesDemo.h"
#include "Demos/OutlineUpdaterDemo.h"
#include "Demos/SearchDemo.h"
#include "Demos/SettingsStoreDemo.h"
#include "Demos/SidebarDemo.h"
#include "Demos/SpaceGroupsDemo.h"
#include "Demos/RulesDemo.h"
#include "Demos/RecentItemsDemo.h"
#include "Demos/SpacesDemo.h"
#include "Demos/SwitcherPanesDemo.h"
#include "Demos/SwitchersDemo.h"
#include "Demos/WorkspaceDemo.h"
#include "Demos/WindowTrackingDemo.h"
#include "Demos/WelcomeFlowDemo.h"
#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/DesktopServices.h"
#include "Platform/Sim/Scenario.h"
#include "Platform/Sim/Script.h"
#include "Workspace/Base/WAXApplicationElement.h"
#include "Workspace/Base/WAXObserver.h"
#include "Workspace/Base/WAXWindowElement.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ax = plat::ax;

namespace {

// Two displays: the first has spaces 1 and 2 plus fullscreen space 4, the second has space 3 and
// starts at x 1440, right of the first's 1440 width. The six applications include one active, one
// hidden, one accessory with no windows, and one with a minimized window. The active application
// has windows on spaces 1 and 2, which the activation demo needs.
const char* const kBuiltInScenario = R"({
  "displays": [
    {"identifier": 1, "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "frame": [0, 0, 1440, 900],
     "spaces": [{"id": 1}, {"id": 2}, {"id": 4, "type": "fullscreen"}]},
    {"identifier": 2, "uuid": "9A1C44F0-5E3B-4C6D-8E21-7B0D3F2A6C19", "frame": [1440, 0, 1920, 1080],
     "spaces": [{"id": 3}]}
  ],
  "applications": [
    {"name": "Finder", "bundleIdentifier": "com.apple.finder", "bundleURL": "file:///System/Library/CoreServices/Finder.app",
     "bundleInfo": {"CFBundleVersion": "1654"}, "icon": "finder",
     "windows": [{"title": "Downloads", "frame": [80, 120, 900, 560], "space": 1}]},
    {"name": "Safari", "bundleIdentifier": "com.apple.Safari", "bundleURL": "file:///Applications/Safari.app",
     "bundleInfo": {"CFBundleVersion": "19618"}, "icon": "safari", "active": true,
     "windows": [{"title": "Wayfold — Start Page", "frame": [0, 25, 1440, 875], "space": 1},
                 {"title": "Release Notes", "frame": [200, 140, 1024, 700], "space": 2}]},
    {"name": "Mail", "bundleIdentifier": "com.apple.mail", "bundleURL": "file:///System/Applications/Mail.app",
     "bundleInfo": {"CFBundleVersion": "3774"}, "icon": "mail",
     "windows": [{"title": "Inbox – 3 messages", "frame": [300, 80, 1100, 720], "space": 2},
                 {"title": "Draft: Lunch?", "frame": [420, 200, 640, 480], "space": 2, "minimized": true}]},
    {"name": "Notes", "bundleIdentifier": "com.apple.Notes", "bundleURL": "file:///System/Applications/Notes.app",
     "bundleInfo": {"CFBundleVersion": "2831"}, "icon": "notes", "hidden": true,
     "windows": [{"title": "Groceries", "frame": [600, 300, 500, 400], "space": 1}]},
    {"name": "Music", "bundleIdentifier": "com.apple.Music", "bundleURL": "file:///System/Applications/Music.app",
     "icon": "music", "windows": [{"title": "Music", "frame": [1440, 0, 1920, 1080], "space": 3},
                                  {"title": "Concert", "frame": [0, 0, 1440, 900], "space": 4}]},
    {"name": "Spotlight", "bundleIdentifier": "com.apple.Spotlight", "activationPolicy": "accessory"}
  ]
})";

// Every named policy has a case, so "?" appears only for a value outside the enumeration.
const char* policyName(plat::sim::ActivationPolicy policy)
{
    switch (policy) {
    case plat::sim::ActivationPolicy::Regular:
        return "regular";
    case plat::sim::ActivationPolicy::Accessory:
        return "accessory";
    case plat::sim::ActivationPolicy::Prohibited:
        return "prohibited";
    }
    return "?";
}

// Prints what the program learns through the accessibility wrappers.
void printApplications(const plat::sim::Desktop& desktop)
{
    // These five attributes are fetched per window in one call.
    const std::vector<std::string> windowAttributes{
        ax::NSAccessibilityTitleAttribute,    ax::NSAccessibilityPositionAttribute,
        ax::NSAccessibilitySizeAttribute,     ax::NSAccessibilityMinimizedAttribute,
        ax::NSAccessibilitySubroleAttribute,
    };
    for (const auto& info : desktop.applications()) {
        WAXApplicationElement application(info.pid);
        std::shared_ptr<WAXError> error;
        // One error pointer is shared by all calls in the loop; "?" stands in when the title
        // cannot be read.
        std::string name = application.stringValueForAttribute(ax::NSAccessibilityTitleAttribute, &error).value_or("?");
        std::printf("%s (pid %d, %s, %s%s%s)\n", name.c_str(), info.pid, info.bundleIdentifier.c_str(),
                    policyName(info.activationPolicy), info.active ? ", active" : "", info.hidden ? ", hidden" : "");
        auto windows = application.windowElements(&error);
        // The error may still be null here, so "?" is printed in its place.
        if (!windows) {
            std::printf("  windows unreadable: %s\n", error ? error->description().c_str() : "?");
            continue;
        }
        for (const auto& window : *windows) {
            auto values = window->dictionaryWithValuesForAttributes(windowAttributes, &error);
            // A window whose attributes cannot be read is skipped without a message.
            if (!values)
                continue;
            // Both accessors return null when the value is absent or of another type: a missing
            // title prints empty, and a missing flag counts as not minimized.
            const std::string* title = (*values)[ax::NSAccessibilityTitleAttribute].asString();
            const bool* minimized = (*values)[ax::NSAccessibilityMinimizedAttribute].asBoolean();
            std::ostringstream frame;
            frame << WAXBaseElement::frameFromAttributes(*values);
            // Prints id 0 when the wrapper reports no window id.
            std::printf("  window %u \"%s\" %s%s\n", window->windowId().value_or(0), title ? title->c_str() : "",
                        frame.str().c_str(), minimized && *minimized ? " minimized" : "");
        }
    }
}

// Logs the notifications the observer passes on.
class PrintingDelegate final : public WAXObserverDelegate {
public:
    void didMoveWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& window) override
    {
        std::ostringstream frame;
        // When the frame cannot be read, the line prints an empty position.
        if (auto rect = window->frame())
            frame << *rect;
        std::printf("  notification: window moved to %s\n", frame.str().c_str());
    }
    void didMiniaturizeWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& window) override
    {
        std::printf("  notification: window \"%s\" minimized\n",
                    window->stringValueForAttribute(ax::NSAccessibilityTitleAttribute).value_or("").c_str());
    }
};

void showObserverAndActions(plat::Context& context, plat::sim::Desktop& desktop)
{
    auto pid = desktop.pidForBundleIdentifier("com.apple.Safari");
    // The section is skipped when the scenario has no application with this bundle identifier.
    if (!pid)
        return;
    std::printf("\nObserving Safari, then moving and minimizing its front window through the wrappers:\n");
    auto delegate = std::make_shared<PrintingDelegate>();
    WAXApplicationElement application(*pid);
    auto observer = WAXObserver::create(*pid, delegate);
    // Nothing is observed when the observer cannot be created for the pid.
    if (!observer)
        return;
    // Observation is registered before the writes below, so their move and minimize notifications
    // reach the delegate.
    observer->startObservingElement(application, ax::NSAccessibilityWindowMovedNotification);
    observer->startObservingElement(application, ax::NSAccessibilityWindowMiniaturizedNotification);
    auto windows = application.windowElements();
    if (!windows || windows->empty())
        return;
    const auto& front = windows->front();
    front->setFrame(plat::Rect(40, 60, 1200, 800));
    front->setMinimized(true);
    context.mainRunLoop().runUntil([&] { return false; }); // delivers the notifications, then idles out
    // Observation stops before the journal is printed, so no later change produces more
    // notification lines.
    observer->invalidate();
    std::printf("Journal of the program's writes and actions:\n");
    for (const auto& entry : desktop.journal())
        std::printf("  %s\n", entry.describe().c_str());
}

// A run on the simulated desktop never reads or writes the user's own settings,
// data or logs: its XDG folders live under the output folder.
void keepFilesUnder(const std::filesystem::path& outputFolder)
{
    // Made absolute so the folder does not depend on the working directory when it is used later.
    const std::filesystem::path home = std::filesystem::absolute(outputFolder) / "home";
    // Each run starts as a new user, so that it plays the same way every time.
    if (!plat::useFreshFoldersUnder(home))
        std::printf("%s holds other files too: the run goes on in it as it is\n", home.c_str());
    // Printed in both cases, whether or not the folder was fresh.
    std::printf("Settings, data and logs of this run: %s (never the user's own)\n", home.c_str());
}

// Plays the user's session on the virtual clock, printing a timeline.
void runScript(const std::string& name, const std::vector<plat::sim::ScriptStep>& steps,
               plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop)
{
    std::printf("\nScript %s (%zu steps):\n", name.c_str(), steps.size());
    // Timeline times are printed relative to this start, not to the executor's absolute clock.
    const double start = executor.clock().now();
    plat::sim::Script::schedule(steps, desktop, [&](const plat::sim::ScriptStep&, const std::string& what) {
        std::printf("  t=%6.2f  %s\n", executor.clock().now() - start, what.c_str());
    });
    // Advances the clock to the last step's time, which covers every step only if steps are in
    // time order; an empty script advances 0. runUntilIdle then finishes work triggered by the
    // last step.
    executor.advance(steps.empty() ? 0 : steps.back().at);
    executor.runUntilIdle();
    std::printf("After the script:\n");
    printApplications(desktop);
}

} // namespace

int runDemo(const DemoOptions& options)
{
    // A ScenarioLoad tests false on failure and carries the message in error.
    plat::sim::ScenarioLoad scenario = options.scenarioPath
                                           ? plat::sim::Scenario::load(*options.scenarioPath)
                                           : plat::sim::Scenario::parse(kBuiltInScenario, "built-in scenario");
    if (!scenario) {
        std::fprintf(stderr, "wayfold: %s\n", scenario.error.c_str());
        return 2;
    }
    std::optional<plat::sim::ScriptLoad> script;
    if (options.scriptPath) {
        // The script is checked before any folder or file is touched, so a bad script ends the run
        // with status 2.
        script = plat::sim::Script::load(*options.scriptPath, &scenario);
        if (!*script) {
            std::fprintf(stderr, "wayfold: %s\n", script->error.c_str());
            return 2;
        }
    }
    std::error_code ignored;
    // An existing folder or a creation failure is ignored; later writes report their own errors.
    std::filesystem::create_directories(options.outputFolder, ignored);
    // Runs before the context and desktop exist, so every later settings, data or log file lands
    // under the output folder.
    keepFilesUnder(options.outputFolder);
    auto executor = std::make_unique<plat::SimulatedExecutor>();
    // A reference is kept before ownership moves into the context; it stays valid as long as
    // context lives.
    plat::SimulatedExecutor& simulatedExecutor = *executor;
    plat::Context context(std::move(executor));
    auto desktop = std::make_shared<plat::sim::Desktop>();
    plat::sim::registerDesktopServices(context, desktop);
    // Applied after the services are registered, on the desktop those services wrap.
    plat::sim::Scenario::apply(scenario, *desktop);

    std::printf("Applications and windows seen through the accessibility interface:\n");
    printApplications(*desktop);
    showObserverAndActions(context, *desktop);
    runSpacesDemo(*desktop);
    runItemsDemo(simulatedExecutor, *desktop);
    runSearchDemo(*desktop, options.outputFolder);
    runWorkspaceDemo(simulatedExecutor, *desktop);
    runActivationDemo(simulatedExecutor, desktop);
    runInputDemo(simulatedExecutor, desktop);
    runWindowTrackingDemo(simulatedExecutor, *desktop);
    runNativeTabsDemo(simulatedExecutor, *desktop);
    runRecentItemsDemo(simulatedExecutor, *desktop);
    runSpaceGroupsDemo(simulatedExecutor, *desktop);
    runFoundationDemo(options.outputFolder);
    runRulesDemo(*desktop); // after the foundation section, which points the defaults at the output folder
    runCustomGroupsDemo(*desktop, options.outputFolder);
    runLoggingAndUpdatesDemo(options.outputFolder);
    // The first section with an exit status; a nonzero status skips all later sections.
    if (const int status = wfdemo::runSwitchersDemo(options.outputFolder); status != 0)
        return status;
    runOutlineDemo(simulatedExecutor, options.outputFolder);
    runOutlineActionsDemo(simulatedExecutor, *desktop);
    runOutlineMenuDemo(simulatedExecutor, *desktop, options.outputFolder);
    runSidebarDemo(simulatedExecutor, *desktop, options.outputFolder);
    runActionDispatcherDemo(simulatedExecutor);
    runOutlineUpdaterDemo(simulatedExecutor, *desktop, options.outputFolder);
    runPreferencesPanesDemo(simulatedExecutor, *desktop, options.outputFolder);
    runSettingsStoreDemo(options.outputFolder);
    runSwitcherPanesDemo(simulatedExecutor, *desktop, options.outputFolder);
    runWelcomeFlowDemo(simulatedExecutor, *desktop, options.outputFolder);
    runFeaturePanesDemo(simulatedExecutor, *desktop, options.outputFolder);
    if (const int status = wfdemo::writeInterfaceGallery(options.outputFolder); status != 0)
        return status;
    if (const int status = wfdemo::writeBoundControlsGallery(options.outputFolder); status != 0)
        return status;
    if (const int status = wfdemo::writeToolkitGallery(options.outputFolder); status != 0)
        return status;
    if (const int status = wfdemo::writeControlsGallery(options.outputFolder); status != 0)
        return status;
    if (const int status = wfdemo::writeWindowChromePicture(options.outputFolder); status != 0)
        return status;
    if (const int status = wfdemo::writeInterfaceKitPictures(options.outputFolder); status != 0)
        return status;
    // The script runs last, on the desktop as the demo sections left it.
    if (script)
        runScript(*options.scriptPath, *script->steps, simulatedExecutor, *desktop);
    return 0;
}
