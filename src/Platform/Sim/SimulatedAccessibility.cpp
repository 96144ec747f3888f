/*
 * Answers the accessibility interface from the simulated Desktop, reading and changing its nodes,
 * windows, applications, observers and journal directly. Each public call takes the desktop's
 * mutex for its whole length, runs checkLocked, then hands the node to a helper whose name ends in
 * Locked: readLocked for attributes, isSettableLocked and writeLocked for changes, actLocked for
 * actions. Those helpers expect the lock to be held already. Writes and actions on a known element
 * are appended to the desktop's journal with their result, failures included. Observers are kept
 * by pid as weak references and swept of expired ones as they are created.
 */
#include "Platform/Sim/SimulatedAccessibility.h"

#include "Platform/Accessibility/Constants.h"

#include <algorithm>

namespace plat::sim {

namespace {

// What every element accepts to observe, besides an application's own extras.
const std::set<std::string>& standardNotifications()
{
    // Built once on first use; supportsNotificationLocked accepts these for any pid before it
    // looks at an application's own extras.
    static const std::set<std::string> names{
        ax::NSAccessibilityTitleChangedNotification,         ax::NSAccessibilityUIElementDestroyedNotification,
        ax::NSAccessibilityWindowCreatedNotification,        ax::NSAccessibilityMainWindowChangedNotification,
        ax::NSAccessibilityFocusedWindowChangedNotification, ax::NSAccessibilityWindowMovedNotification,
        ax::NSAccessibilityWindowResizedNotification,        ax::NSAccessibilityWindowMiniaturizedNotification,
        ax::NSAccessibilityWindowDeminiaturizedNotification,
    };
    return names;
}

} // namespace

bool SimulatedAccessibility::isProcessTrusted() const
{
    // Follows the desktop's current trust, which a script's Trust step can change during a run.
    return desktop_->isTrusted();
}

ax::ElementRef SimulatedAccessibility::createApplication(ax::Pid pid)
{
    // Like the real interface, this always answers a reference; calls on it fail
    // when there is no such process.
    return desktop_->elementRef(desktop_->applicationElement(pid));
}

ax::Error SimulatedAccessibility::checkLocked(const ax::ElementRef& element, Fault::Operation operation,
                                              const std::string& name, Desktop::Node*& node)
{
    // The node is looked up before any check, so setAttributeValue and performAction can still
    // journal a call refused for trust or for an injected fault. The order sets which error wins:
    // an untrusted call on a null element answers APIDisabled, not IllegalArgument, and faults are
    // consulted only for a live node, keyed by its pid, element, operation and attribute or action
    // name.
    node = element ? desktop_->nodeLocked(Desktop::elementId(element)) : nullptr;
    if (!desktop_->trusted_)
        return ax::Error::APIDisabled;
    if (!element)
        return ax::Error::IllegalArgument;
    if (!node || node->destroyed)
        return ax::Error::InvalidUIElement;
    if (auto fault = desktop_->faultLocked(node->pid, node->id, operation, name))
        return *fault;
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::copyAttributeValue(const ax::ElementRef& element, const std::string& attribute,
                                                     ax::Value& value)
{
    std::lock_guard lock(desktop_->mutex_);
    Desktop::Node* node = nullptr;
    if (ax::Error error = checkLocked(element, Fault::Operation::Read, attribute, node); error != ax::Error::Success)
        return error;
    return readLocked(*node, attribute, value);
}

ax::Error SimulatedAccessibility::copyAttributeValues(const ax::ElementRef& element, const std::string& attribute,
                                                      long index, long maxValues, ax::Value::Array& values)
{
    std::lock_guard lock(desktop_->mutex_);
    Desktop::Node* node = nullptr;
    if (ax::Error error = checkLocked(element, Fault::Operation::Read, attribute, node); error != ax::Error::Success)
        return error;
    ax::Value value;
    if (ax::Error error = readLocked(*node, attribute, value); error != ax::Error::Success)
        return error;
    // A value that is not an array, or a negative index or count, is refused. Otherwise the window
    // is clamped to the array: with 5 values, index 3 and maxValues 4 give begin 3 and end min(5,
    // 7) = 5, so two values; an index past the end gives an empty result and Success.
    const ax::Value::Array* all = value.asArray();
    if (!all || index < 0 || maxValues < 0)
        return ax::Error::IllegalArgument;
    auto begin = std::min(all->size(), static_cast<std::size_t>(index));
    auto end = std::min(all->size(), begin + static_cast<std::size_t>(maxValues));
    values.assign(all->begin() + static_cast<long>(begin), all->begin() + static_cast<long>(end));
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::copyMultipleAttributeValues(const ax::ElementRef& element,
                                                              const std::vector<std::string>& attributes,
                                                              ax::Value::Array& values)
{
    std::lock_guard lock(desktop_->mutex_);
    Desktop::Node* node = nullptr;
    // The call as a whole fails only for the element itself.
    if (ax::Error error = checkLocked(element, Fault::Operation::Read, "", node); error != ax::Error::Success)
        return error;
    values.clear();
    for (const std::string& attribute : attributes) {
        ax::Value value;
        ax::Error error = ax::Error::Success;
        // Each attribute gets its own fault lookup, so one failing attribute turns into an error
        // value at its place while the others are still read.
        if (auto fault = desktop_->faultLocked(node->pid, node->id, Fault::Operation::Read, attribute))
            error = *fault;
        else if (node->destroyed) // a fault closed the window in the middle of this read
            error = ax::Error::InvalidUIElement;
        else
            error = readLocked(*node, attribute, value);
        // The result always holds one entry per requested attribute, in the same order.
        values.push_back(error == ax::Error::Success ? std::move(value) : ax::Value(error));
    }
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::isAttributeSettable(const ax::ElementRef& element, const std::string& attribute,
                                                      bool& settable)
{
    std::lock_guard lock(desktop_->mutex_);
    Desktop::Node* node = nullptr;
    if (ax::Error error = checkLocked(element, Fault::Operation::Read, attribute, node); error != ax::Error::Success)
        return error;
    // Reading first makes an attribute the element lacks answer its read error, such as
    // AttributeUnsupported, rather than false; NoValue still counts as present.
    ax::Value value;
    if (ax::Error error = readLocked(*node, attribute, value);
        error != ax::Error::Success && error != ax::Error::NoValue)
        return error;
    settable = isSettableLocked(*node, attribute);
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::setAttributeValue(const ax::ElementRef& element, const std::string& attribute,
                                                    const ax::Value& value)
{
    std::lock_guard lock(desktop_->mutex_);
    Desktop::Node* node = nullptr;
    // A write refused by checkLocked skips writeLocked but is still journaled below whenever the
    // node exists.
    ax::Error error = checkLocked(element, Fault::Operation::Write, attribute, node);
    if (error == ax::Error::Success)
        error = writeLocked(*node, attribute, value);
    // The target is described after the write, so it reflects any change the write made; a null or
    // unknown element leaves no journal entry.
    if (node)
        recordLocked(JournalEntry::Kind::Write, *node, desktop_->describeLocked(node->id), attribute, value, error);
    return error;
}

ax::Error SimulatedAccessibility::performAction(const ax::ElementRef& element, const std::string& action)
{
    std::lock_guard lock(desktop_->mutex_);
    Desktop::Node* node = nullptr;
    ax::Error error = checkLocked(element, Fault::Operation::Action, action, node);
    // Without a node there is nothing to describe or journal, so the bare error is answered.
    if (!node)
        return error;
    // Described before acting: pressing a close button takes its window away.
    std::string target = desktop_->describeLocked(node->id);
    if (error == ax::Error::Success)
        error = actLocked(*node, action);
    recordLocked(JournalEntry::Kind::Action, *node, target, action, {}, error);
    return error;
}

ax::Error SimulatedAccessibility::getWindow(const ax::ElementRef& element, std::uint32_t& windowNumber)
{
    std::lock_guard lock(desktop_->mutex_);
    Desktop::Node* node = nullptr;
    if (ax::Error error = checkLocked(element, Fault::Operation::WindowNumber, "", node); error != ax::Error::Success)
        return error;
    // Only window nodes carry a window number here; a button inside a window is refused even
    // though it belongs to one.
    if (node->kind != Desktop::NodeKind::Window)
        return ax::Error::IllegalArgument;
    windowNumber = node->window;
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::createObserver(ax::Pid pid, ax::ObserverCallback callback, ax::ObserverRef& observer)
{
    std::lock_guard lock(desktop_->mutex_);
    // Trust and the callback are checked without an element; a fault for observer creation is
    // looked up with element 0.
    if (!desktop_->trusted_)
        return ax::Error::APIDisabled;
    if (!callback)
        return ax::Error::IllegalArgument;
    if (auto fault = desktop_->faultLocked(pid, 0, Fault::Operation::CreateObserver, ""))
        return *fault;
    auto created = std::make_shared<SimulatedObserver>(pid, std::move(callback));
    auto& byPid = desktop_->observers_;
    // The map is swept only when the number of pids reaches twice the count left after the last
    // sweep, which keeps the work spread out. With the threshold at 16, a sweep runs at 32 pids;
    // if 20 pids stay, the next sweep waits for 40. The floor of 16 keeps a nearly empty map from
    // being swept on every creation.
    if (byPid.size() >= 2 * desktop_->observerPidsAfterSweep_) {
        for (auto entry = byPid.begin(); entry != byPid.end();) {
            std::erase_if(entry->second, [](const auto& weak) { return weak.expired(); });
            entry = entry->second.empty() ? byPid.erase(entry) : std::next(entry);
        }
        desktop_->observerPidsAfterSweep_ = std::max<std::size_t>(byPid.size(), 16);
    }
    auto& observers = byPid[pid];
    // This pid's own list is pruned on every creation, whether or not the whole map was swept.
    std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
    // The desktop holds only a weak reference, so the observer lives only as long as the caller
    // keeps `observer`.
    observers.push_back(created);
    observer = created;
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::addNotification(const ax::ObserverRef& observer, const ax::ElementRef& element,
                                                  const std::string& notification)
{
    std::lock_guard lock(desktop_->mutex_);
    SimulatedObserver* simulated = nullptr;
    Desktop::Node* node = nullptr;
    if (ax::Error error =
            checkObserverLocked(observer, element, Fault::Operation::AddNotification, notification, simulated, node);
        error != ax::Error::Success)
        return error;
    // Support is judged by the element's pid, and it is checked before duplicates, so an
    // unsupported notification never reaches the registration set.
    if (!supportsNotificationLocked(node->pid, notification))
        return ax::Error::NotificationUnsupported;
    // Registrations are keyed by element id and notification, so the same notification on two
    // elements is two registrations, while adding a pair twice is refused.
    if (!simulated->registrations_.insert({node->id, notification}).second)
        return ax::Error::NotificationAlreadyRegistered;
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::removeNotification(const ax::ObserverRef& observer, const ax::ElementRef& element,
                                                     const std::string& notification)
{
    std::lock_guard lock(desktop_->mutex_);
    SimulatedObserver* simulated = nullptr;
    Desktop::Node* node = nullptr;
    if (ax::Error error = checkObserverLocked(observer, element, Fault::Operation::RemoveNotification, notification,
                                              simulated, node);
        error != ax::Error::Success)
        return error;
    // Removing a pair that was never added, or was already removed, answers
    // NotificationNotRegistered.
    if (!simulated->registrations_.erase({node->id, notification}))
        return ax::Error::NotificationNotRegistered;
    return ax::Error::Success;
}

// With the desktop's lock held -------------------------------------------------------

ax::Error SimulatedAccessibility::checkObserverLocked(const ax::ObserverRef& observer, const ax::ElementRef& element,
                                                      Fault::Operation operation, const std::string& notification,
                                                      SimulatedObserver*& simulated, Desktop::Node*& node)
{
    // A null observer, or one not made by this class, is refused before the element is examined.
    simulated = dynamic_cast<SimulatedObserver*>(observer.get());
    if (!simulated)
        return ax::Error::InvalidUIElementObserver;
    if (ax::Error error = checkLocked(element, operation, notification, node); error != ax::Error::Success)
        return error;
    // An observer hears only its own process.
    return node->pid == simulated->pid_ ? ax::Error::Success : ax::Error::IllegalArgument;
}

ax::Error SimulatedAccessibility::readLocked(const Desktop::Node& node, const std::string& attribute, ax::Value& value)
{
    // Missing or destroyed children are left out, so an array of elements never holds a reference
    // to a dead node.
    auto elements = [&](const std::vector<ElementId>& ids) {
        ax::Value::Array array;
        for (ElementId id : ids) {
            Desktop::Node* child = desktop_->nodeLocked(id);
            if (child && !child->destroyed)
                array.emplace_back(desktop_->elementRef(id));
        }
        return ax::Value(std::move(array));
    };
    // Window number 0 stands for no window and answers NoValue.
    auto windowElement = [&](WindowNumber number) -> ax::Error {
        if (!number)
            return ax::Error::NoValue;
        value = desktop_->elementRef(desktop_->windows_.at(number).info.element);
        return ax::Error::Success;
    };

    // Attributes given to the element explicitly come first.
    if (auto found = node.spec.attributes.find(attribute); found != node.spec.attributes.end()) {
        // An explicit attribute overrides even the role, title or frame answered below, and plain
        // writes stored by writeLocked land here, so later reads see them.
        value = found->second;
        return ax::Error::Success;
    }
    if (attribute == ax::NSAccessibilityRoleAttribute) {
        value = node.spec.role;
        return ax::Error::Success;
    }
    // An empty subrole falls through and ends as AttributeUnsupported.
    if (attribute == ax::NSAccessibilitySubroleAttribute && !node.spec.subrole.empty()) {
        value = node.spec.subrole;
        return ax::Error::Success;
    }
    if (attribute == ax::NSAccessibilityChildrenAttribute) {
        value = elements(node.children);
        return ax::Error::Success;
    }
    // A node with no parent, such as an application's root, falls through to AttributeUnsupported.
    if (attribute == ax::NSAccessibilityParentAttribute && node.parent) {
        value = desktop_->elementRef(node.parent);
        return ax::Error::Success;
    }
    // Only elements inside a window answer this; application and window nodes fall through, and an
    // element whose window is gone answers NoValue.
    if (attribute == ax::NSAccessibilityWindowAttribute && node.kind != Desktop::NodeKind::Application &&
        node.kind != Desktop::NodeKind::Window) {
        Desktop::Window* window = desktop_->windowLocked(node.window);
        if (!window)
            return ax::Error::NoValue;
        value = desktop_->elementRef(window->info.element);
        return ax::Error::Success;
    }

    if (node.kind == Desktop::NodeKind::Application) {
        Desktop::Application& application = desktop_->applications_.at(node.pid);
        if (attribute == ax::NSAccessibilityTitleAttribute) {
            value = application.info.localizedName;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityWindowsAttribute) {
            std::vector<ElementId> ids;
            // Only windows isListedLocked accepts are answered, so a window can belong to the
            // application without being listed.
            for (WindowNumber number : application.info.windows) {
                Desktop::Window& window = desktop_->windows_.at(number);
                if (desktop_->isListedLocked(application, window))
                    ids.push_back(window.info.element);
            }
            value = elements(ids);
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityMainWindowAttribute)
            return windowElement(application.mainWindow);
        if (attribute == ax::NSAccessibilityFocusedWindowAttribute)
            return windowElement(application.focusedWindow);
        if (attribute == ax::NSAccessibilityFrontmostAttribute) {
            value = application.info.active;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityHiddenAttribute) {
            value = application.info.hidden;
            return ax::Error::Success;
        }
    }

    // Attributes particular to applications or windows, asked of the other kind or of a plain
    // element, reach the final AttributeUnsupported.
    if (node.kind == Desktop::NodeKind::Window) {
        Desktop::Window& window = desktop_->windows_.at(node.window);
        if (attribute == ax::NSAccessibilityTitleAttribute) {
            value = window.info.title;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityPositionAttribute) {
            value = window.info.frame.origin;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilitySizeAttribute) {
            value = window.info.frame.size;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityMinimizedAttribute) {
            value = window.info.minimized;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityMainAttribute) {
            value = window.info.isMain;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityFocusedAttribute) {
            value = window.info.isFocused;
            return ax::Error::Success;
        }
        if (attribute == ax::NSAccessibilityCloseButtonAttribute) {
            // A window without a close button answers NoValue, not AttributeUnsupported.
            if (!window.closeButton)
                return ax::Error::NoValue;
            value = desktop_->elementRef(window.closeButton);
            return ax::Error::Success;
        }
    }
    return ax::Error::AttributeUnsupported;
}

bool SimulatedAccessibility::isSettableLocked(const Desktop::Node& node, const std::string& attribute)
{
    // The element's own settable list comes first, so it can make any attribute settable, even on
    // a window.
    if (node.spec.settableAttributes.count(attribute))
        return true;
    if (node.kind == Desktop::NodeKind::Window) {
        // A window's title is not among these, so writing it fails unless the spec lists it.
        return attribute == ax::NSAccessibilityPositionAttribute || attribute == ax::NSAccessibilitySizeAttribute ||
               attribute == ax::NSAccessibilityMinimizedAttribute || attribute == ax::NSAccessibilityMainAttribute ||
               attribute == ax::NSAccessibilityFocusedAttribute;
    }
    return false;
}

ax::Error SimulatedAccessibility::writeLocked(Desktop::Node& node, const std::string& attribute, const ax::Value& value)
{
    ax::Value current;
    // Reading first makes a write to an attribute the element lacks answer its read error rather
    // than Failure.
    if (ax::Error error = readLocked(node, attribute, current);
        error != ax::Error::Success && error != ax::Error::NoValue)
        return error;
    if (!isSettableLocked(node, attribute))
        return ax::Error::Failure;

    // A window attribute the spec also lists as settable skips the desktop's handling and is
    // stored as a plain value below, which readLocked then answers in place of the window's real
    // state.
    if (node.kind == Desktop::NodeKind::Window && !node.spec.settableAttributes.count(attribute)) {
        Desktop::Window& window = desktop_->windows_.at(node.window);
        // A full-screen window keeps filling its display: it cannot be moved or resized.
        const bool frame = attribute == ax::NSAccessibilityPositionAttribute || attribute == ax::NSAccessibilitySizeAttribute;
        if (frame && desktop_->isFullScreenLocked(window))
            return ax::Error::Failure;
        if (attribute == ax::NSAccessibilityPositionAttribute) {
            if (!value.asPoint())
                return ax::Error::IllegalArgument;
            desktop_->setPositionLocked(window, *value.asPoint());
        } else if (attribute == ax::NSAccessibilitySizeAttribute) {
            if (!value.asSize())
                return ax::Error::IllegalArgument;
            desktop_->setSizeLocked(window, *value.asSize());
        } else if (attribute == ax::NSAccessibilityMinimizedAttribute) {
            // Here asBoolean's emptiness is the type check; true and false both take effect,
            // minimizing or restoring.
            if (!value.asBoolean())
                return ax::Error::IllegalArgument;
            desktop_->setMinimizedLocked(window, *value.asBoolean());
        } else {
            // Main or focused: only becoming so has an effect.
            if (!value.asBoolean())
                return ax::Error::IllegalArgument;
            // Setting main or focused to false answers Success and changes nothing.
            if (*value.asBoolean())
                desktop_->raiseWindowLocked(window);
        }
        return ax::Error::Success;
    }
    // A stored value fixes the attribute's kind: one holding a string cannot be set to a number. A
    // Null current value, as after NoValue, accepts any kind.
    if (current.kind() != ax::Value::Kind::Null && current.kind() != value.kind())
        return ax::Error::IllegalArgument;
    node.spec.attributes[attribute] = value;
    return ax::Error::Success;
}

ax::Error SimulatedAccessibility::actLocked(Desktop::Node& node, const std::string& action)
{
    // Raise is handled for every window, whether or not its spec lists the action.
    if (node.kind == Desktop::NodeKind::Window && action == ax::NSAccessibilityRaiseAction) {
        // Raising brings a minimized window back first. It leaves the application's
        // activation and the shown spaces alone.
        Desktop::Window& window = desktop_->windows_.at(node.window);
        desktop_->setMinimizedLocked(window, false);
        desktop_->raiseWindowLocked(window);
        return ax::Error::Success;
    }
    // Any other action must be listed in the element's spec; a listed action that is not Press
    // succeeds with no effect.
    if (!node.spec.actions.count(action))
        return ax::Error::ActionUnsupported;
    // A single press can have several effects, in this order: the close button closes its window,
    // pressActivates activates that pid with all its windows forward, pressReopens reopens that
    // same pid, and a tab button is pressed.
    if (node.kind == Desktop::NodeKind::CloseButton && action == ax::NSAccessibilityPressAction)
        desktop_->closeWindowLocked(node.window);
    if (node.spec.pressActivates != 0 && action == ax::NSAccessibilityPressAction)
        desktop_->activateLocked(node.spec.pressActivates, Desktop::WindowsForward::All);
    if (node.spec.pressReopens && action == ax::NSAccessibilityPressAction)
        desktop_->reopenLocked(node.spec.pressActivates);
    if (action == ax::NSAccessibilityPressAction)
        desktop_->pressTabButtonLocked(node.id);
    return ax::Error::Success;
}

void SimulatedAccessibility::recordLocked(JournalEntry::Kind kind, const Desktop::Node& node, std::string target,
                                          const std::string& name, const ax::Value& value, ax::Error result)
{
    // The target arrives already described, since after an action the node's window may be gone;
    // actions journal an empty value.
    JournalEntry entry;
    entry.kind = kind;
    entry.pid = node.pid;
    entry.element = node.id;
    entry.target = std::move(target);
    entry.name = name;
    entry.value = value;
    entry.result = result;
    // Entries are appended in call order and never removed here.
    desktop_->journal_.push_back(std::move(entry));
}

bool SimulatedAccessibility::supportsNotificationLocked(ax::Pid pid, const std::string& notification)
{
    // The standard set is checked first, so an unknown pid still supports those; only extras need
    // the application to exist.
    if (standardNotifications().count(notification))
        return true;
    Desktop::Application* application = desktop_->applicationLocked(pid);
    // A pid with no application supports no extra notifications.
    return application && application->extraNotifications.count(notification);
}

} // namespace plat::sim
