/*
 * Installs a session event tap at the head of the stream and decides, event by event, whether to
 * pass, alter or swallow it. Clicks the program posts itself are moved to a stored target point.
 * Scrolls drive the panel's selection, and modifier releases activate its selected item. Key-downs
 * go first to the responder slot, then through the Escape handling, then to the action
 * dispatcher's global key decision. A lone Escape works as a search modifier: its key-down is
 * swallowed, and if no panel takes its release, a copy of the pair is posted later and let
 * through. The listener's ignore flags and the dispatcher's escape-held flag carry that state
 * between events.
 */
#include "Input/WFInputEventListener.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/RunningApplication.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFPanelsController.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWorkspace.h"

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;
using plat::ev::EventFlags;
using plat::ev::EventType;

// Any of Function, Command, Option and Control: while one is held the modifiers are not released.
constexpr EventFlags kCommandModifiers = Flag::Function | Flag::Command | Flag::Option | Flag::Control;

// Only key events count, so a flags-changed event with the same key code is never taken for
// Escape.
bool isEscape(const plat::ev::Event& event) { return event.isKeyEvent() && event.keyCode == Key::Escape; }

// The program's own process, as the event stream marks the events it posts; 0 when the desktop does not know it.
int ownProcessIdentifier()
{
    // When the desktop cannot say, this is 0, and only posted events that report source process 0
    // are then treated as the program's own.
    auto service = plat::ui::RunningApplicationService::shared();
    auto application = service ? service->currentApplication() : nullptr;
    return application ? application->processIdentifier() : 0;
}

// A tapped scroll event as the panel's scroll handling takes it.
plat::ui::Event scrollEventFrom(const plat::ev::Event& event)
{
    // Only the device-independent modifier bits are carried over; pixelsPerLine keeps whatever
    // scroll() gave it when the event has no source.
    plat::ui::Event scroll = plat::ui::Event::scroll(event.scrollingDeltaX, event.scrollingDeltaY, event.phase,
                                                     event.isDirectionInvertedFromDevice);
    scroll.momentumPhase = event.momentumPhase;
    scroll.modifierFlags = static_cast<std::uint32_t>(event.flags & Flag::DeviceIndependentMask);
    scroll.hasPreciseScrollingDeltas = event.hasPreciseScrollingDeltas;
    scroll.timestamp = event.timestamp;
    if (auto source = plat::ev::EventSource::fromEvent(event))
        scroll.pixelsPerLine = source->pixelsPerLine;
    return scroll;
}

} // namespace

std::shared_ptr<WFInputEventListener> WFInputEventListener::sharedListener()
{
    plat::Context& context = plat::Context::current();
    return context.singleton<WFInputEventListener>([&context] {
        auto listener = std::make_shared<WFInputEventListener>();
        // init runs after make_shared because setupTap and the observers take weak_from_this,
        // which is still empty inside the constructor.
        listener->init();
        context.setService<plat::ev::ClickTargetReceiver>(listener);
        return listener;
    });
}

// The listener owns its dispatcher and slide recognizer, and the recognizer reports gestures to
// that dispatcher.
WFInputEventListener::WFInputEventListener()
    : actionDispatcher_(WFActionDispatcher::create()), slideGestureRecognizer_(WFSlideGestureRecognizer::create())
{
    slideGestureRecognizer_->setDelegate(actionDispatcher_);
}

// The tap is disabled and invalidated, so its callback stops firing once the listener is gone.
WFInputEventListener::~WFInputEventListener() { removeTap(); }

void WFInputEventListener::init()
{
    setupTap();
    auto& context = plat::Context::current();
    // Every callback holds the listener weakly, so the tap and the observers never keep it alive.
    const std::weak_ptr<WFInputEventListener> weak = weak_from_this();
    // Every outline controller's cancellation: the panels' controller does not exist yet.
    cancelObservation_ = context.defaultCenter().addObserver(WFOutlineControllerDidCancelNotification, nullptr,
                                                             [weak](const plat::Notification&) {
                                                                 if (auto self = weak.lock())
                                                                     self->cancelSlideGesture();
                                                             });
    // Waking from sleep re-enables the tap at once and the gestures after a delay.
    wakeObservation_ = context.workspaceCenter().addObserver(plat::ui::WorkspaceDidWakeNotification, nullptr,
                                                             [weak](const plat::Notification&) {
                                                                 if (auto self = weak.lock())
                                                                     self->reenableGestures();
                                                             });
}

