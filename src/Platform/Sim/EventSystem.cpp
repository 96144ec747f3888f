/*
 * Routes simulated input events. dispatch stamps an event and queues it on the main run loop,
 * where pass runs it through a snapshot of the taps, newest first. deliver then hands what
 * survives to a key window's responder, a clicked window or the window under the cursor, and
 * journals the outcome. Taps are held only weakly, so a tap lives as long as its creator keeps the
 * returned pointer. One mutex guards the tap list, the journal and the scrolling setting, and it
 * is never held while a tap callback runs, so callbacks may create taps or dispatch events.
 */
#include "Platform/Sim/EventSystem.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

namespace plat::sim {

// A tap's enabled state may change from any thread, so it sits behind the tap's own mutex; mask,
// options and callback are fixed at creation and read without locking.
class EventSystem::Tap final : public ev::EventTap {
public:
    Tap(ev::EventMask mask, ev::EventTapOptions options, ev::EventTapCallback callback)
        : mask(mask), options(options), callback(std::move(callback))
    {
    }

    void setEnabled(bool enabled) override
    {
        std::lock_guard lock(mutex_);
        // Once invalidated, a tap stays off: setEnabled(true) after invalidate() still leaves
        // enabled_ false.
        enabled_ = enabled && !invalid_;
    }
    bool isEnabled() const override
    {
        std::lock_guard lock(mutex_);
        return enabled_;
    }
    void invalidate() override
    {
        std::lock_guard lock(mutex_);
        invalid_ = true;
        enabled_ = false;
    }
    bool sees(ev::EventType type) const
    {
        // Locks through isEnabled, then tests the type's bit, so a tap whose mask lacks KeyDown
        // never sees a key press even while enabled.
        return isEnabled() && (mask & ev::eventMaskBit(type)) != 0;
    }

