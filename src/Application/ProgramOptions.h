#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What `wayfold` was asked to run.
struct ProgramOptions {
    std::optional<std::string> scenarioPath; // another desktop than the built-in one
    std::optional<std::string> scriptPath;   // another session than the built-in one
    std::filesystem::path outputFolder;      // where pictures and files are written
    bool realtime = false;                   // real threads and the real clock, not the virtual ones
    bool pictures = true;                    // false: the run writes no pictures (a long run goes faster)
};
