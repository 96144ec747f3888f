#include "Preferences/WFPreferencesImages.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesGesturesViewController.h"

namespace {

using plat::Point;
using plat::Rect;
using plat::gfx::BezierPath;
using plat::gfx::Color;

BezierPath circle(Point centre, double radius)
{
    return BezierPath::roundedRect(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius), radius);
}

// A trackpad seen from above: two fingertips on its top edge at the right end,
// and the way they slide down.
std::shared_ptr<plat::gfx::Image> doubleTouchSwitchGesturePicture()
{
    return plat::gfx::Image::withSize({120, 80}, true, [](const Rect& rect, plat::gfx::GraphicsContext& context) {
        const Rect pad = rect.insetBy(6, 4);
        context.fill(BezierPath::roundedRect(pad, 8), Color::calibratedRGB(0.93, 0.93, 0.94));
        context.stroke(BezierPath::roundedRect(pad, 8), Color::calibratedRGB(0.62, 0.63, 0.66), 1.5);

        const Color finger = Color::calibratedRGB(0.25, 0.52, 0.96, 0.85);
        const double right = pad.maxX() - 14;
        const Point fingers[] = {{right - 20, pad.minY() + 9}, {right, pad.minY() + 5}};
        // The slide: a trail below each fingertip, ending in an arrowhead.
        const Color trail = Color::calibratedRGB(0.25, 0.52, 0.96, 0.35);
        for (const Point& tip : fingers) {
            BezierPath line;
            line.moveTo({tip.x, tip.y + 8});
            line.lineTo({tip.x, pad.maxY() - 14});
            context.stroke(line, trail, 3);
            BezierPath head;
            head.moveTo({tip.x - 5, pad.maxY() - 16});
            head.lineTo({tip.x + 5, pad.maxY() - 16});
            head.lineTo({tip.x, pad.maxY() - 9});
            head.closePath();
            context.fill(head, trail);
        }
        for (const Point& tip : fingers)
            context.fill(circle(tip, 6), finger);
        return true;
    });
}

} // namespace

namespace WFPreferencesImages {

void registerImages(plat::ui::NamedImages& images)
{
    images.setImage(WFPreferencesGesturesViewController::kGesturePictureName, doubleTouchSwitchGesturePicture());
}

} // namespace WFPreferencesImages
