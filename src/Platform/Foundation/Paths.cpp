/*
 * Resolves the program's folders from the XDG variables, and lets a run point those variables
 * below one folder. The folder helper takes the variable's value, else HOME plus a fallback, else
 * /tmp, then appends "wayfold" and an optional leaf and creates the result. useFreshFoldersUnder
 * removes an earlier run's folders only after checking that the home holds nothing else.
 */
#include "Platform/Foundation/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

namespace plat {

namespace {

std::string folder(const char* variable, const char* fallbackBelowHome, const char* leaf)
{
    std::filesystem::path base;
    // An empty value counts as unset.
    if (const char* value = std::getenv(variable); value && *value) {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        // For example, with XDG_STATE_HOME unset and HOME=/home/u, the logs folder is
        // /home/u/.local/state/wayfold/logs.
        base = std::filesystem::path(home && *home ? home : "/tmp") / fallbackBelowHome;
    }
    std::filesystem::path path = base / "wayfold";
    if (*leaf)
        path /= leaf;
    std::error_code ignored;
    // A failure to create the folder is ignored, and the path is returned anyway.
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

namespace {

constexpr std::pair<const char*, const char*> kRunFolders[] = {
    {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"}};

} // namespace

void useFoldersUnder(const std::filesystem::path& home)
{
    for (const auto& [variable, leaf] : kRunFolders)
        setenv(variable, (home / leaf).c_str(), 1);
}

bool useFreshFoldersUnder(const std::filesystem::path& home)
{
    useFoldersUnder(home);
    std::error_code error;
    // A missing home has nothing to clear and answers true, unless the existence check itself
    // failed.
    if (!std::filesystem::exists(home, error))
        return !error;
    for (const auto& entry : std::filesystem::directory_iterator(home, error)) {
        const auto name = entry.path().filename().string();
        const auto isRunFolder = std::any_of(std::begin(kRunFolders), std::end(kRunFolders),
                                             [&](const auto& folder) { return name == folder.second; });
        // Any other entry, or a run folder name that is not a directory, returns false before
        // anything is removed.
        if (!isRunFolder || !entry.is_directory(error))
            return false;
    }
    if (error)
        return false;
    for (const auto& [variable, leaf] : kRunFolders) {
        std::filesystem::remove_all(home / leaf, error);
        if (error)
            return false;
    }
    return true;
}

std::string crashReportDirectory()
{
    return folder("XDG_STATE_HOME", ".local/state", "crashes");
}

} // namespace plat
