#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/WindowController.h"
#include "Windows/WFWindow.h"

#include <cstdint>
#include <memory>

// The base controller of the panel and sidebar windows: tells whether the
// pointer is inside (entering comes through the responder chain, leaving is
// found by polling every 0.1 seconds), observes view-frame changes on request,
// and keeps an integer width step. Make it with `WindowController::make`.
class WFWindowController : public plat::ui::WindowController {
public:
    static constexpr double kMouseInsidePollInterval = 0.1;

    explicit WFWindowController(std::shared_ptr<WFWindow> window);
    ~WFWindowController() override;

    static std::shared_ptr<WFWindowController> create(std::shared_ptr<WFWindow> window)
    {
        return make<WFWindowController>(std::move(window));
    }

    std::shared_ptr<WFWindow> window() const;

    bool mouseInside() const { return mouseInside_; }
    virtual void setMouseInside(bool inside);
    void updateMouseInside();
    void mouseEntered(const plat::ui::Event& event) override;

    void setObservesViewFrames(bool observes);
    virtual void viewFrameDidChange(const plat::Notification& notification);

    std::int64_t width() const { return width_; }
    virtual void setWidth(std::int64_t width) { width_ = width; }

private:
    bool mouseInside_ = false;
    std::int64_t width_ = 0;
    plat::ObserverToken viewFramesObservation_;
};
