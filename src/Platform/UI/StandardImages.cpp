#include "Platform/UI/StandardImages.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace plat::ui {

namespace {

constexpr Size kTemplateSize{11, 11};
constexpr double kStrokeWidth = 1.5;

// A black glyph on a clear ground, as template images are: a horizontal bar,
// with a vertical one for the plus sign.
std::shared_ptr<const gfx::Image> signImage(bool plus)
{
    return gfx::Image::withSize(kTemplateSize, true, [plus](const Rect& rect, gfx::GraphicsContext& context) {
        gfx::BezierPath path;
        path.moveTo({rect.minX() + 1, rect.midY()});
        path.lineTo({rect.maxX() - 1, rect.midY()});
        if (plus) {
            path.moveTo({rect.midX(), rect.minY() + 1});
            path.lineTo({rect.midX(), rect.maxY() - 1});
        }
        context.stroke(path, gfx::Color::calibratedRGB(0, 0, 0), kStrokeWidth);
        return true;
    });
}

} // namespace

std::shared_ptr<const gfx::Image> standardImage(const std::string& name)
{
    if (name == kImageNameAddTemplate)
        return signImage(true);
    if (name == kImageNameRemoveTemplate)
        return signImage(false);
    return nullptr;
}

} // namespace plat::ui
