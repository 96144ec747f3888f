/*
 * Models a desktop behind one mutex: applications keyed by pid, windows keyed by window number, an
 * accessibility node tree keyed by element id, displays with their spaces, a window stack,
 * injected faults and a journal of recorded calls. Public methods take the lock and hand off to
 * the *Locked helpers, which assume it is held and call one another freely. Accessibility
 * notifications go through emitLocked to observers' own run loops. Workspace notifications and
 * property changes go through deliverLocked to the current context's main run loop, so no listener
 * code runs inside a change. Activation keeps frontToBack_ ordered with the active application
 * first, and each application's window list is kept front-first with its main window recomputed
 * after every raise, close or minimize.
 */
#include "Platform/Sim/Desktop.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/SimulatedAccessibility.h"
#include "Platform/Sim/SimulatedDragAndDrop.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/Sim/SimulatedOpener.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RunningApplication.h"

#include <algorithm>
#include <utility>
#include <sstream>

namespace plat::sim {

namespace {

// A reference to one node of a simulated desktop; references to the same node are equal.
class SimulatedElement final : public ax::Element {
public:
    explicit SimulatedElement(ElementId id) : id_(id) {}
    ElementId id() const { return id_; }
    // The hash uses only the id, so two references to one node hash alike, as equals requires.
    std::size_t hash() const override { return std::hash<ElementId>{}(id_); }
    bool equals(const ax::Element& other) const override
    {
        // A reference from any other Element implementation never equals a simulated one.
        auto* simulated = dynamic_cast<const SimulatedElement*>(&other);
        return simulated && simulated->id_ == id_;
    }

private:
    ElementId id_;
};

} // namespace

std::string JournalEntry::describe() const
{
    std::ostringstream out;
    // Window-server, process and event entries print just "name target". Every other kind prints
    // in the write/perform form below.
    if (kind == Kind::WindowServer || kind == Kind::Process || kind == Kind::Event) {
        out << name << " " << target;
        return out.str();
    }
    // For example, a Write entry named title on "window 'Mail'" reads "write title = <value> on
    // window 'Mail' -> <code>", and any non-Write kind reads "perform ...".
    out << (kind == Kind::Write ? "write " : "perform ") << name;
    if (kind == Kind::Write)
        out << " = " << ax::describe(value);
    out << " on " << target << " -> " << ax::code(result);
    return out.str();
}

Desktop::Desktop()
    : pointer_(std::make_unique<SimulatedPointer>(*this)), menus_(std::make_shared<SimulatedMenus>()),
      dragAndDrop_(std::make_unique<SimulatedDragAndDrop>()), alerts_(std::make_shared<SimulatedAlerts>()),
      opener_(std::make_shared<SimulatedOpener>())
{
    // The display list must be filled before the screens are published; the first display starts
    // as the active one.
    displays_.push_back(defaultDisplay());
    activeDisplay_ = displays_.front().identifier;
    publishScreens();
    publishCursor();
}
Desktop::~Desktop() = default;

DisplaySpec Desktop::defaultDisplay()
{
    DisplaySpec display;
    // The default display is identifier 1, with a single desktop-type space 1 that is also its
    // current space.
    display.identifier = 1;
    display.uuid = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
    display.spaces.push_back(SpaceSpec{1, ws::kRawSpaceTypeDesktop});
    display.currentSpace = 1;
    return display;
}

ax::ElementRef Desktop::elementRef(ElementId element) const
{
    // Each call makes a new object; callers compare references through equals and hash, not by
    // pointer.
    return std::make_shared<SimulatedElement>(element);
}

ElementId Desktop::elementId(const ax::ElementRef& element)
{
    auto* simulated = dynamic_cast<const SimulatedElement*>(element.get());
    // Null or foreign references give 0, the same "no element" answer the element lookups below
    // return for unknown keys.
    return simulated ? simulated->id() : 0;
}

// Applications ------------------------------------------------------------------

ax::Pid Desktop::launch(ApplicationSpec spec)
{
    std::lock_guard lock(mutex_);
    // Takes the requested pid, or the counter when none is given. If that pid is taken, the
    // counter advances until a free one is found. With nextPid_ at 100 and pid 50 requested and
    // free, the result is 50 and the counter stays 100. If 50 is taken, the result is 101 and the
    // counter becomes 102.
    ax::Pid pid = spec.pid.value_or(nextPid_);
    while (applications_.count(pid))
        pid = ++nextPid_;
    nextPid_ = std::max(nextPid_, pid + 1);

    Application application;
    application.info.pid = pid;
    application.info.bundleIdentifier = spec.bundleIdentifier;
    application.info.localizedName = spec.localizedName;
    application.info.bundleUrl = spec.bundleUrl;
    application.info.activationPolicy = spec.activationPolicy;
    application.info.icon = spec.icon;
    application.info.bundleInfo = spec.bundleInfo;
    // An explicit launch date wins. Otherwise the context clock is used, and with no context the
    // date keeps its default.
    if (spec.launchDate) {
        application.info.launchDate = *spec.launchDate;
    } else if (auto* context = Context::currentOrNull()) {
        application.info.launchDate = context->clock().absoluteTime();
    }
    application.extraNotifications.insert(spec.extraNotifications.begin(), spec.extraNotifications.end());
    application.listsOnlyShownWindows = spec.listsOnlyShownWindows;
    ElementSpec element;
    element.role = ax::NSAccessibilityApplicationRole;
    // The application element is a root node: parent 0 and window 0.
    application.element = addNodeLocked(pid, NodeKind::Application, 0, 0, std::move(element));
    auto& launched = applications_.emplace(pid, std::move(application)).first->second;
    // launchOrder_ keeps start order for the listing methods, while frontToBack_ gets the newcomer
    // at the back, behind every running application.
    launchOrder_.push_back(pid);
    frontToBack_.push_back(pid);
    // Marks the spaces currently shown on every display as seen by this application, which
    // isListedLocked consults later.
    recordShownSpacesLocked(launched);
    announceLocked(pid, ui::WorkspaceDidLaunchApplicationNotification);
    return pid;
}

void Desktop::terminate(ax::Pid pid)
{
    // A process that ends gives up secure keyboard entry with it.
    secureInput()->setEnabled(pid, false);
    std::lock_guard lock(mutex_);
    Application* application = applicationLocked(pid);
    if (!application || application->info.terminated)
        return;
    // Iterates over a copy because closeWindowLocked erases each number from this same list.
    for (WindowNumber number : std::vector<WindowNumber>(application->info.windows))
        closeWindowLocked(number);
    application->info.terminated = true;
    stack_.screenChanged();
    // Whether it was active is read before the flag is cleared, since that decides whether another
    // application takes over.
    const bool wasActive = application->info.active;
    application->info.active = false;
    // Removing the pid from frontToBack_ keeps activateNextApplicationLocked from choosing it. The
    // record itself stays in applications_, marked terminated.
    std::erase(frontToBack_, pid);
    // Marks the application's whole element subtree destroyed; the nodes stay in nodes_.
    destroyNodeLocked(application->element);
    dockApplicationDidTerminateLocked(pid);
    // The next application takes over as the quitting one lets go, before it is gone.
    if (wasActive)
        activateNextApplicationLocked();
    // The property changes first, as the platform reports it; the workspace's notification follows.
    announceValueChangeLocked(pid, ui::RunningApplicationIsTerminatedKey);
    announceLocked(pid, ui::WorkspaceDidTerminateApplicationNotification);
}

void Desktop::quit(ax::Pid pid)
{
    // currentProcess() takes and releases the lock itself. With no current process set, every pid
    // compares unequal and is terminated directly.
    if (pid != currentProcess()) {
        terminate(pid);
        return;
    }
    // A desktop driven without an application world has no program to ask.
    if (auto* context = Context::currentOrNull())
        context->mainRunLoop().post([] { ui::Application::shared().terminate(); });
}

void Desktop::hide(ax::Pid pid)
{
    std::lock_guard lock(mutex_);
    Application* application = applicationLocked(pid);
    if (!application || application->info.terminated || application->info.hidden)
        return;
    // Sampled before the change so announceProgramActivationLocked can tell whether this program's
    // own active state flipped.
    const bool programWasActive = isProgramActiveLocked();
    // hidden is set before activateNextApplicationLocked runs, so that search skips this
    // application.
    application->info.hidden = true;
    stack_.screenChanged();
    const bool wasActive = application->info.active;
    application->info.active = false;
    if (wasActive) {
        // Order: the hidden application is deactivated, then the program's activation change is
        // posted, then another application becomes active.
        announceLocked(pid, ui::WorkspaceDidDeactivateApplicationNotification);
        announceProgramActivationLocked(programWasActive);
        activateNextApplicationLocked();
    }
    announceLocked(pid, ui::WorkspaceDidHideApplicationNotification);
}

void Desktop::activateNextApplicationLocked()
{
    // The first running, unhidden Regular application in front-to-back order wins. If none
    // qualifies, nothing is active afterwards.
    for (ax::Pid pid : frontToBack_) {
        Application& next = applications_.at(pid);
        if (!next.info.terminated && !next.info.hidden && next.info.activationPolicy == ActivationPolicy::Regular) {
            makeActiveLocked(next);
            return;
        }
    }
}

void Desktop::unhide(ax::Pid pid)
{
    std::lock_guard lock(mutex_);
    if (Application* application = applicationLocked(pid))
        unhideLocked(*application);
}

void Desktop::unhideLocked(Application& application)
{
    // Terminated or already visible applications are left alone and produce no notification.
    if (application.info.terminated || !application.info.hidden)
        return;
    application.info.hidden = false;
    stack_.screenChanged();
    announceLocked(application.info.pid, ui::WorkspaceDidUnhideApplicationNotification);
}

void Desktop::makeActiveLocked(Application& target)
{
    // Activating always unhides, even when the target is already active.
    unhideLocked(target);
    if (target.info.active)
        return;
    bool programWasActive = isProgramActiveLocked();
    // Moves the target to the front of frontToBack_.
    std::erase(frontToBack_, target.info.pid);
    frontToBack_.insert(frontToBack_.begin(), target.info.pid);
    // Leaves exactly one application active, and announces deactivation only for those that were
    // active before.
    for (auto& [otherPid, application] : applications_) {
        if (application.info.active && otherPid != target.info.pid)
            announceLocked(otherPid, ui::WorkspaceDidDeactivateApplicationNotification);
        application.info.active = otherPid == target.info.pid;
    }
    announceLocked(target.info.pid, ui::WorkspaceDidActivateApplicationNotification);
    announceProgramActivationLocked(programWasActive);
}

void Desktop::setActivationPolicy(ax::Pid pid, ActivationPolicy policy)
{
    std::lock_guard lock(mutex_);
    Application* application = applicationLocked(pid);
    // An unchanged policy posts no change notification. Changing the policy does not alter which
    // application is active.
    if (!application || application->info.terminated || application->info.activationPolicy == policy)
        return;
    application->info.activationPolicy = policy;
    announceValueChangeLocked(pid, ui::RunningApplicationActivationPolicyKey);
}

void Desktop::announceLocked(ax::Pid pid, std::string notification)
{
    deliverLocked(pid, [notification = std::move(notification)](Context& context,
                                                               const std::shared_ptr<ui::RunningApplication>& application) {
        // Listeners find the RunningApplication object under WorkspaceApplicationKey in the user
        // info.
        context.workspaceCenter().post(notification, nullptr, {{ui::WorkspaceApplicationKey, application}});
    });
}

void Desktop::announceValueChangeLocked(ax::Pid pid, std::string key)
{
    deliverLocked(pid, [key = std::move(key)](Context&, const std::shared_ptr<ui::RunningApplication>& application) {
        application->didChangeValueForKey(key);
    });
}

void Desktop::deliverLocked(ax::Pid pid, Delivery delivery)
{
    auto* context = Context::currentOrNull();
    // With no current context, the delivery is silently dropped.
    if (!context)
        return;
    // Delivered on the main queue's next turn, as the platform delivers them: never
    // inside the change itself, and with the desktop's lock released.
    context->mainRunLoop().post([context, pid, delivery = std::move(delivery)] {
        // The running application is looked up when the post runs, not when it was queued. If the
        // service is missing or no longer knows the pid, nothing is delivered.
        auto service = context->service<ui::RunningApplicationService>();
        if (auto application = service ? service->runningApplicationWithProcessIdentifier(pid) : nullptr)
            delivery(*context, application);
    });
}

void Desktop::activate(ax::Pid pid)
{
    std::lock_guard lock(mutex_);
    activateLocked(pid, WindowsForward::All);
}

void Desktop::activateLocked(ax::Pid pid, WindowsForward forward, WindowNumber keyWindow)
{
    Application* target = applicationLocked(pid);
    if (!target || target->info.terminated)
        return;
    makeActiveLocked(*target);
    // Counts every activation request that reaches a running application, even when it was already
    // active.
    ++target->info.activations;
    bringWindowsForwardLocked(*target, forward);
    // A key window is honoured only if it belongs to the activated application.
    const Window* key = keyWindow ? windowLocked(keyWindow) : nullptr;
    if (key && key->info.pid == pid && showSpaceOfKeyWindowLocked(*key))
        return;
    // Otherwise the platform switches to a space with open windows of the
    // application: the space of its front window, unless one of its windows
    // already holds a shown space. A window that joins every space holds none,
    // and one ordered out is open on none.
    WindowNumber front = 0;
    bool shown = false;
    // The list is front-first, so front ends up as the first eligible window. shown records
    // whether any eligible window is already on a shown space.
    for (WindowNumber number : target->info.windows) {
        const Window& window = windows_.at(number);
        if (window.info.minimized || window.info.orderedOut || window.joinsAllSpaces)
            continue;
        shown = shown || isOnScreenLocked(window);
        if (!front)
            front = number;
    }
    // For example, if the front window sits on space 3 and no eligible window is on screen, the
    // switch goes to space 3. If a window is already on screen, the spaces stay and only the
    // active display may change.
    if (front && !shown && !windows_.at(front).info.spaces.empty()) {
        switchForActivationLocked(windows_.at(front).info.space);
    } else if (front && isOnScreenLocked(windows_.at(front))) {
        // The display that shows the front window becomes the active display.
        for (SpaceId space : windows_.at(front).info.spaces) {
            // Among the front window's spaces, the first one that is its display's current,
            // unhidden space picks the active display.
            const DisplaySpec* display = displayOfSpaceLocked(space);
            if (display && display->currentSpace == space && !hiddenSpaces_.count(space)) {
                makeDisplayActiveLocked(display->identifier);
                break;
            }
        }
    }
}

void Desktop::bringWindowsForwardLocked(const Application& application, WindowsForward forward)
{
    // The application's windows as the screen stacks them, back to front.
    std::vector<WindowNumber> forwardOrder;
    // Collected in back-to-front order, so putting each in front in turn keeps their relative
    // order. With a stack of A1, B1, A2, activating A yields B1, A1, A2 from back to front.
    for (WindowNumber number : stack_.backToFront()) {
        const Window& window = windows_.at(number);
        if (window.info.pid == application.info.pid && !window.info.minimized)
            forwardOrder.push_back(number);
    }
    if (forward == WindowsForward::FrontOnly && !forwardOrder.empty())
        forwardOrder.erase(forwardOrder.begin(), forwardOrder.end() - 1);
    for (WindowNumber number : forwardOrder)
        stack_.putInFront(number);
}

bool Desktop::isProgramActiveLocked() const
{
    // False when no current process is set or it has no application record.
    auto found = currentProcess_ ? applications_.find(*currentProcess_) : applications_.end();
    return found != applications_.end() && found->second.info.active;
}

void Desktop::announceProgramActivationLocked(bool wasActive)
{
    auto* context = Context::currentOrNull();
    bool active = isProgramActiveLocked();
    // Posts only on a real change, so the caller must sample wasActive before mutating anything.
    if (!context || active == wasActive)
        return;
    context->mainRunLoop().post([active] {
        plat::ui::Application& application = plat::ui::Application::shared();
        active ? application.activate() : application.deactivate();
    });
}

void Desktop::setFrontProcess(ax::Pid pid)
{
    std::lock_guard lock(mutex_);
    // Journaled before activating; only the front window is raised.
    recordLocked(JournalEntry::Kind::Process, pid, "SetFrontProcess", "process " + std::to_string(pid));
    activateLocked(pid, WindowsForward::FrontOnly);
}

void Desktop::activateProgram(WindowNumber keyWindow)
{
    std::lock_guard lock(mutex_);
    if (!currentProcess_)
        return;
    recordLocked(JournalEntry::Kind::Process, *currentProcess_, "activateIgnoringOtherApps",
                 "process " + std::to_string(*currentProcess_));
    activateLocked(*currentProcess_, WindowsForward::All, keyWindow);
}

WindowNumber Desktop::reserveWindowNumber()
{
    std::lock_guard lock(mutex_);
    // Shares the counter with openWindow, so a reserved number never collides with a window the
    // desktop opens itself.
    return nextWindow_++;
}

void Desktop::orderProgramWindowFront(WindowNumber number, const plat::Rect& frame, bool onAllSpaces, bool isKey)
{
    std::lock_guard lock(mutex_);
    if (!currentProcess_)
        return;
    Application* application = applicationLocked(*currentProcess_);
    if (!application || application->info.terminated)
        return;
    // A window that joins all spaces is on every space of the display it stands on.
    std::vector<SpaceId> allSpaces;
    if (onAllSpaces) {
        // A frame that lies on no display leaves allSpaces empty, so the window is placed like an
        // ordinary one.
        if (const DisplaySpec* display = displayOfFrameLocked(frame))
            for (const SpaceSpec& space : display->spaces)
                allSpaces.push_back(space.id);
    }
    Window* window = windowLocked(number);
    if (window) {
        const bool moved = window->info.frame != frame;
        window->info.frame = frame;
        // A window coming back from ordered-out is placed on the shown space under its frame.
        if (allSpaces.empty() && window->info.orderedOut)
            allSpaces.push_back(shownSpaceForFrameLocked(frame));
        // The screen-change call comes after the flags are updated, so the stack sees the window
        // as ordered in.
        window->info.orderedOut = false;
        stack_.screenChanged();
        if (!allSpaces.empty())
            setSpacesLocked(*window, std::move(allSpaces));
        else if (moved)
            joinDisplayOfFrameLocked(*window);
        raiseWindowLocked(*window);
    } else {
        // Program windows are opened with an empty subrole and no close button element.
        WindowSpec spec{.frame = frame, .subrole = "", .hasCloseButton = false};
        if (!allSpaces.empty()) {
            // The first space becomes the window's own space and the rest become otherSpaces.
            spec.space = allSpaces.front();
            spec.otherSpaces.assign(allSpaces.begin() + 1, allSpaces.end());
        }
        window = windowLocked(openWindowLocked(*application, spec, number));
    }
    // Set after either branch because openWindowLocked infers joinsAllSpaces from otherSpaces,
    // which is empty when the display has a single space.
    window->joinsAllSpaces = onAllSpaces;
    // A key window can switch spaces only while the program is the active application.
    if (isKey && application->info.active)
        showSpaceOfKeyWindowLocked(*window);
}

// The key window takes the keyboard where it stands: a space that is not shown
// comes up. One that joins every space stands on none, and one ordered out on
// none. Answers whether the space changes.
bool Desktop::showSpaceOfKeyWindowLocked(const Window& key)
{
    if (key.info.orderedOut || key.joinsAllSpaces || key.info.spaces.empty() || isOnScreenLocked(key))
        return false;
    switchForActivationLocked(key.info.space);
    return true;
}

void Desktop::moveProgramWindow(WindowNumber number, const plat::Rect& frame)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(number);
    // Only the current process's windows are moved here. Unlike moveWindow, no tab frames are
    // synced and no moved notification is emitted.
    if (!window || !currentProcess_ || window->info.pid != *currentProcess_ || window->info.frame == frame)
        return;
    window->info.frame = frame;
    joinDisplayOfFrameLocked(*window);
}

