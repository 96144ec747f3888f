#pragma once

#include "Input/WFActionDispatcher.h"
#include "Input/WFEventResponder.h"
#include "Input/WFSlideGestureRecognizer.h"
#include "Platform/Events/Events.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <memory>
#include <optional>

// The program's only source of global input: one active event tap at the
// session level that sees key, modifier, scroll-wheel and (for the click method
// of window activation) left mouse events before any application, and may
// swallow them. Each event is routed in a fixed order: re-enabling a tap the
// system switched off, moving the program's own synthetic clicks onto their
// targets, scrolling the open panel, activating the panel's selection when the
// modifiers are released, a shortcut recorder taking the key, Escape held as a
// search modifier, and finally the action dispatcher. Everything else passes
// unchanged. Owns the dispatcher and the slide gesture recognizer. Main thread only.
class WFInputEventListener final : public plat::ev::ClickTargetReceiver,
                                   public std::enable_shared_from_this<WFInputEventListener> {
public:
    // The mask without and with the left mouse button's down and up.
    static constexpr plat::ev::EventMask kKeyboardAndScrollMask = 0x401C00;
    static constexpr plat::ev::EventMask kKeyboardScrollAndMouseMask = 0x401C06;
    // How long a click target waits for the program's own click.
    static constexpr double kClickTargetLifetime = 1.0;
    // The gap between the re-posted Escape's down and up.
    static constexpr double kEscapeKeyUpDelay = 0.01;
    // After the computer wakes, the trackpad is listened to again this much later.
    static constexpr double kReenableGesturesDelay = 1.0;

    // The one listener of the current context, made (and its tap installed) on the
    // first call, which the start-up wiring makes on the main thread. It also takes
    // the click targets of window activation for this context.
    static std::shared_ptr<WFInputEventListener> sharedListener();
    ~WFInputEventListener() override;

    const WFActionDispatcherRef& actionDispatcher() const { return actionDispatcher_; }
    const std::shared_ptr<WFSlideGestureRecognizer>& slideGestureRecognizer() const { return slideGestureRecognizer_; }
    // Whether a tap is installed: without accessibility trust there is none, and no global input.
    bool isTapInstalled() const { return eventPort_ != nullptr; }

    // The tap also takes left mouse down and up (the alternative activation method).
    bool tapMouseEvents() const { return tapMouseEvents_; }
    void setTapMouseEvents(bool tapMouseEvents);
    // The two-finger slide gesture is switched on.
    bool doubleTouchSwitchGestureActive() const { return doubleTouchSwitchGestureActive_; }
    void setDoubleTouchSwitchGestureActive(bool active);

    // Where the program's next own left mouse-down (up) must land, in top-left
    // coordinates; a target not used within `kClickTargetLifetime` is dropped.
    void setNextMouseDownLocation(plat::Point location) override;
    void setNextMouseUpLocation(plat::Point location) override;

    // A shortcut recorder that is recording takes key-downs first.
    std::shared_ptr<WFEventResponder> eventResponder() const;
    void setEventResponder(std::weak_ptr<WFEventResponder> responder);

    // (Re)installs the tap for the current mask; false, logged, when it cannot be made.
    bool setupTap();
    // The routing of one tapped event: the event to pass on, or nothing to swallow it.
    std::optional<plat::ev::Event> handleEvent(const plat::ev::Event& event, plat::ev::EventType type);

    // Made only through `sharedListener` (public for make_shared).
    WFInputEventListener();

private:
    struct ClickTarget {
        plat::Point location;
        double setAt = 0;
    };

    void init();
    void removeTap();
    // The program's own click moved onto its stored target, which is used up.
    void moveOwnClick(plat::ev::Event& event, std::optional<ClickTarget>& target) const;
    void handleFlagsChanged(const plat::ev::Event& event);
    bool isActiveApplicationPaused() const;
    // What becomes of an event at one step of the routing.
    enum class Route { Pass, Swallow, Continue };
    // Escape held as a search modifier; may restore the flags of the re-posted Escape.
    Route handleEscapeKey(plat::ev::Event& event);
    void activateSelectedItem();
    // Escape's down and up again, for an Escape pressed and released without typing.
    void postEscapeKeyEvent();
    void postEscapeKeyUpEvent();
    // Forgets a held Escape and a pending re-post, after events may have been missed.
    void clearEscapeState();
    void cancelSlideGesture();
    void reenableGestures();

    WFActionDispatcherRef actionDispatcher_;
    std::shared_ptr<WFSlideGestureRecognizer> slideGestureRecognizer_;
    std::shared_ptr<plat::ev::EventTap> eventPort_;
    std::shared_ptr<const plat::ev::EventSource> escapeEventSource_;
    bool doubleTouchSwitchGestureActive_ = false;
    bool tapMouseEvents_ = false;
    bool ignoreNextEscapeKeyDownEvent_ = false;
    bool ignoreNextEscapeKeyUpEvent_ = false;
    plat::ev::EventFlags escapeKeyDownEventModifierFlags_ = 0;
    plat::ev::EventFlags escapeKeyUpEventModifierFlags_ = 0;
    std::optional<ClickTarget> nextMouseDownLocation_;
    std::optional<ClickTarget> nextMouseUpLocation_;
    plat::ObserverToken cancelObservation_;
    plat::ObserverToken wakeObservation_;
};

using WFInputEventListenerRef = std::shared_ptr<WFInputEventListener>;
