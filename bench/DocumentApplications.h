#pragma once

#include "Platform/Sim/Desktop.h"

#include <string>

// Launches "App 0", "App 1", … on the simulated desktop, each with
// `windowsPerApplication` document windows: the desktop the outline and panel
// benchmarks measure.
inline void launchDocumentApplications(plat::sim::Desktop& desktop, int applications, int windowsPerApplication)
{
    for (int application = 0; application < applications; ++application) {
        const std::string name = "App " + std::to_string(application);
        auto pid = desktop.launch({.bundleIdentifier = "com.example.app" + std::to_string(application),
                                   .localizedName = name,
                                   .bundleUrl = "file:///Applications/" + name + ".app"});
        for (int window = 0; window < windowsPerApplication; ++window)
            desktop.openWindow(pid, {.title = name + " — Document " + std::to_string(window)});
    }
}
