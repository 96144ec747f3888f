/*
 * Exercises the WAX element wrappers against a simulated desktop. Each test builds elements,
 * windows, attribute values and faults through plat::sim::Desktop, wraps them in WAXElement or a
 * subclass, and checks what the wrapper reads, writes or performs. It also checks which WAXError
 * code the wrapper reports when the interface fails. The fixture launches one application with two
 * windows, Back opened before Front, and a nested fixture adds a Dock process with icons of mixed
 * kinds. Injected faults fire a set number of times, so a test can check the failing call and then
 * the recovery that follows it.
 */
#include "Platform/Accessibility/Constants.h"
#include "Support/DesktopWorld.h"
#include "Workspace/Base/WAXApplicationElement.h"
#include "Workspace/Base/WAXButtonElement.h"
#include "Workspace/Base/WAXDockApplicationElement.h"
#include "Workspace/Base/WAXDockItemElement.h"
#include "Workspace/Base/WAXWindowElement.h"

namespace ax = plat::ax;
using plat::sim::ElementId;
using plat::sim::Fault;
using plat::sim::WindowSpec;

namespace {

// Shared fixture: SetUp runs before every test, so each test starts with one process and two open
// windows, recorded in the fields below.
class WAXElementTest : public wftest::DesktopTest {
protected:
    plat::sim::Desktop& desktop() { return world.desktop(); }

    void SetUp() override
    {
        // The process id returned here keys every later window, application-element and fault
        // lookup in the tests.
        pid = desktop().launch({.bundleIdentifier = "com.example.Editor", .localizedName = "Editor"});
        back = desktop().openWindow(pid, {.title = "Back", .frame = {10, 20, 300, 200}});
        // Front is opened second and is listed first by windowElements; frame() later reads back
        // exactly this rectangle.
        front = desktop().openWindow(pid, {.title = "Front", .frame = {50, 60, 640, 480}});
    }

    // Wraps a window number's accessibility element in a new WAXWindowElement on each call, so two
    // calls give separate wrappers of one element.
    std::shared_ptr<WAXWindowElement> windowElement(plat::sim::WindowNumber number)
    {
        return std::make_shared<WAXWindowElement>(desktop().elementRef(desktop().windowElement(number)));
    }

    // Wraps any element id as the base class, with no role-specific accessors.
    std::shared_ptr<WAXElement> plainElement(plat::sim::ElementId id)
    {
        return std::make_shared<WAXElement>(desktop().elementRef(id));
    }

    ax::Pid pid = 0;
    plat::sim::WindowNumber back = 0;
    plat::sim::WindowNumber front = 0;
};

} // namespace

// childElements caps its result at 100. Of 150 children, only indexes 0 through 99 come back, in
// the order they were added.
TEST_F(WAXElementTest, AnElementWith150ChildrenYieldsTheFirst100)
{
    ElementId list = desktop().addElement(desktop().windowElement(front), {.role = "AXList"});
    std::vector<plat::sim::ElementId> children;
    for (int i = 0; i < 150; ++i)
        children.push_back(desktop().addElement(list, {.role = "AXStaticText"}));

    auto read = plainElement(list)->childElements();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 100u);
    EXPECT_TRUE(read->front()->isEqual(*plainElement(children[0])));
    EXPECT_TRUE(read->back()->isEqual(*plainElement(children[99])));
}

// The group carries AXPosition but no AXSize, so frame() builds no rectangle and reports the
// failed size read instead of a partial frame.
TEST_F(WAXElementTest, FrameWithAMissingSizeYieldsNothingAndTheSizeReadsError)
{
    auto element = desktop().addElement(desktop().applicationElement(pid),
                                        {.role = "AXGroup", .attributes = {{"AXPosition", plat::Point{5, 6}}}});
    std::shared_ptr<WAXError> error;
    EXPECT_FALSE(plainElement(element)->frame(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), -25205);

    // For contrast, a real window has both attributes and yields the frame it was opened with.
    EXPECT_EQ(windowElement(front)->frame(), plat::Rect(50, 60, 640, 480));
}

