/*
 * Checks IdTable, a table of records keyed by number: emplace returns a flag telling whether the
 * number was new, find and count look records up, at throws out_of_range for a missing number,
 * erase works by iterator or by number, records keep their addresses as others are added, and a
 * walk visits records in ascending number order.
 */
#include "Platform/Sim/IdTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using plat::sim::IdTable;

TEST(IdTable, FindsRecordsByNumberAndWalksThemInNumberOrder)
{
    IdTable<std::uint32_t, std::string> table;
    EXPECT_TRUE(table.find(5) == table.end());
    EXPECT_TRUE(table.emplace(101, "a").second);
    EXPECT_TRUE(table.emplace(103, "c").second);
    // This address is kept to show that adding 99 below it and trying a duplicate do not move the
    // record.
    std::string* kept = &table.at(101);
    // A number below the first one kept, and one already taken.
    EXPECT_TRUE(table.emplace(99, "z").second);
    // A number already taken is refused and its record keeps its old value.
    EXPECT_FALSE(table.emplace(103, "other").second);
    EXPECT_EQ(table.at(103), "c");
    EXPECT_EQ(kept, &table.at(101)) << "records keep their address";
    EXPECT_EQ(table.count(102), 0u);
    EXPECT_EQ(table.count(0), 0u);
    EXPECT_EQ(table.count(1000000), 0u);
    EXPECT_THROW(table.at(102), std::out_of_range);

    table.erase(table.find(101));
    // Erasing a number that is not there does nothing.
    table.erase(7); // nothing there
    std::vector<std::pair<std::uint32_t, std::string>> walked;
    for (auto& [number, value] : table)
        walked.emplace_back(number, value);
    // The walk comes out in number order even though 99 was added after 101 and 103.
    EXPECT_EQ(walked, (std::vector<std::pair<std::uint32_t, std::string>>{{99, "z"}, {103, "c"}}));
    EXPECT_TRUE(table.find(101) == table.end());
}
