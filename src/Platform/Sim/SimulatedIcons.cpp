#include "Platform/Sim/SimulatedIcons.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"

#include <cctype>

namespace plat::sim {

std::shared_ptr<const gfx::Image> applicationIconImage(const std::string& handle)
{
    if (handle.empty())
        return nullptr;
    std::uint32_t hash = 2166136261u; // FNV-1a: stable across runs and machines
    for (unsigned char c : handle)
        hash = (hash ^ c) * 16777619u;
    const gfx::Color color = gfx::Color::calibratedHSB((hash % 360) / 360.0, 0.55, 0.85);
    const auto word = handle.find_last_of("./ ");
    const char first = handle[word == std::string::npos || word + 1 == handle.size() ? 0 : word + 1];
    const std::string initial(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first))));
    return gfx::Image::withSize({32, 32}, true, [color, initial](const Rect& rect, gfx::GraphicsContext& context) {
        context.fill(gfx::BezierPath::roundedRect(rect.insetBy(2, 2), 7), color);
        const gfx::Font font = gfx::Font::systemFont(rect.height() * 0.5, gfx::FontWeight::Bold);
        const Size size = gfx::TextMeasurer::current().sizeOf(initial, font);
        context.drawText(initial, font, gfx::Color::system(gfx::SystemColor::White),
                         {rect.midX() - size.width / 2, rect.midY() - size.height / 2});
        return true;
    });
}

} // namespace plat::sim
