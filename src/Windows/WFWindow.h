#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Panel.h"
#include "Windows/WFWindowLayoutDelegate.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

inline constexpr char WFWindowHorizontalAlignmentLeft[] = "WFWindowHorizontalAlignmentLeft";
inline constexpr char WFWindowHorizontalAlignmentCenter[] = "WFWindowHorizontalAlignmentCenter";
inline constexpr char WFWindowHorizontalAlignmentRight[] = "WFWindowHorizontalAlignmentRight";
inline constexpr char WFWindowVerticalAlignmentTop[] = "WFWindowVerticalAlignmentTop";
inline constexpr char WFWindowVerticalAlignmentCenter[] = "WFWindowVerticalAlignmentCenter";
inline constexpr char WFWindowVerticalAlignmentBottom[] = "WFWindowVerticalAlignmentBottom";
inline constexpr char WFWindowVerticalAlignmentCenterPanel[] = "WFWindowVerticalAlignmentCenterPanel";
inline constexpr char WFWindowVerticalAlignmentSpotlight[] = "WFWindowVerticalAlignmentSpotlight";
inline constexpr char WFWindowVerticalAlignmentSpotlightExtended[] = "WFWindowVerticalAlignmentSpotlightExtended";

inline constexpr char WFWindowHorizontalAlignmentDidChangeNotification[] =
    "WFWindowHorizontalAlignmentDidChangeNotification";
inline constexpr char WFWindowVerticalAlignmentDidChangeNotification[] =
    "WFWindowVerticalAlignmentDidChangeNotification";

// The base of the floating panel and sidebar windows: it places itself on its
// display screen from a desired width, the height its content asks for and two
// alignments, at once or animated. Laid out only when a controller asks.
class WFWindow : public plat::ui::Panel {
public:
    static constexpr double kDefaultLayoutDuration = 0.08;

    WFWindow(const plat::Rect& contentRect, unsigned styleMask);

    std::shared_ptr<WFWindowLayoutDelegate> layoutDelegate() const { return layoutDelegate_.lock(); }
    void setLayoutDelegate(const std::shared_ptr<WFWindowLayoutDelegate>& delegate) { layoutDelegate_ = delegate; }
    plat::ui::ScreenRef displayScreen() const { return displayScreen_; }
    void setDisplayScreen(plat::ui::ScreenRef screen) { displayScreen_ = std::move(screen); }

    // Handed to the window server as the shape of the window's corners.
    std::shared_ptr<const plat::gfx::Image> cornerMask() const override;
    void setCornerMask(std::shared_ptr<const plat::gfx::Image> mask);

    // Content height used when the content view is not a WFWindowContentView.
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }
    // Desired width; capped to the screen width at layout.
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }

    const std::string& horizontalAlignment() const { return horizontalAlignment_; }
    void setHorizontalAlignment(const std::string& alignment);
    const std::string& verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(const std::string& alignment);

    double previousFirstItemViewOffsetFromTop() const { return previousFirstItemViewOffsetFromTop_.load(); }
    // The frame computed by the last layout.
    plat::Rect frameRect() const { return frameRect_; }

    // Computes `frameRect`; false (and the frame kept) when there is no display screen.
    bool updateFrameRect();
    void layoutAnimated(bool animated, double duration, std::function<void()> completion);
    void layoutAnimated(bool animated, std::function<void()> completion);
    void layoutAnimated(bool animated);

private:
    void postAlignmentChange(const char* name);

    std::weak_ptr<WFWindowLayoutDelegate> layoutDelegate_;
    plat::ui::ScreenRef displayScreen_;
    mutable std::mutex cornerMaskMutex_;
    std::shared_ptr<const plat::gfx::Image> cornerMask_;
    double height_ = 0;
    double width_ = 0;
    std::string horizontalAlignment_ = WFWindowHorizontalAlignmentCenter;
    std::string verticalAlignment_ = WFWindowVerticalAlignmentCenter;
    std::atomic<double> previousFirstItemViewOffsetFromTop_{0};
    plat::Rect frameRect_;
    bool hasLaidOut_ = false;
};
