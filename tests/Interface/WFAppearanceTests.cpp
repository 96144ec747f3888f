/*
 * Tests WFAppearance: a shared instance per world, created on first use through currentAppearence
 * and announced once. The theme setter maps names onto the application's appearance and announces
 * on every call. Content size is clamped, and it announces whenever the requested value differs
 * from the stored one. The palette of system colors is fixed. The fixture counts
 * WFAppearanceDidChangeNotification posts and keeps the last posted object.
 */
#include "Interface/WFAppearance.h"

#include "Platform/UI/Application.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

using plat::gfx::Color;
using plat::gfx::SystemColor;
using plat::ui::Application;

namespace {

class WFAppearanceTests : public wftest::WorldTest {
protected:
    WFAppearanceTests()
        : token_(world.context().defaultCenter().addObserver(WFAppearanceDidChangeNotification, nullptr,
                                                             [this](const plat::Notification& n) {
                                                                 ++notifications;
                                                                 lastObject = n.objectAs<WFAppearance>();
                                                             }))
    {
    }

    int notifications = 0;
    std::shared_ptr<WFAppearance> lastObject;

private:
    plat::ObserverToken token_;
};

} // namespace

TEST_F(WFAppearanceTests, FirstUseCreatesAppliesAndAnnouncesOnce)
{
    // The first call creates the instance and posts once with it as the object; a later call
    // returns the same instance without posting.
    auto appearance = WFAppearance::currentAppearence();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(lastObject, appearance);
    EXPECT_EQ(WFAppearance::currentAppearence(), appearance);
    EXPECT_EQ(notifications, 1);

    EXPECT_EQ(appearance->theme(), WFAppearanceNamedAuto);
    EXPECT_FALSE(appearance->increaseContrast());
    EXPECT_EQ(appearance->contentSize(), 0);
    // The automatic default theme leaves the application appearance unset.
    EXPECT_EQ(Application::shared().appearance(), std::nullopt);

    // Each world has its own.
    wftest::SimulatedWorld other;
    // Once a second world exists, the call no longer returns the first world's instance.
    EXPECT_NE(WFAppearance::currentAppearence(), appearance);
}

TEST_F(WFAppearanceTests, CreationAppliesTheThemeAndBuildsThePalette)
{
    Application::shared().setAppearance(plat::gfx::Appearance::Dark);
    // A directly constructed instance applies its automatic theme, clearing the Dark appearance
    // set just before, but posts nothing.
    auto appearance = std::make_shared<WFAppearance>();
    EXPECT_EQ(Application::shared().appearance(), std::nullopt) << "the automatic theme follows the system";
    EXPECT_EQ(appearance->windowBackgroundColor(), Color::system(SystemColor::WindowBackground));
    EXPECT_EQ(appearance->outlineRowViewHighlightColor(), Color::calibratedHSB(1.0, 0.9, 0.6, 1.0));
    EXPECT_EQ(notifications, 0) << "only the shared instance announces its creation";
}

TEST_F(WFAppearanceTests, ContentSizeIsClampedAndComparedAsGiven)
{
    auto appearance = WFAppearance::currentAppearence();
    struct Step {
        std::int64_t given;
        std::int64_t stored;
        int posts;
    };
    // -3 differs from the stored 0, so it posts although 0 stays.
    const Step steps[] = {{-3, 0, 1}, {7, 4, 1}, {9, 4, 1}, {4, 4, 0}, {2, 2, 1}, {2, 2, 0}, {-1, 0, 1}};
    for (const auto& step : steps) {
        const int before = notifications;
        appearance->setContentSize(step.given);
        EXPECT_EQ(appearance->contentSize(), step.stored) << step.given;
        EXPECT_EQ(notifications, before + step.posts) << step.given;
    }
}

TEST_F(WFAppearanceTests, ContentSizeLeavesTheApplicationAppearanceAlone)
{
    auto appearance = WFAppearance::currentAppearence();
    appearance->setTheme(WFAppearanceNamedVibrantDark);
    Application::shared().setAppearance(std::nullopt);
    // Changing the content size does not reapply the theme, so the cleared application appearance
    // stays cleared.
    appearance->setContentSize(3);
    EXPECT_EQ(Application::shared().appearance(), std::nullopt);
}

TEST_F(WFAppearanceTests, ThemesSetTheApplicationAppearanceAndAlwaysAnnounce)
{
    auto appearance = WFAppearance::currentAppearence();
    auto& app = Application::shared();
    struct Case {
        const char* theme;
        std::optional<plat::gfx::Appearance> applied;
    };
    // An unknown theme name is stored as given and clears the application appearance just as Auto
    // does; every call posts, including a repeat of the current theme.
    const Case cases[] = {
        {WFAppearanceNamedVibrantDark, plat::gfx::Appearance::Dark},
        {WFAppearanceNamedVibrantDark, plat::gfx::Appearance::Dark}, // the same again still announces
        {WFAppearanceNamedVibrantLight, plat::gfx::Appearance::Light},
        {"SomethingElse", std::nullopt},
        {WFAppearanceNamedAuto, std::nullopt},
    };
    for (const auto& c : cases) {
        const int before = notifications;
        appearance->setTheme(c.theme);
        EXPECT_EQ(appearance->theme(), c.theme);
        EXPECT_EQ(app.appearance(), c.applied) << c.theme;
        EXPECT_EQ(notifications, before + 1) << c.theme;
    }
    const int before = notifications;
    // Turning on increased contrast also posts once.
    appearance->setIncreaseContrast(true);
    EXPECT_TRUE(appearance->increaseContrast());
    EXPECT_EQ(notifications, before + 1);
}

TEST_F(WFAppearanceTests, PaletteNamesTheSystemColors)
{
    auto appearance = WFAppearance::currentAppearence();
    // The highlight is a fixed calibrated HSB color rather than a system color, and the selected
    // highlight uses the same color.
    const Color highlight = Color::calibratedHSB(1.0, 0.9, 0.6, 1.0);
    EXPECT_EQ(appearance->outlineRowViewHighlightColor(), highlight);
    EXPECT_EQ(appearance->outlineRowViewSelectedHighlightColor(), appearance->outlineRowViewHighlightColor());
    EXPECT_EQ(appearance->windowBackgroundColor(), Color::system(SystemColor::WindowBackground));
    EXPECT_EQ(appearance->commandTextViewTextColor(), Color::system(SystemColor::Text));
    EXPECT_EQ(appearance->controlTextLabelColor(), Color::system(SystemColor::ControlText));
    EXPECT_EQ(appearance->outlineRowViewLabelColor(), Color::system(SystemColor::Label));
    EXPECT_EQ(appearance->outlineRowViewSecondaryLabelColor(), Color::system(SystemColor::SecondaryLabel));
    EXPECT_EQ(appearance->outlineRowViewTertiaryLabelColor(), Color::system(SystemColor::TertiaryLabel));
    EXPECT_EQ(appearance->outlineRowViewSelectedLabelColor(), Color::system(SystemColor::AlternateSelectedControlText));

    // The same palette in every theme and contrast.
    appearance->setTheme(WFAppearanceNamedVibrantDark);
    appearance->setIncreaseContrast(true);
    EXPECT_EQ(appearance->outlineRowViewLabelColor(), Color::system(SystemColor::Label));
    // The UI font is the system font at the requested size, whatever the theme or contrast.
    EXPECT_EQ(appearance->uiFontOfSize(15), plat::gfx::Font::systemFont(15));
}
