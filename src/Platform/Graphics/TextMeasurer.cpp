/*
 * Supplies text sizes through two measurers: one with fixed per-code-point metrics, and one with
 * Pango layouts built by the shared makeLayout helper. current answers the measurer registered as
 * a service of the current context, or a single static Pango measurer when there is none. Every
 * Pango path holds the shared Pango lock, builds a layout with no Cairo target and releases it
 * before returning. The static helpers use the same kind of layout to report the family chosen,
 * the families that draw a string and the count of unknown glyphs.
 */
#include "Platform/Graphics/TextMeasurer.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Graphics/PangoFonts.h"

#include <algorithm>
#include <memory>

namespace plat::gfx {

const TextMeasurer& TextMeasurer::current()
{
    // Built once, on the first call, and shared by every caller whose context registers no
    // measurer.
    static const PangoTextMeasurer pango;
    if (Context* context = Context::currentOrNull()) {
        if (auto measurer = context->service<TextMeasurer>())
            return *measurer; // the context keeps it alive while it is current
    }
    return pango;
}

Size FixedMetricTextMeasurer::sizeOf(const std::string& text, const Font& font) const
{
    std::size_t lines = 1;
    std::size_t column = 0;
    std::size_t widest = 0;
    // Code points are counted by skipping UTF-8 continuation bytes (10xxxxxx). A newline starts a
    // new line and resets the column.
    for (unsigned char byte : text) {
        if (byte == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        if ((byte & 0xC0) != 0x80) // count code points, not bytes
            widest = std::max(widest, ++column);
    }
    // Example: "ab\nxyz" at 12 points with the default metrics is 3 × 0.5 × 12 = 18 wide and 2 ×
    // 1.25 × 12 = 30 high. Empty text is 0 wide and one line high.
    return {static_cast<double>(widest) * advance_ * font.pointSize,
            static_cast<double>(lines) * lineHeight_ * font.pointSize};
}

Size PangoTextMeasurer::sizeOf(const std::string& text, const Font& font) const
{
    std::lock_guard lock(detail::pangoMutex());
    PangoLayout* layout = detail::makeLayout(nullptr, text, font);
    PangoRectangle logical;
    // Logical extents are in Pango units and are divided by PANGO_SCALE to give points.
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

namespace {

std::string familyOf(PangoFont* font)
{
    std::string family;
    PangoFontDescription* description = pango_font_describe(font);
    if (const char* name = pango_font_description_get_family(description))
        family = name;
    pango_font_description_free(description);
    return family;
}

} // namespace

std::string PangoTextMeasurer::resolvedFamily(const Font& font)
{
    std::lock_guard lock(detail::pangoMutex());
    // A one-letter layout is enough to carry the font description into a context that can load a
    // font.
    PangoLayout* layout = detail::makeLayout(nullptr, "A", font);
    // Loading resolves the request against the pinned font map, which can answer a different
    // family than requested.
    PangoFont* loaded = pango_context_load_font(pango_layout_get_context(layout), pango_layout_get_font_description(layout));
    std::string family;
    if (loaded) {
        family = familyOf(loaded);
        g_object_unref(loaded);
    }
    g_object_unref(layout);
    return family;
}

std::vector<std::string> PangoTextMeasurer::drawingFamilies(const std::string& text, const Font& font)
{
    std::lock_guard lock(detail::pangoMutex());
    PangoLayout* layout = detail::makeLayout(nullptr, text, font);
    std::vector<std::string> families;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // Iteration also visits a null run at each line end. The do-while counts the first run before
    // advancing.
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) // the end of a line
            continue;
        const std::string family = familyOf(run->item->analysis.font);
        // The linear lookup keeps first-drawn order and drops repeated families.
        if (std::find(families.begin(), families.end(), family) == families.end())
            families.push_back(family);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    return families;
}

int PangoTextMeasurer::missingGlyphs(const std::string& text, const Font& font)
{
    std::lock_guard lock(detail::pangoMutex());
    PangoLayout* layout = detail::makeLayout(nullptr, text, font);
    // Pango counts the characters for which no face it tried has a glyph.
    const int missing = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    return missing;
}

} // namespace plat::gfx
