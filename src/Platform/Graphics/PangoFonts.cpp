#include "Platform/Graphics/PangoFonts.h"

#include "Platform/Foundation/Log.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>

// Fontconfig keeps parts of its font caches past the last reference it hands
// out (the font map lives until exit); the leak checker is told to accept those.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace plat::gfx::detail {

namespace {

// The project's fontconfig file; WAYFOLD_FONTCONFIG_FILE points elsewhere when
// the program runs away from its source tree.
std::string fontConfigFile()
{
    if (const char* path = std::getenv("WAYFOLD_FONTCONFIG_FILE"); path && *path)
        return path;
    return WF_FONTCONFIG_FILE;
}

PangoFontMap* pinnedFontMap()
{
    static PangoFontMap* fontMap = [] {
        FcConfig* config = FcConfigCreate();
        const std::string file = fontConfigFile();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue))
            Log::error("Could not load the font configuration ", file);
        FcConfigBuildFonts(config);
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config); // the font map keeps its own reference
        return map;
    }();
    return fontMap;
}

PangoWeight pangoWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::Medium:
        return PANGO_WEIGHT_MEDIUM;
    case FontWeight::Semibold:
        return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::Bold:
        return PANGO_WEIGHT_BOLD;
    case FontWeight::Regular:
        break;
    }
    return PANGO_WEIGHT_NORMAL;
}

} // namespace

std::mutex& pangoMutex()
{
    static std::mutex mutex;
    return mutex;
}

PangoLayout* makeLayout(cairo_t* cairo, const std::string& text, const Font& font)
{
    PangoContext* context = pango_font_map_create_context(pinnedFontMap());
    // Unhinted metrics: sizes are the same at every scale the renderer uses.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    if (cairo)
        pango_cairo_update_context(cairo, context);

    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family.c_str());
    pango_font_description_set_weight(description, pangoWeight(font.weight));
    // Absolute size: one point is one unit of user space.
    pango_font_description_set_absolute_size(description, font.pointSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}

} // namespace plat::gfx::detail
