/*
 * Tests the renderer by drawing windows into bitmaps and sampling single pixels. The fixture
 * registers one 400 by 300 screen with the application, and most tests make borderless windows
 * whose content is one colour with a black 10-point mark at its top left. Each test orders these
 * windows front and renders either the whole screen or one window. Screen bitmaps count rows from
 * the top, so a window at bottom-left y with height h covers rows 300 - y - h to 300 - y. Colours
 * are compared with near(), which checks red, green and blue within a tolerance.
 */
#include "Platform/UI/Renderer.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/View.h"
#include "Platform/UI/VisualEffectView.h"
#include "Platform/UI/Window.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace plat;
using namespace plat::ui;

namespace {

// Fills its bounds with one colour; marks its top-left corner (in its own
// flipped-ness) with a 10-point black square.
class SolidView : public View {
public:
    SolidView(gfx::Color color, bool flipped) : color_(color), flipped_(flipped) {}
    bool isFlipped() const override { return flipped_; }
    void draw(const Rect&, gfx::GraphicsContext& context) override
    {
        context.fill(bounds(), color_);
        // In a flipped view y 0 is the top, otherwise the top 10 points start at height - 10, so
        // the mark always lands at the visual top left.
        const double top = flipped_ ? 0 : bounds().height() - 10;
        context.fill(Rect(0, top, 10, 10), gfx::Color::system(gfx::SystemColor::Black));
    }

private:
    gfx::Color color_;
    bool flipped_;
};

// Alpha is not compared, so only the colour of a pixel decides.
bool near(const gfx::RGBA& pixel, double r, double g, double b, double tolerance = 0.03)
{
    return std::abs(pixel.red - r) < tolerance && std::abs(pixel.green - g) < tolerance &&
           std::abs(pixel.blue - b) < tolerance;
}

class RendererTests : public wftest::WorldTest {
protected:
    // The fixture's screen becomes the application's only screen before any test body runs.
    RendererTests() { Application::shared().setScreens({screen}); }

    std::shared_ptr<Window> makeWindow(const Rect& frame, gfx::Color color, bool flipped = false)
    {
        auto window = std::make_shared<Window>(frame, WindowStyleBorderless);
        window->setContentView(View::create<SolidView>(color, flipped));
        window->orderFront();
        return window;
    }

    ScreenRef screen = Screen::create(Rect(0, 0, 400, 300), 20, 1);
    Renderer renderer{1};
};

} // namespace

TEST_F(RendererTests, ScreenShowsWindowsAtTheirFramesUprightUnderTheMenuBar)
{
    // Bottom-left origin: a window at y 50 of height 100 covers rows 150..250.
    auto red = makeWindow(Rect(20, 50, 100, 100), gfx::Color::calibratedRGB(1, 0, 0));
    // Blue is flipped, so its mark is drawn at y 0 of its view.
    auto blue = makeWindow(Rect(200, 150, 100, 100), gfx::Color::calibratedRGB(0, 0, 1), true);
    auto bitmap = renderer.renderScreen(*screen);
    // 70, 200 lies inside red's columns 20 to 120 and rows 300 - 150 = 150 to 250.
    EXPECT_TRUE(near(bitmap->pixel(70, 200), 1, 0, 0));
    EXPECT_TRUE(near(bitmap->pixel(25, 155), 0, 0, 0)); // marker at the window's top left
    // Blue covers columns 200 to 300 and rows 50 to 150, and its mark at 205, 55 shows that the
    // flipped view is drawn upright too.
    EXPECT_TRUE(near(bitmap->pixel(250, 100), 0, 0, 1));
    EXPECT_TRUE(near(bitmap->pixel(205, 55), 0, 0, 0));
    // 10, 290 lies outside both windows.
    EXPECT_FALSE(near(bitmap->pixel(10, 290), 1, 0, 0)); // desktop
    // Row 5 at the very top of the screen is clear of both windows.
    const auto menuBar = bitmap->pixel(390, 5);
    EXPECT_GT(menuBar.red, 0.9); // the light menu bar
}

