#pragma once

// Internal to the graphics layer: the Cairo objects behind Bitmap and GraphicsContext.

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <cairo.h>

namespace plat::gfx {

struct Bitmap::Impl {
    cairo_surface_t* surface = nullptr;
};

struct GraphicsContext::Impl {
    cairo_t* cairo = nullptr;
};

} // namespace plat::gfx