void Desktop::programWindowBecameKey(WindowNumber number)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(number);
    if (!window || !currentProcess_ || window->info.pid != *currentProcess_)
        return;
    // Becoming key switches spaces only while the program is active.
    if (applications_.at(*currentProcess_).info.active)
        showSpaceOfKeyWindowLocked(*window);
}

void Desktop::orderProgramWindowOut(WindowNumber number, bool closed)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(number);
    if (!window || !currentProcess_ || window->info.pid != *currentProcess_)
        return;
    // A closed window is removed entirely. An ordered-out one keeps its record and its number.
    if (closed) {
        closeWindowLocked(number);
        return;
    }
    window->info.orderedOut = true;
    stack_.screenChanged();
    // Passing 0 recomputes the main window, and the recompute skips ordered-out windows.
    updateMainWindowLocked(applications_.at(window->info.pid), 0);
}

WindowNumber Desktop::clickAt(plat::Point point)
{
    std::lock_guard lock(mutex_);
    // The Dock stands in front of every window.
    if (const DockLayout dock = dockLayoutLocked(); dock.frame.contains(point)) {
        // Every tile containing the point is activated and reopened. The click still returns 0,
        // since no window was hit.
        for (const DockTile& tile : dock.tiles) {
            if (tile.frame.contains(point)) {
                activateLocked(tile.application, WindowsForward::All);
                reopenLocked(tile.application);
            }
        }
        return 0;
    }
    for (WindowNumber number : windowOrderLocked()) {
        Window& window = windows_.at(number); // the loop ends as soon as the stack changes
        // Only on-screen windows can be hit, and the first one containing the point takes the
        // click.
        if (!isOnScreenLocked(window) || !window.info.frame.contains(point))
            continue;
        raiseWindowLocked(window);
        activateLocked(window.info.pid, WindowsForward::FrontOnly); // the clicked window alone
        return number;
    }
    return 0;
}

