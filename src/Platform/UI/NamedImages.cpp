/*
 * Keeps one image cache per context, filled on first lookup from the standard images and then from
 * the provider; registered images win because the cache is checked first.
 */
#include "Platform/UI/NamedImages.h"

#include "Platform/Foundation/Context.h"
#include "Platform/UI/StandardImages.h"

namespace plat::ui {

NamedImages& NamedImages::shared()
{
    return *Context::current().singleton<NamedImages>([] { return std::make_shared<NamedImages>(); });
}

void NamedImages::setImage(const std::string& name, std::shared_ptr<const gfx::Image> image)
{
    // A null image unregisters the name, so the next find makes it again from the standard images
    // or the provider.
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
    auto made = standardImage(name);
    if (!made && provider_)
        made = provider_(name);
    if (made)
        images_[name] = made;
    return made;
}

} // namespace plat::ui