TEST_F(RendererTests, LevelOrderAndAlphaDecideWhatShows)
{
    // Both windows cover rows 100 to 300; the pop-up level keeps green on top even though red is
    // ordered front later.
    auto above = makeWindow(Rect(0, 0, 200, 200), gfx::Color::calibratedRGB(0, 1, 0));
    above->setLevel(WindowLevelPopUpMenu);
    auto below = makeWindow(Rect(0, 0, 200, 200), gfx::Color::calibratedRGB(1, 0, 0)); // ordered later
    EXPECT_TRUE(near(renderer.renderScreen(*screen)->pixel(100, 200), 0, 1, 0));

    above->setAlphaValue(0.5);
    // Half-transparent green over red blends to 0.5, 0.5, 0.
    EXPECT_TRUE(near(renderer.renderScreen(*screen)->pixel(100, 200), 0.5, 0.5, 0));

    above->orderOut();
    // Once ordered out, the upper window no longer draws, leaving red.
    EXPECT_TRUE(near(renderer.renderScreen(*screen)->pixel(100, 200), 1, 0, 0));
}

TEST_F(RendererTests, CornerMaskShapesTheWindow)
{
    class Masked : public Window {
    public:
        using Window::Window;
        std::shared_ptr<const gfx::Image> cornerMask() const override
        {
            // Opaque only in the middle point: corners of 10 points are cut away.
            auto mask = gfx::Image::withSize({21, 21}, false, [](const Rect&, gfx::GraphicsContext& c) {
                c.fill(Rect(10, 10, 1, 1), gfx::Color::system(gfx::SystemColor::Black));
                return true;
            });
            // Insets of 10 keep the 10-point edges at their size and stretch the one opaque middle
            // point over the window's interior; pixel 2, 2 falls in a transparent corner.
            mask->setCapInsets({10, 10, 10, 10});
            return mask;
        }
    };
    auto window = std::make_shared<Masked>(Rect(0, 0, 100, 100), WindowStyleBorderless);
    window->setContentView(View::create<SolidView>(gfx::Color::calibratedRGB(1, 0, 0), false));
    window->orderFront();
    auto bitmap = renderer.renderWindow(*window);
    EXPECT_EQ(bitmap->pixel(2, 2).alpha, 0);
    EXPECT_TRUE(near(bitmap->pixel(50, 50), 1, 0, 0));
}

TEST_F(RendererTests, LayersDrawBackgroundsOpacityAndZOrder)
{
    auto window = makeWindow(Rect(0, 0, 100, 100), gfx::Color::calibratedRGB(1, 1, 1), true);
    auto content = window->contentView();
    auto first = View::create<View>(Rect(0, 0, 50, 50));
    auto second = View::create<View>(Rect(0, 0, 50, 50));
    first->layer().backgroundColor = gfx::Color::calibratedRGB(0, 0, 1);
    first->layer().zPosition = 1; // above its later sibling
    second->layer().backgroundColor = gfx::Color::calibratedRGB(0, 1, 0);
    auto faded = View::create<View>(Rect(60, 60, 40, 40));
    faded->layer().backgroundColor = gfx::Color::calibratedRGB(0, 0, 0);
    faded->layer().opacity = 0.5;
    content->addSubview(first);
    content->addSubview(second);
    content->addSubview(faded);
    auto bitmap = renderer.renderWindow(*window);
    // Frames in the flipped content view count from its top left.
    EXPECT_TRUE(near(bitmap->pixel(25, 25), 0, 0, 1));
    // Black at half opacity over the white content gives mid grey.
    EXPECT_TRUE(near(bitmap->pixel(80, 80), 0.5, 0.5, 0.5));

    // Both writes go to one temporary file, which is removed afterwards; only the success of each
    // write is checked.
    const auto path = std::filesystem::temp_directory_path() / "wayfold-renderer-test.png";
    EXPECT_TRUE(renderer.writeWindow(*window, path.string()));
    EXPECT_TRUE(renderer.writeScreen(*screen, path.string()));
    std::filesystem::remove(path);
}

