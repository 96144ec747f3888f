/*
 * Paints the simulated desktop behind the program's own windows in screen pictures, and answers
 * the menu bar's title and visibility from the same desktop. drawScreen moves the desktop's
 * top-left window frames into each screen's local coordinates. It collects the other applications'
 * on-screen layer-0 windows front to back, gives only the first window of the active application
 * the front look, and paints them back to front with drawWindow. On the first screen it then adds
 * the Dock with icons, dots and badges. Each entry point holds the desktop weakly and gives up
 * once it is gone.
 */
#include "Platform/Sim/SimulatedScreenBackdrop.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NamedImages.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace plat::sim {

namespace {

using gfx::Color;

struct Palette {
    Color window, titleBar, frontTitleBar, border, title, dock;
};

// There are two fixed palettes, and any appearance other than Dark gets the light one; only the
// Dock colour is translucent.
Palette paletteFor(gfx::Appearance appearance)
{
    if (appearance == gfx::Appearance::Dark)
        return {Color::calibratedRGB(0.16, 0.16, 0.17), Color::calibratedRGB(0.22, 0.22, 0.23),
                Color::calibratedRGB(0.27, 0.27, 0.28), Color::calibratedRGB(0.05, 0.05, 0.05),
                Color::calibratedRGB(0.85, 0.85, 0.86), Color::calibratedRGB(0.2, 0.2, 0.22, 0.75)};
    return {Color::calibratedRGB(0.98, 0.98, 0.98), Color::calibratedRGB(0.90, 0.90, 0.90),
            Color::calibratedRGB(0.84, 0.84, 0.85), Color::calibratedRGB(0.55, 0.55, 0.56),
            Color::calibratedRGB(0.15, 0.15, 0.16), Color::calibratedRGB(0.95, 0.95, 0.96, 0.7)};
}

void drawWindow(const WindowInfo& window, const Rect& box, bool front, const Palette& palette,
                gfx::GraphicsContext& context)
{
    // The bar is clamped to the window's height, so a window shorter than 28 points is drawn as
    // all title bar.
    const double bar = std::min(SimulatedScreenBackdrop::kTitleBarHeight, box.height());
    context.fill(gfx::BezierPath::roundedRect(box, 8), palette.window);
    context.saveGState();
    context.clip(gfx::BezierPath::roundedRect(box, 8));
    context.fill(Rect(box.minX(), box.minY(), box.width(), bar), front ? palette.frontTitleBar : palette.titleBar);
    context.restoreGState();
    // The three window buttons, coloured on the front window only.
    const Color buttons[] = {Color::calibratedRGB(1.0, 0.37, 0.34), Color::calibratedRGB(1.0, 0.74, 0.18),
                             Color::calibratedRGB(0.16, 0.79, 0.25)};
    for (int index = 0; index < 3; ++index) {
        // The dots are 12 points wide, 20 apart and start 12 points in, centred on the bar: the
        // first spans minX+12 to minX+24, the third minX+52 to minX+64.
        const Rect dot(box.minX() + 12 + 20 * index, box.minY() + bar / 2 - 6, 12, 12);
        context.fill(gfx::BezierPath::roundedRect(dot, 6), front ? buttons[index] : palette.border);
    }
    const gfx::Font font = gfx::Font::systemFont(13, front ? gfx::FontWeight::Semibold : gfx::FontWeight::Regular);
    const double width = gfx::TextMeasurer::current().sizeOf(window.title, font).width;
    context.saveGState();
    // The title is clipped to the bar between the buttons (76 points in) and 12 points short of
    // the right edge. It is centred on the window but never starts left of the clip, so a long
    // title runs off to the right instead of over the buttons.
    context.clip(Rect(box.minX() + 76, box.minY(), std::max(0.0, box.width() - 88), bar));
    context.drawText(window.title, font, palette.title,
                     {std::max(box.minX() + 76, box.midX() - width / 2), box.minY() + (bar - 16) / 2});
    context.restoreGState();
    context.stroke(gfx::BezierPath::roundedRect(box.insetBy(0.5, 0.5), 8), palette.border);
}

// A Dock badge: white text on a red pill over the icon's top right corner.
void drawBadge(const std::string& text, const Rect& icon, gfx::GraphicsContext& context)
{
    // The badge height is 42% of the icon, rounded. A 64-point icon gives 27, a font of about
    // 16.7, and a pill at least 27 wide that overhangs the icon's right and top by 6.75 points.
    const double height = std::round(icon.height() * 0.42);
    const gfx::Font font = gfx::Font::systemFont(height * 0.62, gfx::FontWeight::Semibold);
    const Size size = gfx::TextMeasurer::current().sizeOf(text, font);
    const double width = std::max(height, size.width + height * 0.6);
    const Rect pill(icon.maxX() + height * 0.25 - width, icon.minY() - height * 0.25, width, height);
    context.fill(gfx::BezierPath::roundedRect(pill, height / 2), Color::calibratedRGB(1.0, 0.23, 0.19));
    context.drawText(text, font, Color::system(gfx::SystemColor::White),
                     {pill.midX() - size.width / 2, pill.midY() - size.height / 2});
}

} // namespace

