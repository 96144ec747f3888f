/*
 * Provides the simulated desktop's application icons. These are a name that falls back to the
 * generic icon, an initial taken from the handle's last word, and a drawn 32-point image whose
 * colour comes from a hash of the handle.
 */
#include "Platform/Sim/SimulatedIcons.h"

#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/StandardImages.h"

namespace plat::sim {

std::string applicationIconName(const std::string& handle)
{
    return handle.empty() ? ui::kImageNameGenericApplicationIcon : handle;
}

std::string applicationIconInitial(const std::string& handle)
{
    const auto separator = handle.find_last_of("./ ");
    // For "tools.Notes" the word is "Notes" and the initial "N". A handle with no separator, or
    // ending in one, uses the whole handle.
    const std::string_view word = separator == std::string::npos || separator + 1 == handle.size()
                                      ? std::string_view(handle)
                                      : std::string_view(handle).substr(separator + 1);
    // The whole first character, however many bytes and code points it takes.
    const auto characters = text::composedCharacters(word);
    return characters.empty() ? std::string() : text::uppercased(characters.front().text);
}

std::shared_ptr<const gfx::Image> applicationIconImage(const std::string& handle)
{
    if (handle.empty())
        return nullptr;
    std::uint32_t hash = 2166136261u; // FNV-1a: stable across runs and machines
    for (unsigned char c : handle)
        hash = (hash ^ c) * 16777619u;
    // The hue is hash % 360 in turns, so a remainder of 90 gives a hue of 0.25. The same handle
    // always gets the same colour.
    const gfx::Color color = gfx::Color::calibratedHSB((hash % 360) / 360.0, 0.55, 0.85);
    const std::string initial = applicationIconInitial(handle);
    return gfx::Image::withSize({32, 32}, true, [color, initial](const Rect& rect, gfx::GraphicsContext& context) {
        context.fill(gfx::BezierPath::roundedRect(rect.insetBy(2, 2), 7), color);
        // Half the image height, which is 16 points for the 32-point icon.
        const gfx::Font font = gfx::Font::systemFont(rect.height() * 0.5, gfx::FontWeight::Bold);
        const Size size = gfx::TextMeasurer::current().sizeOf(initial, font);
        context.drawText(initial, font, gfx::Color::system(gfx::SystemColor::White),
                         {rect.midX() - size.width / 2, rect.midY() - size.height / 2});
        return true;
    });
}

} // namespace plat::sim
