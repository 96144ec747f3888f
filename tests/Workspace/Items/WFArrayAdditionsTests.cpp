/*
 * Checks the array helpers: removing every element equal to a value, inserting at any index from
 * the front to the end, and signed count and index access.
 */
#include "Workspace/Items/WFArrayAdditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(WFArrayAdditions, RemovingDropsEveryEqualElementAndKeepsTheRestInOrder)
{
    std::vector<std::string> names{"a", "b", "a", "c", "a"};
    EXPECT_EQ(arrayByRemovingObject(names, std::string("a")), (std::vector<std::string>{"b", "c"}));
    // Removing a value that is absent gives back an equal vector.
    EXPECT_EQ(arrayByRemovingObject(names, std::string("z")), names);
    EXPECT_EQ(names.size(), 5u); // the receiver never changes
}

TEST(WFArrayAdditions, ModelObjectsCompareByIdentity)
{
    auto first = std::make_shared<std::string>("same");
    auto second = std::make_shared<std::string>("same");
    // Two distinct pointers to equal strings: removal compares the pointers, not the strings, so
    // both copies of first go and second stays.
    std::vector<std::shared_ptr<std::string>> items{first, second, first};
    auto remaining = arrayByRemovingObject(items, first);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0], second);
}

TEST(WFArrayAdditions, InsertingAtEachPositionIncludingTheEnd)
{
    std::vector<int> numbers{1, 2, 3};
    EXPECT_EQ(arrayByInsertingObject(numbers, 9, 0), (std::vector<int>{9, 1, 2, 3}));
    EXPECT_EQ(arrayByInsertingObject(numbers, 9, 2), (std::vector<int>{1, 2, 9, 3}));
    EXPECT_EQ(arrayByInsertingObject(numbers, 9, 3), (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(arrayByInsertingObject(std::vector<int>{}, 9, 0), (std::vector<int>{9}));
}

TEST(WFArrayAdditions, SignedAccess)
{
    std::vector<int> empty;
    int iterations = 0;
    // With signedCount, an empty vector gives -1 as the bound, so the loop runs zero times instead
    // of running off as an unsigned size minus one would.
    for (std::int64_t i = 0; i <= signedCount(empty) - 1; ++i)
        ++iterations;
    EXPECT_EQ(iterations, 0);
    std::vector<int> numbers{4, 5};
    EXPECT_EQ(signedCount(numbers), 2);
    EXPECT_EQ(objectAtSignedIndex(numbers, 1), 5);
}
