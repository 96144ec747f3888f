/*
 * Checks the accessibility value layer against a simulated desktop: element equality and hashing,
 * comparison of wrapped values, text descriptions, boxing, and which interface the context
 * provides. Elements come from a launched application and a window it opens, so two separate
 * references to one element can be compared.
 */
#include "Platform/Accessibility/Interface.h"
#include "Support/DesktopWorld.h"

namespace ax = plat::ax;

using AccessibilityValueTest = wftest::DesktopTest;

TEST_F(AccessibilityValueTest, ElementsCompareByTheInterfacesEqualityInsideValuesAndArrays)
{
    auto pid = world.desktop().launch({.bundleIdentifier = "com.example.A", .localizedName = "A"});
    auto first = world.desktop().elementRef(world.desktop().applicationElement(pid));
    auto again = world.desktop().elementRef(world.desktop().applicationElement(pid));
    auto other = world.desktop().elementRef(world.desktop().openWindow(pid, {.title = "W"}));

    // Each elementRef call returns its own reference, so the references differ as pointers.
    EXPECT_NE(first, again); // two references...
    EXPECT_TRUE(ax::equal(first, again)); // ...to one element
    // Equal elements hash the same, so they can serve as keys in hashed containers.
    EXPECT_EQ(ax::hash(first), ax::hash(again));
    EXPECT_FALSE(ax::equal(first, other));
    // A null reference equals only another null.
    EXPECT_FALSE(ax::equal(first, nullptr));
    EXPECT_TRUE(ax::equal(nullptr, nullptr));

    // Arrays compare element by element, so elements inside them match by the referenced element,
    // not by reference identity.
    EXPECT_EQ(ax::Value(ax::Value::Array{ax::Value(first), ax::Value(1.5)}),
              ax::Value(ax::Value::Array{ax::Value(again), ax::Value(1.5)}));
    EXPECT_NE(ax::Value(first), ax::Value(other));
    // A point and a size with the same numbers differ, because the kind of value is part of the
    // comparison.
    EXPECT_NE(ax::Value(plat::Point{1, 2}), ax::Value(plat::Size{1, 2}));
}

TEST_F(AccessibilityValueTest, BoxedKindsAndDescriptions)
{
    const std::vector<std::pair<ax::Value, std::string>> cases{
        {ax::Value(), "null"},
        {ax::Value(true), "true"},
        {ax::Value(2.5), "2.5"},
        {ax::Value("text"), "\"text\""},
        {ax::Value(ax::Url{"file:///a"}), "<file:///a>"},
        {ax::Value(plat::Point{1, 2}), "{1, 2}"},
        {ax::Value(ax::Range{3, 4}), "{3, 4}"},
        {ax::Value(ax::Error::NoValue), "error -25212"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ax::describe(value), text);
    EXPECT_TRUE(ax::Value(plat::Rect(0, 0, 1, 1)).isBoxed());
    EXPECT_TRUE(ax::Value(ax::Error::Failure).isBoxed());
    // Geometry and errors are boxed values; a plain string is not.
    EXPECT_FALSE(ax::Value("x").isBoxed());
}

TEST_F(AccessibilityValueTest, TheCurrentInterfaceIsTheContextsService)
{
    EXPECT_EQ(&ax::Interface::current(), world.context().service<ax::Interface>().get());
    EXPECT_TRUE(ax::Interface::current().isProcessTrusted());
    world.desktop().setTrusted(false);
    // The trust state is read each time it is asked for, so a change on the desktop shows up at
    // once.
    EXPECT_FALSE(ax::Interface::current().isProcessTrusted());
}
