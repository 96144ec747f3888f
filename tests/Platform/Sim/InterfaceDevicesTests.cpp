/*
 * Exercises the simulated input devices of a desktop test world: pointer clicks and moves, key
 * events, pop-up menus, drag and drop, animations on a virtual clock, and modal alerts. Each test
 * builds real windows and views, drives them through the scripting objects that sim::Desktop hands
 * out (pointer, menus, dragAndDrop, alerts), then compares what recording views, delegates and
 * data sources saw. InterfaceDevicesTests opens a window holding two nested Recorder views;
 * DragTests derives from it and instead shows an outline view fed by the Groups data source. Time
 * moves through world.advance or run-loop timers, so double-click windows and animation progress
 * are deterministic.
 */
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedDragAndDrop.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/OutlineView.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include "Support/DesktopWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace plat;
using namespace plat::ui;

namespace {

// Writes down the mouse events it gets; strips Command before passing a
// mouse down on, as a view that keeps modifiers from its superview does.
class Recorder : public View {
public:
    using View::View;
    // One entry per event, in arrival order; tests compare the whole sequence, so any extra or
    // missing callback fails them.
    std::vector<std::string> log;
    // Off by default, so a recorder swallows mouse downs; the Command-stripping test turns it on
    // for both recorders.
    bool passOn = false;
    bool isFlipped() const override { return true; }
    void mouseDown(const Event& event) override
    {
        // Records the click count and only the Control modifier, e.g. "down 2" for the second down
        // of a double click or "down 1 control"; other modifiers leave no trace here.
        log.push_back("down " + std::to_string(event.clickCount) + (event.modifierFlags & ModifierControl ? " control" : ""));
        if (passOn) {
            // Works on a copy so the event this view was handed stays unchanged; only the
            // forwarded copy loses Command.
            Event stripped = event;
            stripped.modifierFlags &= ~ModifierCommand;
            View::mouseDown(stripped);
        }
    }
    // Only the left button's up is recorded; a right click therefore leaves just "right" in the
    // log.
    void mouseUp(const Event&) override { log.push_back("up"); }
    void rightMouseDown(const Event&) override { log.push_back("right"); }
    void mouseEntered(const Event&) override { log.push_back("entered"); }
    void mouseExited(const Event&) override { log.push_back("exited"); }
};

// Keeps the modifier flags of the last mouse down it received.
class Flags : public View {
public:
    std::uint32_t seen = 0;
    // ORing in 1 makes seen non-zero once any down arrives, even one without modifiers; Shift
    // alone gives ModifierShift | 1.
    void mouseDown(const Event& event) override { seen = event.modifierFlags | 1; }
};

// Shared fixture: openWindow must run before a test uses window, outer or inner.
class InterfaceDevicesTests : public wftest::DesktopTest {
protected:
    sim::Desktop& desktop() { return world.desktop(); }
    // A window at (100, 100) on screen, 200 × 100, its content a recorder with a
    // recorder child over its left half.
    void openWindow()
    {
        // Screen frame 200 × 100 at (100, 100), so screen x 150 is content x 50 (inner) and screen
        // x 250 is content x 150 (outer only).
        window = std::make_shared<Window>(Rect(100, 100, 200, 100), WindowStyleTitled);
        window->setContentView(outer);
        outer->addSubview(inner);
        // Set after adding so inner covers the left half, x 0 to 100, at full height.
        inner->setFrame(Rect(0, 0, 100, 100));
        window->orderFront();
    }

    std::shared_ptr<Window> window;
    // Created with the fixture, so one test can reparent them or reopen the window and still read
    // the same logs.
    std::shared_ptr<Recorder> outer = View::create<Recorder>();
    std::shared_ptr<Recorder> inner = View::create<Recorder>();
};

} // namespace

