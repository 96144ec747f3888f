/*
 * Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME into the temporary folder while the
 * object lives, saving each earlier value or its absence, so the destructor can set the old value
 * again or unset a variable that was unset.
 */
#include "Support/TemporaryHome.h"

#include <cstdlib>

namespace wftest {

TemporaryHome::TemporaryHome()
{
    for (auto [name, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"},
                                std::pair{"XDG_STATE_HOME", "state"}}) {
        const char* previous = std::getenv(name);
        saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        ::setenv(name, (path() / folder).c_str(), 1);
    }
}

TemporaryHome::~TemporaryHome()
{
    for (auto& [name, previous] : saved_) {
        if (previous)
            ::setenv(name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

} // namespace wftest
