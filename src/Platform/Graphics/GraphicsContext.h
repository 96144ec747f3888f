#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

#include <memory>
#include <string>

namespace plat::gfx {

class Bitmap;
class Image;

// Draws into a bitmap, in points. A fresh context has its origin at the top left
// with y growing downwards; views that are not flipped get a flipped transform
// from the renderer, and text and images still come out upright in them.
class GraphicsContext {
public:
    GraphicsContext(Bitmap& bitmap, double scale = 1);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The appearance that dynamic colours resolve in.
    Appearance appearance() const { return appearance_; }
    void setAppearance(Appearance appearance) { appearance_ = appearance; }

    void saveGState();
    void restoreGState();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // True while y grows downwards on the bitmap.
    bool isFlipped() const;
    double deviceScale() const;

    void clip(const Rect& rect);
    void clip(const BezierPath& path);
    void fill(const Rect& rect, const Color& color);
    void fill(const BezierPath& path, const Color& color);
    void stroke(const BezierPath& path, const Color& color, double lineWidth = 1);

    // Draws `text` with its layout box at `origin`: the box's top left in a flipped
    // space, its bottom left otherwise.
    void drawText(const std::string& text, const Font& font, const Color& color, Point origin);
    // Draws the image over `rect`, keeping its cap insets unscaled.
    void drawImage(const Image& image, const Rect& rect);
    // Draws the bitmap's pixels scaled to fill `rect`, upright.
    void drawBitmap(const Bitmap& bitmap, const Rect& rect);

    // Everything drawn between begin and end is composited as one layer, with the
    // given opacity and, when given, masked by the image's alpha over `maskRect`.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha = 1, const Image* mask = nullptr, const Rect& maskRect = {});

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Appearance appearance_ = Appearance::Light;
};

} // namespace plat::gfx
