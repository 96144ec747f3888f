#pragma once

#include <memory>

// The program's controller: it starts the components, wires them and owns the
// windows of the whole application. Main thread only.
class WFApplicationController {
public:
    // The controller of the current context; nullptr until the program has made one.
    static std::shared_ptr<WFApplicationController> sharedController();

    // Brings up the preferences window.
    void showPreferences();
};
