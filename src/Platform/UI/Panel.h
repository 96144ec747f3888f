#pragma once

#include "Platform/UI/Window.h"

namespace plat::ui {

// A window that floats over documents, for tool and switcher windows.
class Panel : public Window {
public:
    using Window::Window;
    bool becomesKeyOnlyIfNeeded() const { return becomesKeyOnlyIfNeeded_; }
    void setBecomesKeyOnlyIfNeeded(bool only) { becomesKeyOnlyIfNeeded_ = only; }
    bool isFloatingPanel() const { return floatingPanel_; }
    void setFloatingPanel(bool floating);
    bool canBecomeMainWindow() const override { return false; }

private:
    bool becomesKeyOnlyIfNeeded_ = false;
    bool floatingPanel_ = false;
};

} // namespace plat::ui