TEST_F(RendererTests, TheDefaultButtonShowsInTheAccentColourADisabledOneGreysItsTitle)
{
    auto window = makeWindow(Rect(0, 0, 120, 60), gfx::Color::calibratedRGB(1, 1, 1), true);
    auto button = View::create<Button>();
    button->setFrame(Rect(10, 10, 100, 30));
    button->setTitle("OK");
    window->contentView()->addSubview(button);
    // 16, 25 lies inside the left end of the button (10 to 110 across and 10 to 40 down in the
    // flipped content), away from the title.
    const auto bezel = [&] { return renderer.renderWindow(*window)->pixel(16, 25); };
    // The darkest pixel of the title, in the middle of the button.
    const auto darkestTitle = [&] {
        auto bitmap = renderer.renderWindow(*window);
        double darkest = 1;
        // Scans the middle 30 by 20 points and keeps the lowest green value, which is low where
        // dark title text is drawn.
        for (int y = 15; y < 35; ++y)
            for (int x = 45; x < 75; ++x)
                darkest = std::min(darkest, bitmap->pixel(x, y).green);
        return darkest;
    };
    // Accent here means strongly blue with little red.
    const auto isAccent = [](const gfx::RGBA& pixel) { return pixel.blue > 0.8 && pixel.red < 0.3; };

    EXPECT_FALSE(isAccent(bezel()));
    EXPECT_LT(darkestTitle(), 0.3);
    // Making it the window's default button turns its bezel to the accent colour.
    window->setDefaultButton(button);
    EXPECT_TRUE(isAccent(bezel()));
    button->setEnabled(false);
    EXPECT_FALSE(isAccent(bezel())) << "a disabled button is not pressed by Return";
    // Disabled, even the darkest point of the title is lighter than 0.4.
    EXPECT_GT(darkestTitle(), 0.4);
}

TEST_F(RendererTests, AnAlertStandsOutFromTheWindowBelowWithABorderAndADropShadow)
{
    EXPECT_TRUE(Alert().window()->hasShadow());

    const gfx::Color white = gfx::Color::calibratedRGB(1, 1, 1);
    // The white window below covers rows 20 to 300, so the alert's border and shadow fall on
    // white.
    auto below = makeWindow(Rect(0, 0, 400, 280), white);
    auto alert = makeWindow(Rect(100, 100, 200, 100), white, true);
    alert->setHasShadow(true);
    auto bitmap = renderer.renderScreen(*screen);
    // The alert spans columns 100..300 and rows 100..200 of the picture.
    const auto brightness = [&](int x, int y) { return bitmap->pixel(x, y).green; };
    EXPECT_GT(brightness(200, 150), 0.97) << "inside the alert";
    EXPECT_LT(brightness(200, 100), 0.9) << "its border";
    EXPECT_LT(brightness(100, 150), 0.9) << "its border";
    // Row 203 is 3 points below the alert's bottom edge at row 200.
    EXPECT_LT(brightness(200, 203), 0.85) << "the shadow just below it";
    EXPECT_LT(brightness(200, 210), brightness(200, 216) - 0.01) << "the shadow fades away from the alert";
    EXPECT_GT(brightness(200, 240), 0.99) << "the window below, away from the alert";

    alert->setHasShadow(false);
    // Without the shadow, the same point below the alert is plain white.
    EXPECT_GT(renderer.renderScreen(*screen)->pixel(200, 203).green, 0.99);
}

TEST_F(RendererTests, AMaterialOverWhatLiesBehindTheWindowHidesTheTextThere)
{
    // Black marks on white, as text lies under a panel.
    auto below = makeWindow(Rect(0, 0, 200, 200), gfx::Color::calibratedRGB(1, 1, 1), true);
    // Puts a clear, non-opaque panel holding one material over the window below, renders the
    // screen, then orders the panel out so each call starts from the window below alone. The
    // result is the green gap between the black mark at rows 100 to 110 and the white beside it.
    const auto contrast = [&](VisualEffectView::BlendingMode mode, gfx::Appearance appearance) {
        auto panel = std::make_shared<Window>(Rect(0, 0, 200, 200), WindowStyleBorderless);
        panel->setOpaque(false);
        panel->setBackgroundColor(gfx::Color::clear());
        panel->setAppearance(appearance);
        auto material = View::create<VisualEffectView>();
        // The dark appearance uses the sidebar material and the light one the popover material.
        material->setMaterial(appearance == gfx::Appearance::Dark ? VisualEffectView::Material::Sidebar
                                                                  : VisualEffectView::Material::Popover);
        material->setBlendingMode(mode);
        panel->setContentView(material);
        panel->orderFront();
        auto bitmap = renderer.renderScreen(*screen);
        panel->orderOut();
        // Over the black marker at the top left, against the white beside it.
        return std::abs(bitmap->pixel(5, 105).green - bitmap->pixel(50, 150).green);
    };
    // Each appearance is tried in both blending modes, and only blending with what lies behind the
    // window must hide the mark.
    for (const auto appearance : {gfx::Appearance::Light, gfx::Appearance::Dark}) {
        EXPECT_LT(contrast(VisualEffectView::BlendingMode::BehindWindow, appearance), 0.015);
        EXPECT_GT(contrast(VisualEffectView::BlendingMode::WithinWindow, appearance), 0.04)
            << "within its window a material stays translucent";
    }
}