void Desktop::recordEvent(const std::string& name, const std::string& target)
{
    std::lock_guard lock(mutex_);
    // Events are journaled under pid 0.
    recordLocked(JournalEntry::Kind::Event, 0, name, target);
}

void Desktop::recordLocked(JournalEntry::Kind kind, ax::Pid pid, const std::string& name, std::string target)
{
    // The entry's value and result keep their defaults; describe prints them only for Write and
    // perform kinds.
    JournalEntry entry;
    entry.kind = kind;
    entry.pid = pid;
    entry.name = name;
    entry.target = std::move(target);
    journal_.push_back(std::move(entry));
}

void Desktop::setCurrentProcess(ax::Pid pid)
{
    std::lock_guard lock(mutex_);
    currentProcess_ = pid;
}

std::optional<ax::Pid> Desktop::currentProcess() const
{
    std::lock_guard lock(mutex_);
    return currentProcess_;
}

std::vector<ApplicationInfo> Desktop::applications() const
{
    std::lock_guard lock(mutex_);
    std::vector<ApplicationInfo> result;
    // Listed in launch order, with terminated applications left out.
    for (ax::Pid pid : launchOrder_) {
        const ApplicationInfo& info = applications_.at(pid).info;
        if (!info.terminated)
            result.push_back(info);
    }
    return result;
}