TEST_F(InterfaceDevicesTests, ClicksReachTheHitViewWithTheirCountAndModifiers)
{
    openWindow();
    auto& pointer = desktop().pointer();
    // Lands at content x 50, inside inner; the next click is 100 points away at content x 150, so
    // it goes to outer and starts a fresh count of 1.
    pointer.click({150, 150});
    pointer.click({250, 150}, ModifierControl);
    EXPECT_EQ(inner->log, (std::vector<std::string>{"down 1", "up"}));
    EXPECT_EQ(outer->log, (std::vector<std::string>{"down 1 control", "up"})) << "far away: a new click";

    inner->log.clear();
    // Yields "down 1", "up", "down 2", "up"; advancing past the double-click interval makes the
    // nearby click at (151, 151) count 1 again.
    pointer.doubleClick({150, 150});
    world.advance(sim::SimulatedPointer::kDoubleClickInterval + 0.01);
    pointer.click({151, 151});
    pointer.rightClick({150, 150});
    EXPECT_EQ(inner->log, (std::vector<std::string>{"down 1", "up", "down 2", "up", "down 1", "up", "right"}));

    // Down, then up outside: the view that had the down hears the up.
    outer->log.clear();
    inner->log.clear();
    // Moves the clock well past the last click so the next down starts a new count of 1.
    world.advance(1);
    // Down inside inner, up far outside the window: the up still reaches inner, and outer, whose
    // area the pointer never entered with a button change, logs nothing.
    pointer.mouseDown({150, 150});
    pointer.moveTo({500, 500});
    pointer.mouseUp();
    EXPECT_EQ(inner->log, (std::vector<std::string>{"down 1", "up"}));
    EXPECT_TRUE(outer->log.empty());

    // A view passes the event on without Command.
    auto flags = View::create<Flags>();
    // Flags takes the old content view's bounds before it replaces that view, then holds outer so
    // the chain becomes inner → outer → flags.
    flags->setFrame(window->contentView()->bounds());
    flags->addSubview(outer);
    window->setContentView(flags);
    // Outer must still fill the content area or the click at (150, 150) would miss the recorders.
    outer->setFrame(flags->bounds());
    inner->passOn = true;
    outer->passOn = true;
    // Both recorders forward a copy without Command, so flags sees only Shift, plus the 1 Flags
    // always ORs in.
    pointer.click({150, 150}, ModifierCommand | ModifierShift);
    EXPECT_EQ(flags->seen, (ModifierShift | 1u));
}

TEST_F(InterfaceDevicesTests, PointerMovesReportEnteringAndLeavingTrackingAreas)
{
    openWindow();
    // An empty rect with InVisibleRect; the test expects entering and leaving at the edge of
    // inner's visible area.
    inner->addTrackingArea(std::make_shared<TrackingArea>(Rect(), TrackingArea::MouseEnteredAndExited |
                                                                     TrackingArea::InVisibleRect |
                                                                     TrackingArea::ActiveAlways,
                                                          inner));
    // The first move enters inner and the second stays inside it, so only one "entered" appears;
    // the third reaches content x 150, outer's part, and logs "exited".
    desktop().pointer().moveTo({150, 150});
    desktop().pointer().moveTo({160, 150});
    desktop().pointer().moveTo({250, 150});
    EXPECT_EQ(inner->log, (std::vector<std::string>{"entered", "exited"}));
}

TEST_F(InterfaceDevicesTests, ReturnAndEscapeClickTheDefaultAndCancelButtonsAndCommandKeysGoDownTheTree)
{
    openWindow();
    std::vector<std::string> clicked;
    // Each button records its own name when its action runs; name is captured by value because the
    // argument dies when the lambda returns.
    auto button = [&](const std::string& name) {
        auto made = View::create<Button>();
        made->setTitle(name);
        made->setAction([&clicked, name](Control&) { clicked.push_back(name); });
        inner->addSubview(made);
        return made;
    };
    auto ok = button("OK");
    auto cancel = button("Cancel");
    auto save = button("Save");
    // Return is expected to reach this button.
    window->setDefaultButton(ok);
    // Escape is expected to reach Cancel through its key equivalent.
    cancel->setKeyEquivalent("\x1b");
    save->setKeyEquivalent("s");
    // Save answers to "s" only with Command held, so the plain "s" sent below clicks nothing.
    save->setKeyEquivalentModifierMask(ModifierCommand);
    // Key events go to the key window, so without this none of the buttons would see them.
    window->makeKeyWindow();

    auto& application = Application::shared();
    // Expected in turn: Return clicks OK, Escape clicks Cancel, plain "s" nothing, Command-s Save;
    // the final Return after OK is disabled clicks nothing, leaving three names.
    application.sendKeyEvent(Event::keyDown(KeyCode::Return, "\r"));
    application.sendKeyEvent(Event::keyDown(KeyCode::Escape, "\x1b"));
    application.sendKeyEvent(Event::keyDown(KeyCode::None, "s"));
    application.sendKeyEvent(Event::keyDown(KeyCode::None, "s", ModifierCommand));
    ok->setEnabled(false);
    application.sendKeyEvent(Event::keyDown(KeyCode::Return, "\r"));
    EXPECT_EQ(clicked, (std::vector<std::string>{"OK", "Cancel", "Save"}));
}

