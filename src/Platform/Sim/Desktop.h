#pragma once

#include "Platform/Accessibility/Interface.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Sim/IdTable.h"
#include "Platform/Sim/WindowStack.h"
#include "Platform/WindowServer/WindowServer.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {
class Context;
namespace ui {
class RunningApplication;
}
} // namespace plat

namespace plat::sim {

using ElementId = std::uint64_t;
using WindowNumber = std::uint32_t;
using ws::DisplayId;
using ws::SpaceId;

// A desktop space; `rawType` is the window server's type (ws::kRawSpaceType…).
struct SpaceSpec {
    SpaceId id = 0;
    int rawType = ws::kRawSpaceTypeDesktop;
};

// A display with its spaces, in the order the platform lists displays.
struct DisplaySpec {
    DisplayId identifier = 0;
    std::string uuid{};                  // empty: the display has no UUID
    plat::Rect frame{0, 0, 1440, 900};   // bottom-left coordinates
    std::vector<SpaceSpec> spaces{};
    SpaceId currentSpace = 0;            // the space it shows; 0: its first
};

enum class ActivationPolicy { Regular = 0, Accessory = 1, Prohibited = 2 };

struct ApplicationSpec {
    std::string bundleIdentifier{};
    std::string localizedName{};
    std::string bundleUrl{};
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    std::string icon{}; // a handle naming the application's icon
    std::map<std::string, std::string> bundleInfo{}; // e.g. "CFBundleVersion"
    std::optional<double> launchDate{}; // absolute time; the clock's time at launch when absent
    std::optional<ax::Pid> pid{};       // the next free identifier when absent
    // Notifications its elements accept beyond the standard ones (the Dock's "AXExposeExit").
    std::vector<std::string> extraNotifications{};
    // Its windows attribute leaves out windows it has not shown yet: those on spaces
    // not shown since it launched, and those minimized since they opened, as an
    // application restoring its windows at login does.
    bool listsOnlyShownWindows = false;
};

struct WindowSpec {
    std::string title{};
    plat::Rect frame{0, 0, 800, 600}; // top-left screen coordinates
    bool minimized = false;
    std::string subrole = "AXStandardWindow";
    // 0: the space shown on the display that holds most of its frame (the active
    // space when it lies on none); an unknown space is added to the first display.
    SpaceId space = 0;
    std::vector<SpaceId> otherSpaces{}; // further spaces it is on: it joins every space
    int layer = 0;                      // higher layers stay in front
    bool hasCloseButton = true;
};

// A further element below an application, a window or another element: tab
// groups, tab buttons, Dock icons, any child an application exposes.
struct ElementSpec {
    std::string role{};
    std::string subrole{};
    std::map<std::string, ax::Value> attributes{};
    std::set<std::string> settableAttributes{};
    std::set<std::string> actions{};
    // Pressing the element activates this application, as a Dock icon does (0: nothing).
    ax::Pid pressActivates = 0;
    // Pressing it also asks that application to reopen, as a Dock icon does; the
    // running program is told through its application's delegate.
    bool pressReopens = false;
};

// An application's icon in the Dock.
struct DockIconSpec {
    ax::Pid application = 0;            // the application it stands for
    std::string url{};                  // empty: the application's bundle URL
    std::optional<std::string> badge{}; // its "AXStatusLabel"; nothing: no badge
};

struct ApplicationInfo {
    ax::Pid pid = 0;
    std::string bundleIdentifier;
    std::string localizedName;
    std::string bundleUrl;
    double launchDate = 0;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    bool hidden = false;
    bool active = false;
    bool terminated = false;
    std::string icon;
    std::map<std::string, std::string> bundleInfo;
    std::vector<WindowNumber> windows; // front to back
    int activations = 0; // how often it was asked to come to the front
    int reopens = 0;     // how often it was asked to reopen (its Dock icon pressed)
};

struct WindowInfo {
    WindowNumber number = 0;
    ax::Pid pid = 0;
    ElementId element = 0;
    std::string title;
    plat::Rect frame;
    bool minimized = false;
    std::string subrole;
    SpaceId space = 0;           // the first of `spaces`, 0 when it is on none
    std::vector<SpaceId> spaces; // ascending
    int layer = 0;
    bool onScreen = false; // on a shown space, not minimized, its application not hidden
    bool isMain = false;
    bool isFocused = false;
    bool hiddenTab = false; // a native tab that is not selected: off screen, at its tab window's frame
    bool orderedOut = false; // a window of the program that it ordered out: off screen, on its space
};

// An answer the interface gives instead of the normal one. Unset selectors match
// anything; `times` limits how often it applies (negative: always).
struct Fault {
    enum class Operation { Any, Read, Write, Action, CreateObserver, AddNotification, RemoveNotification, WindowNumber };
    std::optional<ax::Pid> pid{};
    std::optional<ElementId> element{};
    Operation operation = Operation::Any;
    std::string name{}; // attribute, action or notification; empty: any
    ax::Error error = ax::Error::Failure;
    int times = -1;
    // The addressed window closes as the call reaches it (an element destroyed
    // mid-read); the call then answers -25202 instead of `error`.
    bool closesWindow = false;
};

// One write or action the program asked of the interface, and its answer.
struct JournalEntry {
    // Write and Action are accessibility calls; WindowServer a private space function
    // (`name`), with what it addressed in `target`; Process a process-manager or
    // activation request; Event a posted input event, with where it landed.
    enum class Kind { Write, Action, WindowServer, Process, Event };
    Kind kind = Kind::Action;
    ax::Pid pid = 0;
    ElementId element = 0;
    std::string target; // "window 'Notes'", "close button of window 'Notes'", ...
    std::string name;   // attribute or action
    ax::Value value;    // the value written
    ax::Error result = ax::Error::Success;

