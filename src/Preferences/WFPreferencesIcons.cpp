/*
 * Draws the preferences panes' sidebar icons in code and registers each with the shared named
 * images as "PreferencesIcon" followed by the pane's name. Each icon is a coloured rounded tile
 * with a white glyph, described in a 32-point box with its origin at the top left. The box is
 * scaled to whatever size the image is drawn at, so the glyph coordinates never depend on
 * resolution. Small helpers build the circles, polylines and centred text the glyphs are made of.
 */
#include "Preferences/WFPreferencesIcons.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/NamedImages.h"

#include <functional>
#include <string>

using plat::Point;
using plat::Rect;
using plat::gfx::BezierPath;
using plat::gfx::Color;
using plat::gfx::GraphicsContext;

namespace {

const Color kWhite = Color::calibratedRGB(1, 1, 1);

BezierPath circle(Point centre, double radius)
{
    // A rounded square whose corner radius is half its side is a full circle; e.g. centre (16, 16)
    // with radius 9 gives the square from 7,7 to 25,25.
    return BezierPath::roundedRect(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius), radius);
}

BezierPath polyline(std::initializer_list<Point> points, bool closed = false)
{
    BezierPath path;
    bool first = true;
    for (const Point point : points) {
        // The first point starts the path; each later one adds a straight line to it.
        first ? path.moveTo(point) : path.lineTo(point);
        first = false;
    }
    if (closed)
        path.closePath();
    return path;
}

void centredText(GraphicsContext& context, const std::string& text, double size, Rect box)
{
    const auto font = plat::gfx::Font::systemFont(size, plat::gfx::FontWeight::Bold);
    const plat::Size measured = plat::gfx::TextMeasurer::current().sizeOf(text, font);
    // The measured text is centred on the box's middle; e.g. text 20 wide in a box whose midX is
    // 16 starts at x 6.
    context.drawText(text, font, kWhite, {box.midX() - measured.width / 2, box.midY() - measured.height / 2});
}

// A window outline with a filled strip, for the panes about the program's own windows.
void windowGlyph(GraphicsContext& context, Rect strip)
{
    // Both window icons share this outline; only the strip differs.
    context.stroke(BezierPath::roundedRect(Rect(7, 9, 18, 14), 2), kWhite, 1.5);
    context.fill(strip, kWhite);
}

// A rounded tile of `colour` with a white glyph, drawn in a 32-point box (origin top left).
void registerIcon(const std::string& name, Color colour, std::function<void(GraphicsContext&)> glyph)
{
    // Colour and glyph are moved into the drawing block, which outlives this call.
    auto image = plat::gfx::Image::withSize(
        {32, 32}, true, [colour, glyph = std::move(glyph)](const Rect& rect, GraphicsContext& context) {
            context.saveGState();
            // Translating and then scaling maps the 32-point box onto the target rect; e.g. a
            // 64-point rect doubles every glyph coordinate.
            context.translate(rect.minX(), rect.minY());
            context.scale(rect.width() / 32, rect.height() / 32);
            // The tile leaves a 2-point margin on every side and has 7-point corners.
            context.fill(BezierPath::roundedRect(Rect(2, 2, 28, 28), 7), colour);
            glyph(context);
            // Restoring the state keeps the transform from reaching later drawing in the same
            // context.
            context.restoreGState();
            return true;
        });
    // The "PreferencesIcon" prefix matches the names the panes look their icons up by.
    plat::ui::NamedImages::shared().setImage("PreferencesIcon" + name, std::move(image));
}

} // namespace

