/*
 * Tests the custom groups list: how it places new items by its rules and reservations, how
 * tracking swaps an application and its windows, how items move, and which drops it accepts.
 * Further tests cover reservations archived into user defaults and read back, and random changes
 * that must keep the groups and the lookups in step. Apps launches simulated applications and
 * labels their window tab groups, so that a list's layout reads as a short string.
 * storeReservations writes reservations to defaults so that a list made afterwards by makeList
 * finds them, and RecordingNotifier counts the notifications the list posts.
 */
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/RunningApplication.h"
#include "Support/DesktopWorld.h"
#include "Workspace/Items/WFSCustomGroupsList.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace wftest {
namespace {

// Records what the list announces.
class RecordingNotifier : public WFSWorkspaceNotifier {
public:
    using WFSWorkspaceNotifier::postNotificationName;
    void postNotificationName(const std::string& name, const WFSItemRef&) override { names.push_back(name); }
    void postNotificationName(const std::string& name, const std::shared_ptr<WFSGroup>&) override
    {
        names.push_back(name);
    }
    std::vector<std::string> names;
};

// Applications of a simulated desktop and their windows, each labelled ("A1" is
// the first window of application "A") so that layouts read as text.
class Apps {
public:
    explicit Apps(plat::sim::Desktop& desktop) : desktop_(desktop) {}

    std::shared_ptr<WFSProcessItem> app(const std::string& name)
    {
        // operator[] inserts an empty pointer for a new name, so each name launches its
        // application once and later calls return the same process.
        auto& process = processes_[name];
        if (!process) {
            plat::sim::ApplicationSpec spec;
            spec.localizedName = name;
            spec.bundleIdentifier = "com.example." + name;
            auto pid = desktop_.launch(spec);
            process = WFSProcessItem::create(
                plat::ui::RunningApplicationService::shared()->runningApplicationWithProcessIdentifier(pid));
            process->setTracked(true);
            labels_[process.get()] = name;
        }
        return process;
    }

    // A new tracked window tab group of the application.
    WFSItemRef window(const std::string& name)
    {
        auto process = app(name);
        auto group = WFSWindowTabGroupItem::create(process);
        auto groups = process->windowTabGroupItems();
        groups.push_back(group);
        process->setWindowTabGroupItems(groups);
        group->setTracked(true);
        // The label is the name plus the process's group count after adding, so the second window
        // of A is A2 whatever list it goes into.
        labels_[group.get()] = name + std::to_string(groups.size());
        return group;
    }

    // "[A1 _ (B)] [] []": one bracket per group; "_" an empty placeholder, "(B)"
    // a placeholder reserved for application B.
    std::string layout(const WFSCustomGroupsList& list) const
    {
        std::ostringstream out;
        for (const auto& group : list.groups()) {
            // tellp() is 0 only before the first bracket, so groups are joined by single spaces.
            out << (out.tellp() > 0 ? " [" : "[");
            bool first = true;
            for (const auto& item : group->items()) {
                out << (first ? "" : " ") << label(item);
                first = false;
            }
            out << "]";
        }
        return out.str();
    }

    // Forgets the labels and applications: the next names start afresh.
    void reset()
    {
        processes_.clear();
        labels_.clear();
    }

    WFSItemRef itemLabelled(const WFSCustomGroupsList& list, const std::string& label) const
    {
        for (const auto& item : list.items()) {
            if (this->label(item) == label)
                return item;
        }
        return nullptr;
    }

