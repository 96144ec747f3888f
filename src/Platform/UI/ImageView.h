#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <memory>

namespace plat::ui {

enum class ImageScaling { ProportionallyDown, AxesIndependently, None, ProportionallyUpOrDown };

// Shows one image, centred and scaled into its bounds.
class ImageView : public View {
public:
    using View::View;

    std::shared_ptr<const gfx::Image> image() const { return image_; }
    void setImage(std::shared_ptr<const gfx::Image> image);
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling) { scaling_ = scaling; }

    // Where the image lands in the bounds.
    Rect imageRect() const;
    Size intrinsicContentSize() const override;
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;

private:
    std::shared_ptr<const gfx::Image> image_;
    ImageScaling scaling_ = ImageScaling::ProportionallyDown;
};

} // namespace plat::ui