TEST_F(InterfaceDevicesTests, MenusAreChosenOrDismissedByTheScriptAfterUpdating)
{
    openWindow();
    class Updater : public MenuDelegate {
    public:
        int updates = 0;
        // Runs once per opening of the top menu; the submenu gets no delegate, so its openings do
        // not count.
        void menuNeedsUpdate(Menu& menu) override
        {
            ++updates;
            menu.itemWithTitle("Close Window")->setState(ControlState::Mixed);
        }
    };
    auto updater = std::make_shared<Updater>();
    std::vector<std::string> chosen;
    // Items built here carry an action reporting their title and int represented object, e.g.
    // "Quit Mail 2".
    auto entry = [&](const std::string& title, int object) {
        auto item = std::make_shared<MenuItem>(title, [&chosen](MenuItem& sender) {
            chosen.push_back(sender.title() + " " + std::to_string(std::any_cast<int>(sender.representedObject())));
        });
        item->setRepresentedObject(object);
        return item;
    };
    auto menu = std::make_shared<Menu>();
    menu->setDelegate(updater);
    menu->addItem(entry("Close Window", 1));
    menu->addItem(MenuItem::separatorItem());
    // Built without an action; the script treats it as a disabled entry that cannot be chosen.
    menu->addItem(std::make_shared<MenuItem>("When Mail is Active"));
    auto more = std::make_shared<MenuItem>("More");
    more->setSubmenu(std::make_shared<Menu>());
    more->submenu()->addItem(entry("Quit Mail", 2));
    menu->addItem(more);

    auto& menus = *desktop().menus();
    int levelWhileOpen = 0;
    // Records the shown menu window's level while it is open, or -1 if that window is not visible.
    menus.setWhileOpen([&](Menu&, Window& shown) { levelWhileOpen = shown.isVisible() ? shown.level() : -1; });
    std::vector<std::string> closings;
    menus.setWhenClosed([&](const std::string& how) { closings.push_back(how); });
    // Answers are consumed one per menu opening, in order: a path of titles through submenus, with
    // an empty path meaning dismiss.
    for (std::vector<std::string> answer : std::vector<std::vector<std::string>>{
             {"More", "Quit Mail"}, {"When Mail is Active"}, {}, {"Open Mail"}, {"More"}, {"Close Window", "Now"},
             {"Close Window"}})
        menus.answerNextClick(std::move(answer));
    // Used below to check the menu window is removed once the pop-up call returns.
    const auto windowsBefore = Application::shared().windows().size();
    // Each click takes the next answer for the menu it opens.
    const auto clickOpening = [&menus, &menu](const View* view) {
        bool chosen = false;
        // popUpMenuPositioningItem reports whether an entry was chosen; running it inside
        // menus.click applies the next queued answer while the menu is up.
        menus.click([&] { chosen = menu->popUpMenuPositioningItem(nullptr, {10, 10}, view); });
        return chosen;
    };

    // Consumes the first answer, "More" › "Quit Mail", which runs Quit Mail's action.
    menus.click([&] { Menu::popUpContextMenu(menu, Event::mouseDown({150, 50}), *outer); });
    EXPECT_EQ(levelWhileOpen, WindowLevelPopUpMenu);
    EXPECT_EQ(Application::shared().windows().size(), windowsBefore) << "the menu window is gone when the call returns";
    // Second answer picks the disabled "When Mail is Active"; the next four answers are each
    // unusable (empty, unknown title, submenu-only entry, path past a leaf) and dismiss; the
    // seventh chooses "Close Window"; with the queue empty the last opening dismisses.
    EXPECT_FALSE(clickOpening(inner.get())) << "a heading cannot be chosen";
    for (int wrong = 0; wrong < 4; ++wrong)
        EXPECT_FALSE(clickOpening(nullptr));
    EXPECT_TRUE(clickOpening(nullptr));
    EXPECT_FALSE(clickOpening(nullptr)) << "no answer waiting: dismissed";

    EXPECT_EQ(chosen, (std::vector<std::string>{"Quit Mail 2", "Close Window 1"}));
    EXPECT_EQ(closings, (std::vector<std::string>{
                            "chose \"More\" › \"Quit Mail\"",
                            "the menu was dismissed: the entry \"When Mail is Active\" is disabled",
                            "the menu was dismissed",
                            "the menu was dismissed: it has no entry \"Open Mail\"",
                            "the menu was dismissed: the entry \"More\" only opens a submenu",
                            "the menu was dismissed: \"Close Window\" › \"Now\" is past an entry without a submenu",
                            "chose \"Close Window\"",
                            "the menu was dismissed: no answer was waiting",
                        }));
    // Eight top-menu openings: one context menu plus seven pop-ups.
    EXPECT_EQ(updater->updates, 8);
    EXPECT_EQ(menu->itemWithTitle("Close Window")->state(), ControlState::Mixed);
    // Ten openings: the eight of the top menu plus two of the "More" submenu, for the first and
    // fifth answers; titles are listed per opening, a separator as "-".
    ASSERT_EQ(menus.openedMenus().size(), 10u);
    EXPECT_EQ(menus.openedMenus()[0], (std::vector<std::string>{"Close Window", "-", "When Mail is Active", "More"}));
    EXPECT_EQ(menus.openedMenus()[1], (std::vector<std::string>{"Quit Mail"}));
}

