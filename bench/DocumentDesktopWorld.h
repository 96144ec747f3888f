/*
 * Builds the simulated desktop that benchmarks measure and keeps it alive for the object's
 * lifetime. The constructor sets up a context on a simulated executor and registers the desktop's
 * services on it. It then launches the applications and their windows, and asks the shared
 * workspace to group by space. Finally it drains the executor so the model has followed the
 * desktop before any timing starts.
 */
#pragma once

#include "BenchHome.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/DesktopServices.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <memory>
#include <string>

// The desktop the outline and panel benchmarks measure: "App 0", "App 1", … each
// with `windowsPerApplication` document windows on the simulated desktop, the
// workspace model following it grouped by space, in a temporary home.
class DocumentDesktopWorld {
public:
    DocumentDesktopWorld(const std::string& name, int applications, int windowsPerApplication)
        : home_(name)
    {
        plat::text::setCurrentLocale("en_US");
        auto executor = std::make_unique<plat::SimulatedExecutor>();
        // A borrowed pointer: `context_` takes ownership of the executor on the next line, so this
        // stays valid only while `context_` lives.
        executor_ = executor.get();
        context_ = std::make_unique<plat::Context>(std::move(executor));
        auto desktop = std::make_shared<plat::sim::Desktop>();
        plat::sim::registerDesktopServices(*context_, desktop);
        for (int application = 0; application < applications; ++application) {
            const std::string appName = "App " + std::to_string(application);
            auto pid = desktop->launch({.bundleIdentifier = "com.example.app" + std::to_string(application),
                                        .localizedName = appName,
                                        .bundleUrl = "file:///Applications/" + appName + ".app"});
            for (int window = 0; window < windowsPerApplication; ++window)
                desktop->openWindow(pid, {.title = appName + " — Document " + std::to_string(window)});
        }
        workspace_ = WFSWorkspace::sharedWorkspace();
        workspace_->setGrouping(std::string(WFWorkspaceGroupingBySpace));
        // Runs the queued work so the workspace reflects every launched window.
        executor_->runUntilIdle();
        executor_->advance(1);
    }

    ~DocumentDesktopWorld()
    {
        // The workspace goes before the context it was created under.
        workspace_.reset();
        context_.reset();
    }

    DocumentDesktopWorld(const DocumentDesktopWorld&) = delete;
    DocumentDesktopWorld& operator=(const DocumentDesktopWorld&) = delete;

    plat::SimulatedExecutor& executor() { return *executor_; }

private:
    // Declared first, so the user folders point at the temporary folder before the context and
    // workspace exist, and that folder is removed only after both are gone.
    BenchHome home_;
    plat::SimulatedExecutor* executor_ = nullptr;
    std::unique_ptr<plat::Context> context_;
    std::shared_ptr<WFSWorkspace> workspace_;
};
