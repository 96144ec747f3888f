#include "Platform/Graphics/TextMeasurer.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

using plat::Size;
using plat::gfx::FixedMetricTextMeasurer;
using plat::gfx::Font;
using plat::gfx::FontWeight;
using plat::gfx::PangoTextMeasurer;
using plat::gfx::TextMeasurer;

TEST(TextMeasurerTests, FixedMetricsCountCodePointsAndLines)
{
    const FixedMetricTextMeasurer measurer;
    const Font font = Font::systemFont(10);
    EXPECT_EQ(measurer.sizeOf("Hello", font), (Size{25, 12.5}));
    EXPECT_EQ(measurer.sizeOf("ab\nabcd", font), (Size{20, 25}));
    EXPECT_EQ(measurer.sizeOf("\xC3\xA9t\xC3\xA9", font), (Size{15, 12.5})); // "été": three characters
    EXPECT_EQ(measurer.sizeOf("", font), (Size{0, 12.5}));
}

TEST(TextMeasurerTests, PangoUsesThePinnedInterFace)
{
    EXPECT_EQ(PangoTextMeasurer::resolvedFamily(Font::systemFont(13)), "Inter");
    EXPECT_EQ(PangoTextMeasurer::resolvedFamily(Font{"sans-serif", 13, FontWeight::Regular}), "Inter");
}

TEST(TextMeasurerTests, PangoMeasuresInPoints)
{
    const PangoTextMeasurer measurer;
    const Size small = measurer.sizeOf("Hello, world", Font::systemFont(13));
    const Size large = measurer.sizeOf("Hello, world", Font::systemFont(26));
    EXPECT_GT(small.width, 50);
    EXPECT_LT(small.width, 110);
    EXPECT_GT(small.height, 13);
    EXPECT_LT(small.height, 20);
    EXPECT_NEAR(large.width, 2 * small.width, 1.0);
    EXPECT_GT(measurer.sizeOf("Hello, world", Font::systemFont(13, FontWeight::Bold)).width, small.width);
    EXPECT_EQ(measurer.sizeOf("Hello, world", Font::systemFont(13)), small); // stable
}

TEST(TextMeasurerTests, TheContextsMeasurerIsUsedWhenRegistered)
{
    wftest::SimulatedWorld world;
    EXPECT_NE(dynamic_cast<const PangoTextMeasurer*>(&TextMeasurer::current()), nullptr);
    world.context().setService<TextMeasurer>(std::make_shared<FixedMetricTextMeasurer>());
    EXPECT_EQ(TextMeasurer::current().sizeOf("abcd", Font::systemFont(10)), (Size{20, 12.5}));
}
