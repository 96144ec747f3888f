/*
 * Checks how Color is built and resolved. Calibrated HSB converts to RGB around the whole hue
 * circle, and system colours resolve differently for light and dark appearances while fixed
 * colours do not. Equality compares how a colour was defined, not the RGBA it resolves to.
 */
#include "Platform/Graphics/Color.h"

#include <gtest/gtest.h>

using plat::gfx::Appearance;
using plat::gfx::Color;
using plat::gfx::RGBA;
using plat::gfx::SystemColor;

namespace {

// Compares every channel, alpha included, within 1e-9, because HSB conversion gives inexact
// doubles such as 0.06.
void expectNear(const RGBA& actual, const RGBA& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-9);
    EXPECT_NEAR(actual.green, expected.green, 1e-9);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9);
}

} // namespace

TEST(ColorTests, CalibratedHSBConvertsAroundTheHueCircle)
{
    struct Case {
        double h, s, b;
        RGBA rgb;
    };
    // Example: hue 1.0, saturation 0.9, brightness 0.6 gives a largest channel of 0.6 and a
    // smallest of 0.6 × (1 − 0.9) = 0.06, so red is 0.6 and green and blue are 0.06. With
    // saturation 0, every channel equals the brightness.
    const Case cases[] = {
        {1.0, 0.9, 0.6, {0.6, 0.06, 0.06, 1}}, // hue 1 is red again
        {0.0, 1.0, 1.0, {1, 0, 0, 1}},
        {1.0 / 3, 1.0, 1.0, {0, 1, 0, 1}},
        {2.0 / 3, 1.0, 0.5, {0, 0, 0.5, 1}},
        {0.5, 0.0, 0.25, {0.25, 0.25, 0.25, 1}},
    };
    for (const auto& c : cases)
        expectNear(Color::calibratedHSB(c.h, c.s, c.b).resolved(Appearance::Light), c.rgb);
}

TEST(ColorTests, SystemColorsResolvePerAppearanceAndFixedOnesDoNot)
{
    const Color label = Color::system(SystemColor::Label);
    EXPECT_TRUE(label.isDynamic());
    EXPECT_NE(label.resolved(Appearance::Light), label.resolved(Appearance::Dark));
    EXPECT_LT(label.resolved(Appearance::Light).red, 0.5);
    EXPECT_GT(label.resolved(Appearance::Dark).red, 0.5);

    const Color grey = Color::calibratedRGB(0.8, 0.8, 0.8);
    EXPECT_FALSE(grey.isDynamic());
    EXPECT_EQ(grey.resolved(Appearance::Light), grey.resolved(Appearance::Dark));
    EXPECT_EQ(Color::clear().resolved(Appearance::Dark).alpha, 0);
}

TEST(ColorTests, EqualityComparesTheValueNotTheResolution)
{
    EXPECT_EQ(Color::calibratedHSB(1.0, 0.9, 0.6), Color::calibratedHSB(1.0, 0.9, 0.6));
    EXPECT_EQ(Color::system(SystemColor::Text), Color::system(SystemColor::Text));
    // White resolves like the alternate selected text, but it is another colour.
    EXPECT_NE(Color::system(SystemColor::White), Color::system(SystemColor::AlternateSelectedControlText));
}
