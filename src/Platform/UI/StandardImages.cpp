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

// A grey rounded square with an "A" drawn in strokes, at the size of the
// simulated desktop's application icons.
std::shared_ptr<const gfx::Image> genericApplicationIcon()
{
    return gfx::Image::withSize({32, 32}, true, [](const Rect& rect, gfx::GraphicsContext& context) {
        const auto tile = gfx::BezierPath::roundedRect(rect.insetBy(2, 2), 7);
        context.fill(tile, gfx::Color::calibratedRGB(0.80, 0.82, 0.86));
        context.stroke(tile, gfx::Color::calibratedRGB(0.58, 0.61, 0.66), 1);
        gfx::BezierPath letter; // apex at the top: the handler draws flipped
        letter.moveTo({rect.minX() + 9, rect.maxY() - 8});
        letter.lineTo({rect.midX(), rect.minY() + 8});
        letter.lineTo({rect.maxX() - 9, rect.maxY() - 8});
        letter.moveTo({rect.minX() + 12.5, rect.midY() + 3});
        letter.lineTo({rect.maxX() - 12.5, rect.midY() + 3});
        context.stroke(letter, gfx::Color::calibratedRGB(0.36, 0.39, 0.45), 2.5);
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
    if (name == kImageNameGenericApplicationIcon)
        return genericApplicationIcon();
    return nullptr;
}

} // namespace plat::ui