// Equality is asymmetric: a plain wrapper equals a button wrapper, and a button wrapper equals a
// tab-button wrapper, but neither reverse holds.
TEST_F(WAXElementTest, EqualityIsOneSidedTowardsTheMoreSpecificClass)
{
    auto closeButton = desktop().elementRef(desktop().closeButtonElement(front));
    WAXElement plain(closeButton);
    WAXButtonElement button(closeButton);
    WAXTabButtonElement tab(closeButton);

    EXPECT_TRUE(plain.isEqual(button));
    EXPECT_FALSE(button.isEqual(plain));
    EXPECT_TRUE(button.isEqual(tab));
    EXPECT_FALSE(tab.isEqual(button));
    // Hashes must still agree across wrapper classes of one element, so pairs that compare equal
    // hash alike.
    EXPECT_EQ(plain.hash(), button.hash());
    // A fresh reference to the same element is equal; another element is not.
    EXPECT_TRUE(plain.isEqual(WAXElement(desktop().elementRef(desktop().closeButtonElement(front)))));
    EXPECT_FALSE(plain.isEqual(WAXElement(desktop().elementRef(desktop().closeButtonElement(back)))));
}

// One unsupported name in the list does not fail the batch. Its slot holds an error value, the
// other names keep their values, and the out error stays unset.
TEST_F(WAXElementTest, AMultiAttributeReadKeepsOtherValuesWhenOneAttributeIsUnsupported)
{
    std::shared_ptr<WAXError> error;
    auto values = windowElement(front)->dictionaryWithValuesForAttributes(
        {ax::NSAccessibilityTitleAttribute, "AXUnheardOf", ax::NSAccessibilityPositionAttribute,
         ax::NSAccessibilitySizeAttribute, ax::NSAccessibilityMinimizedAttribute},
        &error);
    ASSERT_TRUE(values);
    EXPECT_FALSE(error);
    EXPECT_EQ(*(*values)[ax::NSAccessibilityTitleAttribute].asString(), "Front");
    ASSERT_TRUE((*values)["AXUnheardOf"].asError());
    EXPECT_EQ((*values)["AXUnheardOf"].asError()->code(), -25205);
    EXPECT_EQ(*(*values)[ax::NSAccessibilityMinimizedAttribute].asBoolean(), false);
    // frameFromAttributes joins the AXPosition and AXSize entries of the batch into 50, 60, 640,
    // 480.
    EXPECT_EQ(WAXBaseElement::frameFromAttributes(*values), plat::Rect(50, 60, 640, 480));

    // The call as a whole fails only for the element itself.
    desktop().closeWindow(front);
    // Once Front is closed, the element itself is gone, so the whole call returns nothing with
    // -25202, which the error table names AXErrorInvalidUIElement.
    EXPECT_FALSE(windowElement(front)->dictionaryWithValuesForAttributes({ax::NSAccessibilityTitleAttribute}, &error));
    EXPECT_EQ(error->code(), -25202);
}

// Gives one attribute of each kind to check how raw values convert to WAXValue: ranges and URLs
// have no conversion, rects pass through, and arrays convert entry by entry.
TEST_F(WAXElementTest, ValuesConvertByTheTable)
{
    auto link = desktop().elementRef(desktop().windowElement(back));
    auto element = desktop().addElement(
        desktop().applicationElement(pid),
        {.role = "AXGroup",
         .attributes = {{"Range", ax::Range{1, 2}},
                        {"Url", ax::Url{"file:///tmp"}},
                        {"Rect", plat::Rect(1, 2, 3, 4)},
                        {"Mixed", ax::Value::Array{ax::Value(link), ax::Value(ax::Range{0, 1}), ax::Value(3.5),
                                                   ax::Value(ax::Error::NoValue)}}}});
    auto values = plainElement(element)->dictionaryWithValuesForAttributes({"Range", "Url", "Rect", "Mixed"});
    ASSERT_TRUE(values);
    EXPECT_TRUE((*values)["Range"].isNull()); // converts to nothing: the null marker
    EXPECT_TRUE((*values)["Url"].isNull());
    EXPECT_EQ(*(*values)["Rect"].asRect(), plat::Rect(1, 2, 3, 4));
    // Each array entry converts on its own: the element becomes a wrapper, the range the null
    // marker, 3.5 stays a number, and ax::Error::NoValue becomes an error with code -25212.
    const WAXValue::Array* mixed = (*values)["Mixed"].asArray();
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->size(), 4u);
    ASSERT_TRUE((*mixed)[0].asElement());
    // The converted entry equals a separately made wrapper of Back, because equality follows the
    // referenced element.
    EXPECT_TRUE((*mixed)[0].asElement()->isEqual(*windowElement(back)));
    EXPECT_TRUE((*mixed)[1].isNull());
    EXPECT_EQ(*(*mixed)[2].asNumber(), 3.5);
    EXPECT_EQ((*mixed)[3].asError()->code(), -25212);

    // frameFromAttributes wants a point and a size; anything else gives the null rectangle.
    EXPECT_TRUE(WAXBaseElement::frameFromAttributes({{"AXPosition", WAXValue(plat::Point{1, 2})}}).isNull());
    // An AXSize key holding the null WAXValue counts as missing, just like an absent key.
    EXPECT_TRUE(WAXBaseElement::frameFromAttributes(
                    {{"AXPosition", WAXValue(plat::Point{1, 2})}, {"AXSize", WAXValue()}})
                    .isNull());
}

