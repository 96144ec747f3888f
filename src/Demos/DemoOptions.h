#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What `wayfold-sections` was asked to run.
struct DemoOptions {
    std::optional<std::string> scenarioPath; // another desktop than the built-in one
    std::optional<std::string> scriptPath;   // another session than the built-in one
    std::filesystem::path outputFolder;      // where pictures and files are written
};
