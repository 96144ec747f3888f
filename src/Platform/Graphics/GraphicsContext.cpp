/*
 * Draws into a Bitmap through a Cairo context that the constructor creates over the bitmap's
 * surface, scaled by the device scale. Paths, fills, strokes and clips go straight to Cairo, and
 * each draw resolves its colour against the context's current appearance. Text is laid out through
 * the shared Pango helpers under their lock. Bitmaps are painted scaled into a rect, and
 * handler-drawn images are rasterized into a temporary bitmap and drawn as nine pieces so their
 * caps keep their size. Orientation is read back from the current matrix, so text and images come
 * out upright in flipped and unflipped spaces alike. Each beginTransparencyLayer must be matched
 * by an endTransparencyLayer.
 */
#include "Platform/Graphics/GraphicsContext.h"

#include "Platform/Graphics/CairoSurface.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PangoFonts.h"

#include <algorithm>
#include <cmath>

namespace plat::gfx {

namespace {

// Moves the origin to the rectangle's top left with y growing downwards, whatever the current space.
void enterTopLeftSpace(cairo_t* cairo, const Rect& rect, bool flipped)
{
    // A flipped space already has y growing downwards, so only the origin moves. Otherwise the
    // origin goes to maxY, the top edge in y-up space, and y is inverted.
    if (flipped) {
        cairo_translate(cairo, rect.minX(), rect.minY());
    } else {
        cairo_translate(cairo, rect.minX(), rect.maxY());
        cairo_scale(cairo, 1, -1);
    }
}

void setSource(cairo_t* cairo, const Color& color, Appearance appearance)
{
    // Resolved at each draw, so a dynamic colour follows whatever appearance was set before the
    // call.
    const RGBA c = color.resolved(appearance);
    cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.alpha);
}

void addPath(cairo_t* cairo, const BezierPath& path)
{
    // Starts a new path so that no path left over from an earlier call is filled or clipped with
    // this one.
    cairo_new_path(cairo);
    for (const auto& element : path.elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            cairo_move_to(cairo, element.point.x, element.point.y);
            break;
        case BezierPath::ElementType::LineTo:
            cairo_line_to(cairo, element.point.x, element.point.y);
            break;
        case BezierPath::ElementType::CurveTo:
            cairo_curve_to(cairo, element.control1.x, element.control1.y, element.control2.x, element.control2.y,
                           element.point.x, element.point.y);
            break;
        case BezierPath::ElementType::ClosePath:
            cairo_close_path(cairo);
            break;
        }
    }
}

// One of the nine pieces of a capped image: `source` in image points, `target`
// in the (top-left, y-down) destination space.
void drawPiece(cairo_t* cairo, cairo_surface_t* raster, double rasterScale, const Rect& source, const Rect& target,
               bool tile)
{
    // Empty pieces are skipped, for example the middle column when the caps take the whole width.
    if (source.size.width <= 0 || source.size.height <= 0 || target.size.width <= 0 || target.size.height <= 0)
        return;
    // Converts the source rect to raster pixels, rounded to whole pixels and at least 1 pixel each
    // way. Example: at scale 2, a cap of 3.25 points becomes 6.5 and rounds to 7.
    const double px = std::round(source.origin.x * rasterScale), py = std::round(source.origin.y * rasterScale);
    const double pw = std::max(1.0, std::round(source.size.width * rasterScale));
    const double ph = std::max(1.0, std::round(source.size.height * rasterScale));
    // The sub-surface shares the raster's pixels, and its coordinates start at the piece's own
    // corner.
    cairo_surface_t* piece = cairo_surface_create_for_rectangle(raster, px, py, pw, ph);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
    cairo_matrix_t matrix;
    // Tiling keeps the piece at its natural size, points × rasterScale pixels, and repeats it.
    // Stretching maps the piece's pixels onto the whole target, and PAD repeats edge pixels
    // instead of sampling transparency at the rim.
    if (tile) {
        cairo_matrix_init_scale(&matrix, rasterScale, rasterScale);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    } else {
        cairo_matrix_init_scale(&matrix, pw / target.size.width, ph / target.size.height);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    }
    // The pattern matrix maps user space to pattern space. User points are shifted by
    // −target.origin and then scaled, which puts the piece's corner at the target origin.
    cairo_matrix_translate(&matrix, -target.origin.x, -target.origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_rectangle(cairo, target.origin.x, target.origin.y, target.size.width, target.size.height);
    cairo_set_source(cairo, pattern);
    cairo_fill(cairo);
    cairo_pattern_destroy(pattern);
    // The pattern holds its own reference to the piece, so both can be released here after the
    // fill.
    cairo_surface_destroy(piece);
}

} // namespace