// A typed getter returns empty when the attribute exists but holds another type, and it leaves the
// error unset. An empty result with no error therefore means a type mismatch, not a failed read.
TEST_F(WAXElementTest, AValueOfAnotherTypeAnswersNothingAndLeavesTheErrorUntouched)
{
    auto window = windowElement(front);
    std::shared_ptr<WAXError> error;
    EXPECT_FALSE(window->stringValueForAttribute(ax::NSAccessibilityPositionAttribute, &error));
    EXPECT_FALSE(window->pointValueForAttribute(ax::NSAccessibilitySizeAttribute, &error));
    EXPECT_FALSE(window->elementValueForAttribute(ax::NSAccessibilityTitleAttribute, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(window->stringValueForAttribute(ax::NSAccessibilityTitleAttribute), "Front");
    // Front, opened last, holds the main-window flag.
    EXPECT_EQ(window->booleanValueForAttribute(ax::NSAccessibilityMainAttribute), true);
}

// windowElements reads the application's AXWindows array and keeps only window elements, in the
// array's order.
TEST_F(WAXElementTest, WindowsAreListedInOrderAndOtherRolesAreSkipped)
{
    WAXApplicationElement application(pid);
    EXPECT_EQ(application.processIdentifier(), pid);
    auto windows = application.windowElements();
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 2u);
    EXPECT_EQ((*windows)[0]->windowId(), front);
    EXPECT_EQ((*windows)[1]->windowId(), back);

    // An application that lists something else among its windows.
    auto sheet = desktop().addElement(desktop().applicationElement(pid), {.role = "AXSheet"});
    // Overriding AXWindows replaces what the desktop reports, so the array now holds a sheet
    // element and Back, and the sheet is dropped.
    desktop().setElementAttribute(
        desktop().applicationElement(pid), ax::NSAccessibilityWindowsAttribute,
        ax::Value::Array{desktop().elementRef(sheet), desktop().elementRef(desktop().windowElement(back))});
    windows = application.windowElements();
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ((*windows)[0]->windowId(), back);

    // A value that is not an element is left out, and only that one.
    desktop().setElementAttribute(desktop().applicationElement(pid), ax::NSAccessibilityWindowsAttribute,
                                  ax::Value::Array{ax::Value("not a window"), desktop().elementRef(desktop().windowElement(front)),
                                                   ax::Value(3.0), desktop().elementRef(desktop().windowElement(back))});
    // The string and the number are each skipped without disturbing their neighbours, so Front and
    // Back stay at positions 0 and 1.
    windows = application.windowElements();
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 2u);
    EXPECT_EQ((*windows)[0]->windowId(), front);
    EXPECT_EQ((*windows)[1]->windowId(), back);
}

// setFrame writes AXPosition first and AXSize second, and it returns false at the first write that
// fails.
TEST_F(WAXElementTest, SetFrameMovesThenResizesAndStopsWhenTheMoveFails)
{
    auto window = windowElement(front);
    EXPECT_TRUE(window->setFrame(plat::Rect(1, 2, 3, 4)));
    EXPECT_EQ(desktop().window(front)->frame, plat::Rect(1, 2, 3, 4));

    // Clearing the journal leaves room only for this setFrame's writes, so the entry count below
    // counts just those.
    desktop().clearJournal();
    // A one-shot write fault on AXPosition for this process makes the move fail with -25204, which
    // the error table names AXErrorCannotComplete.
    desktop().addFault({.pid = pid, .operation = Fault::Operation::Write, .name = "AXPosition",
                        .error = ax::Error::CannotComplete, .times = 1});
    std::shared_ptr<WAXError> error;
    EXPECT_FALSE(window->setFrame(plat::Rect(9, 9, 9, 9), &error));
    EXPECT_EQ(error->code(), -25204);
    auto journal = desktop().journal();
    ASSERT_EQ(journal.size(), 1u); // the size was never written
    EXPECT_EQ(journal[0].describe(), "write AXPosition = {9, 9} on window 'Front' -> -25204");
    // The frame keeps the values from the first setFrame, because the size step never ran.
    EXPECT_EQ(desktop().window(front)->frame, plat::Rect(1, 2, 3, 4));

    EXPECT_TRUE(window->setFrame(plat::Rect(9, 9, 9, 9))); // the fault applied once only
}

