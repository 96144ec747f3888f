/*
 * Wraps a Cairo ARGB32 image surface as a fixed-size raster that the constructor creates and the
 * destructor destroys. Reads of pixels and PNG writes first flush the surface, so drawing still
 * pending in Cairo is included.
 */
#include "Platform/Graphics/Bitmap.h"

#include "Platform/Graphics/CairoSurface.h"

#include <algorithm>
#include <cstdint>

namespace plat::gfx {

Bitmap::Bitmap(int pixelsWide, int pixelsHigh) : impl_(std::make_unique<Impl>())
{
    // Sizes below 1 are raised to 1, so a 0 × 0 request yields a 1 × 1 surface.
    impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(pixelsWide, 1), std::max(pixelsHigh, 1));
}

Bitmap::~Bitmap()
{
    cairo_surface_destroy(impl_->surface);
}

int Bitmap::pixelsWide() const
{
    return cairo_image_surface_get_width(impl_->surface);
}

int Bitmap::pixelsHigh() const
{
    return cairo_image_surface_get_height(impl_->surface);
}

RGBA Bitmap::pixel(int x, int y) const
{
    // Coordinates outside the surface answer transparent black instead of reading the pixel
    // buffer.
    if (x < 0 || y < 0 || x >= pixelsWide() || y >= pixelsHigh())
        return {0, 0, 0, 0};
    cairo_surface_flush(impl_->surface);
    // Rows are stride bytes apart, and the stride can be larger than width × 4.
    const unsigned char* row = cairo_image_surface_get_data(impl_->surface) + y * cairo_image_surface_get_stride(impl_->surface);
    std::uint32_t argb;
    // Copies the 4 bytes into a native-endian word, the layout of Cairo's ARGB32, so alpha sits in
    // the top byte.
    std::copy_n(row + x * 4, 4, reinterpret_cast<unsigned char*>(&argb));
    const double alpha = ((argb >> 24) & 0xFF) / 255.0;
    if (alpha == 0)
        return {0, 0, 0, 0};
    // Cairo stores colour multiplied by alpha, so each channel is divided back. A stored 64 at
    // alpha 128 gives about 0.5, and min keeps rounding from exceeding 1.
    auto channel = [&](int shift) { return std::min(1.0, ((argb >> shift) & 0xFF) / 255.0 / alpha); };
    return {channel(16), channel(8), channel(0), alpha};
}

bool Bitmap::writePNG(const std::string& path) const
{
    cairo_surface_flush(impl_->surface);
    return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace plat::gfx
