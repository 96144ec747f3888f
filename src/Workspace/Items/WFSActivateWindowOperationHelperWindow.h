#pragma once

#include "Platform/UI/Window.h"

// The tiny window the activation operation moves onto another space and makes
// key there, so that activating the program shows that space. It never becomes
// a workspace item and hides when the program is deactivated.
class WFSActivateWindowOperationHelperWindow : public plat::ui::Window {
public:
    static constexpr const char* kTitle = "Wayfold H";

    WFSActivateWindowOperationHelperWindow();

    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
};