// Minimizing Front moves the main-window flag to Back on the desktop.
TEST_F(WAXElementTest, MinimizeRaiseAndCloseReachTheDesktop)
{
    auto window = windowElement(front);
    EXPECT_TRUE(window->setMinimized(true));
    EXPECT_TRUE(desktop().window(front)->minimized);
    EXPECT_TRUE(desktop().window(back)->isMain);

    // performRaise sends AXRaise, after which Back heads the desktop's window list for the
    // process.
    EXPECT_TRUE(windowElement(back)->performRaise());
    EXPECT_EQ(desktop().windows(pid)[0].number, back);

    // The close button is returned as a button wrapper, and pressing it removes Back from the
    // desktop.
    auto closeButton = windowElement(back)->closeButtonElement();
    ASSERT_TRUE(closeButton);
    EXPECT_TRUE(closeButton->performPress());
    EXPECT_FALSE(desktop().window(back));

    // A stored wrapper of a closed window keeps answering -25202.
    std::shared_ptr<WAXError> error;
    // Each call below wraps Back's number anew. frame, windowId and performRaise all fail instead
    // of reaching a window.
    EXPECT_FALSE(windowElement(back)->frame(&error));
    EXPECT_EQ(error->code(), -25202);
    EXPECT_FALSE(windowElement(back)->windowId(&error));
    EXPECT_FALSE(windowElement(back)->performRaise(&error));
    EXPECT_EQ(error->code(), -25202);
}

// Interface failures pass through as WAXError objects that carry the interface's own code.
TEST_F(WAXElementTest, FailuresOfTheInterfaceBecomeErrorsWithItsCode)
{
    auto window = windowElement(front);
    std::shared_ptr<WAXError> error;

    // With the desktop's trust flag cleared, the role read fails with -25211, named
    // AXErrorAPIDisabled by the table. The flag is restored before the next step.
    desktop().setTrusted(false);
    EXPECT_FALSE(window->role(&error));
    EXPECT_EQ(error->code(), -25211);
    desktop().setTrusted(true);

    // A hung application answers "cannot complete" the first two times.
    desktop().addFault({.pid = pid, .error = ax::Error::CannotComplete, .times = 2});
    // The two-time fault covers any call to the process. The role read spends the first, the
    // window list spends the second, and the third role read succeeds.
    EXPECT_FALSE(window->role(&error));
    EXPECT_FALSE(WAXApplicationElement(pid).windowElements(&error));
    EXPECT_EQ(error->code(), -25204);
    EXPECT_EQ(window->role(), "AXWindow");

    // This fault is scoped to AXRaise on Front's element, so Back's raise below still works.
    desktop().addFault({.element = desktop().windowElement(front), .operation = Fault::Operation::Action,
                        .name = "AXRaise", .error = ax::Error::IllegalArgument});
    EXPECT_FALSE(window->performRaise(&error));
    EXPECT_EQ(error->code(), -25201);
    EXPECT_TRUE(windowElement(back)->performRaise());

    // The remaining calls carry the interface code straight through: -25206 for AXShowMenu, -25200
    // (AXErrorFailure) for writing the title, and -25205 for reading AXFocusedUIElement.
    EXPECT_FALSE(window->performAction("AXShowMenu", &error));
    EXPECT_EQ(error->code(), -25206);
    EXPECT_FALSE(window->setValueForAttribute(ax::NSAccessibilityTitleAttribute, ax::Value("New"), &error));
    EXPECT_EQ(error->code(), -25200);
    EXPECT_FALSE(WAXApplicationElement(pid).elementValueForAttribute("AXFocusedUIElement", &error));
    EXPECT_EQ(error->code(), -25205);
}

