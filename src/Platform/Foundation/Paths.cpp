#include "Platform/Foundation/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace plat {

namespace {

std::string folder(const char* variable, const char* fallbackBelowHome, const char* leaf)
{
    std::filesystem::path base;
    if (const char* value = std::getenv(variable); value && *value) {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / fallbackBelowHome;
    }
    std::filesystem::path path = base / "wayfold";
    if (*leaf)
        path /= leaf;
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path.lexically_normal().string();
}

} // namespace

std::string configDirectory()
{
    return folder("XDG_CONFIG_HOME", ".config", "");
}

std::string dataDirectory()
{
    return folder("XDG_DATA_HOME", ".local/share", "");
}

std::string logDirectory()
{
    return folder("XDG_STATE_HOME", ".local/state", "logs");
}

void useFoldersUnder(const std::filesystem::path& home)
{
    for (const auto& [variable, leaf] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"},
                                         std::pair{"XDG_STATE_HOME", "state"}})
        setenv(variable, (home / leaf).c_str(), 1);
}

std::string crashReportDirectory()
{
    return folder("XDG_STATE_HOME", ".local/state", "crashes");
}

} // namespace plat