TEST_F(InterfaceDevicesTests, AMenuAtAScreensEdgeOpensTowardsItsInside)
{
    // Two screens side by side: 1440 × 900 at the origin and 1920 × 1080 starting at x 1440, so
    // the second spans x 1440 to 3360.
    Application::shared().setScreens({Screen::create(Rect(0, 0, 1440, 900), 24, 1),
                                      Screen::create(Rect(1440, 0, 1920, 1080), 0, 2)});
    auto menu = std::make_shared<Menu>();
    menu->addItem(std::make_shared<MenuItem>("Keep Expanded", [](MenuItem&) {}));
    menu->addItem(std::make_shared<MenuItem>("Hide For Now", [](MenuItem&) {}));
    Rect shown;
    // Captures the menu window's frame while it is shown; nothing is queued, so each opening just
    // dismisses after recording it.
    desktop().menus()->setWhileOpen([&](Menu&, Window& window) { shown = window.frame(); });
    const auto open = [&](Point topLeft) {
        menu->popUpMenuPositioningItem(nullptr, topLeft, nullptr);
        return shown;
    };
    // The point is the menu's top-left, so with room on both sides the frame starts at x 100 and
    // ends at y 500.
    Rect frame = open({100, 500}); // room enough: as asked
    EXPECT_EQ(frame.origin.x, 100);
    EXPECT_EQ(frame.maxY(), 500);
    // Only 10 points remain before x 1440, so the menu opens leftwards and its right edge sits on
    // the point.
    frame = open({1430, 500}); // no room at the right: left of the point
    EXPECT_EQ(frame.maxX(), 1430);
    EXPECT_EQ(frame.maxY(), 500);
    // The menu is taller than 20, so instead of hanging below y 0 it is pushed up to start at y 0.
    frame = open({100, 20}); // no room below: moved up onto the screen
    EXPECT_EQ(frame.origin.x, 100);
    EXPECT_EQ(frame.minY(), 0);
    // 10 points short of the second screen's right edge at 3360, so it flips left there too,
    // keeping its top at 1070.
    frame = open({3350, 1070}); // the second screen's corner
    EXPECT_EQ(frame.maxX(), 3350);
    EXPECT_EQ(frame.maxY(), 1070);
}

namespace {

constexpr char kRowType[] = "org.wayfold.row";

// Two groups of names; drags move a name to another place. The validator
// retargets drops past a group's end to its end and refuses drops onto rows.
class Groups : public OutlineViewDataSource, public OutlineViewDelegate {
public:
    // Items are held by shared_ptr so each OutlineItem names one stable object; as<T>() yields
    // null for the other kind.
    struct Group {
        std::string name;
        std::vector<std::shared_ptr<std::string>> items;
    };
    std::vector<std::shared_ptr<Group>> groups;
    std::vector<std::string> proposals;
    std::vector<std::string> ended;

