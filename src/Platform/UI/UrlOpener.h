#pragma once

#include <memory>
#include <string>

namespace plat::ui {

// Opens an address (a web page, a settings page) with the desktop's handler.
// The context's opener is used when one is set (the simulated desktop journals
// what it is asked); otherwise the system's.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openURL(const std::string& url) = 0;

    static bool open(const std::string& url);
};

// Runs "xdg-open" with the address as its one argument (an argument list, never
// a shell); an address that could be read as an option is refused.
class SystemUrlOpener : public UrlOpener {
public:
    bool openURL(const std::string& url) override;
};

} // namespace plat::ui