void WFPreferencesIcons::registerImages()
{
    registerIcon("Welcome", Color::calibratedRGB(0.30, 0.69, 0.31), [](GraphicsContext& context) {
        // A star.
        context.fill(polyline({{16, 7}, {18.6, 13.2}, {25, 13.4}, {20, 17.6}, {21.8, 24}, {16, 20.3}, {10.2, 24},
                               {12, 17.6}, {7, 13.4}, {13.4, 13.2}},
                              true),
                     kWhite);
    });
    registerIcon("Appearance", Color::calibratedRGB(0.55, 0.36, 0.85), [](GraphicsContext& context) {
        // A half-dark disc.
        context.fill(circle({16, 16}, 9), kWhite);
        context.saveGState();
        // The clip keeps the dark disc to the left half, x 7 to 16, so a 1.5-point white rim and
        // the white right half remain.
        context.clip(Rect(7, 7, 9, 18));
        context.fill(circle({16, 16}, 7.5), Color::calibratedRGB(0.25, 0.16, 0.45));
        context.restoreGState();
    });
    registerIcon("General", Color::calibratedRGB(0.50, 0.53, 0.58), [](GraphicsContext& context) {
        // A gear: a ring with eight teeth.
        context.fill(Rect(14.5, 6, 3, 20), kWhite);
        context.fill(Rect(6, 14.5, 20, 3), kWhite);
        context.stroke(polyline({{10, 10}, {22, 22}}), kWhite, 3);
        context.stroke(polyline({{22, 10}, {10, 22}}), kWhite, 3);
        context.fill(circle({16, 16}, 7), kWhite);
        // The hole reuses the tile's colour so it looks cut out.
        context.fill(circle({16, 16}, 3), Color::calibratedRGB(0.50, 0.53, 0.58));
    });
    registerIcon("Rules", Color::calibratedRGB(0.95, 0.55, 0.15), [](GraphicsContext& context) {
        // A checklist.
        for (double y : {10.0, 16.0, 22.0}) {
            context.fill(circle({10, y}, 1.8), kWhite);
            context.fill(Rect(14, y - 1, 11, 2), kWhite);
        }
    });
    registerIcon("Sidebar", Color::calibratedRGB(0.20, 0.52, 0.92),
                 [](GraphicsContext& context) { windowGlyph(context, Rect(7, 9, 6, 14)); });
    registerIcon("Panel", Color::calibratedRGB(0.10, 0.62, 0.62), [](GraphicsContext& context) {
        // A header strip, then two thinner lines below it for the panel's rows.
        windowGlyph(context, Rect(10, 12, 12, 2.5));
        context.fill(Rect(10, 16, 12, 1.5), kWhite);
        context.fill(Rect(10, 19, 12, 1.5), kWhite);
    });
    registerIcon("Search", Color::calibratedRGB(0.35, 0.40, 0.85), [](GraphicsContext& context) {
        // A magnifying glass.
        context.stroke(circle({14, 14}, 6), kWhite, 2.5);
        // The handle runs outward from the ring's lower right.
        context.stroke(polyline({{18.5, 18.5}, {24, 24}}), kWhite, 3.5);
    });
    registerIcon("RecentSwitcher", Color::calibratedRGB(0.88, 0.30, 0.30), [](GraphicsContext& context) {
        // Two cards, the front one being switched to.
        context.stroke(BezierPath::roundedRect(Rect(7, 8, 13, 11), 2), kWhite, 1.5);
        context.fill(BezierPath::roundedRect(Rect(12, 13, 13, 11), 2), kWhite);
    });
    // Text glyphs are centred in the tile's 28-point square.
    registerIcon("NumberSwitcher", Color::calibratedRGB(0.93, 0.70, 0.10),
                 [](GraphicsContext& context) { centredText(context, "12", 13, Rect(2, 2, 28, 28)); });
    registerIcon("Gestures", Color::calibratedRGB(0.90, 0.35, 0.60), [](GraphicsContext& context) {
        // Two fingertips sliding down.
        context.fill(circle({12, 10}, 3), kWhite);
        context.fill(circle({20, 10}, 3), kWhite);
        context.stroke(polyline({{16, 15}, {16, 24}}), kWhite, 2);
        // A triangle at the line's lower end forms the arrow head.
        context.fill(polyline({{12, 21}, {20, 21}, {16, 26}}, true), kWhite);
    });
    registerIcon("About", Color::calibratedRGB(0.40, 0.45, 0.55),
                 [](GraphicsContext& context) { centredText(context, "i", 16, Rect(2, 2, 28, 28)); });
}
