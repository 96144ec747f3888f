/*
 * Builds the translucent backdrop of the panel and sidebar windows. The constructor sets the
 * behind-window blending, the active state and frame-change notifications. `didInit` then listens
 * to those notifications so that every resize rebuilds the corner mask, and adds an inner
 * layer-backed view that `layout` stretches over the bounds. The mask is a small stretchable image
 * that draws `borderPathForRect` lazily, so which corners are rounded depends on the window's
 * horizontal alignment when it draws. `updateStyle` swaps the material whenever the appearance
 * changes.
 */
#include "Windows/WFWindowContentView.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Windows/WFWindow.h"

WFWindowContentView::WFWindowContentView(const plat::Rect& frame) : plat::ui::VisualEffectView(frame)
{
    setBlendingMode(BlendingMode::BehindWindow);
    setState(State::Active);
    // Needed for the frame observer set up in `didInit`; without it the mask would not follow
    // resizes.
    setPostsFrameChangedNotifications(true);
}

WFWindowContentView::~WFWindowContentView() = default;

void WFWindowContentView::didInit()
{
    // The base class initializes first; the subscription and the subview need an initialized view.
    plat::ui::VisualEffectView::didInit();
    // The token is owned here and ends the observation before the view goes.
    frameObservation_ = plat::Context::current().defaultCenter().addObserver(
        plat::ui::ViewFrameDidChangeNotification, this, [this](const plat::Notification&) { updateMask(); });
    // This is the layer-backed container that subclasses fill with their own views.
    contentView_ = std::make_shared<plat::ui::View>();
    contentView_->setWantsLayer(true);
    addSubview(contentView_);
    // Requests a layout pass so `layout` sizes the new inner view straight away.
    setNeedsLayout();
}

plat::EdgeInsets WFWindowContentView::borderInsets() const
{
    return borderInsets_.load();
}

void WFWindowContentView::setBorderInsets(const plat::EdgeInsets& insets)
{
    borderInsets_.store(insets);
}

void WFWindowContentView::setContentWidth(double width)
{
    contentWidth_ = width;
    // A layout pass is requested so the views pick up the new width.
    setNeedsLayout();
}

void WFWindowContentView::layout()
{
    // The inner view is pinned to all four edges.
    if (contentView_)
        contentView_->setFrame(bounds());
}

void WFWindowContentView::updateMask()
{
    // Called on each frame change; the whole image is rebuilt, not just resized.
    setMaskImage(roundedCornersMaskImage());
}

void WFWindowContentView::updateStyle()
{
    // The Dark appearance gets the Sidebar material, and every other appearance gets Popover.
    setMaterial(effectiveAppearance() == plat::gfx::Appearance::Dark ? Material::Sidebar : Material::Popover);
}

void WFWindowContentView::viewDidChangeEffectiveAppearance()
{
    updateStyle();
}

std::shared_ptr<plat::gfx::Image> WFWindowContentView::roundedCornersMaskImage() const
{
    const double radius = cornerRadius();
    // With radius 9 the image is 19×19; cap insets of 9 keep each corner fixed and tile the single
    // middle row and column when stretched.
    const double side = 2 * radius + 1;
    // Drawn on demand: the corners follow the window's alignment at drawing time.
    std::weak_ptr<const WFWindowContentView> weakSelf =
        std::static_pointer_cast<const WFWindowContentView>(weak_from_this().lock());
    // The draw block holds the view weakly, so the image does not keep the view alive; once the
    // view is gone the block draws nothing and returns false.
    auto image = plat::gfx::Image::withSize(
        {side, side}, false, [weakSelf](const plat::Rect& rect, plat::gfx::GraphicsContext& context) {
            auto self = weakSelf.lock();
            if (!self)
                return false;
            context.fill(self->borderPathForRect(rect), plat::gfx::Color::system(plat::gfx::SystemColor::Black));
            return true;
        });
    image->setCapInsets({radius, radius, radius, radius});
    image->setResizingMode(plat::gfx::Image::ResizingMode::Tile);
    return image;
}

plat::gfx::BezierPath WFWindowContentView::borderPathForRect(const plat::Rect& rect) const
{
    const double radius = cornerRadius();
    double topLeft = radius, topRight = radius, bottomLeft = radius, bottomRight = radius;
    // The edge that touches the screen edge gets square corners.
    if (auto window = std::dynamic_pointer_cast<WFWindow>(this->window())) {
        // Left alignment squares the left corners and Right squares the right ones; Center and any
        // other value keep all four rounded.
        if (window->horizontalAlignment() == WFWindowHorizontalAlignmentLeft)
            topLeft = bottomLeft = 0;
        else if (window->horizontalAlignment() == WFWindowHorizontalAlignmentRight)
            topRight = bottomRight = 0;
    }
    const double k = kCornerCurve;
    // a is where the straight edge meets the curve, measured from the corner, and b is the
    // control-point pull; radius 9 gives a ≈ 4.97 and b ≈ 2.75. A zero radius makes both 0, so the
    // curve shrinks to a sharp corner.
    const double aTL = topLeft * k, aTR = topRight * k, aBL = bottomLeft * k, aBR = bottomRight * k;
    const double bTL = aTL * k, bTR = aTR * k, bBL = aBL * k, bBR = aBR * k;
    const double x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();

    plat::gfx::BezierPath path;
    // The outline starts on the y0 edge and runs toward x1, then along x1, y1 and x0, with one
    // curve at each corner.
    path.moveTo({x0 + aBR, y0});
    path.lineTo({x1 - aBR, y0});
    path.curveTo({x1, y0 + aBR}, {x1 - aBR + bBR, y0}, {x1, y0 + aBR - bBR});
    path.lineTo({x1, y1 - aTR});
    path.curveTo({x1 - aTR, y1}, {x1, y1 - aTR + bTR}, {x1 - aTR + bTR, y1});
    path.lineTo({x0 + aTL, y1});
    path.curveTo({x0, y1 - aTL}, {x0 + aTL - bTL, y1}, {x0, y1 - aTL + bTL});
    path.lineTo({x0, y0 + aBL});
    path.curveTo({x0 + aBL, y0}, {x0, y0 + aBL - bBL}, {x0 + aBL - bBL, y0});
    path.closePath();
    return path;
}