    std::string describe() const;
};

class SimulatedAccessibility;
class SimulatedAlerts;
class SimulatedOpener;
class SimulatedDragAndDrop;
class SimulatedMenus;
class SimulatedObserver;
class SimulatedPointer;
class EventSystem;
class Keyboard;
class Trackpad;
class MouseWheel;
class SecureInput;

// The simulated desktop: running applications with their element trees, windows,
// the program's trust, injected faults and a journal of what the program did.
// Tests and scenarios change it directly; the program sees it only through the
// platform interfaces (SimulatedAccessibility). One lock guards it, so the
// per-application queues may use it from several threads at once.
class Desktop : public std::enable_shared_from_this<Desktop> {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Applications. Hiding or quitting the active application activates the next
    // regular one that is neither hidden nor quitting, in front-to-back order (the
    // order of their last activations, those never active behind in launch order),
    // as the platform does; with none, nobody is active.
    ax::Pid launch(ApplicationSpec spec);
    // The process ends at once, its windows with it.
    void terminate(ax::Pid pid);
    // A user's or another application's request to quit: another application ends
    // as `terminate`; the program's own process is asked to quit on its main queue,
    // as the platform's quit event asks it, and ends the way the program quits.
    void quit(ax::Pid pid);
    void hide(ax::Pid pid);
    void unhide(ax::Pid pid);
    // Also unhides and brings the application's windows in front of the others',
    // in their own order, as the Dock does. Like the platform, shows the space of
    // the application's front window when none of its windows holds a shown space;
    // a window that joins every space holds none.
    void activate(ax::Pid pid);
    // The process manager's set-front-process call with its front-window-only
    // option (journaled): as `activate`, bringing only the front window forward.
    void setFrontProcess(ax::Pid pid);
    // Each change is announced on the main queue's next turn: launch, termination,
    // hide, unhide and activation on the workspace centre; termination and a policy
    // change to the running application's observers.
    void setActivationPolicy(ax::Pid pid, ActivationPolicy policy);
    std::vector<ApplicationInfo> applications() const; // launch order, terminated ones excluded
    std::vector<ax::Pid> runningProcesses() const;     // the same, without copying their records
    std::optional<ApplicationInfo> application(ax::Pid pid) const;
    // Reads one field of an application's record without copying the record
    // (`absent` for an unknown application), as cheaply as the platform answers.
    template <class Field>
    Field applicationField(ax::Pid pid, Field ApplicationInfo::*field, Field absent = Field{}) const
    {
        std::lock_guard lock(mutex_);
        auto found = applications_.find(pid);
        return found == applications_.end() ? absent : found->second.info.*field;
    }
    std::optional<ax::Pid> pidForBundleIdentifier(const std::string& bundleIdentifier) const;
    // The program's own process, once the desktop knows it.
    void setCurrentProcess(ax::Pid pid);
    std::optional<ax::Pid> currentProcess() const;

