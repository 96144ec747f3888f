/*
 * Rasterises one window, or a whole screen. A screen gets the desktop colour, then the backdrop,
 * then every on-screen window with nonzero alpha, back to front and with its shadow, then the menu
 * bar and status items. Screen frames have a bottom-left origin and the bitmap a top-left one, so
 * each window is translated by its distance from the screen's top. drawWindow composites a
 * window's views in one transparency layer, and drawView recurses through subviews in zPosition
 * order, flipping those that are not flipped.
 */
#include "Platform/UI/Renderer.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ScreenBackdrop.h"
#include "Platform/UI/StatusBar.h"
#include "Platform/UI/TitleBar.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

namespace {

int pixels(double points, double scale)
{
    // Rounds up and never goes below 1: 100.3 points at scale 2 give 201 pixels, and 0 points give
    // 1.
    return std::max(1, static_cast<int>(std::ceil(points * scale)));
}

gfx::Color desktopColor(gfx::Appearance appearance)
{
    return appearance == gfx::Appearance::Dark ? gfx::Color::calibratedRGB(0.11, 0.14, 0.20)
                                               : gfx::Color::calibratedRGB(0.45, 0.58, 0.74);
}

gfx::Color menuBarColor(gfx::Appearance appearance)
{
    return appearance == gfx::Appearance::Dark ? gfx::Color::calibratedRGB(0.08, 0.08, 0.09, 0.9)
                                               : gfx::Color::calibratedRGB(0.96, 0.96, 0.96, 0.9);
}

// A soft drop shadow under a window's box, falling below it: layers of faint
// black, each larger than the one before, so that it fades away from the edge.
void drawShadow(const Rect& box, gfx::GraphicsContext& context)
{
    constexpr int kLayers = 12;
    constexpr double kSpread = 16;  // points the shadow reaches past the edge
    constexpr double kDrop = 6;     // points it falls below the window
    constexpr double kDarkest = 0.3; // its opacity next to the edge
    // Where all 12 layers overlap they add up to kDarkest. Each layer has alpha 1 - 0.7^(1/12),
    // about 0.029, and 1 - (1 - 0.029)^12 is 0.3. Past the edge fewer layers overlap, so the
    // shadow fades.
    const auto layer = gfx::Color::calibratedRGB(0, 0, 0, 1 - std::pow(1 - kDarkest, 1.0 / kLayers));
    for (int i = 1; i <= kLayers; ++i) {
        // Layer i reaches i/12 of 16 points, from 1.33 up to 16, and its corner radius equals that
        // reach.
        const double spread = kSpread * i / kLayers;
        context.fill(gfx::BezierPath::roundedRect(box.offsetBy(0, kDrop).insetBy(-spread, -spread), spread), layer);
    }
}

// The thin line around a window that stands out from what lies below it.
gfx::Color borderColor(gfx::Appearance appearance)
{
    return appearance == gfx::Appearance::Dark ? gfx::Color::calibratedRGB(1, 1, 1, 0.25)
                                               : gfx::Color::calibratedRGB(0, 0, 0, 0.3);
}

} // namespace

std::unique_ptr<gfx::Bitmap> Renderer::renderWindow(Window& window) const
{
    const Rect frame = window.frame();
    auto bitmap = std::make_unique<gfx::Bitmap>(pixels(frame.width(), scale_), pixels(frame.height(), scale_));
    gfx::GraphicsContext context(*bitmap, scale_);
    drawWindow(window, context);
    return bitmap;
}

std::unique_ptr<gfx::Bitmap> Renderer::renderScreen(const Screen& screen) const
{
    const Rect area = screen.frame();
    auto bitmap = std::make_unique<gfx::Bitmap>(pixels(area.width(), scale_), pixels(area.height(), scale_));
    gfx::GraphicsContext context(*bitmap, scale_);
    auto& application = Application::shared();
    const gfx::Appearance desktop = application.systemAppearance();
    context.setAppearance(desktop);
    context.fill(Rect(0, 0, area.width(), area.height()), desktopColor(desktop));
    // The other applications' windows and the Dock, under the application's own.
    const auto backdrop = ScreenBackdrop::shared();
    if (backdrop) {
        // Saved and restored so that any state the backdrop leaves behind does not reach the
        // windows.
        context.saveGState();
        backdrop->drawScreen(screen, context);
        context.restoreGState();
    }

    auto windows = application.orderedWindows();
    // The list is drawn from its end to its start, so its first window lands on top.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window& window = **it;
        const Rect frame = window.frame();
        // Off its space (another one shown on its display), a window is off screen.
        if (window.alphaValue() <= 0 || !frame.intersects(area) || !window.isOnActiveSpace())
            continue;
        context.saveGState();
        // A screen 900 points tall at y 0 and a window whose maxY is 500 give a y of 400 from the
        // top.
        context.translate(frame.minX() - area.minX(), area.maxY() - frame.maxY());
        if (window.hasShadow())
            drawShadow(Rect(0, 0, frame.width(), frame.height()), context);
        drawWindow(window, context);
        context.restoreGState();
    }

    // The menu bar floats over every window.
    const double menuBar =
        application.hasMainMenu() && !(backdrop && backdrop->hidesMenuBar(screen)) ? screen.menuBarHeight() : 0;
    // The height is 0, and nothing is drawn, when there is no main menu or when the backdrop hides
    // the bar on this screen.
    if (menuBar > 0) {
        const gfx::Appearance appearance = application.effectiveAppearance();
        context.setAppearance(appearance);
        context.fill(Rect(0, 0, area.width(), menuBar), menuBarColor(appearance));
        const gfx::Font font = gfx::Font::systemFont(13, gfx::FontWeight::Semibold);
        const auto title = backdrop ? backdrop->menuBarTitle() : std::nullopt;
        // Centres a 16-point band vertically: a 24-point bar puts it 4 points down.
        context.drawText(title.value_or("Wayfold"), font, gfx::Color::system(gfx::SystemColor::Text),
                         {14, (menuBar - 16) / 2});
        // The status items stand in the bar, over it.
        if (!application.screens().empty() && screen.frame() == application.screens().front()->frame())
            for (const auto& item : StatusBar::systemStatusBar().items())
                if (item->window()->isVisible()) {
                    // Status items appear only on the first screen in the application's list,
                    // matched by frame, and are placed like windows.
                    const Rect frame = item->window()->frame();
                    context.saveGState();
                    context.translate(frame.minX() - area.minX(), area.maxY() - frame.maxY());
                    drawWindow(*item->window(), context);
                    context.restoreGState();
                }
    }
    return bitmap;
}

