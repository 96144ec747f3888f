#pragma once

#include <ostream>
#include <string>

namespace plat::gfx {

enum class FontWeight { Regular, Medium, Semibold, Bold };

// A font request: family, size in points and weight. The system font is the
// project's pinned interface face (see TextMeasurer.h).
struct Font {
    static constexpr const char* kSystemFamily = "Wayfold UI";

    std::string family = kSystemFamily;
    double pointSize = 13;
    FontWeight weight = FontWeight::Regular;

    static Font systemFont(double pointSize, FontWeight weight = FontWeight::Regular)
    {
        return Font{kSystemFamily, pointSize, weight};
    }
    // The platform's default size for controls.
    static double systemFontSize() { return 13; }
    // The face of window titles; 0 asks for the default size.
    static Font titleBarFont(double pointSize = 0)
    {
        return systemFont(pointSize > 0 ? pointSize : systemFontSize(), FontWeight::Semibold);
    }

    bool operator==(const Font&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Font& font);

} // namespace plat::gfx
