/*
 * Draws one image into the view's bounds at the rectangle imageRect picks from the scaling mode; a
 * new image invalidates the intrinsic size and the display.
 */
#include "Platform/UI/ImageView.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace plat::ui {

void ImageView::setImage(std::shared_ptr<const gfx::Image> image)
{
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

Rect ImageView::imageRect() const
{
    const Rect box = bounds();
    if (!image_ || image_->size().width <= 0 || image_->size().height <= 0)
        return {};
    if (scaling_ == ImageScaling::AxesIndependently)
        return box;
    const Size natural = image_->size();
    // The factor that fits the whole image: a 200x100 image in a 100x100 box gives min(0.5, 1) =
    // 0.5, drawn 100x50 and centred.
    double factor = std::min(box.width() / natural.width, box.height() / natural.height);
    // None keeps the natural size and ProportionallyDown never enlarges; ProportionallyUpOrDown
    // keeps the fitted factor either way.
    if (scaling_ == ImageScaling::None || (scaling_ == ImageScaling::ProportionallyDown && factor > 1))
        factor = 1;
    const Size size{natural.width * factor, natural.height * factor};
    return Rect(box.midX() - size.width / 2, box.midY() - size.height / 2, size.width, size.height);
}

Size ImageView::intrinsicContentSize() const
{
    return image_ ? image_->size() : Size{kNoIntrinsicMetric, kNoIntrinsicMetric};
}

void ImageView::draw(const Rect&, gfx::GraphicsContext& context)
{
    if (image_)
        context.drawImage(*image_, imageRect());
}

} // namespace plat::ui