GraphicsContext::GraphicsContext(Bitmap& bitmap, double scale) : impl_(std::make_unique<Impl>())
{
    impl_->cairo = cairo_create(bitmap.impl().surface);
    // From here on every coordinate is in points, and one point covers `scale` pixels.
    cairo_scale(impl_->cairo, scale, scale);
}

GraphicsContext::~GraphicsContext()
{
    cairo_destroy(impl_->cairo);
}

void GraphicsContext::saveGState()
{
    cairo_save(impl_->cairo);
}

void GraphicsContext::restoreGState()
{
    cairo_restore(impl_->cairo);
}

void GraphicsContext::translate(double dx, double dy)
{
    cairo_translate(impl_->cairo, dx, dy);
}

void GraphicsContext::scale(double sx, double sy)
{
    cairo_scale(impl_->cairo, sx, sy);
}

bool GraphicsContext::isFlipped() const
{
    cairo_matrix_t matrix;
    cairo_get_matrix(impl_->cairo, &matrix);
    // A fresh context has a positive yy, meaning y grows downwards. A renderer's flip makes yy
    // negative.
    return matrix.yy > 0;
}

double GraphicsContext::deviceScale() const
{
    cairo_matrix_t matrix;
    cairo_get_matrix(impl_->cairo, &matrix);
    // Length of the transformed x unit vector. It is 2 for a context made with scale 2, whether or
    // not y has been flipped.
    return std::hypot(matrix.xx, matrix.yx);
}