    // Windows. A window belongs to the display that holds most of its frame: moved
    // or resized onto another display, it joins the space that display shows (one
    // on every space: every space of that display), with its tabs. Displays that
    // share their spaces keep its spaces.
    WindowNumber openWindow(ax::Pid pid, WindowSpec spec);
    void closeWindow(WindowNumber number);
    void moveWindow(WindowNumber number, plat::Point position);
    void resizeWindow(WindowNumber number, plat::Size size);
    // Unminimized, a window is ordered front: in front of its application's windows and the screen's.
    void setMinimized(WindowNumber number, bool minimized);
    void setTitle(WindowNumber number, const std::string& title);
    // Brings the window to the front of its application, makes it main and focused.
    void focusWindow(WindowNumber number);
    // A left click at a point (top-left coordinates). On the Dock (`dockLayout`) a
    // click on an icon presses it as pressing the icon's element does: its application
    // becomes active with its windows in front and is asked to reopen; a click between
    // icons does nothing. Elsewhere the frontmost on-screen window there comes to
    // the front and its application becomes active. Answers that window (0: none).
    WindowNumber clickAt(plat::Point point);

    // The program's own windows, as its application framework reports them
    // (SimulatedDesktopConnection). They belong to the current process and open on
    // the space shown on the display their frame lies on (one that joins all
    // spaces: every space of that display). Ordered out, a window stays on its
    // space, off screen, until it is closed; ordered in again it shows on the
    // space its display shows then. As on the platform, the key window ordered
    // front on a space that is not shown brings that space up: at once while the
    // program is active, else when it becomes active; a window on screen made key
    // counts as one ordered front, so the order of the two calls does not matter.
    WindowNumber reserveWindowNumber();
    void orderProgramWindowFront(WindowNumber number, const plat::Rect& frame, bool onAllSpaces = false,
                                 bool isKey = false);
    void orderProgramWindowOut(WindowNumber number, bool closed);
    // A window of the program on screen took a new frame (top-left coordinates).
    void moveProgramWindow(WindowNumber number, const plat::Rect& frame);
    // A window of the program on screen became its key window.
    void programWindowBecameKey(WindowNumber number);
    // The program asks to become active (journaled); `keyWindow` is its key window (0: none).
    void activateProgram(WindowNumber keyWindow = 0);
    // Records a posted input event in the journal.
    void recordEvent(const std::string& name, const std::string& target);
    std::optional<WindowInfo> window(WindowNumber number) const;
    std::vector<WindowInfo> windows(ax::Pid pid) const; // front to back

    // Native window tabs (DesktopTabs.cpp). Each tab is a window of its own; only the
    // selected one is on screen, the others are off screen at the same frame and
    // spaces. The selected window holds the tab group ("AXTabGroup"): its "AXTabs" and
    // "AXChildrenInNavigationOrder" list the tab buttons in bar order, its "AXWindow"
    // names the selected window. A tab button ("AXRadioButton", subrole "AXTabButton")
    // has its window's title as "AXDescription" and "AXValue" 1 when selected, else 0;
    // pressing it, or raising a tab's window, selects that tab. Closing a tab selects
    // its neighbour; when one tab is left the tab group goes.
    // Opens one window per title as the tabs of one window, `selected` in front.
    std::vector<WindowNumber> openTabbedWindow(ax::Pid pid, WindowSpec spec, const std::vector<std::string>& titles,
                                               std::size_t selected = 0);
    // A new, selected tab after the last; a window that had no tabs becomes tabbed. 0: no such window.
    WindowNumber addTab(WindowNumber window, const std::string& title);
    // The user clicks the tab: its window comes to the front of its application.
    void selectTab(WindowNumber tab);
    // The application selects a tab of a window that is not its main window (a
    // script, a download opening there): the tab shows where that window stands,
    // and the main window stays.
    void selectTabInBackground(WindowNumber tab);
    // The tab leaves the tab bar and shows as a window of its own, in front.
    void moveTabToNewWindow(WindowNumber tab);
    // Drags the tab to `index` in bar order (clamped to the last place); like a click, the drag selects it.
    void moveTab(WindowNumber tab, std::size_t index);
    // In full screen the tab bar sits in the toolbar hung above the window: a group
    // ("AXGroup") that is none of the window's children, reached as the parent of
    // the window's "AXFullScreenButton".
    void setTabBarInFullScreenToolbar(WindowNumber tab, bool inToolbar);
    std::vector<WindowNumber> tabs(WindowNumber window) const; // bar order; empty when not tabbed
    ElementId tabGroupElement(WindowNumber window) const;      // 0 when not tabbed
    ElementId tabButtonElement(WindowNumber window) const;     // 0 when not tabbed