// Any previous tap is removed first, so a failed rebuild leaves no tap at all; the result is
// false, with a logged error, when there is no event interface or no tap.
bool WFInputEventListener::setupTap()
{
    removeTap();
    auto events = plat::ev::Interface::shared();
    // Without the mouse mask the tap never sees clicks, and the stored click targets are never
    // applied.
    const plat::ev::EventMask mask = tapMouseEvents_ ? kKeyboardScrollAndMouseMask : kKeyboardAndScrollMask;
    const std::weak_ptr<WFInputEventListener> weak = weak_from_this();
    // Once the listener is gone, every event goes on unchanged.
    auto callback = [weak](EventType type, const plat::ev::Event& event) -> std::optional<plat::ev::Event> {
        auto self = weak.lock();
        if (!self)
            return event;
        return self->handleEvent(event, type);
    };
    if (events)
        eventPort_ = events->createEventTap(plat::ev::EventTapLocation::Session, plat::ev::EventTapPlacement::HeadInsert,
                                            plat::ev::EventTapOptions::Default, mask, std::move(callback));
    if (!eventPort_) {
        plat::Log::error("Event Tap could not be created");
        return false;
    }
    return true;
}

void WFInputEventListener::removeTap()
{
    // Disabled before it is invalidated, then dropped, so a later setupTap or the destructor finds
    // no tap.
    if (!eventPort_)
        return;
    if (eventPort_->isEnabled())
        eventPort_->setEnabled(false);
    eventPort_->invalidate();
    eventPort_.reset();
}

void WFInputEventListener::setTapMouseEvents(bool tapMouseEvents)
{
    tapMouseEvents_ = tapMouseEvents;
    // The new tap has not seen what the old one may have missed.
    clearEscapeState();
    // The mask is fixed when the tap is created, so a new setting needs a new tap.
    setupTap();
}

void WFInputEventListener::setDoubleTouchSwitchGestureActive(bool active)
{
    doubleTouchSwitchGestureActive_ = active;
    slideGestureRecognizer_->setDoubleTouchGestureEnabled(active);
}

void WFInputEventListener::setNextMouseDownLocation(plat::Point location)
{
    // The time is stamped so that moveOwnClick can drop a target that no posted click claims
    // within kClickTargetLifetime.
    nextMouseDownLocation_ = ClickTarget{location, plat::Context::current().clock().now()};
}

void WFInputEventListener::setNextMouseUpLocation(plat::Point location)
{
    nextMouseUpLocation_ = ClickTarget{location, plat::Context::current().clock().now()};
}

std::shared_ptr<WFEventResponder> WFInputEventListener::eventResponder() const
{
    return WFEventResponderSlot::shared()->eventResponder();
}

void WFInputEventListener::setEventResponder(std::weak_ptr<WFEventResponder> responder)
{
    WFEventResponderSlot::shared()->setEventResponder(std::move(responder));
}

// Returning nothing swallows the event; returning the event passes it on, with its flags or
// location possibly changed.
std::optional<plat::ev::Event> WFInputEventListener::handleEvent(const plat::ev::Event& tapped, EventType type)
{
    plat::ev::Event event = tapped;
    // The tap is turned back on right away, and the disable notice itself goes on.
    if (type == EventType::TapDisabledByTimeout || type == EventType::TapDisabledByUserInput) {
        if (eventPort_)
            eventPort_->setEnabled(true);
        // Whatever passed while the tap was off, an Escape's up among it, went unseen.
        clearEscapeState();
        return event;
    }
    if (type == EventType::LeftMouseDown) {
        // Down and up each have their own target, and each target is used at most once.
        moveOwnClick(event, nextMouseDownLocation_);
        return event;
    }
    if (type == EventType::LeftMouseUp) {
        moveOwnClick(event, nextMouseUpLocation_);
        return event;
    }

    auto panels = actionDispatcher_->panelsController();
    if (type == EventType::ScrollWheel) {
        // While the double-touch gesture runs, every scroll is swallowed, so none reaches an
        // application.
        if (slideGestureRecognizer_->doubleTouchGestureActive())
            return std::nullopt;
        if (panels && panels->panelsActive() && panels->changeSelectionOnScrollEnabled()) {
            actionDispatcher_->scrollThroughItems(scrollEventFrom(event));
            return std::nullopt;
        }
        return event;
    }
    // Modifier changes always go on to applications; they only trigger side effects here.
    if (type == EventType::FlagsChanged) {
        handleFlagsChanged(event);
        return event;
    }
    if (type != EventType::KeyDown && type != EventType::KeyUp)
        return event;

    // Only key-downs are offered to the responder, and it gets them before the paused-application
    // check and the Escape handling.
    if (type == EventType::KeyDown && WFEventResponderSlot::shared()->offerEvent(event))
        return std::nullopt;
    // While the active application is marked to ignore key events, the dispatcher never sees a
    // key.
    if (isActiveApplicationPaused()) {
        if (isEscape(event) && type == EventType::KeyUp)
            clearEscapeState(); // nothing can be held past the key's own release
        return event;
    }
    // Escape search was turned off while Escape was held: its key-up will not come this way.
    if (!actionDispatcher_->searchEscapeShortcutsEnabled() && actionDispatcher_->escapeKeyDown())
        clearEscapeState();
    // Pass returns the event as it stands, with its flags perhaps restored; Continue falls through
    // to the dispatcher.
    if (isEscape(event)) {
        const Route route = handleEscapeKey(event);
        if (route == Route::Pass)
            return event;
        if (route == Route::Swallow)
            return std::nullopt;
    }
    if (actionDispatcher_->processGlobalKeyEvent(event))
        return std::nullopt;
    return event;
}

