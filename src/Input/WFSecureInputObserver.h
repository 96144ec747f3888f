#pragma once

#include <memory>

namespace plat {
class Timer;
}
namespace plat::gfx {
class Image;
}
namespace plat::ui {
class StatusItem;
}
class WFSecureInputInfoWindow;

// Watches whether another application holds secure keyboard entry (which hides
// every keystroke from the program) and then shows a menu-bar item whose panel
// names the holder. Main thread only.
class WFSecureInputObserver : public std::enable_shared_from_this<WFSecureInputObserver> {
public:
    static constexpr double kStatusCheckInterval = 15.0;
    static constexpr double kStatusCheckTolerance = 1.0;
    // While the item is shown the status is checked more often, so that the item
    // goes soon after secure input does, and an open panel stays current.
    static constexpr double kFrequentStatusCheckInterval = 2.0;
    static constexpr char kStatusItemImageName[] = "SecureInputWarning";

    // Makes the panel and starts the regular check.
    WFSecureInputObserver();
    ~WFSecureInputObserver();
    WFSecureInputObserver(const WFSecureInputObserver&) = delete;
    WFSecureInputObserver& operator=(const WFSecureInputObserver&) = delete;

    void checkSecureInputStatus();
    void showStatusItem();
    void removeStatusItem();
    // The status item's action: opens the panel under it, or closes it.
    void toggleView();

    const std::shared_ptr<plat::Timer>& statusCheckTimer() const { return statusCheckTimer_; }
    const std::shared_ptr<plat::Timer>& statusCheckFrequentTimer() const { return statusCheckFrequentTimer_; }
    const std::shared_ptr<WFSecureInputInfoWindow>& infoWindow() const { return infoWindow_; }
    const std::shared_ptr<plat::ui::StatusItem>& statusItem() const { return statusItem_; }
    const std::shared_ptr<const plat::gfx::Image>& statusItemButtonImage() const { return statusItemButtonImage_; }

private:
    void stopFrequentStatusCheck();

    std::shared_ptr<plat::Timer> statusCheckTimer_;
    std::shared_ptr<plat::Timer> statusCheckFrequentTimer_;
    std::shared_ptr<WFSecureInputInfoWindow> infoWindow_;
    std::shared_ptr<plat::ui::StatusItem> statusItem_;
    std::shared_ptr<const plat::gfx::Image> statusItemButtonImage_;
};