std::vector<ax::Pid> Desktop::runningProcesses() const
{
    std::lock_guard lock(mutex_);
    std::vector<ax::Pid> result;
    for (ax::Pid pid : launchOrder_) {
        if (!applications_.at(pid).info.terminated)
            result.push_back(pid);
    }
    return result;
}

std::optional<ApplicationInfo> Desktop::application(ax::Pid pid) const
{
    std::lock_guard lock(mutex_);
    auto found = applications_.find(pid);
    if (found == applications_.end())
        return std::nullopt;
    // Terminated applications are still returned here, with their terminated flag set.
    return found->second.info;
}

std::optional<ax::Pid> Desktop::pidForBundleIdentifier(const std::string& bundleIdentifier) const
{
    std::lock_guard lock(mutex_);
    for (ax::Pid pid : launchOrder_) {
        const ApplicationInfo& info = applications_.at(pid).info;
        // When several running applications share an identifier, the earliest launched one wins.
        if (!info.terminated && info.bundleIdentifier == bundleIdentifier)
            return pid;
    }
    return std::nullopt;
}

// Windows -----------------------------------------------------------------------

WindowNumber Desktop::openWindow(ax::Pid pid, WindowSpec spec)
{
    std::lock_guard lock(mutex_);
    Application* application = applicationLocked(pid);
    // Unknown or terminated applications get 0 and no window number is consumed.
    if (!application || application->info.terminated)
        return 0;
    return openWindowLocked(*application, std::move(spec), nextWindow_++);
}

