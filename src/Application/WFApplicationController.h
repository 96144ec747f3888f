#pragma once

#include <memory>

class WFPreferencesManager;

// The application controller. Only what the sidebar menu reaches it for is
// declared so far; there is no controller until it is built.
class WFApplicationController {
public:
    static std::shared_ptr<WFApplicationController> sharedController();
    std::shared_ptr<WFPreferencesManager> preferencesManager() const;
};
