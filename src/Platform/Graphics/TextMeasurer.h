#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Font.h"

#include <string>
#include <vector>

namespace plat::gfx {

// Measures a single- or multi-line UTF-8 string in a font, in points.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Size sizeOf(const std::string& text, const Font& font) const = 0;

    // The measurer of the current context: the one registered as its service
    // (tests register a FixedMetricTextMeasurer), otherwise Pango.
    static const TextMeasurer& current();
};

// Exact, font-independent metrics for tests: every code point advances
// `advance` × size, every line is `lineHeight` × size high.
class FixedMetricTextMeasurer final : public TextMeasurer {
public:
    explicit FixedMetricTextMeasurer(double advance = 0.5, double lineHeight = 1.25)
        : advance_(advance), lineHeight_(lineHeight)
    {
    }
    Size sizeOf(const std::string& text, const Font& font) const override;

private:
    double advance_;
    double lineHeight_;
};

// Real glyph metrics from Pango, with the fonts pinned by the project's
// fontconfig file (Inter, with DejaVu Sans, NanumGothic for Korean, Droid Sans
// Fallback for Chinese and Japanese, Noto Color Emoji, Loma for Thai and Lohit
// Devanagari for Hindi for what Inter lacks), so results do not depend on the
// machine's font setup.
class PangoTextMeasurer final : public TextMeasurer {
public:
    Size sizeOf(const std::string& text, const Font& font) const override;
    // The family Pango actually chose for the font (for checks of the pinning).
    static std::string resolvedFamily(const Font& font);
    // How many characters of the text no pinned face has a glyph for (drawn as empty boxes).
    static int missingGlyphs(const std::string& text, const Font& font);
    // The families of the faces that draw the text, each once, in the order they first draw.
    static std::vector<std::string> drawingFamilies(const std::string& text, const Font& font);
};

} // namespace plat::gfx
