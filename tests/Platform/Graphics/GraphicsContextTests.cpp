/*
 * Draws through GraphicsContext into in-memory Bitmaps and reads pixels back to check the result.
 * The tests cover point-to-pixel scaling, appearance-dependent colours, cap insets on images,
 * upright output in flipped and unflipped spaces, transparency layers with alpha and a mask, and
 * PNG writing. Each case builds a fresh Bitmap and context. Unflipped spaces are made by
 * translating by the height and then scaling y by −1.
 */
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace plat;
using namespace plat::gfx;

namespace {

// Accepts a pixel only when every colour channel is within the tolerance and alpha is above 0.98,
// so antialiased edges and transparent pixels fail.
bool isColor(const RGBA& pixel, double r, double g, double b, double tolerance = 0.02)
{
    return std::abs(pixel.red - r) < tolerance && std::abs(pixel.green - g) < tolerance &&
           std::abs(pixel.blue - b) < tolerance && pixel.alpha > 0.98;
}

// Rows of the bitmap that hold any dark ink.
std::pair<int, int> inkRows(const Bitmap& bitmap)
{
    // Scans top-down and stops each row at its first pixel with alpha above 0.5. first and last
    // end up as the topmost and bottommost inked rows, or both stay −1 for a blank bitmap.
    int first = -1, last = -1;
    for (int y = 0; y < bitmap.pixelsHigh(); ++y) {
        for (int x = 0; x < bitmap.pixelsWide(); ++x) {
            if (bitmap.pixel(x, y).alpha > 0.5) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

TEST(GraphicsContextTests, FillsInPointsAtTheBitmapScale)
{
    Bitmap bitmap(40, 40);
    // At scale 2 the point rectangle 5,5,10,10 covers pixels 10 to 29. So pixels 10 and 29 are
    // red, while pixels 9 and 31 stay transparent.
    GraphicsContext context(bitmap, 2);
    context.fill(Rect(5, 5, 10, 10), Color::calibratedRGB(1, 0, 0));
    EXPECT_TRUE(isColor(bitmap.pixel(10, 10), 1, 0, 0));
    EXPECT_TRUE(isColor(bitmap.pixel(29, 29), 1, 0, 0));
    EXPECT_EQ(bitmap.pixel(31, 31).alpha, 0);
    EXPECT_EQ(bitmap.pixel(9, 9).alpha, 0);
}

TEST(GraphicsContextTests, DynamicColorsFollowTheContextsAppearance)
{
    Bitmap bitmap(2, 1);
    GraphicsContext context(bitmap);
    context.fill(Rect(0, 0, 1, 1), Color::system(SystemColor::Text));
    // The first fill used the context's starting appearance, where Text resolved to black; after
    // switching to Dark the same colour resolves to white.
    context.setAppearance(Appearance::Dark);
    context.fill(Rect(1, 0, 1, 1), Color::system(SystemColor::Text));
    EXPECT_TRUE(isColor(bitmap.pixel(0, 0), 0, 0, 0));
    EXPECT_TRUE(isColor(bitmap.pixel(1, 0), 1, 1, 1));
}

TEST(GraphicsContextTests, CappedImageKeepsItsCornersAndStretchesTheMiddle)
{
    // 3 × 3 points: white caps of 1 point around a red middle point.
    auto image = Image::withSize({3, 3}, true, [](const Rect& rect, GraphicsContext& context) {
        context.fill(rect, Color::calibratedRGB(1, 1, 1));
        context.fill(Rect(1, 1, 1, 1), Color::calibratedRGB(1, 0, 0));
        return true;
    });
    // With 1-point caps on a 3-point image, only the centre point may stretch or tile. Drawn at 30
    // × 30, the corner and edge pixels stay white and interior pixels such as 15,15 and 2,27 are
    // red, in both resizing modes.
    image->setCapInsets({1, 1, 1, 1});
    for (auto mode : {Image::ResizingMode::Stretch, Image::ResizingMode::Tile}) {
        image->setResizingMode(mode);
        Bitmap bitmap(30, 30);
        GraphicsContext context(bitmap);
        context.drawImage(*image, Rect(0, 0, 30, 30));
        EXPECT_TRUE(isColor(bitmap.pixel(0, 0), 1, 1, 1));
        EXPECT_TRUE(isColor(bitmap.pixel(15, 0), 1, 1, 1));
        EXPECT_TRUE(isColor(bitmap.pixel(0, 15), 1, 1, 1));
        EXPECT_TRUE(isColor(bitmap.pixel(29, 29), 1, 1, 1));
        EXPECT_TRUE(isColor(bitmap.pixel(15, 15), 1, 0, 0));
        EXPECT_TRUE(isColor(bitmap.pixel(2, 27), 1, 0, 0));
    }
}

TEST(GraphicsContextTests, UnflippedImagesAndTextComeOutUpright)
{
    // An unflipped image whose handler paints its lower half (y up) red.
    auto image = Image::withSize({10, 10}, false, [](const Rect&, GraphicsContext& context) {
        // In the image's own unflipped space, y 0 to 5 is the bottom half. Drawn upright it must
        // land on rows 5 to 9, checked at row 8, while row 1 stays clear.
        context.fill(Rect(0, 0, 10, 5), Color::calibratedRGB(1, 0, 0));
        return true;
    });
    for (bool flipped : {true, false}) {
        Bitmap bitmap(10, 10);
        GraphicsContext context(bitmap);
        if (!flipped) {
            context.translate(0, 10);
            context.scale(1, -1);
        }
        // A fresh context reports flipped; negating y makes it report unflipped, which is how the
        // loop covers both spaces.
        EXPECT_EQ(context.isFlipped(), flipped);
        context.drawImage(*image, Rect(0, 0, 10, 10));
        EXPECT_TRUE(isColor(bitmap.pixel(5, 8), 1, 0, 0)) << flipped;
        EXPECT_EQ(bitmap.pixel(5, 1).alpha, 0) << flipped;
    }

    // Text: in a flipped space the box hangs from its origin, otherwise it stands on it.
    Bitmap top(80, 60), bottom(80, 60);
    {
        GraphicsContext context(top);
        // At origin 0,0 in the flipped space the text hangs downward, so all of its ink lies above
        // row 30.
        context.drawText("Hg", Font::systemFont(20), Color::system(SystemColor::Black), {0, 0});
    }
    {
        GraphicsContext context(bottom);
        context.translate(0, 60);
        context.scale(1, -1);
        // In the negated space the same origin is the bottom edge and the text stands on it, so
        // its ink starts below row 30.
        context.drawText("Hg", Font::systemFont(20), Color::system(SystemColor::Black), {0, 0});
    }
    const auto [topFirst, topLast] = inkRows(top);
    const auto [bottomFirst, bottomLast] = inkRows(bottom);
    ASSERT_GE(topFirst, 0);
    EXPECT_LT(topLast, 30);
    EXPECT_GT(bottomFirst, 30);
    // The same glyphs, the same way up: the ink is shifted, not mirrored.
    EXPECT_EQ(bottomLast - bottomFirst, topLast - topFirst);
    EXPECT_EQ(bottomFirst - topFirst, bottomLast - topLast);
}

TEST(GraphicsContextTests, BitmapsAreScaledIntoTheirRectangleUpright)
{
    // 4 × 4 pixels at 2 pixels per point: red top half, blue bottom half.
    Bitmap source(4, 4);
    {
        // The source context maps 1 point to 2 pixels, so the 2 × 2-point drawing fills the 4 × 4
        // bitmap and each fill covers two pixel rows.
        GraphicsContext context(source, 2);
        context.fill(Rect(0, 0, 2, 1), Color::calibratedRGB(1, 0, 0));
        context.fill(Rect(0, 1, 2, 1), Color::calibratedRGB(0, 0, 1));
    }
    for (bool flipped : {true, false}) {
        Bitmap bitmap(20, 20);
        GraphicsContext context(bitmap);
        if (!flipped) {
            context.translate(0, 20);
            context.scale(1, -1);
        }
        // The lower right 10 × 10 points of a top-down bitmap, whichever way the space runs.
        context.drawBitmap(source, flipped ? Rect(10, 10, 10, 10) : Rect(10, 0, 10, 10));
        EXPECT_TRUE(isColor(bitmap.pixel(15, 11), 1, 0, 0)) << flipped;
        EXPECT_TRUE(isColor(bitmap.pixel(15, 18), 0, 0, 1)) << flipped;
        EXPECT_EQ(bitmap.pixel(5, 5).alpha, 0) << flipped;
        EXPECT_EQ(bitmap.pixel(5, 15).alpha, 0) << flipped;
    }
}

TEST(GraphicsContextTests, TransparencyLayerAppliesAlphaAndMask)
{
    Bitmap bitmap(20, 10);
    GraphicsContext context(bitmap);
    context.fill(Rect(0, 0, 20, 10), Color::calibratedRGB(1, 1, 1));
    auto leftHalf = Image::withSize({2, 1}, true, [](const Rect&, GraphicsContext& c) {
        c.fill(Rect(0, 0, 1, 1), Color::system(SystemColor::Black));
        return true;
    });
    // Drawing inside the layer is composited only at endTransparencyLayer, at alpha 0.5 and
    // through the mask image stretched over the whole bitmap. The mask's black left half turns
    // black over white into grey 0.5 at x 2, while its empty right half leaves white at x 17.
    context.beginTransparencyLayer();
    context.fill(Rect(0, 0, 20, 10), Color::calibratedRGB(0, 0, 0));
    context.endTransparencyLayer(0.5, leftHalf.get(), Rect(0, 0, 20, 10));
    EXPECT_TRUE(isColor(bitmap.pixel(2, 5), 0.5, 0.5, 0.5));
    EXPECT_TRUE(isColor(bitmap.pixel(17, 5), 1, 1, 1));
}

TEST(GraphicsContextTests, WritesPNGFiles)
{
    Bitmap bitmap(4, 4);
    GraphicsContext(bitmap).fill(Rect(0, 0, 4, 4), Color::calibratedRGB(0, 0, 1));
    const auto path = std::filesystem::temp_directory_path() / "wayfold-graphics-test.png";
    ASSERT_TRUE(bitmap.writePNG(path.string()));
    std::ifstream file(path, std::ios::binary);
    char signature[4] = {};
    file.read(signature, 4);
    // A PNG file's signature holds the letters PNG in bytes 1 to 3, after a non-letter first byte,
    // so only those three bytes are compared.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
    // writePNG reports a folder that does not exist by returning false.
    EXPECT_FALSE(bitmap.writePNG("/nonexistent-folder/x.png"));
}
