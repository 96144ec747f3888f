#pragma once

#include "Platform/Graphics/Color.h"

#include <memory>
#include <string>

namespace plat::gfx {

// An RGBA raster to draw into (through a GraphicsContext) and to write as PNG.
class Bitmap {
public:
    Bitmap(int pixelsWide, int pixelsHigh); // fully transparent
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int pixelsWide() const;
    int pixelsHigh() const;
    // The pixel at column x, row y (row 0 at the top), not premultiplied.
    RGBA pixel(int x, int y) const;
    bool writePNG(const std::string& path) const;

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace plat::gfx
