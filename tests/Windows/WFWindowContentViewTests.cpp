/*
 * Tests the rounded, translucent view used as a window's content: its starting metrics, the inner
 * container that follows its size, the corner mask image, the border path, and the material chosen
 * from the appearance. The fixture sets a single 1440 × 900 screen, makes an empty non-activating
 * panel, and installs the view as its content with that screen as display screen, so the window's
 * frame changes reach the view.
 */
#include "Windows/WFWindowContentView.h"

#include "Interface/WFAppearance.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Windows/WFWindow.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

using plat::Rect;
using plat::ui::Application;
using Material = plat::ui::VisualEffectView::Material;

namespace {

class WFWindowContentViewTests : public wftest::WorldTest {
protected:
    WFWindowContentViewTests()
    {
        Application::shared().setScreens({plat::ui::Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
        window = std::make_shared<WFWindow>(Rect(), plat::ui::WindowStyleNonactivatingPanel);
        content = plat::ui::View::create<WFWindowContentView>();
        window->setContentView(content);
        window->setDisplayScreen(Application::shared().screens().front());
    }

    std::shared_ptr<WFWindow> window;
    std::shared_ptr<WFWindowContentView> content;
};

} // namespace

TEST_F(WFWindowContentViewTests, StartsWithTheBaseMetricsAndAPinnedContainer)
{
    EXPECT_EQ(content->cornerRadius(), 9);
    EXPECT_EQ(content->borderInsets(), (plat::EdgeInsets{4, 0, 4, 0}));
    EXPECT_EQ(content->height(), 0);
    EXPECT_EQ(content->contentWidth(), 0);
    EXPECT_EQ(content->blendingMode(), plat::ui::VisualEffectView::BlendingMode::BehindWindow);
    EXPECT_EQ(content->state(), plat::ui::VisualEffectView::State::Active);
    ASSERT_NE(content->contentView(), nullptr);
    EXPECT_EQ(content->contentView()->superview(), content);

    window->setFrame(Rect(0, 0, 300, 200));
    content->layoutSubtreeIfNeeded();
    // The container is pinned to the content view: after layout it covers the whole 300 × 200
    // frame.
    EXPECT_EQ(content->contentView()->frame(), Rect(0, 0, 300, 200));
    content->setContentWidth(280);
    // Changing the content width only flags layout; it does not lay out at once.
    EXPECT_TRUE(content->needsLayout());
}

TEST_F(WFWindowContentViewTests, MaskImageKeepsItsCornersAndFollowsFrameChanges)
{
    auto mask = content->roundedCornersMaskImage();
    // The mask is twice the radius plus one: 2 × 9 + 1 = 19, with the radius as cap inset on every
    // side so only the middle tiles and the corners stay whole.
    EXPECT_EQ(mask->size(), (plat::Size{19, 19}));
    EXPECT_EQ(mask->capInsets(), (plat::EdgeInsets{9, 9, 9, 9}));
    EXPECT_EQ(mask->resizingMode(), plat::gfx::Image::ResizingMode::Tile);
    EXPECT_FALSE(mask->isFlipped());

    content->setCornerRadius(12);
    // Radius 12 gives 2 × 12 + 1 = 25.
    EXPECT_EQ(content->roundedCornersMaskImage()->size(), (plat::Size{25, 25}));
    EXPECT_EQ(content->roundedCornersMaskImage()->capInsets(), (plat::EdgeInsets{12, 12, 12, 12}));

    // The view's own mask stays unset until the window's frame changes.
    EXPECT_EQ(content->maskImage(), nullptr);
    window->setFrame(Rect(0, 0, 300, 200)); // a frame change renews the mask
    ASSERT_NE(content->maskImage(), nullptr);
    EXPECT_EQ(content->maskImage()->size(), (plat::Size{25, 25}));
}

TEST_F(WFWindowContentViewTests, BorderPathIsFourShortenedQuarterCircles)
{
    const auto path = content->borderPathForRect(Rect(0, 0, 19, 19));
    using Type = plat::gfx::BezierPath::ElementType;
    // Ten elements, opened by a MoveTo and ended by a ClosePath, with the corner curves between
    // them.
    ASSERT_EQ(path.elements().size(), 10u);
    const double a = 9 * WFWindowContentView::kCornerCurve; // about 4.97
    const double b = a * WFWindowContentView::kCornerCurve;
    EXPECT_NEAR(a, 4.97, 0.005);
    const auto& e = path.elements();
    EXPECT_EQ(e[0].type, Type::MoveTo);
    // The start point lies a, not the full radius 9, from the corner, which is what shortens each
    // quarter circle.
    EXPECT_NEAR(e[0].point.x, a, 1e-9);
    EXPECT_EQ(e[2].type, Type::CurveTo); // around the bottom-right corner
    EXPECT_NEAR(e[2].point.x, 19, 1e-9);
    EXPECT_NEAR(e[2].point.y, a, 1e-9);
    // Each control point lies b from its curve's end, toward the corner: 19 − a + b on the bottom
    // edge, a − b on the right edge.
    EXPECT_NEAR(e[2].control1.x, 19 - a + b, 1e-9);
    EXPECT_NEAR(e[2].control2.y, a - b, 1e-9);
    EXPECT_EQ(e[9].type, Type::ClosePath);
}

TEST_F(WFWindowContentViewTests, CornersFollowTheHorizontalAlignment)
{
    content->setCornerRadius(12);
    window->setWidth(100);
    window->setHeight(100);
    window->setCornerMask(content->roundedCornersMaskImage());
    // A 100 × 100 window carrying the 12-point mask, ordered front so the renderer draws it at
    // scale 1.
    window->orderFront();
    const plat::ui::Renderer renderer(1);
    struct Case {
        const char* alignment;
        bool squareLeft;
        bool squareRight;
    };
    const Case cases[] = {{WFWindowHorizontalAlignmentLeft, true, false},
                          {WFWindowHorizontalAlignmentRight, false, true},
                          {WFWindowHorizontalAlignmentCenter, false, false}};
    for (const auto& c : cases) {
        window->setHorizontalAlignment(c.alignment);
        // The frame is set after each alignment change because a frame change is what renews the
        // mask.
        window->setFrame(Rect(0, 0, 100, 100));
        auto bitmap = renderer.renderWindow(*window);
        // A pixel counts as drawn when its alpha is above one half; a rounded corner leaves its
        // corner pixel clear.
        auto opaque = [&](int x, int y) { return bitmap->pixel(x, y).alpha > 0.5; };
        // Left alignment squares the left corners, right squares the right ones, and centre rounds
        // all four; the middle and the top edge's midpoint are drawn in every case.
        EXPECT_EQ(opaque(0, 0), c.squareLeft) << c.alignment;
        EXPECT_EQ(opaque(0, 99), c.squareLeft) << c.alignment;
        EXPECT_EQ(opaque(99, 0), c.squareRight) << c.alignment;
        EXPECT_EQ(opaque(99, 99), c.squareRight) << c.alignment;
        EXPECT_TRUE(opaque(50, 50)) << c.alignment;
        EXPECT_TRUE(opaque(50, 0)) << c.alignment;
    }
}

TEST_F(WFWindowContentViewTests, MaterialFollowsTheEffectiveAppearance)
{
    auto appearance = WFAppearance::currentAppearence();
    appearance->setTheme(WFAppearanceNamedVibrantDark);
    // Vibrant dark maps to the sidebar material, vibrant light to the popover material.
    EXPECT_EQ(content->material(), Material::Sidebar);
    appearance->setTheme(WFAppearanceNamedVibrantLight);
    EXPECT_EQ(content->material(), Material::Popover);
    // Under Auto the theme follows the system appearance, so a dark system gives the sidebar
    // material again.
    appearance->setTheme(WFAppearanceNamedAuto);
    Application::shared().setSystemAppearance(plat::gfx::Appearance::Dark);
    EXPECT_EQ(content->material(), Material::Sidebar);
}
