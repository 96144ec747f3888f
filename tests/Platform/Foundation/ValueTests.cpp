/*
 * Tests that Value equality recurses through nested dictionaries and arrays and treats integer,
 * real and boolean as separate kinds. It also checks that typed accessors and subscripts answer
 * null or false instead of converting across kinds.
 */
#include "Platform/Foundation/Value.h"

#include <gtest/gtest.h>

using plat::Value;

TEST(Value, ComparesDeeplyAndByKind)
{
    Value a = Value::Dictionary{{"list", Value::Array{1, "two", 3.5}}, {"flag", true}};
    Value b = Value::Dictionary{{"list", Value::Array{1, "two", 3.5}}, {"flag", true}};
    Value c = Value::Dictionary{{"list", Value::Array{1, "two", 3.25}}, {"flag", true}};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(Value(1) == Value(1.0)); // integer and real are different kinds
    EXPECT_FALSE(Value(true) == Value(1));
    EXPECT_EQ(Value(), Value(nullptr));
}

TEST(Value, TypedAccessAnswersNothingForOtherKinds)
{
    Value text("hello");
    EXPECT_EQ(*text.asString(), "hello");
    EXPECT_EQ(text.asInteger(), nullptr);
    // Subscripting a string by key gives a null Value rather than failing.
    EXPECT_TRUE(text["missing"].isNull());

    Value dictionary = Value::Dictionary{{"n", 7}};
    double number = 0;
    EXPECT_TRUE(dictionary["n"].numberValue(number));
    EXPECT_EQ(number, 7);
    // numberValue accepted the integer 7 above but refuses a string and returns false.
    EXPECT_FALSE(text.numberValue(number));
    EXPECT_EQ(Value(Value::Date{12.5}).asDate()->seconds, 12.5);
}
