#pragma once

#include "Platform/UI/Application.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesWindowController.h"

#include "Support/DesktopWorld.h"

#include <memory>

// The program on a 1440 × 900 screen as the desktop's current process (so its
// activation and windows reach the desktop), with Finder beside it, a settings
// store, and room for its preferences window.
class PreferencesWindowTest : public wftest::DesktopTest {
protected:
    void SetUp() override
    {
        screen = plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 24, 1);
        plat::ui::Application::shared().setScreens({screen});
        program = world.runProgramOnDesktop();
        finder = world.desktop().launch({.bundleIdentifier = "com.apple.finder", .localizedName = "Finder"});
    }

    std::shared_ptr<const plat::ui::Screen> screen;
    plat::ax::Pid program = 0;
    plat::ax::Pid finder = 0;
    std::shared_ptr<WFPreferencesManager> store = std::make_shared<WFPreferencesManager>();
    std::shared_ptr<WFPreferencesWindowController> controller;
};
