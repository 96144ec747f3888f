#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/Window.h"

#include <memory>
#include <vector>

namespace plat::ui {

// An item at the right of the menu bar: a button in a small window of the
// status level, placed by the status bar.
class StatusItem {
public:
    StatusItem(double length, std::shared_ptr<StatusBarButton> button);

    double length() const { return length_; }
    const std::shared_ptr<StatusBarButton>& button() const { return button_; }
    const std::shared_ptr<Window>& window() const { return window_; }

private:
    double length_;
    std::shared_ptr<StatusBarButton> button_;
    std::shared_ptr<Window> window_;
};

// The menu bar's status area on the main screen. Items stand from the right
// edge leftwards in the order they were made, each as wide as its length (the
// square length: as wide as the bar is high), 4 points apart.
class StatusBar {
public:
    static constexpr double kSquareStatusItemLength = -2;
    static constexpr double kRightMargin = 8;
    static constexpr double kSpacing = 4;

    // The status bar of the current context.
    static StatusBar& systemStatusBar();

    double thickness() const; // the menu bar's height (22 without a screen)
    // A new item at the left of the others, showing `button` (the application's
    // own button class) or, without one, a plain status-bar button.
    std::shared_ptr<StatusItem> statusItemWithLength(double length, std::shared_ptr<StatusBarButton> button = nullptr);
    void removeStatusItem(const std::shared_ptr<StatusItem>& item);
    const std::vector<std::shared_ptr<StatusItem>>& items() const { return items_; }
    // Puts the items' windows in place again (after the screens changed).
    void layoutItems();

private:
    std::vector<std::shared_ptr<StatusItem>> items_;
};

} // namespace plat::ui