    std::string label(const WFSItemRef& item) const
    {
        if (auto placeholder = std::dynamic_pointer_cast<WFSPlaceholderItem>(item))
            return placeholder->isEmpty() ? "_" : "(" + placeholder->applicationName() + ")";
        auto found = labels_.find(item.get());
        // An item not made through this Apps reads as "?".
        return found == labels_.end() ? "?" : found->second;
    }

private:
    plat::sim::Desktop& desktop_;
    std::map<std::string, std::shared_ptr<WFSProcessItem>> processes_;
    std::map<const WFSItem*, std::string> labels_;
};

struct Reservation {
    std::size_t group;
    std::size_t item;
    std::string application;
};

// Stores reservations the way the list does, for a list made afterwards.
void storeReservations(const std::vector<Reservation>& reservations)
{
    WFSCustomGroupsList::Reservations stored;
    for (const auto& reservation : reservations)
        stored[plat::IndexPath{reservation.group, reservation.item}] = {
            {"applicationName", reservation.application}, {"bundleIdentifier", "com.example." + reservation.application}};
    plat::UserDefaults::standard()->set(WFSCustomGroupsList::kReservationsDefaultsKey,
                                        WFSCustomGroupsList::archivedReservations(stored));
}

class CustomGroupsListTest : public DesktopTest {
protected:
    std::shared_ptr<WFSCustomGroupsList> makeList(std::int64_t numberOfGroups,
                                                  const std::vector<Reservation>& reservations = {})
    {
        // Reservations are stored even when there are none, so each list sees only this test's
        // reservations.
        storeReservations(reservations);
        auto list = std::make_shared<WFSCustomGroupsList>(notifier);
        list->setNumberOfGroups(numberOfGroups);
        return list;
    }

    // "A" adds a new window of application A; "-A1" removes the item labelled A1.
    void run(WFSCustomGroupsList& list, const std::vector<std::string>& steps)
    {
        for (const auto& step : steps) {
            // A leading minus removes by label; any other step is an application name, and a new
            // window of it is added.
            if (step.front() == '-')
                list.removeItem(apps.itemLabelled(list, step.substr(1)));
            else
                list.addItem(apps.window(step));
        }
    }

