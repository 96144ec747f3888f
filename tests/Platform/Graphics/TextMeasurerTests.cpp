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

// Titles in any script a user's windows have are drawn with glyphs, never empty
// boxes, and an emoji is as large as the text around it.
TEST(TextMeasurerTests, ThePinnedFacesDrawJapaneseChineseAndEmojiTitles)
{
    const Font font = Font::systemFont(13);
    for (const char* title : {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB", // 日本語のメール
                              "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\xA1\xA3",                               // 中文文档
                              "Party \xF0\x9F\x8E\x89\xF0\x9F\x98\x80",                                              // Party 🎉😀
                              "\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0 \xE2\x80\x94 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"}) // Почта — مرحبا
        EXPECT_EQ(PangoTextMeasurer::missingGlyphs(title, font), 0) << title;
    const PangoTextMeasurer measurer;
    const Size emoji = measurer.sizeOf("\xF0\x9F\x8E\x89", font);
    EXPECT_GT(emoji.width, 10);
    EXPECT_LT(emoji.height, 2 * measurer.sizeOf("Mail", font).height);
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
