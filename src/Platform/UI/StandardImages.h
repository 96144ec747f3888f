#pragma once

#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

namespace plat::ui {

// The platform's own images, found by name like the application's: two templates
// and the icon it shows for an application that has none of its own.
inline constexpr char kImageNameAddTemplate[] = "NSImageNameAddTemplate";
inline constexpr char kImageNameRemoveTemplate[] = "NSImageNameRemoveTemplate";
inline constexpr char kImageNameGenericApplicationIcon[] = "GenericApplicationIcon";

// The standard image of that name, made anew; nullptr for any other name.
std::shared_ptr<const gfx::Image> standardImage(const std::string& name);

} // namespace plat::ui