void WFInputEventListener::moveOwnClick(plat::ev::Event& event, std::optional<ClickTarget>& target) const
{
    if (!target)
        return;
    // An expired target is dropped without moving the click.
    if (plat::Context::current().clock().now() - target->setAt > kClickTargetLifetime) {
        target.reset();
        return;
    }
    // A real click that happens to come first keeps its place, and the target waits.
    const bool own = (event.flags & Flag::Posted) && event.sourceProcessIdentifier == ownProcessIdentifier();
    // A click from anyone else passes unmoved, and the target stays for a later posted click.
    if (!own)
        return;
    event.location = target->location;
    target.reset();
}

// Activation happens when a modifier change leaves none of Function, Command, Option or Control
// down; for example, releasing Command while Shift is still held activates the selected item.
void WFInputEventListener::handleFlagsChanged(const plat::ev::Event& event)
{
    // The recorder watches the modifiers, but the panel's release is never held back for it.
    WFEventResponderSlot::shared()->offerEvent(event);
    auto panels = actionDispatcher_->panelsController();
    // A panel opened to stay until dismissed (activate-on-release false) is left alone.
    if (!panels || !panels->panelsActive() || !actionDispatcher_->activateSelectedItemOnModifierKeysRelease())
        return;
    if (actionDispatcher_->searchEscapeShortcutsEnabled() && actionDispatcher_->escapeKeyDown())
        return; // Escape still holds the search open
    if (!(event.flags & kCommandModifiers))
        activateSelectedItem();
}

bool WFInputEventListener::isActiveApplicationPaused() const
{
    // False when there is no recent-items list or no active process.
    auto recentItems = WFSWorkspace::sharedWorkspace()->recentItemsList();
    auto active = recentItems ? recentItems->activeProcess() : nullptr;
    return active && active->ignoreKeyEventsWhenActive();
}

