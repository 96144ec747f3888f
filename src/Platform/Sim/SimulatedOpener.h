#pragma once

#include "Platform/UI/UrlOpener.h"

#include <string>
#include <vector>

namespace plat::sim {

// The desktop's handler of addresses: it opens nothing and writes down what it
// was asked to open. Registered as the context's opener.
class SimulatedOpener : public ui::UrlOpener {
public:
    bool openURL(const std::string& url) override
    {
        opened_.push_back(url);
        return true;
    }
    const std::vector<std::string>& openedURLs() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

} // namespace plat::sim