WindowNumber Desktop::openWindowLocked(Application& application, WindowSpec spec, WindowNumber number)
{
    const ax::Pid pid = application.info.pid;
    Window window;
    window.application = &application;
    window.info.number = number;
    window.info.pid = pid;
    window.info.title = spec.title;
    window.info.frame = spec.frame;
    window.info.minimized = spec.minimized;
    window.info.subrole = spec.subrole;
    window.info.layer = spec.layer;
    // Only a window given extra spaces counts as joining all of them.
    window.joinsAllSpaces = !spec.otherSpaces.empty();
    std::vector<SpaceId> spaces = spec.otherSpaces;
    // The main space goes last. Space 0 means the shown space under the frame, so an empty spec
    // ends up with exactly that one space.
    spaces.push_back(spec.space ? spec.space : shownSpaceForFrameLocked(spec.frame));
    for (SpaceId space : spaces)
        ensureSpaceLocked(space);
    ElementSpec element;
    element.role = ax::NSAccessibilityWindowRole;
    element.subrole = spec.subrole;
    // The window element hangs under the application element, and the close button under the
    // window element.
    window.info.element = addNodeLocked(pid, NodeKind::Window, application.element, number, std::move(element));
    if (spec.hasCloseButton) {
        ElementSpec button;
        button.role = ax::NSAccessibilityButtonRole;
        button.subrole = ax::NSAccessibilityCloseButtonSubrole;
        button.actions.insert(ax::NSAccessibilityPressAction);
        window.closeButton = addNodeLocked(pid, NodeKind::CloseButton, window.info.element, number, std::move(button));
    }
    // The element id is read before the window is moved into the map.
    ElementId windowElementId = window.info.element;
    setSpacesLocked(window, std::move(spaces));
    windows_.emplace(number, std::move(window));
    stack_.add(number);
    auto& order = application.info.windows;
    // A new window goes to the front of the application's list.
    order.insert(order.begin(), number);
    // The created notification goes out before any main-window change it causes.
    emitLocked(windowElementId, ax::NSAccessibilityWindowCreatedNotification);
    // A minimized new window does not become main; passing 0 recomputes the main window from the
    // remaining windows.
    updateMainWindowLocked(application, spec.minimized ? 0 : number);
    return number;
}

void Desktop::closeWindow(WindowNumber number)
{
    std::lock_guard lock(mutex_);
    closeWindowLocked(number);
}

void Desktop::moveWindow(WindowNumber number, plat::Point position)
{
    std::lock_guard lock(mutex_);
    if (Window* window = windowLocked(number))
        setPositionLocked(*window, position);
}