// elementWithElement rewraps the window's first child, which compares equal to the close button,
// as a WAXButtonElement.
TEST_F(WAXElementTest, ElementWithElementViewsAPlainElementAsAMoreSpecificOne)
{
    auto children = windowElement(front)->childElements();
    ASSERT_TRUE(children && !children->empty());
    auto button = WAXElement::elementWithElement<WAXButtonElement>(*children->front());
    EXPECT_TRUE(button->isEqual(*windowElement(front)->closeButtonElement()));
    EXPECT_TRUE(button->isValid());
    // setValid(false) only changes the wrapper's flag; the press below still reaches the desktop
    // and closes Front.
    button->setValid(false);
    EXPECT_FALSE(button->isValid());
    EXPECT_TRUE(button->performPress());
    EXPECT_FALSE(desktop().window(front));
}

namespace {

// A Dock: the application, its list of icons, and icons of several kinds.
class DockTest : public WAXElementTest {
protected:
    // Adds one AXDockItem under the list with the given subrole, running flag and title. It also
    // sets a status label of "3", a URL built from the title, and an AXPress action.
    plat::sim::ElementId addIcon(plat::sim::ElementId list, const std::string& subrole, bool running,
                                 const std::string& title)
    {
        return desktop().addElement(list, {.role = "AXDockItem",
                                           .subrole = subrole,
                                           .attributes = {{"AXIsApplicationRunning", running},
                                                          {"AXTitle", title},
                                                          {"AXStatusLabel", "3"},
                                                          {"AXURL", ax::Url{"file:///Applications/" + title + ".app"}}},
                                           .actions = {"AXPress"}});
    }

    // The Dock process id; each Dock test launches it itself, because SetUp does not.
    ax::Pid dock = 0;
};

} // namespace

// applicationDockItemElements keeps running icons with the application subrole. Of Mail, Maps (not
// running), Downloads (folder) and Notes, only Mail and Notes remain, in list order.
TEST_F(DockTest, DockItemsAreTheRunningApplicationIcons)
{
    dock = desktop().launch({.bundleIdentifier = "com.apple.dock", .localizedName = "Dock"});
    auto list = desktop().addElement(desktop().applicationElement(dock), {.role = "AXList"});
    auto mail = addIcon(list, "AXApplicationDockItem", true, "Mail");
    addIcon(list, "AXApplicationDockItem", false, "Maps");
    addIcon(list, "AXFolderDockItem", true, "Downloads");
    auto notes = addIcon(list, "AXApplicationDockItem", true, "Notes");

    auto items = WAXDockApplicationElement(dock).applicationDockItemElements();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_TRUE(WAXElement(desktop().elementRef(mail)).isEqual(*(*items)[0]));
    EXPECT_TRUE(WAXElement(desktop().elementRef(notes)).isEqual(*(*items)[1]));
    EXPECT_EQ((*items)[0]->statusLabel(), "3");
    // url() returns the text of the AXURL value, matching the string built in addIcon.
    EXPECT_EQ((*items)[0]->url(), "file:///Applications/Mail.app");
    EXPECT_EQ((*items)[0]->isApplicationRunning(), true);
    EXPECT_TRUE((*items)[1]->performPress());
    // The journal's last entry shows the press reached the Notes element with result 0,
    // AXErrorSuccess in the table.
    EXPECT_EQ(desktop().journal().back().describe(), "perform AXPress on AXDockItem element " + std::to_string(notes) +
                                                         " 'Notes' -> 0");
}

// With no AXList child, the Dock answers nothing and -25212, the code that ax::Error::NoValue maps
// to.
TEST_F(DockTest, ADockWithoutItsIconListAnswersNothingAndAnError)
{
    dock = desktop().launch({.bundleIdentifier = "com.apple.dock", .localizedName = "Dock"});
    std::shared_ptr<WAXError> error;
    EXPECT_FALSE(WAXDockApplicationElement(dock).applicationDockItemElements(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), -25212);

    // A fault on the AXChildren read turns the failure into -25204 instead, because the list is
    // never found.
    desktop().addFault({.pid = dock, .name = "AXChildren", .error = ax::Error::CannotComplete});
    EXPECT_FALSE(WAXDockApplicationElement(dock).applicationDockItemElements(&error));
    EXPECT_EQ(error->code(), -25204);
}
