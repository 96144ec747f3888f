#include "Platform/Graphics/TextMeasurer.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
// boxes, each script by its own face; and an emoji is as large as the text around it.
TEST(TextMeasurerTests, ThePinnedFacesDrawTitlesInEveryScript)
{
    using Families = std::vector<std::string>;
    const Font font = Font::systemFont(13);
    const struct {
        const char* title;
        Families families;
    } cases[] = {
        {"Inbox \xE2\x80\x94 \xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9", {"Inter"}}, // Inbox — Ünïcödé
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB", // 日本語のメール
         {"Droid Sans Fallback"}},
        {"\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\xA1\xA3", {"Droid Sans Fallback"}}, // 中文文档
        // Punctuation and full-width letters of Chinese and Japanese that the Korean face has too
        // stay the fallback face's: 「」、。ＡＢＣ
        {"\xE3\x80\x8C\xE3\x80\x8D\xE3\x80\x81\xE3\x80\x82\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3",
         {"Droid Sans Fallback"}},
        {"Party \xF0\x9F\x8E\x89\xF0\x9F\x98\x80", {"Inter", "Noto Color Emoji"}}, // Party 🎉😀
        {"\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0 \xE2\x80\x94 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", // Почта — مرحبا
         {"Inter", "DejaVu Sans"}},
        {"\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA", {"DejaVu Sans"}}, // עברית
        // Korean by the Korean face, syllables and lone letters alike, never in parts by the
        // fallback face: 한국어 문서 ㅋㅋ
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEC\x84\x9C \xE3\x85\x8B\xE3\x85\x8B", {"NanumGothic"}},
        {"\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", {"Loma"}}, // ภาษาไทย
        {"\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80", {"Lohit Devanagari"}}, // हिन्दी
    };
    for (const auto& each : cases) {
        EXPECT_EQ(PangoTextMeasurer::missingGlyphs(each.title, font), 0) << each.title;
        EXPECT_EQ(PangoTextMeasurer::drawingFamilies(each.title, font), each.families) << each.title;
    }
    const PangoTextMeasurer measurer;
    // Titles are kept decomposed: the letters of each Korean syllable are drawn as the one
    // syllable they make, as wide as the composed title, not side by side.
    const std::string composed = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEC\x84\x9C"; // 한국어 문서
    const std::string decomposed = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB\xE1\x84\x80\xE1\x85\xAE\xE1\x86\xA8\xE1\x84\x8B"
                                   "\xE1\x85\xA5 \xE1\x84\x86\xE1\x85\xAE\xE1\x86\xAB\xE1\x84\x89\xE1\x85\xA5";
    EXPECT_EQ(PangoTextMeasurer::missingGlyphs(decomposed, font), 0);
    EXPECT_EQ(PangoTextMeasurer::drawingFamilies(decomposed, font), Families{"NanumGothic"});
    EXPECT_EQ(measurer.sizeOf(decomposed, font), measurer.sizeOf(composed, font));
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