    const ev::EventMask mask;
    const ev::EventTapOptions options;
    const ev::EventTapCallback callback;

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    bool invalid_ = false;
};

std::shared_ptr<ev::EventTap> EventSystem::createTap(ev::EventMask mask, ev::EventTapOptions options,
                                                     ev::EventTapCallback callback)
{
    auto desktop = desktop_.lock();
    // No tap is made without a live desktop, accessibility trust and a callback; the caller gets
    // nullptr instead.
    if (!desktop || !desktop->isTrusted() || !callback)
        return nullptr;
    auto tap = std::make_shared<Tap>(mask, options, std::move(callback));
    std::lock_guard lock(mutex_);
    // Dead entries are pruned only here, so a released tap lingers as an expired weak pointer
    // until the next creation; pass skips it in the meantime.
    std::erase_if(taps_, [](const std::weak_ptr<Tap>& tap) { return tap.expired(); });
    // Inserting at the front keeps the newest-first order that pass walks.
    taps_.insert(taps_.begin(), tap);
    return tap;
}

void EventSystem::dispatch(ev::Event event, std::optional<int> postedBy)
{
    Context* context = Context::currentOrNull();
    // Without a current context there is no run loop or clock, so the event is dropped and never
    // journaled.
    if (!context)
        return;
    if (postedBy) {
        event.sourceProcessIdentifier = *postedBy;
        event.flags |= ev::Flag::Posted;
    }
    // A nonzero timestamp from the caller is kept; only 0 counts as unstamped.
    if (event.timestamp == 0)
        event.timestamp = context->clock().now();
    // The keyboard types its own characters (a dead key types none); posted key events take the layout's.
    if (postedBy && event.isKeyEvent() && event.characters.empty())
        fillCharacters(event);
    // Taps run on the main run loop, one event per turn, as the event port delivers them.
    context->mainRunLoop().post([weak = weak_from_this(), event = std::move(event)]() mutable {
        // The task holds only a weak pointer, so an event still queued when the system is
        // destroyed is discarded instead of keeping the system alive.
        if (auto self = weak.lock())
            self->pass(std::move(event));
    });
}

void EventSystem::pass(ev::Event event)
{
    auto desktop = desktop_.lock();
    const bool keyboardEvent = event.isKeyEvent() || event.type == ev::EventType::FlagsChanged;
    const bool secure = keyboardEvent && desktop && desktop->secureInput()->isSecureEventInputEnabled();
    std::vector<std::shared_ptr<Tap>> taps;
    {
        std::lock_guard lock(mutex_);
        for (const auto& weak : taps_)
            if (auto tap = weak.lock())
                taps.push_back(std::move(tap));
    }
    for (const auto& tap : taps) {
        // Secure input skips every tap for keyboard events, FlagsChanged included; sees tests the
        // current type, which an earlier tap may have changed.
        if (secure || !tap->sees(event.type))
            continue;
        std::optional<ev::Event> result = tap->callback(event.type, event);
        // A listen-only tap's return value is ignored, even nullopt.
        if (tap->options == ev::EventTapOptions::ListenOnly)
            continue;
        // An active tap returning nullopt swallows the event: later taps never see it, nothing is
        // delivered, and the journal records it with receiver 0.
        if (!result) {
            std::lock_guard lock(mutex_);
            deliveries_.push_back({std::move(event), true, 0});
            return;
        }
        // The returned event replaces the original for the remaining taps and for delivery.
        event = std::move(*result);
    }
    const int receiver = deliver(event);
    std::lock_guard lock(mutex_);
    deliveries_.push_back({std::move(event), false, receiver});
}

int EventSystem::deliver(const ev::Event& event)
{
    auto desktop = desktop_.lock();
    if (!desktop)
        return 0;
    auto name = [&](ax::Pid pid) {
        auto info = desktop->application(pid);
        return info ? info->localizedName : std::string("nobody");
    };
    switch (event.type) {
    case ev::EventType::KeyDown:
    case ev::EventType::KeyUp:
    case ev::EventType::FlagsChanged: {
        ax::Pid front = 0;
        // front ends as the last active application in the desktop's list, or 0 when none is
        // active.
        for (const auto& application : desktop->applications())
            if (application.active)
                front = application.pid;
        // A non-activating panel of the program that is key takes the keys
        // while another application stays in front, as the platform's do.
        auto window = ui::Application::shared().keyWindow();
        // A visible non-activating panel as key window sends keys to the current process; with no
        // current process the active application keeps them.
        if (window && window->isVisible() && (window->styleMask() & ui::WindowStyleNonactivatingPanel) &&
            desktop->currentProcess())
            front = *desktop->currentProcess();
        // Only KeyDown reaches the responder chain, and only when the program itself is in front;
        // KeyUp and FlagsChanged are journaled as delivered to front without any responder call.
        if (front && front == desktop->currentProcess() && event.type == ev::EventType::KeyDown) {
            // The program's own key window takes it through its responder chain.
            if (auto responder = window ? window->firstResponder() : nullptr)
                responder->keyDown(ui::Event::keyDown(event));
        }
        desktop->recordEvent(ev::describe(event), "to " + name(front));
        return front;
    }
    case ev::EventType::LeftMouseDown:
    case ev::EventType::LeftMouseUp: {
        WindowNumber clicked = 0;
        // Only a press hit-tests, so a LeftMouseUp always finds no window and is journaled on the
        // desktop with receiver 0.
        if (event.type == ev::EventType::LeftMouseDown)
            clicked = desktop->clickAt(event.location);
        auto window = clicked ? desktop->window(clicked) : std::nullopt;
        desktop->recordEvent(ev::describe(event), window ? "on window '" + window->title + "'" : "on the desktop");
        return window ? window->pid : 0;
    }
    case ev::EventType::ScrollWheel: {
        const plat::Point cursor = desktop->cursorLocation();
        // The program's own windows are tried first; when they take the scroll, the receiver is
        // the current process.
        if (deliverScrollToProgram(*desktop, event, cursor)) {
            desktop->recordEvent(ev::describe(event), "to the program's window");
            return desktop->currentProcess().value_or(0);
        }
        // Otherwise the first window in windowOrder that is on screen and contains the cursor
        // wins, and its owner's pid is returned.
        for (WindowNumber number : desktop->windowOrder()) {
            auto window = desktop->window(number);
            if (window && window->onScreen && window->frame.contains(cursor)) {
                desktop->recordEvent(ev::describe(event), "to window '" + window->title + "' of " + name(window->pid));
                return window->pid;
            }
        }
        desktop->recordEvent(ev::describe(event), "to the desktop");
        return 0;
    }
    default:
        return 0;
    }
}

bool EventSystem::deliverScrollToProgram(Desktop& desktop, const ev::Event& event, plat::Point cursor)
{
    // Fails without a current process or without any screen, because the cursor is flipped against
    // the first screen's height.
    if (!desktop.currentProcess())
        return false;
    auto& application = ui::Application::shared();
    if (application.screens().empty())
        return false;
    ui::Event scroll = ui::Event::scroll(event.scrollingDeltaX, event.scrollingDeltaY, event.phase,
                                         event.isDirectionInvertedFromDevice);
    scroll.momentumPhase = event.momentumPhase;
    // Modifier flags pass to the scroll as their raw bits.
    scroll.modifierFlags = static_cast<std::uint32_t>(event.flags);
    scroll.hasPreciseScrollingDeltas = event.hasPreciseScrollingDeltas;
    scroll.timestamp = event.timestamp;
    // pixelsPerLine keeps the scroll's default unless the event has a source.
    if (auto source = ev::EventSource::fromEvent(event))
        scroll.pixelsPerLine = source->pixelsPerLine;
    // The program took the scroll when sendMouseEvent returns a non-null result.
    return application.sendMouseEvent(scroll, flipPoint(cursor, application.screens().front()->frame().height())) !=
           nullptr;
}

void EventSystem::fillCharacters(ev::Event& event) const
{
    auto desktop = desktop_.lock();
    ev::InputSourceRef source = desktop ? desktop->keyboard()->currentKeyboardLayoutInputSource() : nullptr;
    // With no keyboard layout, the event keeps its empty characters.
    if (!source || !source->keyboardLayout)
        return;
    const auto& layout = *source->keyboardLayout;
    event.characters = layout.translate(event.keyCode, ev::keyModifiersFromFlags(event.flags)).value_or("");
    // The second translation keeps only Shift, so Shift plus Option yields the fully modified
    // character in characters and the Shift-only one here; a key the layout cannot translate gives
    // empty strings.
    event.charactersIgnoringModifiers =
        layout.translate(event.keyCode, ev::keyModifiersFromFlags(event.flags & ev::Flag::Shift)).value_or("");
}

void EventSystem::disableTaps(ev::EventType reason)
{
    std::vector<std::shared_ptr<Tap>> disabled;
    {
        // Only taps enabled right now are switched off and told; taps already off or invalidated
        // get no notice.
        std::lock_guard lock(mutex_);
        for (const auto& weak : taps_)
            if (auto tap = weak.lock(); tap && tap->isEnabled())
                disabled.push_back(std::move(tap));
    }
    Context* context = Context::currentOrNull();
    for (const auto& tap : disabled) {
        tap->setEnabled(false);
        // Without a context the taps are still switched off but get no notice.
        if (!context)
            continue;
        ev::Event notice;
        notice.type = reason;
        notice.timestamp = context->clock().now();
        // The notice carries only the reason as its type and a timestamp; the posted task holds
        // the tap, keeping it alive until the callback runs, and the callback's result is ignored.
        context->mainRunLoop().post([tap, notice] { tap->callback(notice.type, notice); });
    }
}

std::vector<EventSystem::Delivery> EventSystem::deliveries() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while new events are journaled.
    return deliveries_;
}

void EventSystem::clearDeliveries()
{
    std::lock_guard lock(mutex_);
    deliveries_.clear();
}

bool EventSystem::naturalScrolling() const
{
    std::lock_guard lock(mutex_);
    return naturalScrolling_;
}

void EventSystem::setNaturalScrolling(bool natural)
{
    std::lock_guard lock(mutex_);
    naturalScrolling_ = natural;
}

} // namespace plat::sim