// For example, pressing and releasing a lone Escape with no panel open swallows both events, then
// posts a fresh Escape down and, after kEscapeKeyUpDelay, an Escape up. Both are let through by
// the ignore flags.
WFInputEventListener::Route WFInputEventListener::handleEscapeKey(plat::ev::Event& event)
{
    const bool keyDown = event.type == EventType::KeyDown;
    if (!actionDispatcher_->searchEscapeShortcutsEnabled()) {
        if (!keyDown)
            clearEscapeState(); // nothing can be held past the key's own release
        return Route::Continue;
    }
    const EventFlags modifiers = event.deviceIndependentFlags();
    if (keyDown) {
        // This is the program's reposted key-down. If it shows only the posted bit, it gets back
        // the original key-down's flags.
        if (ignoreNextEscapeKeyDownEvent_) {
            ignoreNextEscapeKeyDownEvent_ = false;
            if (modifiers == Flag::Posted)
                event.flags = escapeKeyDownEventModifierFlags_;
            return Route::Pass;
        }
        // Escape with a modifier, Command-Escape for example, is not a search modifier and goes to
        // the dispatcher.
        if (modifiers != 0)
            return Route::Continue;
        actionDispatcher_->setEscapeKeyDown(true);
        // Kept so that the reposted key-down can carry the same flags.
        escapeKeyDownEventModifierFlags_ = event.flags;
        return Route::Swallow;
    }
    // The reposted key-up also ends the held state, in case it was set again in between.
    if (ignoreNextEscapeKeyUpEvent_) {
        ignoreNextEscapeKeyUpEvent_ = false;
        if (modifiers == Flag::Posted)
            event.flags = escapeKeyUpEventModifierFlags_;
        actionDispatcher_->setEscapeKeyDown(false);
        return Route::Pass;
    }
    // The key-up of an Escape this code never swallowed goes on as usual.
    if (!actionDispatcher_->escapeKeyDown())
        return Route::Continue;
    actionDispatcher_->setEscapeKeyDown(false);
    escapeKeyUpEventModifierFlags_ = event.flags;
    auto panels = actionDispatcher_->panelsController();
    if (panels && panels->panelsActive() && actionDispatcher_->activateSelectedItemOnModifierKeysRelease()) {
        // Releasing Escape works like releasing the other modifiers: the panel's selection is
        // activated, and the key-up is swallowed.
        activateSelectedItem();
        return Route::Swallow;
    }
    // Pressed and released without typing: the application gets its Escape after all.
    escapeEventSource_ = plat::ev::EventSource::fromEvent(event);
    // Without a source taken from the event, one is made for the combined session state.
    if (!escapeEventSource_)
        escapeEventSource_ = plat::ev::EventSource::create(plat::ev::EventSource::StateID::CombinedSession);
    // Deferred to the run loop, so the post happens after this tap callback has returned.
    plat::Context::current().mainRunLoop().post([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->postEscapeKeyEvent();
    });
    return Route::Swallow;
}

void WFInputEventListener::activateSelectedItem()
{
    // Does nothing before the panels controller is attached.
    if (auto panels = actionDispatcher_->panelsController())
        panels->outlineController()->actions()->activateSelectedItem();
}

void WFInputEventListener::postEscapeKeyEvent()
{
    auto events = plat::ev::Interface::shared();
    if (!events || !escapeEventSource_)
        return;
    // Set before posting, so the tap lets its own key-down through.
    ignoreNextEscapeKeyDownEvent_ = true;
    plat::ev::Event down = plat::ev::Event::keyboard(escapeEventSource_, Key::Escape, true);
    down.flags = escapeKeyDownEventModifierFlags_;
    events->post(down, plat::ev::EventTapLocation::Session);
    // The key-up follows after kEscapeKeyUpDelay, not together with the key-down.
    plat::Context::current().mainRunLoop().after(kEscapeKeyUpDelay, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->postEscapeKeyUpEvent();
    });
}

void WFInputEventListener::postEscapeKeyUpEvent()
{
    auto events = plat::ev::Interface::shared();
    if (!events || !escapeEventSource_)
        return;
    ignoreNextEscapeKeyUpEvent_ = true;
    plat::ev::Event up = plat::ev::Event::keyboard(escapeEventSource_, Key::Escape, false);
    up.flags = escapeKeyUpEventModifierFlags_;
    events->post(up, plat::ev::EventTapLocation::Session);
    // Dropping the source makes any later repost call do nothing until a new Escape release sets
    // one.
    escapeEventSource_.reset();
}

void WFInputEventListener::clearEscapeState()
{
    // Forgets a held Escape and any pending pass-through. A reposted event that arrives afterwards
    // is judged as an ordinary Escape.
    actionDispatcher_->setEscapeKeyDown(false);
    ignoreNextEscapeKeyDownEvent_ = false;
    ignoreNextEscapeKeyUpEvent_ = false;
}

void WFInputEventListener::cancelSlideGesture()
{
    // Only a double-touch gesture under way is cancelled; otherwise the notification has no
    // effect.
    if (slideGestureRecognizer_->doubleTouchGestureActive())
        slideGestureRecognizer_->cancel();
}

void WFInputEventListener::reenableGestures()
{
    // A tap switched off while the computer slept gets no notice of it.
    if (eventPort_ && !eventPort_->isEnabled())
        eventPort_->setEnabled(true);
    // The recognizer is re-enabled after kReenableGesturesDelay, and only if its own setting still
    // asks for it.
    plat::Context::current().mainRunLoop().after(kReenableGesturesDelay, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->slideGestureRecognizer_->reenableIfEnabled();
    });
}