    // Elements.
    ElementId applicationElement(ax::Pid pid) const;
    ElementId windowElement(WindowNumber number) const;
    ElementId closeButtonElement(WindowNumber number) const;
    ElementId addElement(ElementId parent, ElementSpec spec);
    void setElementAttribute(ElementId element, const std::string& attribute, ax::Value value);
    void removeElement(ElementId element); // destroys it and everything below it
    // Announces any notification of an element, as an application may (the Dock's "AXExposeExit").
    void postNotification(ElementId element, const std::string& notification);
    ax::ElementRef elementRef(ElementId element) const;
    static ElementId elementId(const ax::ElementRef& element); // 0 for a foreign reference

    // The Dock: an application ("com.apple.dock") whose first child is its list of
    // icons. Answers the running Dock when there is one.
    ax::Pid launchDock();
    std::optional<ax::Pid> dockProcess() const;
    // An icon at the end of the Dock's list, launching the Dock when needed: role
    // "AXDockItem", subrole "AXApplicationDockItem", the URL, "AXIsApplicationRunning"
    // (NO once the application quits) and the badge as "AXStatusLabel". Pressing it
    // activates the application and asks it to reopen. An application launched again
    // takes back the icon with its URL that it left when it quit. 0 for an unknown application.
    ElementId addDockIcon(DockIconSpec icon);
    // The Dock as the screen pictures draw it and clicks find it, in top-left
    // coordinates: along the bottom of the menu-bar display, an icon for each
    // regular application in launch order (the program's own among them), shrunk,
    // icons and gaps alike, when it would not fit within the display's margins.
    // Nothing (an empty frame) without regular applications.
    struct DockTile {
        ax::Pid application = 0;
        std::string icon; // the name of its icon (applicationIconName)
        plat::Rect frame;
    };
    struct DockLayout {
        static constexpr double kIconSize = 48;
        static constexpr double kSpacing = 8;
        plat::Rect frame;
        double scale = 1; // below 1 when shrunk to fit
        std::vector<DockTile> tiles;
    };
    DockLayout dockLayout() const;
    // Shows the badge on the icon, or removes its "AXStatusLabel" for nothing.
    void setDockBadge(ElementId icon, std::optional<std::string> badge);
    // The badges the Dock's icons show, by the application each stands for.
    std::map<ax::Pid, std::string> dockBadges() const;

    // Trust and faults.
    void setTrusted(bool trusted);
    bool isTrusted() const;
    void addFault(Fault fault);
    void clearFaults();
    // A hung application: every call to it answers -25204 (cannot complete) until
    // it recovers. Making an observer does not ask the application and still works.
    void setHung(ax::Pid pid, bool hung);

