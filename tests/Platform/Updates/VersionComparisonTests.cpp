/*
 * Checks compareVersions, which returns -1, 0 or 1 for two version strings. Each ordered pair is
 * tried both ways round, so the result flips sign when the arguments are swapped.
 */
#include "Platform/Updates/VersionComparison.h"

#include <gtest/gtest.h>

using plat::upd::compareVersions;

TEST(VersionComparisonTest, OrdersBuildsAndVersionsTheWayFeedsMeanThem)
{
    struct Case {
        const char* older;
        const char* newer;
    };
    // Numeric parts compare as numbers, and a missing part sorts lower. A letter suffix such as b1
    // sorts below the plain release, and a sorts below b. Numbers longer than 64 bits still
    // compare.
    for (const Case& c : {Case{"1", "2"}, Case{"9", "10"}, Case{"1.9", "1.10"}, Case{"1.0", "1.0.1"},
                          Case{"1.0b1", "1.0"}, Case{"1.0b1", "1.0b2"}, Case{"1.0a9", "1.0b1"}, Case{"1.0b3", "1.0.1"},
                          Case{"2.9.9", "3"}, Case{"99999999999999999999", "100000000000000000000"}}) {
        SCOPED_TRACE(std::string(c.older) + " < " + c.newer);
        EXPECT_EQ(compareVersions(c.older, c.newer), -1);
        EXPECT_EQ(compareVersions(c.newer, c.older), 1);
    }
    // A leading zero, a dash in place of a dot, and two empty strings all compare equal.
    for (auto [a, b] : {std::pair{"1.0", "1.0"}, std::pair{"1.02", "1.2"}, std::pair{"1-0", "1.0"}, std::pair{"", ""}})
        EXPECT_EQ(compareVersions(a, b), 0) << a << " = " << b;
}
