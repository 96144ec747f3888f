#pragma once

// Internal to the graphics layer: the pinned font map shared by measuring and
// drawing. Nothing outside src/Platform/Graphics includes this header.

#include "Platform/Graphics/Font.h"

#include <pango/pangocairo.h>

#include <mutex>
#include <string>

namespace plat::gfx::detail {

// Pango and fontconfig objects are not thread-safe: hold this lock while using them.
std::mutex& pangoMutex();

// A layout of `text` in `font` for drawing into `cairo` (or measuring when null).
// The caller owns the result (g_object_unref).
PangoLayout* makeLayout(cairo_t* cairo, const std::string& text, const Font& font);

} // namespace plat::gfx::detail
