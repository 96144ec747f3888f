#pragma once

#include "Platform/Foundation/Geometry.h"

#include <functional>
#include <memory>

namespace plat::gfx {

class GraphicsContext;

// An image drawn on demand by a handler, like the platform's handler-drawn images.
// When drawn larger than its size, the cap insets keep their size and only the
// middle stretches (or repeats, for the tile mode).
class Image {
public:
    enum class ResizingMode { Stretch, Tile };
    // Draws the image into `rect` (its own bounds) and answers whether it drew.
    using DrawingHandler = std::function<bool(const Rect& rect, GraphicsContext& context)>;

    // `flipped`: the handler draws with the origin at the top left.
    static std::shared_ptr<Image> withSize(Size size, bool flipped, DrawingHandler handler);

    Size size() const { return size_; }
    bool isFlipped() const { return flipped_; }
    const DrawingHandler& drawingHandler() const { return handler_; }

    EdgeInsets capInsets() const { return capInsets_; }
    void setCapInsets(const EdgeInsets& insets) { capInsets_ = insets; }
    ResizingMode resizingMode() const { return resizingMode_; }
    void setResizingMode(ResizingMode mode) { resizingMode_ = mode; }

    Image(Size size, bool flipped, DrawingHandler handler)
        : size_(size), flipped_(flipped), handler_(std::move(handler))
    {
    }

private:
    Size size_;
    bool flipped_;
    DrawingHandler handler_;
    EdgeInsets capInsets_;
    ResizingMode resizingMode_ = ResizingMode::Stretch;
};

} // namespace plat::gfx