void GraphicsContext::clip(const Rect& rect)
{
    cairo_rectangle(impl_->cairo, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(impl_->cairo);
}

void GraphicsContext::clip(const BezierPath& path)
{
    addPath(impl_->cairo, path);
    cairo_clip(impl_->cairo);
}

void GraphicsContext::fill(const Rect& rect, const Color& color)
{
    cairo_rectangle(impl_->cairo, rect.minX(), rect.minY(), rect.width(), rect.height());
    setSource(impl_->cairo, color, appearance_);
    cairo_fill(impl_->cairo);
}

void GraphicsContext::fill(const BezierPath& path, const Color& color)
{
    addPath(impl_->cairo, path);
    setSource(impl_->cairo, color, appearance_);
    cairo_fill(impl_->cairo);
}

void GraphicsContext::stroke(const BezierPath& path, const Color& color, double lineWidth)
{
    addPath(impl_->cairo, path);
    setSource(impl_->cairo, color, appearance_);
    cairo_set_line_width(impl_->cairo, lineWidth);
    cairo_stroke(impl_->cairo);
}

void GraphicsContext::drawText(const std::string& text, const Font& font, const Color& color, Point origin)
{
    // The lock is held until the layout is released at the end of the method.
    std::lock_guard lock(detail::pangoMutex());
    cairo_t* cairo = impl_->cairo;
    PangoLayout* layout = detail::makeLayout(cairo, text, font);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Layout height in points, since Pango extents are given in units of PANGO_SCALE per point.
    const double height = static_cast<double>(logical.height) / PANGO_SCALE;

    cairo_save(cairo);
    // In a y-down space the origin is already the box's top left.
    if (isFlipped()) {
        cairo_translate(cairo, origin.x, origin.y);
    } else {
        // Upright text in a y-up space: start from the top of the box, flipped back.
        cairo_translate(cairo, origin.x, origin.y + height);
        cairo_scale(cairo, 1, -1);
    }
    // Refreshes the layout for the transform just set, so shaping matches the current matrix.
    pango_cairo_update_layout(cairo, layout);
    setSource(cairo, color, appearance_);
    cairo_move_to(cairo, 0, 0);
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
    g_object_unref(layout);
}

void GraphicsContext::drawBitmap(const Bitmap& bitmap, const Rect& rect)
{
    if (rect.isEmpty())
        return;
    cairo_surface_t* surface = bitmap.impl().surface;
    // The flush makes drawing still pending in the source bitmap visible to the paint.
    cairo_surface_flush(surface);
    cairo_t* cairo = impl_->cairo;
    cairo_save(cairo);
    enterTopLeftSpace(cairo, rect, isFlipped());
    // Maps bitmap pixels onto rect points. For example, a 200-pixel-wide bitmap in a 100-point
    // rect is scaled by 0.5.
    cairo_scale(cairo, rect.width() / bitmap.pixelsWide(), rect.height() / bitmap.pixelsHigh());
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect)
{
    const Size size = image.size();
    // An image with no area or no handler, or an empty target rect, draws nothing.
    if (size.width <= 0 || size.height <= 0 || rect.isEmpty() || !image.drawingHandler())
        return;

    // Rasterize at the device scale so corners stay sharp.
    const double rasterScale = std::max(1.0, std::ceil(deviceScale()));
    // The raster size rounds up. A 10.3 × 4 point image at raster scale 2 becomes 21 × 8 pixels.
    Bitmap raster(static_cast<int>(std::ceil(size.width * rasterScale)),
                  static_cast<int>(std::ceil(size.height * rasterScale)));
    {
        // The inner block ends imageContext, and destroys its Cairo context, before the raster is
        // read below.
        GraphicsContext imageContext(raster, rasterScale);
        imageContext.setAppearance(appearance_);
        // A handler of an unflipped image draws with y up, so its context is flipped over the
        // image height.
        if (!image.isFlipped()) {
            imageContext.translate(0, size.height);
            imageContext.scale(1, -1);
        }
        image.drawingHandler()(Rect(0, 0, size.width, size.height), imageContext);
    }
    cairo_surface_t* surface = raster.impl().surface;
    cairo_surface_flush(surface);

    cairo_t* cairo = impl_->cairo;
    cairo_save(cairo);
    enterTopLeftSpace(cairo, rect, isFlipped());
    const double w = rect.width(), h = rect.height();
    const EdgeInsets caps = image.capInsets();
    // Caps larger than the target share the space they have.
    const double left = std::min(caps.left, w * caps.left / std::max(caps.left + caps.right, w));
    // Example: caps of 10 and 10 in a 15-point target give left 15 × 10 / 20 = 7.5 and right 7.5.
    // Caps of 4 and 6 in a 30-point target stay 4 and 6.
    const double right = std::min(caps.right, w - left);
    const double top = std::min(caps.top, h * caps.top / std::max(caps.top + caps.bottom, h));
    const double bottom = std::min(caps.bottom, h - top);
    // Edges of the three columns and three rows, in image points. They pair index by index with
    // the target edges below.
    const double sourceX[] = {0, caps.left, size.width - caps.right, size.width};
    const double sourceY[] = {0, caps.top, size.height - caps.bottom, size.height};
    const double targetX[] = {0, left, w - right, w};
    const double targetY[] = {0, top, h - bottom, h};
    const bool tileMiddle = image.resizingMode() == Image::ResizingMode::Tile;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect source(sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                              sourceY[row + 1] - sourceY[row]);
            const Rect target(targetX[column], targetY[row], targetX[column + 1] - targetX[column],
                              targetY[row + 1] - targetY[row]);
            // In Tile mode every piece whose size changes repeats, edge pieces included. A piece
            // drawn at its own size is copied one to one.
            const bool stretched = source.size != target.size;
            drawPiece(cairo, surface, rasterScale, source, target, tileMiddle && stretched);
        }
    }
    cairo_restore(cairo);
}

void GraphicsContext::beginTransparencyLayer()
{
    // Redirects drawing into an offscreen group until endTransparencyLayer pops it.
    cairo_push_group(impl_->cairo);
}

void GraphicsContext::endTransparencyLayer(double alpha, const Image* mask, const Rect& maskRect)
{
    cairo_t* cairo = impl_->cairo;
    // Takes everything drawn since the matching beginTransparencyLayer as a pattern.
    cairo_pattern_t* content = cairo_pop_group(cairo);
    if (mask) {
        // The mask image is drawn into its own group. The content is then masked by that group's
        // alpha inside a third group, which replaces the content.
        cairo_push_group(cairo);
        drawImage(*mask, maskRect);
        cairo_pattern_t* maskPattern = cairo_pop_group(cairo);
        cairo_push_group(cairo);
        cairo_set_source(cairo, content);
        cairo_mask(cairo, maskPattern);
        cairo_pattern_destroy(maskPattern);
        cairo_pattern_destroy(content);
        content = cairo_pop_group(cairo);
    }
    cairo_set_source(cairo, content);
    // Alpha is clamped to 0...1 before the layer, masked or not, is painted onto the previous
    // target.
    cairo_paint_with_alpha(cairo, std::clamp(alpha, 0.0, 1.0));
    cairo_pattern_destroy(content);
}

} // namespace plat::gfx
