#pragma once

#include "Platform/Accessibility/Interface.h"
#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plat::sim {

using ElementId = std::uint64_t;
using WindowNumber = std::uint32_t;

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
};

struct WindowSpec {
    std::string title{};
    plat::Rect frame{0, 0, 800, 600}; // top-left screen coordinates
    bool minimized = false;
    std::string subrole = "AXStandardWindow";
    std::uint64_t space = 0; // 0: no particular space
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
    int activations = 0; // how often it was brought to the front
};

struct WindowInfo {
    WindowNumber number = 0;
    ax::Pid pid = 0;
    ElementId element = 0;
    std::string title;
    plat::Rect frame;
    bool minimized = false;
    std::string subrole;
    std::uint64_t space = 0;
    bool isMain = false;
    bool isFocused = false;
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
};

// One write or action the program asked of the interface, and its answer.
struct JournalEntry {
    enum class Kind { Write, Action };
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
class SimulatedObserver;

// The simulated desktop: running applications with their element trees, windows,
// the program's trust, injected faults and a journal of what the program did.
// Tests and scenarios change it directly; the program sees it only through the
// platform interfaces (SimulatedAccessibility). One lock guards it, so the
// per-application queues may use it from several threads at once.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Applications.
    ax::Pid launch(ApplicationSpec spec);
    void terminate(ax::Pid pid);
    void hide(ax::Pid pid);
    void unhide(ax::Pid pid);
    void activate(ax::Pid pid); // also unhides
    std::vector<ApplicationInfo> applications() const; // launch order, terminated ones excluded
    std::optional<ApplicationInfo> application(ax::Pid pid) const;
    std::optional<ax::Pid> pidForBundleIdentifier(const std::string& bundleIdentifier) const;
    // The program's own process, once the desktop knows it.
    void setCurrentProcess(ax::Pid pid);
    std::optional<ax::Pid> currentProcess() const;

    // Windows.
    WindowNumber openWindow(ax::Pid pid, WindowSpec spec);
    void closeWindow(WindowNumber number);
    void moveWindow(WindowNumber number, plat::Point position);
    void resizeWindow(WindowNumber number, plat::Size size);
    void setMinimized(WindowNumber number, bool minimized);
    void setTitle(WindowNumber number, const std::string& title);
    // Brings the window to the front of its application, makes it main and focused.
    void focusWindow(WindowNumber number);
    std::optional<WindowInfo> window(WindowNumber number) const;
    std::vector<WindowInfo> windows(ax::Pid pid) const; // front to back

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

    // Trust and faults.
    void setTrusted(bool trusted);
    bool isTrusted() const;
    void addFault(Fault fault);
    void clearFaults();

    // What the program wrote and performed, oldest first.
    std::vector<JournalEntry> journal() const;
    void clearJournal();

private:
    friend class SimulatedAccessibility;
    friend class SimulatedObserver;

    enum class NodeKind { Application, Window, CloseButton, Other };
    struct Node {
        ElementId id = 0;
        ax::Pid pid = 0;
        NodeKind kind = NodeKind::Other;
        ElementId parent = 0;
        std::vector<ElementId> children;
        WindowNumber window = 0; // the window it is or belongs to
        ElementSpec spec;
        bool destroyed = false;
    };
    struct Window {
        WindowInfo info;
        ElementId closeButton = 0;
    };
    struct Application {
        ApplicationInfo info;
        ElementId element = 0;
        WindowNumber mainWindow = 0;
        WindowNumber focusedWindow = 0;
        std::set<std::string> extraNotifications;
    };

    // Everything below runs with mutex_ held.
    Application* applicationLocked(ax::Pid pid);
    void activateLocked(ax::Pid pid);
    Window* windowLocked(WindowNumber number);
    Node* nodeLocked(ElementId id);
    ElementId addNodeLocked(ax::Pid pid, NodeKind kind, ElementId parent, WindowNumber window, ElementSpec spec);
    void destroyNodeLocked(ElementId id);
    void closeWindowLocked(WindowNumber number);
    void raiseWindowLocked(Window& window);
    void setMinimizedLocked(Window& window, bool minimized);
    void setPositionLocked(Window& window, plat::Point position);
    void setSizeLocked(Window& window, plat::Size size);
    // Picks the main and focused window again after a change, announcing changes.
    void updateMainWindowLocked(Application& application, WindowNumber preferred);
    void emitLocked(ElementId target, const std::string& notification);
    std::string describeLocked(ElementId id);
    // The answer an injected fault or the desktop's state forces on a call, if any.
    std::optional<ax::Error> faultLocked(ax::Pid pid, ElementId element, Fault::Operation operation,
                                         const std::string& name);

    mutable std::mutex mutex_;
    std::map<ElementId, Node> nodes_;
    std::map<ax::Pid, Application> applications_;
    std::vector<ax::Pid> launchOrder_;
    std::map<WindowNumber, Window> windows_;
    std::vector<std::weak_ptr<SimulatedObserver>> observers_;
    std::vector<Fault> faults_;
    std::vector<JournalEntry> journal_;
    bool trusted_ = true;
    std::optional<ax::Pid> currentProcess_;
    ElementId nextElement_ = 1;
    ax::Pid nextPid_ = 1001;
    WindowNumber nextWindow_ = 101;
};

} // namespace plat::sim
