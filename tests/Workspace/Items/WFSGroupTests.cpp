/*
 * Tests WFSGroup, an ordered list of item references with a title, covering both its sorting and
 * how edits relate to the copies and snapshots that readers hold. While a snapshot is held, an
 * edit replaces the stored array; with none held, the array is changed in place. Items are
 * compared by pointer identity, not by title or window number.
 */
#include "ItemsWorld.h"

#include "Workspace/Items/WFSGroup.h"
#include "Workspace/Items/WFSPlaceholderItem.h"

#include <gtest/gtest.h>

namespace wftest {
namespace {

using Groups = ItemsTest;

// Collects the titles in group order so they can be compared with expected lists.
std::vector<std::string> titles(const WFSGroup& group)
{
    std::vector<std::string> result;
    for (const auto& item : group.items())
        result.push_back(item->title());
    return result;
}

TEST_F(Groups, SortIsStableAndCaseInsensitiveByApplicationName)
{
    auto mail = launch("mail");
    auto notes = launch("Notes");
    auto zed = launch("Zed");
    auto mailA = openWindow(mail, {.title = "A"});
    auto mailB = openWindow(mail, {.title = "B"});
    auto mailC = openWindow(mail, {.title = "C"});
    auto note = openWindow(notes, {.title = "N"});

    WFSGroup group("Desktop 1", {zed, mailC, note, mailA, mailB, mail});
    // The default sort orders by application name ignoring case, so "mail" precedes "Notes" and
    // "Zed". The three mail windows and the mail application item keep the order they were given:
    // C, A, B, mail.
    group.sort();
    // Windows of one application keep their previous relative order.
    EXPECT_EQ(titles(group), (std::vector<std::string>{"C", "A", "B", "mail", "N", "Zed"}));
    // Sorting items that are already sorted changes nothing.
    group.sort();
    EXPECT_EQ(titles(group), (std::vector<std::string>{"C", "A", "B", "mail", "N", "Zed"}));

    // A custom comparator replaces the default; by plain title, "A" comes first.
    group.setSortComparator([](const WFSItemRef& a, const WFSItemRef& b) { return a->title() < b->title(); });
    group.sort();
    EXPECT_EQ(titles(group).front(), "A");
}

TEST_F(Groups, ChangesReplaceTheArrayAndCompareByIdentity)
{
    auto mail = launch("Mail");
    auto first = openWindow(mail, {.title = "Same"});
    auto twin = openWindow(mail, {.title = "Same"});
    twin->setWindowId(first->windowId()); // same title and number, still another item

    WFSGroup group;
    EXPECT_EQ(group.title(), "");
    // addItem keeps duplicates, giving first, twin, first.
    group.addItem(first);
    group.addItem(twin);
    group.addItem(first);
    auto before = group.items();
    auto held = group.itemsSnapshot();

    // removeItem drops every occurrence of first but keeps twin, although twin has the same title
    // and window number.
    group.removeItem(first);
    ASSERT_EQ(group.items().size(), 1u);
    EXPECT_EQ(group.items()[0], twin);
    EXPECT_EQ(before.size(), 3u); // a reader's copy or snapshot never changes
    EXPECT_EQ(*held, (std::vector<WFSItemRef>{first, twin, first}));
    held.reset();
    // With no snapshot held, the array is changed where it is.
    auto current = group.itemsSnapshot().get();
    group.addItem(first);
    EXPECT_EQ(group.itemsSnapshot().get(), current);
    group.removeItem(first);
    EXPECT_FALSE(group.containsItem(first));
    EXPECT_TRUE(group.containsItem(twin));

    auto placeholder = WFSPlaceholderItem::item();
    EXPECT_FALSE(group.replaceItem(first, placeholder)); // absent: nothing changes
    EXPECT_EQ(group.items(), std::vector<WFSItemRef>{twin});

    // setItems replaces the whole list, duplicates included.
    group.setItems({mail, twin, first, twin});
    EXPECT_TRUE(group.replaceItem(twin, placeholder)); // takes the first place, every occurrence goes
    EXPECT_EQ(group.items(), (std::vector<WFSItemRef>{mail, placeholder, first}));
}

} // namespace
} // namespace wftest