void SimulatedScreenBackdrop::drawScreen(const ui::Screen& screen, gfx::GraphicsContext& context) const
{
    auto desktop = desktop_.lock();
    if (!desktop)
        return;
    const auto& screens = ui::Application::shared().screens();
    if (screens.empty())
        return;
    // Window frames are in top-left coordinates from the first screen's top.
    const double primaryHeight = screens.front()->frame().height();
    const Rect area = screen.frame();
    // Flips this screen's bottom-left frame into the desktop's top-left space: with a 900-point
    // main screen, a screen at y 900 and 600 high has its top at 900 - 1500 = -600.
    const Point topLeft{area.minX(), primaryHeight - area.maxY()};
    const Palette palette = paletteFor(context.appearance());
    const auto program = desktop->currentProcess();

    // On-screen windows relative to no window, frontmost first; they are painted later in reverse.
    std::vector<WindowNumber> order = desktop->windowNumbers(ws::kCGWindowListOptionOnScreenOnly, 0);
    std::optional<ax::Pid> frontPid;
    for (const ApplicationInfo& application : desktop->applications())
        if (application.active)
            frontPid = application.pid;
    bool frontDrawn = false;
    std::vector<std::pair<WindowInfo, bool>> shown;
    for (WindowNumber number : order) {
        auto window = desktop->window(number);
        // The program draws its own windows, so they are left out here, as are windows on any
        // layer but 0.
        if (!window || (program && window->pid == *program) || window->layer != 0)
            continue;
        // Only the first window met of the active application looks like the front window; its
        // later windows get the background look.
        const bool front = !frontDrawn && frontPid && window->pid == *frontPid;
        frontDrawn = frontDrawn || front;
        shown.emplace_back(*window, front);
    }
    // Back to front, so that the front window covers the ones behind it.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const Rect box(it->first.frame.minX() - topLeft.x, it->first.frame.minY() - topLeft.y, it->first.frame.width(),
                       it->first.frame.height());
        if (box.intersects(Rect(0, 0, area.width(), area.height())))
            drawWindow(it->first, box, it->second, palette, context);
    }

    // The Dock stands at the bottom of the menu-bar screen, with every regular
    // application in it, the program's own among them.
    const Desktop::DockLayout dock = desktop->dockLayout();
    // The Dock is drawn only on the screen whose frame equals the first screen's, and not at all
    // when it has no tiles.
    if (screen.frame() != screens.front()->frame() || dock.tiles.empty())
        return;
    const auto local = [&](const Rect& frame) { return frame.offsetBy(-topLeft.x, -topLeft.y); };
    context.fill(gfx::BezierPath::roundedRect(local(dock.frame), 14 * dock.scale), palette.dock);
    const std::map<ax::Pid, std::string> badges = desktop->dockBadges();
    for (const Desktop::DockTile& tile : dock.tiles) {
        const Rect iconBox = local(tile.frame);
        // By name, as the program's rows find the same icon.
        if (const auto image = ui::NamedImages::imageNamed(tile.icon))
            context.drawImage(*image, iconBox);
        // Running applications carry a dot under their icon.
        const double dot = std::max(2.0, 4 * dock.scale);
        context.fill(gfx::BezierPath::roundedRect(
                         Rect(iconBox.midX() - dot / 2, local(dock.frame).maxY() - dot - 1, dot, dot), dot / 2),
                     palette.title);
        if (auto badge = badges.find(tile.application); badge != badges.end())
            drawBadge(badge->second, iconBox, context);
    }
}

std::optional<std::string> SimulatedScreenBackdrop::menuBarTitle() const
{
    auto desktop = desktop_.lock();
    if (!desktop)
        return std::nullopt;
    // The first active application that isn't the program names the menu bar; when only the
    // program is active, or none is, there is no title.
    for (const ApplicationInfo& application : desktop->applications())
        if (application.active && !(desktop->currentProcess() && application.pid == *desktop->currentProcess()))
            return application.localizedName;
    return std::nullopt;
}

bool SimulatedScreenBackdrop::hidesMenuBar(const ui::Screen& screen) const
{
    auto desktop = desktop_.lock();
    // The menu bar is hidden only while the desktop says this display shows full screen; with the
    // desktop gone it stays shown.
    return desktop && desktop->showsFullScreen(screen.displayIdentifier());
}

} // namespace plat::sim