    // Displays and spaces. The desktop starts with one 1440×900 display showing space 1.
    static DisplaySpec defaultDisplay();
    // `setDisplays` replaces them (the first carries the menu bar); the first
    // display's current space becomes the active space. The desktop is the source
    // of the application's screen list: both set it in the current context.
    void setDisplays(std::vector<DisplaySpec> displays);
    std::vector<DisplaySpec> displays() const;
    void setDisplaysHaveSeparateSpaces(bool separate);
    bool displaysHaveSeparateSpaces() const;
    // Adds a space at the end of a display's list; answers its identifier (the next free when 0).
    SpaceId addSpace(DisplayId display, SpaceSpec space);
    // The user plugs in a display: it comes after the others and shows its current
    // space (its first when that is not one of them; one new desktop space when it
    // lists none). False when a display has its identifier, or another one of its spaces.
    bool addDisplay(DisplaySpec display);
    // The user unplugs a display other than the menu-bar one. Its windows move onto
    // the menu-bar display, as far from its top-left corner as they were from the
    // unplugged one's (as far as they fit), and onto the desktop it shows (its
    // first desktop while it shows a full-screen window); the unplugged display's spaces go. Answers the windows moved; nothing for an
    // unknown display or the menu-bar one. The program's own windows are its own to move.
    std::optional<std::vector<WindowNumber>> removeDisplay(DisplayId display);
    // The user arranges a display other than the menu-bar one at a new frame
    // (bottom-left coordinates), perhaps of a new size: its windows keep their place
    // on it, as far as they fit. Answers the windows moved; nothing for an unknown
    // display or the menu-bar one.
    std::optional<std::vector<WindowNumber>> setDisplayFrame(DisplayId display, plat::Rect frame);
    // The window fills the display it lies on, on a new full-screen space after that
    // display's spaces, which the display shows; its application becomes active.
    // Its tabs go with it, their bar into the full-screen toolbar. Answers the new
    // space; 0 for an unknown window or one on a full-screen space already.
    SpaceId enterFullScreen(WindowNumber number);
    // A switch made by the user: the space's display shows it and it becomes active.
    void switchToSpace(SpaceId space);
    SpaceId activeSpace() const;
    SpaceId currentSpace(DisplayId display) const; // 0 for an unknown display
    // True while the display shows a full-screen window's space: its menu bar hides,
    // and so does the Dock on the menu-bar display.
    bool showsFullScreen(DisplayId display) const;
    // Puts the window on exactly these spaces.
    void setWindowSpaces(WindowNumber number, std::vector<SpaceId> spaces);
    std::optional<ax::Pid> frontProcess(SpaceId space) const;
    // When the active space changes, "NSWorkspaceActiveSpaceDidChangeNotification" is
    // posted on the workspace centre after this many seconds (0: the next main-queue
    // turn); nothing is posted when it is unset.
    void setActiveSpaceAnnouncementDelay(std::optional<double> seconds);
    // How long the space switch that an activation causes takes to happen (0: at
    // once, the default; nothing: it never happens).
    void setActivationSpaceSwitchDelay(std::optional<double> seconds);

    // Z-order: every window front to back, higher layers first.
    std::vector<WindowNumber> windowOrder() const;
    // Puts these windows in front, in this order, before all others of their layer.
    void orderFront(const std::vector<WindowNumber>& frontToBack);
    void setWindowLayer(WindowNumber number, int layer);

    // The cursor, in top-left coordinates; setting it moves the application's mouse location.
    plat::Point cursorLocation() const;
    void setCursorLocation(plat::Point location);

    // The window server's private space functions: the framework that holds them
    // can be missing, and so can any of its names.
    void setSpaceFrameworkAvailable(bool available);
    bool isSpaceFrameworkAvailable() const;
    void setMissingSpaceFunctions(std::set<std::string> names);
    bool isSpaceFunctionMissing(const std::string& name) const;
    // The window server answers 0 for the display's current space (a display it is
    // still setting up, or one it names differently).
    void setCurrentSpaceUnreadable(DisplayId display, bool unreadable);

