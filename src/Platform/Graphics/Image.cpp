/*
 * Creates a shared image, with the Stretch resizing mode until set otherwise.
 */
#include "Platform/Graphics/Image.h"

namespace plat::gfx {

std::shared_ptr<Image> Image::withSize(Size size, bool flipped, DrawingHandler handler)
{
    return std::make_shared<Image>(size, flipped, std::move(handler));
}

} // namespace plat::gfx