    // A null item is the root and has one child per group; a group has one per name; a name has
    // none.
    int numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) override
    {
        if (!item)
            return static_cast<int>(groups.size());
        auto group = item.as<Group>();
        return group ? static_cast<int>(group->items.size()) : 0;
    }
    OutlineItem child(OutlineView&, int index, const OutlineItem& item) override
    {
        if (!item)
            return groups[static_cast<std::size_t>(index)];
        return item.as<Group>()->items[static_cast<std::size_t>(index)];
    }
    // Only groups expand, so names are leaves.
    bool isItemExpandable(OutlineView&, const OutlineItem& item) override { return item.as<Group>() != nullptr; }
    // Fixed 20-point rows, which the points DragTests::at picks depend on.
    double heightOfRowByItem(OutlineView&, const OutlineItem&) override { return 20; }

    // Writes only the first dragged item; a group row returns false, and the test at the end
    // expects no drag to start then.
    bool writeItems(OutlineView&, const std::vector<OutlineItem>& items, Pasteboard& pasteboard) override
    {
        auto name = items.front().as<std::string>();
        if (!name)
            return false;
        pasteboard.clearContents();
        pasteboard.setData(Value::Data(name->begin(), name->end()), kRowType);
        return true;
    }
    std::shared_ptr<const gfx::Image> dragImageForRowsWithIndexes(OutlineView&, const std::set<int>&, const Event&,
                                                                  Point& offset) override
    {
        // Places the 40 × 10 blue drag image 3 and 4 points off the pointer.
        offset = {3, 4};
        return gfx::Image::withSize({40, 10}, true, [](const Rect& rect, gfx::GraphicsContext& context) {
            context.fill(rect, gfx::Color::calibratedRGB(0, 0, 1));
            return true;
        });
    }
    // Logs every proposal as "<target> <index>", with "root" for a null item and -1 for a drop
    // onto a row.
    DragOperation validateDrop(OutlineView& outline, DraggingInfo& info, const OutlineItem& item, int index) override
    {
        std::string target = item ? (item.as<Group>() ? item.as<Group>()->name : *item.as<std::string>()) : "root";
        proposals.push_back(target + " " + std::to_string(index));
        auto group = item.as<Group>();
        // Refuses drags from another source, targets that are not groups, and drops onto a row
        // (index -1).
        if (info.draggingSource().get() != &outline || !group || index < 0)
            return DragOperationNone;
        // An index past the group's end is retargeted to its end, e.g. 5 in a one-item group
        // becomes 1.
        if (index > static_cast<int>(group->items.size()))
            outline.setDropItem(item, static_cast<int>(group->items.size()));
        return DragOperationMove;
    }
    // Moves the dragged name by removing it from every group, then inserting it at the index
    // clamped to the target group's size; the removal keeps a name from appearing twice.
    bool acceptDrop(OutlineView& outline, DraggingInfo& info, const OutlineItem& item, int index) override
    {
        const auto data = info.draggingPasteboard().dataForType(kRowType);
        const std::string name(data->begin(), data->end());
        for (auto& group : groups)
            std::erase_if(group->items, [&](const auto& candidate) { return *candidate == name; });
        auto& items = item.as<Group>()->items;
        items.insert(items.begin() + std::min<std::size_t>(static_cast<std::size_t>(index), items.size()),
                     std::make_shared<std::string>(name));
        // Reloading makes the outline show the moved row.
        outline.reloadData();
        return true;
    }
    void draggingSessionEnded(OutlineView&, DraggingSession&, Point, DragOperation operation) override
    {
        // Logs the ending operation as its number; refused drags log "0", which the tests expect
        // as DragOperationNone.
        ended.push_back(std::to_string(operation));
    }

    // Returns the names of the first group with that title, or an empty list if none matches.
    std::vector<std::string> names(const std::string& group) const
    {
        for (auto& candidate : groups) {
            if (candidate->name == group) {
                std::vector<std::string> result;
                for (auto& item : candidate->items)
                    result.push_back(*item);
                return result;
            }
        }
        return {};
    }
};

// Flipped so the outline's first row sits at the top of the 200-point window.
class FlippedClipView : public ClipView {
public:
    bool isFlipped() const override { return true; }
};

