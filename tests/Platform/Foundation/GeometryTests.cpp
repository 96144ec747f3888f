/*
 * Checks plat::Rect and the flip helpers against fixed cases: intersection both ways round, union
 * with null and infinite rectangles, containment of points and rectangles, emptiness, rounding
 * outward, and flipping between bottom-left and top-left coordinates about the primary screen
 * height.
 */
#include "Platform/Foundation/Geometry.h"

#include <gtest/gtest.h>

using plat::Point;
using plat::Rect;

TEST(Geometry, IntersectionFollowsThePlatformRules)
{
    struct Case {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(20, 20, 5, 5), Rect::null()},
        {Rect(10, 10, -10, -10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)}, // negative sizes standardize
        {Rect(0, 0, 10, 10), Rect::infinite(), Rect(0, 0, 10, 10)},
        {Rect::null(), Rect(0, 0, 10, 10), Rect::null()},
    };
    for (const auto& c : cases) {
        // Each case runs in both orders, so intersection must be symmetric, also with null and
        // infinite rectangles.
        EXPECT_EQ(c.a.intersection(c.b), c.expected) << c.a << " ∩ " << c.b;
        EXPECT_EQ(c.b.intersection(c.a), c.expected) << c.b << " ∩ " << c.a;
    }
    // Rectangles that only share an edge do not intersect.
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersects(Rect(10, 0, 10, 10)));
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersects(Rect(9, 0, 10, 10)));
}

TEST(Geometry, UnionTreatsNullAsIdentityAndInfiniteAsAbsorbing)
{
    EXPECT_EQ(Rect::null().unionWith(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    // The union is the smallest rectangle holding both, from (0,0) to (6,6), the far corner of
    // (5,5,1,1).
    EXPECT_EQ(Rect(0, 0, 1, 1).unionWith(Rect(5, 5, 1, 1)), Rect(0, 0, 6, 6));
    EXPECT_TRUE(Rect(0, 0, 1, 1).unionWith(Rect::infinite()).isInfinite());
}

TEST(Geometry, ContainmentIncludesMinEdgesOnly)
{
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point{0, 0}));
    // x = 10 is the max edge of a rectangle starting at 0 with width 10, so it lies outside.
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
    EXPECT_TRUE(Rect::infinite().contains(Point{1e12, -1e12}));
    EXPECT_TRUE(r.contains(Rect(0, 0, 10, 10)));
    // Width 10 from x = 1 reaches 11, past r's max edge at 10.
    EXPECT_FALSE(r.contains(Rect(1, 1, 10, 1)));
}

TEST(Geometry, EmptinessAndIntegral)
{
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE(Rect(3, 3, 0, 5).isEmpty());
    EXPECT_FALSE(Rect(3, 3, 1, 5).isEmpty());
    // The origin rounds down and the far corner up: 0.5 + 10.2 = 10.7 becomes 11 and 0.2 + 3.9 =
    // 4.1 becomes 5.
    EXPECT_EQ(Rect(0.5, 0.2, 10.2, 3.9).integral(), Rect(0, 0, 11, 5));
    // Taking 3 from both sides of a width of 4 leaves nothing, and the result is null rather than
    // a rectangle with negative width.
    EXPECT_TRUE(Rect(0, 0, 4, 4).insetBy(3, 0).isNull());
}

TEST(Geometry, FlippingBetweenBottomLeftAndTopLeftIsItsOwnInverse)
{
    // A 1440 x 900 primary screen; a second screen above it.
    const double primaryHeight = 900;
    Rect primaryInBottomLeft(0, 0, 1440, 900);
    EXPECT_EQ(plat::flipRect(primaryInBottomLeft, primaryHeight), Rect(0, 0, 1440, 900));

    Rect upperScreen(0, 900, 1920, 1080);
    Rect upperInTopLeft = plat::flipRect(upperScreen, primaryHeight);
    // A flipped y is height - y - rect height: 900 - 900 - 1080 = -1080, so the upper screen lies
    // above the top-left origin.
    EXPECT_EQ(upperInTopLeft, Rect(0, -1080, 1920, 1080));
    EXPECT_EQ(plat::flipRect(upperInTopLeft, primaryHeight), upperScreen);

    Rect window(100, 50, 400, 300); // top-left coordinates: 50 points below the top
    // 900 - 50 - 300 = 550.
    EXPECT_EQ(plat::flipRect(window, primaryHeight), Rect(100, 550, 400, 300));
    EXPECT_EQ(plat::flipPoint(Point{10, 0}, primaryHeight), (Point{10, 900}));
    EXPECT_TRUE(plat::flipRect(Rect::null(), primaryHeight).isNull());
}
