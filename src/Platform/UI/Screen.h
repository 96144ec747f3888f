#pragma once

#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <memory>

namespace plat::ui {

// One display as the application sees it: its frame in screen coordinates
// (bottom-left origin at the primary screen), the height of the menu bar drawn
// at its top (0 when it has none) and the display's identifier.
class Screen {
public:
    static std::shared_ptr<const Screen> create(const Rect& frame, double menuBarHeight, std::uint32_t displayIdentifier)
    {
        return std::make_shared<const Screen>(frame, menuBarHeight, displayIdentifier);
    }

    Screen(const Rect& frame, double menuBarHeight, std::uint32_t displayIdentifier)
        : frame_(frame), menuBarHeight_(menuBarHeight), displayIdentifier_(displayIdentifier)
    {
    }

    const Rect& frame() const { return frame_; }
    double menuBarHeight() const { return menuBarHeight_; }
    std::uint32_t displayIdentifier() const { return displayIdentifier_; }
    // The frame without the menu bar.
    Rect visibleFrame() const
    {
        return Rect(frame_.minX(), frame_.minY(), frame_.width(), frame_.height() - menuBarHeight_);
    }

private:
    Rect frame_;
    double menuBarHeight_;
    std::uint32_t displayIdentifier_;
};

using ScreenRef = std::shared_ptr<const Screen>;

} // namespace plat::ui