class DragTests : public InterfaceDevicesTests {
protected:
    void SetUp() override
    {
        // Two groups: Mail with Inbox and Drafts, Web with Start.
        groups->groups = {std::make_shared<Groups::Group>(Groups::Group{"Mail", {name("Inbox"), name("Drafts")}}),
                          std::make_shared<Groups::Group>(Groups::Group{"Web", {name("Start")}})};
        // Borderless at the screen origin, so screen y equals 200 minus the distance below the
        // outline's top.
        window = std::make_shared<Window>(Rect(0, 0, 200, 200), WindowStyleBorderless);
        auto scroll = View::create<ScrollView>(Rect(0, 0, 200, 200));
        scroll->setContentView(View::create<FlippedClipView>());
        scroll->setDocumentView(outline);
        window->setContentView(scroll);
        scroll->layoutSubtreeIfNeeded();
        // No intercell spacing, so rows lie exactly 20 points apart with no gaps between them.
        outline->setIntercellSpacing({0, 0});
        outline->setDataSource(groups);
        outline->setDelegate(groups);
        outline->registerForDraggedTypes({kRowType});
        outline->reloadData();
        // Expands every group so all five rows are shown.
        outline->expandItem(nullptr, true);
        window->orderFront();
    }
    // Each call makes a new string object, so names compare by text, never by identity.
    static std::shared_ptr<std::string> name(const char* text) { return std::make_shared<std::string>(text); }
    // The screen point at `y` points below the top of the outline (rows are 20 high).
    static Point at(double y) { return {50, 200 - y}; }

    // Serves both as data source and delegate for the outline.
    std::shared_ptr<Groups> groups = std::make_shared<Groups>();
    std::shared_ptr<OutlineView> outline = View::create<OutlineView>();
};

} // namespace

TEST_F(DragTests, ADropPastTheEndIsRetargetedAndAccepted)
{
    // Rows: Mail 0-20, Inbox 20-40, Drafts 40-60, Web 60-80, Start 80-100.
    outline->setDraggingSourceOperationMask(DragOperationMove, DraggingContext::WithinApplication);
    // Drags Inbox (y 30) to just above Start's bottom (y 97) in two steps, the first at the
    // midpoint y 63.5.
    auto result = desktop().dragAndDrop().drag(at(30), at(97), 2);
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.steps.size(), 2u);
    // Halfway (y 63.5): the top quarter of Web, a gap at the root. Then below Start: Web's end.
    EXPECT_EQ(groups->proposals, (std::vector<std::string>{"root 1", "Web 1"}));
    // The midpoint proposed "root 1", which the validator refuses since root is not a group.
    EXPECT_EQ(result.steps[0].operation, DragOperationNone);
    EXPECT_EQ(result.steps[1].destination, outline);
    EXPECT_EQ(result.steps[1].operation, DragOperationMove);
    EXPECT_EQ(result.operation, DragOperationMove);
    // Inbox has left Mail and been inserted at Web's index 1, after Start.
    EXPECT_EQ(groups->names("Mail"), (std::vector<std::string>{"Drafts"}));
    EXPECT_EQ(groups->names("Web"), (std::vector<std::string>{"Start", "Inbox"}));
    EXPECT_EQ(groups->ended, (std::vector<std::string>{std::to_string(DragOperationMove)}));
}

TEST_F(DragTests, RefusedDropsAndOperationsTheSourceDoesNotOfferEndWithNone)
{
    // Onto the middle of a row: refused by the validator.
    auto onto = desktop().dragAndDrop().drag(at(30), at(90), 1);
    // y 90 is the middle of Start's row, so the drop is onto Start with index -1 and is refused.
    EXPECT_EQ(groups->proposals, (std::vector<std::string>{"Start -1"}));
    EXPECT_EQ(onto.operation, DragOperationNone);
    // A move where the source offers only copying.
    outline->setDraggingSourceOperationMask(DragOperationCopy, DraggingContext::WithinApplication);
    // The validator asks for Move but the source now offers only Copy, so the drag ends with None.
    auto masked = desktop().dragAndDrop().drag(at(30), at(99), 1);
    EXPECT_EQ(masked.operation, DragOperationNone);
    // A group row writes nothing: no drag at all.
    EXPECT_FALSE(desktop().dragAndDrop().drag(at(10), at(99), 1).started);
    EXPECT_EQ(groups->names("Mail"), (std::vector<std::string>{"Inbox", "Drafts"}));
    EXPECT_EQ(groups->ended, (std::vector<std::string>{"0", "0"}));
}

