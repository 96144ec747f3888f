#pragma once

#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

namespace plat::sim {

// The name of an application's icon, wherever the desktop shows it (the Dock, the
// running application): its handle, or the platform's generic application icon
// (ui::kImageNameGenericApplicationIcon) for an application without one.
std::string applicationIconName(const std::string& handle);

// The simulated desktop's picture for an application's icon handle: a rounded
// square in a colour of its own (the same for the same handle) with the
// handle's last word's initial. The desktop's provider of named images.
std::shared_ptr<const gfx::Image> applicationIconImage(const std::string& handle);

// That initial: the first character (all of it, marks included) of the text
// after the handle's last dot, slash or space, in uppercase.
std::string applicationIconInitial(const std::string& handle);

} // namespace plat::sim
