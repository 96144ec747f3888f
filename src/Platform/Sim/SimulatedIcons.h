#pragma once

#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

namespace plat::sim {

// The simulated desktop's picture for an application's icon handle: a rounded
// square in a colour of its own (the same for the same handle) with the
// handle's last word's initial. The desktop's provider of named images.
std::shared_ptr<const gfx::Image> applicationIconImage(const std::string& handle);

} // namespace plat::sim