// No one has drawn the window the rows moved to, nor laid it out: the pointer
// that starts the drag finds them where they will be shown.
TEST_F(DragTests, ADragFindsTheRowsOfAWindowNoOneDrew)
{
    // Moves the same outline into a fresh scroll view inside a window never drawn or laid out.
    auto scroll = View::create<ScrollView>(Rect(0, 0, 200, 200));
    scroll->setContentView(View::create<FlippedClipView>());
    scroll->setDocumentView(outline);
    auto undrawn = std::make_shared<Window>(Rect(0, 0, 200, 200), WindowStyleBorderless);
    undrawn->setContentView(scroll);
    // Hiding the first window leaves the undrawn one as the only window under the pointer.
    window->orderOut();
    undrawn->orderFront();
    outline->setDraggingSourceOperationMask(DragOperationMove, DraggingContext::WithinApplication);
    // The same drag as the first drag test must find Inbox and Start at their computed positions
    // and move Inbox.
    EXPECT_EQ(desktop().dragAndDrop().drag(at(30), at(97), 2).operation, DragOperationMove);
    EXPECT_EQ(groups->names("Web"), (std::vector<std::string>{"Start", "Inbox"}));
}

TEST_F(InterfaceDevicesTests, AlphaAndLayerOpacityAnimateOnTheVirtualClock)
{
    openWindow();
    bool done = false;
    // Fades from 1 to 0 over 0.2 seconds of virtual time, running the block once the fade is over.
    window->setAlphaValueAnimated(0, 0.2, [&] { done = true; });
    EXPECT_EQ(window->alphaValue(), 1);
    world.advance(0.1);
    // Halfway through, the value is halfway: 0.5.
    EXPECT_NEAR(window->alphaValue(), 0.5, 1e-9);
    world.advance(0.1);
    EXPECT_EQ(window->alphaValue(), 0);
    EXPECT_TRUE(done);

    // With the last argument true, the presented value reaches 0.9 at 0.08, is back to 0.95 at
    // 0.12 and 1 at 0.16.
    inner->layer().animateOpacity(0.9, 0.08, true);
    world.advance(0.08);
    EXPECT_NEAR(inner->layer().presentedOpacity(), 0.9, 1e-9);
    world.advance(0.04);
    EXPECT_NEAR(inner->layer().presentedOpacity(), 0.95, 1e-9);
    world.advance(0.04);
    EXPECT_EQ(inner->layer().presentedOpacity(), 1) << "back to the model value";
    // The model opacity never moves; only the presented value animates.
    EXPECT_EQ(inner->layer().opacity, 1);
}

