#pragma once

#include <memory>
#include <string>
#include <utility>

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

// Runs the desktop's opener ("xdg-open" unless told another program) with the
// address as its one argument (an argument list, never a shell); an address that
// could be read as an option is refused. Answers whether the program succeeded.
class SystemUrlOpener : public UrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool openURL(const std::string& url) override;

private:
    std::string program_;
};

} // namespace plat::ui
