#include "Platform/UI/NamedImages.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace plat::ui {

namespace {

// A plus (with its upright stroke) or a minus, 11 points square, in the label colour.
std::shared_ptr<const gfx::Image> signTemplate(bool plus)
{
    constexpr double kSize = 11;
    return gfx::Image::withSize({kSize, kSize}, true, [plus](const Rect& rect, gfx::GraphicsContext& context) {
        const double scale = rect.width() / kSize;
        gfx::BezierPath sign;
        sign.moveTo({rect.minX() + 1.5 * scale, rect.midY()});
        sign.lineTo({rect.maxX() - 1.5 * scale, rect.midY()});
        if (plus) {
            sign.moveTo({rect.midX(), rect.minY() + 1.5 * scale});
            sign.lineTo({rect.midX(), rect.maxY() - 1.5 * scale});
        }
        context.stroke(sign, gfx::Color::system(gfx::SystemColor::Label), 1.5 * scale);
        return true;
    });
}

std::shared_ptr<const gfx::Image> platformImage(const std::string& name)
{
    if (name == kImageNameAddTemplate)
        return signTemplate(true);
    if (name == kImageNameRemoveTemplate)
        return signTemplate(false);
    return nullptr;
}

} // namespace

NamedImages& NamedImages::shared()
{
    return *Context::current().singleton<NamedImages>([] { return std::make_shared<NamedImages>(); });
}

void NamedImages::setImage(const std::string& name, std::shared_ptr<const gfx::Image> image)
{
    if (image)
        images_[name] = std::move(image);
    else
        images_.erase(name);
}

std::shared_ptr<const gfx::Image> NamedImages::find(const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (const auto found = images_.find(name); found != images_.end())
        return found->second;
    // Made once per name, so every row shows the same image object.
    auto made = platformImage(name);
    if (!made && provider_)
        made = provider_(name);
    if (made)
        images_[name] = made;
    return made;
}

} // namespace plat::ui