    // What the private space functions answer and do (SimulatedWindowServer).
    // A display is named by its UUID, or "Main" when displays share their spaces.
    plat::Value managedDisplaySpaces() const;
    SpaceId managedDisplayCurrentSpace(const std::string& display) const;
    void setManagedDisplayCurrentSpace(const std::string& display, SpaceId space);
    int spaceRawType(SpaceId space) const;
    std::vector<SpaceId> spaces(int mask) const;
    std::vector<SpaceId> spacesForWindows(int mask, const std::vector<WindowNumber>& windows) const;
    void showSpaces(const std::vector<SpaceId>& spaces);
    void hideSpaces(const std::vector<SpaceId>& spaces);
    void addWindowsToSpaces(const std::vector<WindowNumber>& windows, const std::vector<SpaceId>& spaces);
    void removeWindowsFromSpaces(const std::vector<WindowNumber>& windows, const std::vector<SpaceId>& spaces);
    void setFrontProcess(SpaceId space, ax::Pid pid);
    // Window descriptions of the public window list (top-left bounds).
    plat::Value::Array windowList(unsigned options, WindowNumber relativeToWindow) const;
    // The numbers of the same windows, without their descriptions.
    std::vector<WindowNumber> windowNumbers(unsigned options, WindowNumber relativeToWindow) const;
    // The same into a list the caller keeps (cleared first), only the first `limit` of them.
    void windowNumbers(unsigned options, WindowNumber relativeToWindow, std::vector<WindowNumber>& into,
                       std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
    plat::Value::Array windowDescriptions(const std::vector<WindowNumber>& windows) const;

    // The devices of the program's own interface: the mouse, the menu tracking
    // (to register as the context's menu presenter) and drag and drop.
    SimulatedPointer& pointer() { return *pointer_; }
    const std::shared_ptr<SimulatedMenus>& menus() const { return menus_; }
    SimulatedDragAndDrop& dragAndDrop() { return *dragAndDrop_; }
    const std::shared_ptr<SimulatedAlerts>& alerts() const { return alerts_; }
    const std::shared_ptr<SimulatedOpener>& opener() const { return opener_; }

    // Input (DesktopInput.cpp): the session's event stream and the devices that
    // feed it, each a class of its own, made on first use.
    std::shared_ptr<EventSystem> eventSystem();
    std::shared_ptr<Keyboard> keyboard();
    std::shared_ptr<Trackpad> trackpad();
    std::shared_ptr<MouseWheel> mouseWheel();
    std::shared_ptr<SecureInput> secureInput();
    // The computer wakes from sleep: the workspace announces it on the main queue's next turn.
    void wake();

    // What the program wrote and performed, oldest first.
    std::vector<JournalEntry> journal() const;
    void clearJournal();
    // The journal as it is, leaving it empty: a reader that follows the program
    // step by step sees each entry once.
    std::vector<JournalEntry> takeJournal();

private:
    std::unique_ptr<SimulatedPointer> pointer_;
    std::shared_ptr<SimulatedMenus> menus_;
    std::unique_ptr<SimulatedDragAndDrop> dragAndDrop_;
    std::shared_ptr<SimulatedAlerts> alerts_;
    std::shared_ptr<SimulatedOpener> opener_;

    friend class SimulatedAccessibility;
    friend class SimulatedObserver;

    enum class NodeKind { Application, Window, CloseButton, Other };
    // What every read looks at comes first: a read touches two cache lines, not three.
    struct Node {
        ElementId id = 0;
        ax::Pid pid = 0;
        NodeKind kind = NodeKind::Other;
        WindowNumber window = 0; // the window it is or belongs to
        bool destroyed = false;
        ElementId parent = 0;
        ElementSpec spec;
        std::vector<ElementId> children;
    };
    struct Application;
    struct Window {
        WindowInfo info;
        // Its application's record, which lives as long as the desktop: read with
        // every on-screen check, so not looked up by process number each time.
        const Application* application = nullptr;
        ElementId closeButton = 0;
        bool shown = false; // listed by an application that lists only shown windows
        bool joinsAllSpaces = false; // on every space: it never holds a display on one of them
        ElementId tabSet = 0;    // the tab group element of its tab set; 0: not a tab
        ElementId tabButton = 0; // its button in the tab bar
    };
    // The windows that are tabs of one window, keyed by their tab group element.
    struct TabSet {
        ax::Pid pid = 0;
        ElementId group = 0;
        ElementId toolbar = 0;          // full screen: the group hung above the window that holds the tab group
        ElementId fullScreenButton = 0; // full screen: the button whose parent is `toolbar`
        std::vector<WindowNumber> tabs; // bar order
        WindowNumber selected = 0;
    };
    struct Application {
        ApplicationInfo info;
        ElementId element = 0;
        WindowNumber mainWindow = 0;
        WindowNumber focusedWindow = 0;
        std::set<std::string> extraNotifications;
        bool listsOnlyShownWindows = false;
        std::set<SpaceId> shownSpaces; // the spaces shown since it launched
    };

    // Everything below runs with mutex_ held.
    Application* applicationLocked(ax::Pid pid);
    // Which of an application's windows its activation brings in front of the others'.
    enum class WindowsForward { All, FrontOnly };
    // `keyWindow`: the window that takes the keyboard, whose space the activation shows (0: none).
    void activateLocked(ax::Pid pid, WindowsForward forward, WindowNumber keyWindow = 0);
    // Its minimized windows stay where they are.
    void bringWindowsForwardLocked(const Application& application, WindowsForward forward);
    void switchToSpaceLocked(SpaceId space);
    // The space switch an activation causes, as late as the desktop says.
    void switchForActivationLocked(SpaceId space);
    bool showSpaceOfKeyWindowLocked(const Window& key);
    void makeDisplayActiveLocked(DisplayId display);
    // Tells the program's application framework when the current process gains or loses activation.
    void announceProgramActivationLocked(bool wasActive);
    bool isProgramActiveLocked() const;
    WindowNumber openWindowLocked(Application& application, WindowSpec spec, WindowNumber number);
    void recordLocked(JournalEntry::Kind kind, ax::Pid pid, const std::string& name, std::string target);
    void makeActiveLocked(Application& application); // unhides it, announcing each change
    // After the active application hid or quit: the next one in front-to-back order.
    void activateNextApplicationLocked();
    void unhideLocked(Application& application);
    void announceLocked(ax::Pid pid, std::string notification);
    void announceValueChangeLocked(ax::Pid pid, std::string key);
    using Delivery = std::function<void(Context&, const std::shared_ptr<ui::RunningApplication>&)>;
    void deliverLocked(ax::Pid pid, Delivery delivery);
    Window* windowLocked(WindowNumber number);
    Node* nodeLocked(ElementId id);
    ElementId addNodeLocked(ax::Pid pid, NodeKind kind, ElementId parent, WindowNumber window, ElementSpec spec);
    void destroyNodeLocked(ElementId id);
    void closeWindowLocked(WindowNumber number);
    void dockApplicationDidTerminateLocked(ax::Pid pid);
    DockLayout dockLayoutLocked() const;
    void reopenLocked(ax::Pid pid);
    void raiseWindowLocked(Window& window);
    // Tabs (DesktopTabs.cpp).
    TabSet& makeTabSetLocked(const std::vector<WindowNumber>& tabs, WindowNumber selected);
    void addTabLocked(TabSet& set, WindowNumber number);
    // Shows the tab and hides the others; moves the tab group into the tab's window.
    void selectTabLocked(TabSet& set, WindowNumber number);
    // Takes a closing window out of its tab set, before its elements are destroyed.
    void removeTabLocked(Window& window);
    void dissolveTabSetLocked(TabSet& set);
    void refreshTabSetLocked(TabSet& set);
    // Copies the frame of a tab to the other tabs of its window.
    void syncTabFramesLocked(const Window& window);
    void pressTabButtonLocked(ElementId button);
    void moveNodeLocked(ElementId id, ElementId newParent);
    void setNodeWindowLocked(ElementId id, WindowNumber window);
    void setMinimizedLocked(Window& window, bool minimized);
    void setPositionLocked(Window& window, plat::Point position);
    void setSizeLocked(Window& window, plat::Size size);
    // Picks the main and focused window again after a change, announcing changes.
    void updateMainWindowLocked(Application& application, WindowNumber preferred);
    void emitLocked(ElementId target, const std::string& notification);
    // Adds the spaces the displays show now to every application's shown spaces;
    // every change of what a display shows calls it, so a launch records only the
    // new application's.
    void recordShownSpacesLocked();
    void recordShownSpacesLocked(Application& application);
    // Whether the application's windows attribute lists the window.
    bool isListedLocked(Application& application, Window& window);
    const DisplaySpec* displayLocked(DisplayId display) const;
    const DisplaySpec* displayOfSpaceLocked(SpaceId space) const;
    // The display that holds most of a frame (top-left coordinates); nullptr when it lies on none.
    const DisplaySpec* displayOfFrameLocked(const plat::Rect& frame) const;
    // The space a window with this frame opens on: the one its display shows, else the active one.
    SpaceId shownSpaceForFrameLocked(const plat::Rect& frame) const;
    const DisplaySpec* managedDisplayLocked(const std::string& name) const;
    DisplaySpec* mutableDisplay(const DisplaySpec* display) { return const_cast<DisplaySpec*>(display); }
    SpaceId activeSpaceLocked() const;
    void ensureSpaceLocked(SpaceId space);
    SpaceId nextFreeSpaceLocked() const;
    // On a full-screen space: it fills its display, and moving or resizing it changes nothing.
    bool isFullScreenLocked(const Window& window) const;
    // The display's frame in top-left coordinates, as windows' frames are.
    plat::Rect topLeftFrameLocked(const DisplaySpec& display) const;
    // The windows of other applications that lie mostly on the display, tabs not shown left out.
    std::vector<WindowNumber> windowsOnDisplayLocked(DisplayId display) const;
    // Moves the windows from their place on a display's frame `from` to the same
    // place on `to` (top-left frames), as far as they fit.
    void carryWindowsLocked(const std::vector<WindowNumber>& windows, const plat::Rect& from, const plat::Rect& to);
    // After the displays changed: the application framework's screens and the
    // change of the active space, if any.
    void displaysChangedLocked(SpaceId activeBefore);
    void setSpacesLocked(Window& window, std::vector<SpaceId> spaces);
    // After a frame change: the space shown by the display that now holds most of the window.
    void joinDisplayOfFrameLocked(Window& window);
    // The desktop a display shows: its first desktop while it shows a full-screen window,
    // as a window cannot join another's full-screen space.
    SpaceId desktopShownByLocked(const DisplaySpec& display) const;
    bool showsFullScreenLocked(const DisplaySpec& display) const;
    void setDisplaysLocked(std::vector<DisplaySpec> displays);
    void setCurrentSpaceLocked(DisplaySpec& display, SpaceId space);
    void announceIfActiveSpaceChangedLocked(SpaceId before);
    bool isOnScreenLocked(const Window& window) const;
    void windowNumbersLocked(unsigned options, WindowNumber relativeToWindow, std::vector<WindowNumber>& into,
                             std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
    std::vector<WindowNumber> windowOrderLocked() const
    {
        const auto& backToFront = stack_.backToFront();
        return {backToFront.rbegin(), backToFront.rend()};
    }
    WindowInfo infoLocked(const Window& window) const;
    plat::Value describeWindowLocked(const Window& window) const;
    // Sets the application framework's screens and mouse location from the desktop (mutex_ not held).
    static constexpr double kMenuBarHeight = 24;
    void publishScreens();
    void publishCursor();
    void recordSpaceCallLocked(const std::string& function, std::string target);
    std::string describeSpacesLocked(const std::vector<SpaceId>& spaces) const;
    std::string describeLocked(ElementId id);
    // The answer an injected fault or the desktop's state forces on a call, if any.
    std::optional<ax::Error> faultLocked(ax::Pid pid, ElementId element, Fault::Operation operation,
                                         const std::string& name);

    mutable std::mutex mutex_;
    // Looked up on every accessibility call and window read.
    IdTable<ElementId, Node> nodes_;
    std::unordered_map<ax::Pid, Application> applications_;
    std::vector<ax::Pid> launchOrder_;
    // Running applications, front to back: each activation moves one to the front.
    std::vector<ax::Pid> frontToBack_;
    IdTable<WindowNumber, Window> windows_;
    // The accessibility observers of each application, oldest first: a notification
    // visits the observers of its own application only.
    std::unordered_map<ax::Pid, std::vector<std::weak_ptr<SimulatedObserver>>> observers_;
    // Applications whose observers are all gone are forgotten once the map has doubled
    // since it was last swept.
    std::size_t observerPidsAfterSweep_ = 16;
    std::vector<Fault> faults_;
    std::set<ax::Pid> hung_;
    std::vector<JournalEntry> journal_;
    bool trusted_ = true;
    std::optional<ax::Pid> currentProcess_;
    ElementId nextElement_ = 1;
    ax::Pid nextPid_ = 1001;
    WindowNumber nextWindow_ = 101;
    std::vector<DisplaySpec> displays_;
    DisplayId activeDisplay_ = 0;
    bool separateSpaces_ = true;
    std::set<SpaceId> hiddenSpaces_;
    std::map<SpaceId, ax::Pid> frontProcesses_;
    std::optional<double> announcementDelay_ = 0.0;
    std::optional<double> activationSwitchDelay_ = 0.0;
    // Whatever changes a window's on-screen state tells the stack (`screenChanged`).
    WindowStack stack_{[this](WindowNumber number) { return windows_.at(number).info.layer; },
                       [this](WindowNumber number) { return isOnScreenLocked(windows_.at(number)); }};
    plat::Point cursor_{720, 450};
    bool spaceFrameworkAvailable_ = true;
    std::set<std::string> missingSpaceFunctions_;
    std::set<DisplayId> unreadableCurrentSpaces_;
    ax::Pid dockPid_ = 0;
    ElementId dockList_ = 0;
    std::map<ElementId, TabSet> tabSets_;

    struct InputDevices;
    InputDevices& inputDevices();
    std::mutex inputMutex_; // guards only the making of the devices
    std::shared_ptr<InputDevices> input_;
};

} // namespace plat::sim