    int count(const char* notification) const
    {
        return static_cast<int>(std::count(notifier->names.begin(), notifier->names.end(), notification));
    }

    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    Apps apps{world.desktop()};
};

TEST_F(CustomGroupsListTest, PlacesNewItemsByTheFirstRuleThatApplies)
{
    struct Case {
        const char* rule;
        std::vector<Reservation> reservations;
        std::vector<std::string> steps; // the last one adds the item under test
        std::string expected;
    };
    // Each case builds a fresh list of three groups. For example, removing X1 from the middle of
    // group 0 leaves an empty placeholder that D then fills, while the slot reserved for C stays
    // C's.
    const std::vector<Case> cases = {
        {"reserved slot past the group's end: an empty placeholder fills the gap", {{0, 2, "B"}}, {"A", "B"},
         "[A1 _ B1] [] []"},
        {"reserved slot holding its placeholder", {{0, 1, "B"}, {0, 2, "C"}}, {"A", "C", "B"}, "[A1 B1 C1] [] []"},
        {"the next reserved slot when the first is taken", {{0, 0, "B"}, {1, 0, "B"}}, {"B", "B"},
         "[B1] [B2] []"},
        {"a reserved slot in a group that does not exist is passed over", {{4, 0, "B"}}, {"A", "B"},
         "[A1 B1] [] []"},
        {"right after a sibling", {}, {"A", "B", "C", "A"}, "[A1 A2 B1 C1] [] []"},
        {"after a sibling, past a slot reserved for another application", {{0, 1, "C"}}, {"A", "B", "A"},
         "[A1 (C) A2 B1] [] []"},
        {"a free empty placeholder", {{0, 3, "C"}}, {"A", "B", "X", "C", "-X1", "D"}, "[A1 B1 D1 C1] [] []"},
        {"the first group up to five items", {}, {"A", "B", "C", "D", "E"}, "[A1 B1 C1 D1 E1] [] []"},
        {"the staircase", {}, {"A", "B", "C", "D", "E", "F"}, "[A1 B1 C1 D1 E1] [F1] []"},
        {"a new item flows past reserved slots", {{0, 1, "B"}, {0, 2, "C"}}, {"A", "D"}, "[A1 (B) (C) D1] [] []"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.rule);
        // Labels start afresh for each case, so A1 is again the first window.
        apps.reset();
        auto list = makeList(3, testCase.reservations);
        run(*list, testCase.steps);
        EXPECT_EQ(apps.layout(*list), testCase.expected);
    }
}

TEST_F(CustomGroupsListTest, FillsTheGroupsInAStaircaseThenInLevels)
{
    auto list = makeList(3);
    std::vector<std::size_t> placed;
    // Each window belongs to an application of its own, so no sibling rule applies and only the
    // fill rules place them.
    for (int n = 0; n < 28; ++n) {
        auto item = apps.window("P" + std::to_string(n));
        list->addItem(item);
        placed.push_back(list->indexPathForItem(item)->indexAtPosition(0));
    }
    const std::vector<std::size_t> expected = {0, 0, 0, 0, 0, // the first group up to 5
                                               1, 1, 1, 2, 2, 2, // the staircase
                                               1, 1, 2, 2,       // every group to 5
                                               0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, // 6, 7, 8, 9
                                               0}; // then the first group
    EXPECT_EQ(placed, expected);
    // Every addition is announced once.
    EXPECT_EQ(count(WFSWorkspaceDidAddItemInGroupsNotification), 28);
}

TEST_F(CustomGroupsListTest, TrackingSwapsAnApplicationAndItsWindows)
{
    auto list = makeList(3);
    auto app = apps.app("P");
    // An application alone takes a slot, labelled by its bare name.
    list->trackItem(app);
    EXPECT_EQ(apps.layout(*list), "[P] [] []");

    auto first = apps.window("P");
    list->trackItem(first);
    EXPECT_EQ(apps.layout(*list), "[P1] [] []");
    // Tracking the first window replaces the application in its slot, announced as one
    // replacement.
    EXPECT_EQ(count(WFSWorkspaceDidReplaceItemInGroupsNotification), 1);
    list->trackItem(app); // it has a window in the groups
    auto second = apps.window("P");
    list->trackItem(second);
    EXPECT_EQ(apps.layout(*list), "[P1 P2] [] []");

    list->untrackItem(first);
    EXPECT_EQ(apps.layout(*list), "[P2] [] []");
    list->untrackItem(second); // the last window gives its slot back to the application
    EXPECT_EQ(apps.layout(*list), "[P] [] []");
    list->untrackItem(app);
    EXPECT_EQ(apps.layout(*list), "[] [] []");

    app->setTracked(false); // an untracked application stays out
    list->trackItem(app);
    EXPECT_EQ(apps.layout(*list), "[] [] []");
}

TEST_F(CustomGroupsListTest, MovesUpAndDownAcrossGroupsAndAroundTheEnds)
{
    auto list = makeList(3);
    run(*list, {"A", "B", "C"});
    auto a1 = apps.itemLabelled(*list, "A1");
    auto b1 = apps.itemLabelled(*list, "B1");
    auto c1 = apps.itemLabelled(*list, "C1");

    // Moving C1 to group 1, index 0, is announced as one change of index path.
    list->moveItem(c1, list->groups()[1], 0);
    EXPECT_EQ(apps.layout(*list), "[A1 B1] [C1] []");
    EXPECT_EQ(count(WFSWorkspaceDidChangeItemIndexPathInGroupsNotification), 1);

    list->moveItemDown(b1);
    EXPECT_EQ(apps.layout(*list), "[A1] [B1 C1] []");
    list->moveItemUp(b1); // to the end of the group above
    EXPECT_EQ(apps.layout(*list), "[A1 B1] [C1] []");
    list->moveItemDown(a1);
    EXPECT_EQ(apps.layout(*list), "[B1 A1] [C1] []");
    list->moveItemUp(b1); // from the very first slot around to the end of the last group
    EXPECT_EQ(apps.layout(*list), "[A1] [C1] [B1]");
    list->moveItemDown(b1); // and from there around to the first slot
    EXPECT_EQ(apps.layout(*list), "[B1 A1] [C1] []");

    auto outside = apps.window("D");
    list->moveItemDown(outside); // not in the groups
    EXPECT_FALSE(list->containsItem(outside));
}

TEST_F(CustomGroupsListTest, MovesSkipSlotsReservedForOthersAndFillEmptyPlaceholders)
{
    auto list = makeList(3, {{0, 1, "R"}, {0, 3, "S"}});
    run(*list, {"A", "B"});
    EXPECT_EQ(apps.layout(*list), "[A1 (R) B1] [] []");
    // Moving down swaps A1 with the next item, passing over the slot reserved for R.
    list->moveItemDown(apps.itemLabelled(*list, "A1")); // (0, 1) is R's
    EXPECT_EQ(apps.layout(*list), "[B1 (R) A1] [] []");

    run(*list, {"S"}); // lands in its own slot
    EXPECT_EQ(apps.layout(*list), "[B1 (R) A1 S1] [] []");
    list->moveItem(apps.itemLabelled(*list, "A1"), list->groups()[1], 0);
    // A1 leaving slot 2 leaves an empty placeholder there, since S1 still follows it.
    EXPECT_EQ(apps.layout(*list), "[B1 (R) _ S1] [A1] []");
    // Onto the empty placeholder in front of the reserved slot: it takes the slot.
    list->moveItem(apps.itemLabelled(*list, "A1"), list->groups()[0], 2);
    EXPECT_EQ(apps.layout(*list), "[B1 (R) A1 S1] [] []");
    // A window moved out of its reserved slot leaves a placeholder, which goes when it is last.
    list->moveItem(apps.itemLabelled(*list, "S1"), list->groups()[2], 0);
    EXPECT_EQ(apps.layout(*list), "[B1 (R) A1] [] [S1]");
    // Placeholders never move.
    auto placeholder = list->groups()[0]->items()[1];
    list->moveItem(placeholder, list->groups()[1], 0);
    EXPECT_EQ(apps.layout(*list), "[B1 (R) A1] [] [S1]");
}

TEST_F(CustomGroupsListTest, ValidatesDrops)
{
    // R has slot 1 of group 0 and slot 0 of group 1 reserved.
    auto list = makeList(3, {{0, 1, "R"}, {1, 0, "R"}});
    run(*list, {"A", "B"});
    ASSERT_EQ(apps.layout(*list), "[A1 (R) B1] [] []");
    auto a1 = apps.itemLabelled(*list, "A1");
    auto r1 = apps.window("R");
    auto placeholder = list->groups()[0]->items()[1];
    auto first = list->groups()[0];
    auto second = list->groups()[1];

    struct Case {
        const char* what;
        WFSItemRef item;
        WFSGroupRef group;
        std::int64_t index;
        bool accepted;
    };
    // A drop at a group's end is accepted even where that slot is reserved for another
    // application, as group 1's slot 0 is for R; one past the end, a negative index, a group of
    // another list and any placeholder are refused.
    const std::vector<Case> cases = {
        {"an unreserved slot", a1, first, 2, true},
        {"a slot reserved for another application", a1, first, 1, false},
        {"its own free reserved slot", r1, first, 1, true},
        {"the end of a group", a1, first, 3, true},
        {"the end of a group, reserved for another application", a1, second, 0, true},
        {"past the end of a group", a1, first, 4, false},
        {"a negative index", a1, first, -1, false},
        {"a group of another list", a1, std::make_shared<WFSGroup>(), 0, false},
        {"a placeholder", placeholder, second, 0, false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(list->canMoveItem(testCase.item, testCase.group, testCase.index), testCase.accepted) << testCase.what;
}

TEST_F(CustomGroupsListTest, ReservationsSurviveARestartWithPlaceholdersForApplicationsNotRunning)
{
    std::filesystem::path defaultsFile;
    {
        auto list = makeList(3);
        run(*list, {"A", "B", "C"});
        auto a1 = apps.itemLabelled(*list, "A1");
        auto b1 = apps.itemLabelled(*list, "B1");
        auto c1 = apps.itemLabelled(*list, "C1");
        // Reserves B1's slot (0, 1) and C1's slot (0, 2).
        list->addReservationAtCurrentIndexPathOfItem(b1);
        list->addReservationAtCurrentIndexPathOfItem(c1);
        EXPECT_TRUE(list->itemOnReservedIndexPath(b1));
        EXPECT_FALSE(list->itemOnReservedIndexPath(a1));

        list->removeItem(b1); // its slot keeps a placeholder
        EXPECT_EQ(apps.layout(*list), "[A1 (B) C1] [] []");
        list->removeItem(c1); // trailing placeholders go
        EXPECT_EQ(apps.layout(*list), "[A1] [] []");
        // D flows past both reserved slots, which come back as placeholders.
        run(*list, {"D"});
        EXPECT_EQ(apps.layout(*list), "[A1 (B) (C) D1] [] []");

        auto placeholderC = list->groups()[0]->items()[2];
        EXPECT_TRUE(list->itemOnReservedIndexPath(placeholderC));
        list->removeReservationAtCurrentIndexPathOfItem(placeholderC); // freed and gone
        EXPECT_EQ(apps.layout(*list), "[A1 (B) D1] [] []");
        // Only B's reservation remains.
        EXPECT_EQ(list->reservationPreferences().size(), 1u);
        defaultsFile = plat::UserDefaults::standard()->filePath();
    }
    std::ifstream file(defaultsFile);
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The defaults file holds the reservations key, so they were written to disk.
    EXPECT_NE(stored.find(WFSCustomGroupsList::kReservationsDefaultsKey), std::string::npos);

    // The next launch: a new world reading the same defaults file, B not running.
    DesktopWorld restarted;
    ASSERT_TRUE(plat::UserDefaults::useStandardFile(defaultsFile));
    Apps again(restarted.desktop());
    WFSCustomGroupsList list(notifier);
    list.setNumberOfGroups(3);
    ASSERT_EQ(list.reservationPreferences().size(), 1u);
    // Only B's slot (0, 1) is read back.
    EXPECT_EQ(list.reservationPreferences().begin()->first, (plat::IndexPath{0, 1}));
    list.addItem(again.window("A"));
    list.addItem(again.window("D"));
    EXPECT_EQ(again.layout(list), "[A1 (B) D1] [] []");
    list.addItem(again.window("B")); // launched at last: into its slot
    EXPECT_EQ(again.layout(list), "[A1 B1 D1] [] []");
}

TEST_F(CustomGroupsListTest, UnreadableOrOutOfBoundsReservationsAreSkippedAndLogged)
{
    plat::ScopedLogCapture log;
    // Bytes that are not an archive leave no reservations and log that they cannot be read.
    plat::UserDefaults::standard()->set(WFSCustomGroupsList::kReservationsDefaultsKey,
                                        plat::Value::Data{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c'});
    EXPECT_TRUE(WFSCustomGroupsList(notifier).reservationPreferences().empty());
    EXPECT_TRUE(log.sink().contains("cannot be read"));

    auto info = [](const std::string& name) {
        return plat::ArchiveObject::Dictionary{{"applicationName", name}, {"bundleIdentifier", "com.example." + name}};
    };
    auto path = [](std::vector<std::size_t> indexes) { return std::make_shared<const plat::IndexPath>(indexes); };
    // Only the first entry survives: a path of three or of one index, a group past the count, a
    // slot a million in, a string key and a record without a bundle identifier are each skipped.
    plat::ArchiveObject::Dictionary root = {
        {path({0, 1}), info("Kept")},
        {path({0, 1, 2}), info("ThreeIndexes")},
        {path({0}), info("OneIndex")},
        {path({9, 0}), info("TenthGroup")},
        {path({0, 1000000}), info("Far")},
        {"not a path", info("StringKey")},
        {path({1, 0}), plat::ArchiveObject::Dictionary{{"applicationName", "NoBundle"}}},
    };
    plat::UserDefaults::standard()->set(WFSCustomGroupsList::kReservationsDefaultsKey,
                                        plat::KeyedArchiver::archivedData(root));
    WFSCustomGroupsList list(notifier);
    list.setNumberOfGroups(3);
    ASSERT_EQ(list.reservationPreferences().size(), 1u);
    EXPECT_EQ(list.reservationPreferences().begin()->second.at("applicationName"), "Kept");
    EXPECT_TRUE(log.sink().contains("Skipping"));

    // The far slot never makes the group grow placeholders.
    list.addItem(apps.window("Far"));
    EXPECT_EQ(apps.layout(list), "[Far1] [] []");
}

TEST_F(CustomGroupsListTest, AReservedSlotFarPastItsGroupsEndIsPassedOverUntilTheGroupGrows)
{
    plat::ScopedLogCapture log;
    // Mail has slot 8 of group 0 reserved; Far has slot 1023 of group 1, too far to be filled with
    // placeholders.
    auto list = makeList(3, {{0, 8, "Mail"}, {1, 1023, "Far"}});
    run(*list, {"Mail"}); // a full group's worth of slots is still reached from an empty group
    EXPECT_EQ(apps.layout(*list), "[_ _ _ _ _ _ _ _ Mail1] [] []");
    run(*list, {"Far"});
    // Far's own slot is passed over and the fill rules put it into the first empty placeholder;
    // the log counts from one, so index path (1, 1023) reads as slot 1024 of group 2.
    EXPECT_EQ(apps.layout(*list), "[Far1 _ _ _ _ _ _ _ Mail1] [] []");
    EXPECT_TRUE(log.sink().contains("Passing over the reservation of slot 1024 of group 2"));
    EXPECT_EQ(list->reservationPreferences().size(), 2u) << "kept for when the group grows";
}

// Every item's slot, as the list's lookups answer it, is where the groups hold it.
void expectLookupsMatchTheGroups(const WFSCustomGroupsList& list, const std::string& step)
{
    const auto groups = list.groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto items = groups[g]->items();
        for (std::size_t slot = 0; slot < items.size(); ++slot) {
            // Each item is checked three ways: its index path, its group, and the item found at
            // that path.
            const auto path = list.indexPathForItem(items[slot]);
            ASSERT_TRUE(path.has_value()) << step;
            ASSERT_EQ(*path, (plat::IndexPath{g, slot})) << step;
            ASSERT_EQ(list.groupForItem(items[slot]), groups[g]) << step;
            ASSERT_EQ(list.itemAtIndexPath(*path), items[slot]) << step;
        }
    }
}

// Many random additions, removals, replacements and moves against plain vectors
// of the rules without reservations: the order and every lookup after each step.
// A few applications get many windows, each placed right after its last sibling,
// so the room between two slots runs out and the slots are dealt out again.
TEST_F(CustomGroupsListTest, RandomChangesKeepTheOrderAndTheLookups)
{
    auto list = makeList(3);
    std::vector<std::vector<WFSItemRef>> model(3);
    // A fixed seed makes any failure repeat with the same steps.
    std::mt19937 random(24);
    // Counts passed in are never zero: whenever the list is empty, only adding is picked.
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
    auto modelItems = [&] {
        std::vector<WFSItemRef> all;
        for (const auto& group : model)
            all.insert(all.end(), group.begin(), group.end());
        return all;
    };
    // Where a new item goes: right after the last sibling in the first group
    // holding one, else by the fill rules, which put it at the end of a group.
    auto placeInModel = [&](const WFSItemRef& item) {
        for (auto& group : model) {
            // Scans each group from its end, so the item goes right after that group's last
            // sibling.
            for (std::size_t slot = group.size(); slot-- > 0;) {
                if (group[slot]->process() == item->process()) {
                    group.insert(group.begin() + static_cast<std::ptrdiff_t>(slot + 1), item);
                    return;
                }
            }
        }
        // With no sibling, the list's own placement is read back and must be the end of a group.
        auto path = list->indexPathForItem(item);
        ASSERT_TRUE(path.has_value());
        auto& group = model[path->indexAtPosition(0)];
        ASSERT_EQ(path->indexAtPosition(1), group.size()) << "placed by the fill rules at a group's end";
        group.push_back(item);
    };

    for (int step = 0; step < 1000; ++step) {
        const auto all = modelItems();
        // An empty list always takes the add action.
        const std::size_t action = all.empty() ? 0 : pick(10);
        std::string label;
        if (action < 5) {
            // Mostly the first application, so that its windows pile up in one place.
            auto item = apps.window(pick(3) == 0 ? names[pick(names.size())] : names[0]);
            label = "add " + apps.label(item);
            list->addItem(item);
            placeInModel(item);
        } else if (action < 7) {
            auto item = all[pick(all.size())];
            label = "remove " + apps.label(item);
            list->removeItem(item);
            for (auto& group : model)
                std::erase(group, item);
        } else if (action == 7) {
            auto item = all[pick(all.size())];
            auto withItem = apps.window(names[pick(names.size())]);
            label = "replace " + apps.label(item) + " with " + apps.label(withItem);
            list->replaceItem(item, withItem);
            for (auto& group : model)
                std::replace(group.begin(), group.end(), item, withItem);
        } else {
            auto item = all[pick(all.size())];
            const std::size_t target = pick(model.size());
            // Indexes run up to two past the end; the model expects the item at that index after
            // it is taken out, or at the group's end when the index lies beyond it.
            const std::size_t index = pick(model[target].size() + 2);
            label = "move " + apps.label(item) + " to " + std::to_string(target) + "," + std::to_string(index);
            list->moveItem(item, list->groups()[target], static_cast<std::int64_t>(index));
            for (auto& group : model)
                std::erase(group, item);
            auto& group = model[target];
            group.insert(group.begin() + static_cast<std::ptrdiff_t>(std::min(index, group.size())), item);
        }
        const auto groups = list->groups();
        for (std::size_t g = 0; g < groups.size(); ++g)
            ASSERT_EQ(groups[g]->items(), model[g]) << "step " << step << ": " << label << "\n" << apps.layout(*list);
        expectLookupsMatchTheGroups(*list, "step " + std::to_string(step) + ": " + label);
    }
    // Adds outnumber removals, so over a thousand steps more than a hundred items build up.
    EXPECT_GT(modelItems().size(), 100u);
}

// With reservations, placeholders come and go between the items: the lookups
// still answer where the groups hold each item.
TEST_F(CustomGroupsListTest, RandomChangesAroundReservationsKeepTheLookups)
{
    auto list = makeList(3, {{0, 1, "B"}, {0, 4, "C"}, {1, 0, "B"}, {1, 2, "A"}, {2, 3, "C"}});
    std::mt19937 random(25);
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    const std::vector<std::string> names = {"A", "B", "C", "D"};
    for (int step = 0; step < 800; ++step) {
        std::vector<WFSItemRef> all;
        // Placeholders are left out of the picks, since they never move and are not removed as
        // items.
        for (const auto& item : list->items()) {
            if (!std::dynamic_pointer_cast<WFSPlaceholderItem>(item))
                all.push_back(item);
        }
        const std::size_t action = all.empty() ? 0 : pick(8);
        if (action < 3) {
            list->addItem(apps.window(names[pick(names.size())]));
        } else if (action == 3) {
            list->removeItem(all[pick(all.size())]);
        } else if (action == 4) {
            list->replaceItem(all[pick(all.size())], apps.window(names[pick(names.size())]));
        } else if (action == 5) {
            const std::size_t target = pick(3);
            list->moveItem(all[pick(all.size())], list->groups()[target],
                           static_cast<std::int64_t>(pick(list->groups()[target]->count() + 1)));
        } else if (action == 6) {
            list->moveItemDown(all[pick(all.size())]);
        } else {
            list->moveItemUp(all[pick(all.size())]);
        }
        expectLookupsMatchTheGroups(*list, "step " + std::to_string(step) + "\n" + apps.layout(*list));
        // Stops at the first broken step, since every later step rests on it.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(CustomGroupsListTest, NumberOfGroupsPlacesTheItemsOfDroppedGroupsAgain)
{
    auto list = makeList(3);
    // Making a list of three groups announces three added groups.
    EXPECT_EQ(count(WFSWorkspaceDidAddGroupNotification), 3);
    run(*list, {"A", "B", "C", "D", "E", "F", "G"});
    ASSERT_EQ(apps.layout(*list), "[A1 B1 C1 D1 E1] [F1 G1] []");
    // Reserves G1's slot (1, 1).
    list->addReservationAtCurrentIndexPathOfItem(apps.itemLabelled(*list, "G1"));

    // Each of these counts is ignored and the list keeps three groups.
    for (std::int64_t ignored : {0, 10, -1}) {
        list->setNumberOfGroups(ignored);
        EXPECT_EQ(list->numberOfGroups(), 3u) << ignored;
    }
    // Group titles count from one.
    EXPECT_EQ(list->groups()[2]->title(), "Group 3");

    list->setNumberOfGroups(1);
    // Dropping to one group places F1 and G1 again at the end of group 0, with two removals
    // announced.
    EXPECT_EQ(apps.layout(*list), "[A1 B1 C1 D1 E1 F1 G1]");
    EXPECT_EQ(count(WFSWorkspaceDidRemoveGroupNotification), 2);
    EXPECT_EQ(list->reservationPreferences().count(plat::IndexPath{1, 1}), 1u); // kept for later

    list->setNumberOfGroups(2);
    EXPECT_EQ(list->groups()[1]->title(), "Group 2");
    // A reserved slot ranks before a sibling: G2 goes to (1, 1) with an empty placeholder filling
    // slot 0, not after G1.
    list->addItem(apps.window("G")); // its reserved slot applies again
    EXPECT_EQ(apps.layout(*list), "[A1 B1 C1 D1 E1 F1 G1] [_ G2]");
}

} // namespace
} // namespace wftest