TEST_F(InterfaceDevicesTests, AlertsAreAnsweredByEachButtonByReturnAndByEscape)
{
    auto makeAlert = [](bool withCancel) {
        auto alert = std::make_shared<Alert>();
        alert->setMessageText("Wayfold needs to be restarted");
        alert->setInformativeText("Please start it again.");
        // Buttons answer kAlertFirstButtonReturn plus their index: Okay 0, Cancel 1, Later 2 when
        // Cancel is present.
        alert->addButtonWithTitle("Okay");
        if (withCancel)
            alert->addButtonWithTitle("Cancel");
        alert->addButtonWithTitle("Later");
        return alert;
    };
    auto& alerts = *desktop().alerts();
    struct Case {
        std::function<void()> answer;
        bool withCancel;
        long response;
    };
    // Return answers the first button and Escape answers Cancel; without Cancel, with no answer,
    // or with an unknown title, runModal returns the abort response instead of waiting.
    const std::vector<Case> cases = {
        {[&] { alerts.clickNext("Okay"); }, true, kAlertFirstButtonReturn},
        {[&] { alerts.clickNext("Cancel"); }, true, kAlertFirstButtonReturn + 1},
        {[&] { alerts.clickNext("Later"); }, true, kAlertFirstButtonReturn + 2},
        {[&] { alerts.pressReturnNext(); }, true, kAlertFirstButtonReturn},
        {[&] { alerts.pressEscapeNext(); }, true, kAlertFirstButtonReturn + 1},
        // Nothing to cancel, no answer, or a button that is not there: aborted, never hung.
        {[&] { alerts.pressEscapeNext(); }, false, RunLoop::kModalResponseAbort},
        {[] {}, true, RunLoop::kModalResponseAbort},
        {[&] { alerts.clickNext("Never"); }, true, RunLoop::kModalResponseAbort},
    };
    bool onScreen = false;
    // Checks the alert's window is both visible and key while the modal runs.
    alerts.setWhileOpen([&](Alert&, Window& window) { onScreen = window.isVisible() && window.isKeyWindow(); });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto alert = makeAlert(cases[i].withCancel);
        // The answer is queued before runModal, which consumes it when the alert opens.
        cases[i].answer();
        onScreen = false;
        EXPECT_EQ(alert->runModal(), cases[i].response) << "case " << i;
        EXPECT_TRUE(onScreen) << "case " << i;
        // The window is hidden again once runModal returns.
        EXPECT_FALSE(alert->window()->isVisible()) << "case " << i;
    }
    // Each of the eight runs is recorded, with its buttons in the order added.
    ASSERT_EQ(alerts.shownAlerts().size(), cases.size());
    EXPECT_EQ(alerts.shownAlerts()[0].buttons, (std::vector<std::string>{"Okay", "Cancel", "Later"}));
    EXPECT_EQ(alerts.shownAlerts()[0].informativeText, "Please start it again.");
}

TEST_F(InterfaceDevicesTests, AnAlertReadFirstWaitsForItsAnswerAndAWrongOneLeavesItOpen)
{
    auto& alerts = *desktop().alerts();
    // With this on, runModal waits on the run loop for an answer instead of aborting when none is
    // queued.
    alerts.setAnswersMayComeLater(true);
    auto alert = std::make_shared<Alert>();
    alert->setMessageText("Wayfold needs to be restarted");
    alert->addButtonWithTitle("Okay");
    alert->addButtonWithTitle("Later");
    std::vector<bool> openWhenAnswered;
    // The wrong title at t 5 leaves the alert open; "Later" at t 8 ends it, so exactly 8 seconds
    // of virtual time pass.
    world.runLoop().after(5, [&] {
        openWhenAnswered.push_back(alerts.isAlertOpen());
        alerts.clickNext("Never"); // no such button: still open
    });
    world.runLoop().after(8, [&] {
        openWhenAnswered.push_back(alerts.isAlertOpen());
        alerts.clickNext("Later");
    });
    const double start = world.now();
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn + 1);
    EXPECT_EQ(world.now() - start, 8.0);
    EXPECT_EQ(openWhenAnswered, (std::vector<bool>{true, true}));
    EXPECT_FALSE(alerts.isAlertOpen());

    // An answer given before the next alert still answers it at once.
    alerts.clickNext("Okay");
    // The answer queued before runModal is taken at once, with no waiting.
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn);
}

TEST_F(InterfaceDevicesTests, AlertLaysOutIconTextsAndButtonsFirstRightmost)
{
    auto alert = std::make_shared<Alert>();
    alert->setMessageText("Message");
    alert->setIcon(gfx::Image::withSize({64, 64}, false, [](const Rect&, gfx::GraphicsContext&) { return true; }));
    auto okay = alert->addButtonWithTitle("Okay");
    auto cancel = alert->addButtonWithTitle("Cancel");
    auto window = alert->window();
    EXPECT_EQ(window->frame().width(), Alert::kWidth);
    // The first button added sits rightmost, 20 points from the window's right edge, with Cancel
    // to its left.
    EXPECT_EQ(okay->frame().maxX(), Alert::kWidth - 20);
    EXPECT_LT(cancel->frame().maxX(), okay->frame().minX());
    // y grows upwards here, so a minY of 20 places the buttons 20 points above the window's
    // bottom.
    EXPECT_EQ(okay->frame().minY(), 20) << "buttons along the bottom";
    // The first button becomes the default, answering Return, and a button titled Cancel gets
    // Escape as its key equivalent.
    EXPECT_EQ(window->defaultButton(), okay);
    EXPECT_EQ(cancel->keyEquivalent(), "\x1b");
}
