#pragma once

#include "Support/TemporaryDirectory.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wftest {

// A fresh temporary folder that stands in for the user's folders while it
// lives: XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME point into it, so the
// user defaults, data and logs of a test never touch the real ones. The folder is
// removed and the variables restored at the end.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path configHome() const { return path() / "config"; }

private:
    TemporaryDirectory folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace wftest