void Desktop::resizeWindow(WindowNumber number, plat::Size size)
{
    std::lock_guard lock(mutex_);
    if (Window* window = windowLocked(number))
        setSizeLocked(*window, size);
}

void Desktop::setMinimized(WindowNumber number, bool minimized)
{
    std::lock_guard lock(mutex_);
    if (Window* window = windowLocked(number))
        setMinimizedLocked(*window, minimized);
}

void Desktop::setTitle(WindowNumber number, const std::string& title)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(number);
    if (!window || window->info.title == title)
        return;
    window->info.title = title;
    // Tab sets show member titles, so they are refreshed before the title-changed notification.
    if (auto set = tabSets_.find(window->tabSet); set != tabSets_.end())
        refreshTabSetLocked(set->second);
    emitLocked(window->info.element, ax::NSAccessibilityTitleChangedNotification);
}

void Desktop::focusWindow(WindowNumber number)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(number);
    if (!window)
        return;
    // Unminimizing already raises the window. The raise below covers windows that were not
    // minimized.
    if (window->info.minimized)
        setMinimizedLocked(*window, false);
    raiseWindowLocked(*window);
    // Only this window is raised; the application's other windows stay where they are.
    makeActiveLocked(applications_.at(window->info.pid));
}

std::optional<WindowInfo> Desktop::window(WindowNumber number) const
{
    std::lock_guard lock(mutex_);
    auto found = windows_.find(number);
    if (found == windows_.end())
        return std::nullopt;
    return infoLocked(found->second);
}

std::vector<WindowInfo> Desktop::windows(ax::Pid pid) const
{
    std::lock_guard lock(mutex_);
    std::vector<WindowInfo> result;
    auto found = applications_.find(pid);
    if (found == applications_.end())
        return result;
    for (WindowNumber number : found->second.info.windows)
        result.push_back(infoLocked(windows_.at(number)));
    return result;
}

// Elements ----------------------------------------------------------------------

ElementId Desktop::applicationElement(ax::Pid pid) const
{
    std::lock_guard lock(mutex_);
    auto found = applications_.find(pid);
    return found == applications_.end() ? 0 : found->second.element;
}

ElementId Desktop::windowElement(WindowNumber number) const
{
    std::lock_guard lock(mutex_);
    auto found = windows_.find(number);
    return found == windows_.end() ? 0 : found->second.info.element;
}

ElementId Desktop::closeButtonElement(WindowNumber number) const
{
    std::lock_guard lock(mutex_);
    auto found = windows_.find(number);
    return found == windows_.end() ? 0 : found->second.closeButton;
}

ElementId Desktop::addElement(ElementId parent, ElementSpec spec)
{
    std::lock_guard lock(mutex_);
    Node* parentNode = nodeLocked(parent);
    // Unknown or destroyed parents get 0.
    if (!parentNode || parentNode->destroyed)
        return 0;
    // The new node inherits its parent's pid and window, so notifications reach that process's
    // observers.
    return addNodeLocked(parentNode->pid, NodeKind::Other, parent, parentNode->window, std::move(spec));
}

void Desktop::setElementAttribute(ElementId element, const std::string& attribute, ax::Value value)
{
    std::lock_guard lock(mutex_);
    if (Node* node = nodeLocked(element))
        node->spec.attributes[attribute] = std::move(value);
}

void Desktop::removeElement(ElementId element)
{
    std::lock_guard lock(mutex_);
    Node* node = nodeLocked(element);
    if (!node || node->destroyed)
        return;
    // Removing a window element closes the whole window, including its tab and main-window
    // bookkeeping.
    if (node->kind == NodeKind::Window) {
        closeWindowLocked(node->window);
        return;
    }
    // The notification is sent before the node is marked destroyed. Its descendants are marked
    // destroyed without notifications of their own.
    emitLocked(element, ax::NSAccessibilityUIElementDestroyedNotification);
    destroyNodeLocked(element);
}

void Desktop::postNotification(ElementId element, const std::string& notification)
{
    std::lock_guard lock(mutex_);
    emitLocked(element, notification);
}

// Trust, faults, journal -----------------------------------------------------------

void Desktop::setTrusted(bool trusted)
{
    std::lock_guard lock(mutex_);
    trusted_ = trusted;
}

bool Desktop::isTrusted() const
{
    std::lock_guard lock(mutex_);
    return trusted_;
}

void Desktop::addFault(Fault fault)
{
    std::lock_guard lock(mutex_);
    // Faults are consulted in the order they were added; the first match wins.
    faults_.push_back(std::move(fault));
}

void Desktop::clearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void Desktop::setHung(ax::Pid pid, bool hung)
{
    std::lock_guard lock(mutex_);
    // A hung pid fails every operation except observer creation; see faultLocked.
    if (hung)
        hung_.insert(pid);
    else
        hung_.erase(pid);
}

std::vector<JournalEntry> Desktop::journal() const
{
    std::lock_guard lock(mutex_);
    return journal_;
}

std::vector<JournalEntry> Desktop::takeJournal()
{
    std::lock_guard lock(mutex_);
    // Returns the journal and leaves it empty in one locked step, so no entry is lost between
    // reading and clearing.
    return std::exchange(journal_, {});
}

void Desktop::clearJournal()
{
    std::lock_guard lock(mutex_);
    journal_.clear();
}

// With the lock held ----------------------------------------------------------------

Desktop::Application* Desktop::applicationLocked(ax::Pid pid)
{
    auto found = applications_.find(pid);
    return found == applications_.end() ? nullptr : &found->second;
}