bool Renderer::writeWindow(Window& window, const std::string& path) const
{
    return renderWindow(window)->writePNG(path);
}

bool Renderer::writeScreen(const Screen& screen, const std::string& path) const
{
    return renderScreen(screen)->writePNG(path);
}

void Renderer::drawWindow(Window& window, gfx::GraphicsContext& context) const
{
    const Rect frame = window.frame();
    const Rect box(0, 0, frame.width(), frame.height());
    context.saveGState();
    // The clip and the transparency layer make the window's alpha and corner mask apply once, to
    // the finished composite.
    context.clip(box);
    context.beginTransparencyLayer();
    context.setAppearance(window.effectiveAppearance());
    context.fill(box, window.backgroundColor());
    // Layout runs first so that view frames are current when they are converted to window
    // coordinates.
    window.layoutIfNeeded();
    if (auto content = window.contentView())
        drawView(*content, frame.height(), context);
    if (auto bar = window.titleBarView())
        drawView(*bar, frame.height(), context);
    // Only windows with a shadow get a border. It is inset half a point so that more of the
    // stroke, which is centred on the path, falls inside the clip.
    if (window.hasShadow())
        context.stroke(gfx::BezierPath::rect(box.insetBy(0.5, 0.5)), borderColor(window.effectiveAppearance()));
    auto mask = window.cornerMask();
    context.endTransparencyLayer(window.alphaValue(), mask.get(), box);
    context.restoreGState();
}

void Renderer::drawView(View& view, double windowHeight, gfx::GraphicsContext& context) const
{
    if (view.isHidden())
        return;
    // The view's box in the window, top-left origin.
    const Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    // Flips to a top-left origin: in a window 300 points tall, a view spanning y 20 to 70 gets a
    // box top of 230.
    const Rect box(inWindow.minX(), windowHeight - inWindow.maxY(), inWindow.width(), inWindow.height());
    const Layer& layer = view.layer();
    // Partial opacity or a mask gives the view its own transparency layer, so the view and all its
    // subviews fade and mask together.
    const bool grouped = layer.presentedOpacity() < 1 || layer.mask;
    const gfx::Appearance outer = context.appearance();
    context.setAppearance(view.effectiveAppearance());

    if (grouped)
        context.beginTransparencyLayer();
    context.saveGState();
    // This clip stays in force while the subviews draw, so they are cut to this view's box.
    context.clip(box);
    if (layer.backgroundColor)
        context.fill(gfx::BezierPath::roundedRect(box, layer.cornerRadius), *layer.backgroundColor);

    context.saveGState();
    const Rect bounds = view.bounds();
    if (view.isFlipped()) {
        context.translate(box.minX() - bounds.minX(), box.minY() - bounds.minY());
    } else {
        // Maps bounds.minY to box.maxY and then negates y, so the view's y grows upward as it does
        // in its own coordinates.
        context.translate(box.minX() - bounds.minX(), box.maxY() + bounds.minY());
        context.scale(1, -1);
    }
    view.draw(bounds, context);
    view.viewDidDraw(context);
    view.display();
    context.restoreGState();

    // A sorted copy: a higher zPosition draws later and lands on top, and equal ones keep their
    // subview order.
    auto children = view.subviews();
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a->layer().zPosition < b->layer().zPosition; });
    for (auto& child : children)
        drawView(*child, windowHeight, context);
    context.restoreGState();
    if (grouped)
        context.endTransparencyLayer(layer.presentedOpacity(), layer.mask.get(), box);
    // Restores the caller's appearance so that sibling views do not inherit this one's.
    context.setAppearance(outer);
}

} // namespace plat::ui