Desktop::Window* Desktop::windowLocked(WindowNumber number)
{
    auto found = windows_.find(number);
    return found == windows_.end() ? nullptr : &found->second;
}

Desktop::Node* Desktop::nodeLocked(ElementId id)
{
    auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

ElementId Desktop::addNodeLocked(ax::Pid pid, NodeKind kind, ElementId parent, WindowNumber window, ElementSpec spec)
{
    // Element ids only grow. A parent of 0 or an unknown parent leaves the node a root with no
    // child link.
    ElementId id = nextElement_++;
    Node node;
    node.id = id;
    node.pid = pid;
    node.kind = kind;
    node.parent = parent;
    node.window = window;
    node.spec = std::move(spec);
    nodes_.emplace(id, std::move(node));
    if (Node* parentNode = nodeLocked(parent))
        parentNode->children.push_back(id);
    return id;
}

void Desktop::destroyNodeLocked(ElementId id)
{
    Node* node = nodeLocked(id);
    if (!node || node->destroyed)
        return;
    // Nodes are never erased, only marked, so old ids still resolve for describeLocked. The flag
    // also stops a subtree from being visited twice.
    node->destroyed = true;
    for (ElementId child : node->children)
        destroyNodeLocked(child);
}

void Desktop::closeWindowLocked(WindowNumber number)
{
    auto found = windows_.find(number);
    if (found == windows_.end())
        return;
    // The tab is removed while the window is still in windows_, because the tab set is looked up
    // through it.
    if (found->second.tabSet)
        removeTabLocked(found->second);
    ElementId element = found->second.info.element;
    Application& application = applications_.at(found->second.info.pid);
    // Observers hear of the destruction before the subtree is marked destroyed.
    emitLocked(element, ax::NSAccessibilityUIElementDestroyedNotification);
    destroyNodeLocked(element);
    windows_.erase(found);
    stack_.remove(number);
    auto& order = application.info.windows;
    order.erase(std::remove(order.begin(), order.end(), number), order.end());
    // The closed number is already gone, so 0 makes the main-window choice fall back to the
    // remaining windows.
    updateMainWindowLocked(application, 0);
}

void Desktop::raiseWindowLocked(Window& window)
{
    // Raising a tab's window selects that tab.
    if (auto set = tabSets_.find(window.tabSet); set != tabSets_.end() && set->second.selected != window.info.number)
        selectTabLocked(set->second, window.info.number);
    // Raising makes the window first in its application's list, top of the stack, and the main
    // window.
    Application& application = applications_.at(window.info.pid);
    auto& order = application.info.windows;
    order.erase(std::remove(order.begin(), order.end(), window.info.number), order.end());
    order.insert(order.begin(), window.info.number);
    stack_.putInFront(window.info.number);
    updateMainWindowLocked(application, window.info.number);
}

void Desktop::setMinimizedLocked(Window& window, bool minimized)
{
    if (window.info.minimized == minimized)
        return;
    // Repeating the current state changes nothing and emits nothing.
    window.info.minimized = minimized;
    stack_.screenChanged();
    emitLocked(window.info.element, minimized ? ax::NSAccessibilityWindowMiniaturizedNotification
                                              : ax::NSAccessibilityWindowDeminiaturizedNotification);
    // Unminimized, it is ordered front, as the platform orders it.
    if (minimized)
        updateMainWindowLocked(applications_.at(window.info.pid), 0);
    else
        raiseWindowLocked(window);
}

void Desktop::setPositionLocked(Window& window, plat::Point position)
{
    if (window.info.frame.origin == position)
        return;
    window.info.frame.origin = position;
    // Tabs of the same set follow the new frame, and the window may join the display now under it.
    syncTabFramesLocked(window);
    joinDisplayOfFrameLocked(window);
    emitLocked(window.info.element, ax::NSAccessibilityWindowMovedNotification);
}

void Desktop::setSizeLocked(Window& window, plat::Size size)
{
    if (window.info.frame.size == size)
        return;
    window.info.frame.size = size;
    syncTabFramesLocked(window);
    joinDisplayOfFrameLocked(window);
    emitLocked(window.info.element, ax::NSAccessibilityWindowResizedNotification);
}

void Desktop::updateMainWindowLocked(Application& application, WindowNumber preferred)
{
    WindowNumber main = preferred;
    // A preferred window that still exists is used as is, even when minimized. With no usable
    // preference, the current main window stays if it is neither minimized nor ordered out.
    // Otherwise the frontmost eligible window is chosen. For example, with windows [3, 2], main 3
    // just minimized and preference 0, window 2 becomes main.
    if (!main || !windows_.count(main)) {
        main = application.mainWindow;
        bool keep = main && windows_.count(main) && !windows_.at(main).info.minimized &&
                    !windows_.at(main).info.orderedOut;
        if (!keep) {
            main = 0;
            for (WindowNumber number : application.info.windows) {
                const WindowInfo& info = windows_.at(number).info;
                if (!info.minimized && !info.hiddenTab && !info.orderedOut) {
                    main = number;
                    break;
                }
            }
        }
    }
    WindowNumber oldMain = application.mainWindow;
    WindowNumber oldFocused = application.focusedWindow;
    application.mainWindow = main;
    // The focused window always tracks the main window.
    application.focusedWindow = main;
    for (WindowNumber number : application.info.windows) {
        WindowInfo& info = windows_.at(number).info;
        info.isMain = number == main;
        info.isFocused = number == main;
    }
    // Each notification goes out only when its window actually changes, and only when some window
    // remains.
    if (main && main != oldMain)
        emitLocked(windows_.at(main).info.element, ax::NSAccessibilityMainWindowChangedNotification);
    if (main && main != oldFocused)
        emitLocked(windows_.at(main).info.element, ax::NSAccessibilityFocusedWindowChangedNotification);
}

void Desktop::emitLocked(ElementId target, const std::string& notification)
{
    Node* targetNode = nodeLocked(target);
    if (!targetNode)
        return;
    auto observers = observers_.find(targetNode->pid);
    if (observers == observers_.end())
        return;
    // Expired observers are pruned on every emit. A pid left with none loses its entry entirely.
    std::erase_if(observers->second, [](const auto& weak) { return weak.expired(); });
    if (observers->second.empty()) {
        observers_.erase(observers);
        return;
    }
    // An observer hears of an element's notification when it registered that name
    // for the element itself or for one of its ancestors (usually the application).
    std::vector<ElementId> chain;
    // The chain runs from the target up to its root, usually the application element.
    for (Node* node = targetNode; node; node = nodeLocked(node->parent))
        chain.push_back(node->id);
    for (const auto& weak : observers->second) {
        auto observer = weak.lock();
        if (!observer)
            continue;
        RunLoop* runLoop = observer->runLoop_.load();
        // Observers not attached to a run loop are skipped.
        if (!runLoop)
            continue;
        bool registered = std::any_of(chain.begin(), chain.end(), [&](ElementId id) {
            return observer->registrations_.count({id, notification}) > 0;
        });
        if (!registered)
            continue;
        ax::ElementRef element = elementRef(target);
        // The observer is captured strongly, so it lives until the post runs.
        runLoop->post([observer, element, notification, runLoop] {
            // An observer taken off its run loop meanwhile hears nothing more.
            if (observer->runLoop_.load() == runLoop)
                observer->callback_(observer, element, notification);
        });
    }
}

std::string Desktop::describeLocked(ElementId id)
{
    Node* node = nodeLocked(id);
    if (!node)
        return "unknown element";
    // A window node whose window is gone shows an empty title.
    auto windowName = [&] {
        Window* window = windowLocked(node->window);
        return "window '" + (window ? window->info.title : std::string()) + "'";
    };
    switch (node->kind) {
    case NodeKind::Application: {
        Application* application = applicationLocked(node->pid);
        return "application " + (application ? application->info.bundleIdentifier : std::to_string(node->pid));
    }
    case NodeKind::Window:
        return windowName();
    case NodeKind::CloseButton:
        return "close button of " + windowName();
    case NodeKind::Other:
        break;
    }
    // For example, "<role> element 7 'OK'" when a string title is present, or just "<role> element
    // 7" otherwise.
    std::string description = node->spec.role + " element " + std::to_string(id);
    auto title = node->spec.attributes.find(ax::NSAccessibilityTitleAttribute);
    if (title != node->spec.attributes.end() && title->second.asString())
        description += " '" + *title->second.asString() + "'";
    return description;
}

std::optional<ax::Error> Desktop::faultLocked(ax::Pid pid, ElementId element, Fault::Operation operation,
                                              const std::string& name)
{
    // A hung process fails everything except creating an observer, before any registered fault is
    // checked.
    if (hung_.count(pid) && operation != Fault::Operation::CreateObserver)
        return ax::Error::CannotComplete;
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        Fault& fault = *it;
        // A fault whose times is 0 is skipped. A negative count is never decremented, so that
        // fault matches without limit.
        if (fault.times == 0)
            continue;
        // An unset pid, element or name, or the operation Any, matches every call.
        if (fault.pid && *fault.pid != pid)
            continue;
        if (fault.element && *fault.element != element)
            continue;
        if (fault.operation != Fault::Operation::Any && fault.operation != operation)
            continue;
        if (!fault.name.empty() && fault.name != name)
            continue;
        // The error and closesWindow are copied first because erasing the fault destroys it.
        ax::Error error = fault.error;
        const bool closesWindow = fault.closesWindow;
        // A fault with times 1 fires once and is then removed.
        if (fault.times > 0 && --fault.times == 0)
            faults_.erase(it);
        if (closesWindow) {
            Node* node = nodeLocked(element);
            if (node && node->kind == NodeKind::Window && !node->destroyed)
                closeWindowLocked(node->window);
            // A closing fault always answers InvalidUIElement, whatever its stored error. The
            // window closes only when the element is a live window node.
            return ax::Error::InvalidUIElement;
        }
        return error;
    }
    return std::nullopt;
}

void Desktop::recordShownSpacesLocked()
{
    for (auto& [pid, application] : applications_)
        recordShownSpacesLocked(application);
}

void Desktop::recordShownSpacesLocked(Application& application)
{
    // Spaces are only ever added, so shownSpaces gathers every space that was current at some
    // point while recorded.
    for (const DisplaySpec& display : displays_)
        application.shownSpaces.insert(display.currentSpace);
}

bool Desktop::isListedLocked(Application& application, Window& window)
{
    // Applications without listsOnlyShownWindows list every window, and so does a window that was
    // listed once.
    if (!application.listsOnlyShownWindows || window.shown)
        return true;
    const auto& spaces = window.info.spaces;
    // A window with no spaces counts as being on a shown space.
    bool onShownSpace = spaces.empty() || std::any_of(spaces.begin(), spaces.end(), [&](SpaceId space) {
                            return application.shownSpaces.count(space) > 0;
                        });
    // Once listed, a window stays listed, minimized or not.
    window.shown = onShownSpace && !window.info.minimized;
    return window.shown;
}

} // namespace plat::sim
