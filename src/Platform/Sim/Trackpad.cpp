/*
 * Simulates the trackpad and the mouse wheel. Trackpad::play first turns a touch script into a
 * list of timed frames, then schedules each one on the main run loop through `later`. `later`
 * holds its owner only weakly, so a trackpad or event system destroyed early just drops its
 * pending work. Delivered frames are stamped with the context clock and posted under one name to
 * the trackpad's own notification center, where addListener's observers unwrap them. swipe builds
 * phased scroll events, with optional momentum, and schedules one per interval on the event
 * system; MouseWheel::scroll dispatches a single event at once.
 */
#include "Platform/Sim/Trackpad.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace plat::sim {

namespace {

// The one notification name, used both to post frames and to observe them on the private center,
// so only this trackpad's frames reach its listeners.
constexpr char kFrame[] = "frame";

// Runs `work` on the main run loop after `seconds`, while `owner` lives.
template <class T, class Work> void later(const std::shared_ptr<T>& owner, double seconds, Work work)
{
    // Without a current context nothing is scheduled and the work is silently dropped.
    if (auto* context = Context::currentOrNull())
        context->mainRunLoop().after(seconds, [weak = std::weak_ptr<T>(owner), work = std::move(work)]() mutable {
            // If the owner is gone by the time the delay ends, the work is skipped rather than run
            // on a dead object.
            if (auto self = weak.lock())
                work(*self);
        });
}

} // namespace

ObserverToken Trackpad::addListener(std::function<void(const ev::TouchFrame&)> listener)
{
    return listeners_.addObserver(kFrame, nullptr, [listener = std::move(listener)](const Notification& note) {
        // Notes whose object is not a TouchFrame are ignored instead of reaching the listener.
        if (auto frame = note.objectAs<ev::TouchFrame>())
            listener(*frame);
    });
}

void Trackpad::deliver(ev::TouchFrame frame) const
{
    // The timestamp is taken when the frame plays, not when the script is built; with no context
    // the frame keeps whatever timestamp it already had.
    if (auto* context = Context::currentOrNull())
        frame.timestamp = context->clock().now();
    listeners_.post(kFrame, std::make_shared<ev::TouchFrame>(std::move(frame)));
}

double Trackpad::play(const std::vector<TouchStep>& steps, double frameInterval)
{
    // Each frame paired with its offset in seconds from now; all are built before any is
    // scheduled.
    std::vector<std::pair<double, ev::TouchFrame>> frames;
    std::vector<ev::Touch> down;
    double at = 0;
    // Fingers that landed in this step keep MakeTouch in the frame; every other finger takes the
    // given state.
    auto snapshot = [&](unsigned state) {
        ev::TouchFrame frame;
        for (ev::Touch touch : down) {
            touch.state = touch.state == ev::Touch::kStateMakeTouch ? touch.state : state;
            frame.touches.push_back(touch);
        }
        return frame;
    };
    for (const auto& step : steps) {
        switch (step.kind) {
        case TouchStep::Kind::Land: {
            // Fingers already down become Touching, so only the newly landed ones report
            // MakeTouch.
            for (auto& touch : down)
                touch.state = ev::Touch::kStateTouching;
            for (ev::Touch finger : step.fingers) {
                finger.state = ev::Touch::kStateMakeTouch;
                down.push_back(finger);
            }
            // A landing does not advance `at`, so a script that starts with a landing delivers its
            // first frame at offset 0.
            frames.emplace_back(at, snapshot(ev::Touch::kStateTouching));
            break;
        }
        case TouchStep::Kind::Slide:
        case TouchStep::Kind::Hold: {
            const bool sliding = step.kind == TouchStep::Kind::Slide;
            // The number of frames is rounded from duration / interval, with at least one: 0.25 s
            // at 0.01 gives 25 frames, and a zero duration still gives 1.
            const int count = std::max(1, static_cast<int>(std::lround(step.duration / frameInterval)));
            for (int i = 0; i < count; ++i) {
                at += frameInterval;
                for (auto& touch : down) {
                    touch.state = ev::Touch::kStateTouching;
                    // A hold zeroes velocity, so fingers stay where they are but still report a
                    // frame each interval.
                    touch.velX = sliding ? step.velX : 0;
                    touch.velY = sliding ? step.velY : 0;
                    // Positions are normalised and clamped to 0..1: a velocity of 2 over 0.01 s
                    // moves a finger 0.02, and a finger at 0.99 stops at 1.0 while keeping its
                    // velocity.
                    touch.posX = std::clamp(touch.posX + touch.velX * static_cast<float>(frameInterval), 0.0f, 1.0f);
                    touch.posY = std::clamp(touch.posY + touch.velY * static_cast<float>(frameInterval), 0.0f, 1.0f);
                }
                frames.emplace_back(at, snapshot(ev::Touch::kStateTouching));
            }
            break;
        }
        case TouchStep::Kind::Lift: {
            at += frameInterval;
            ev::TouchFrame frame;
            std::vector<ev::Touch> staying;
            for (ev::Touch touch : down) {
                // An empty list lifts every finger; otherwise only fingers whose identifier is
                // listed lift.
                const bool lifts = step.lifted.empty() ||
                                   std::find(step.lifted.begin(), step.lifted.end(), touch.identifier) != step.lifted.end();
                touch.state = lifts ? ev::Touch::kStateBreakTouch : ev::Touch::kStateTouching;
                frame.touches.push_back(touch);
                if (!lifts)
                    staying.push_back(touch);
            }
            frames.emplace_back(at, std::move(frame));
            // Lifted fingers leave `down`, so later steps no longer include them; their last
            // appearance is the BreakTouch frame above.
            down = std::move(staying);
            // After the last finger lifts, an empty frame follows one interval later.
            if (down.empty()) {
                at += frameInterval;
                frames.emplace_back(at, ev::TouchFrame{});
            }
            break;
        }
        }
    }
    // Frames are moved into their callbacks; the trackpad must already be owned by a shared_ptr
    // for shared_from_this to work.
    for (auto& [offset, frame] : frames)
        later(shared_from_this(), offset, [frame = std::move(frame)](Trackpad& self) { self.deliver(frame); });
    // The script's length: the offset of the last frame scheduled.
    return at;
}

void Trackpad::swipe(double deltaX, double deltaY, int frames, bool momentum, double frameInterval)
{
    // At least one frame, which also keeps the per-frame division below from dividing by zero.
    frames = std::max(frames, 1);
    std::vector<ev::Event> events;
    auto scroll = [&](double dx, double dy, ev::ScrollPhase phase, ev::ScrollPhase momentumPhase) {
        ev::Event event;
        event.type = ev::EventType::ScrollWheel;
        event.scrollingDeltaX = dx;
        event.scrollingDeltaY = dy;
        event.hasPreciseScrollingDeltas = true;
        event.phase = phase;
        event.momentumPhase = momentumPhase;
        event.isDirectionInvertedFromDevice = events_->naturalScrolling();
        event.source = ev::EventSource::create(ev::EventSource::StateID::HIDSystem);
        events.push_back(event);
    };
    // The distance is split evenly: deltaX 100 over 4 frames gives 25 points per event.
    const double stepX = deltaX / frames, stepY = deltaY / frames;
    for (int i = 0; i < frames; ++i)
        scroll(stepX, stepY, i == 0 ? ev::ScrollPhase::Began : ev::ScrollPhase::Changed, ev::ScrollPhase::None);
    // A zero-delta event closes the finger phase before any momentum starts.
    scroll(0, 0, ev::ScrollPhase::Ended, ev::ScrollPhase::None);
    if (momentum) {
        // The content glides on, each event covering half the distance of the one before.
        double glideX = stepX, glideY = stepY;
        // Six momentum events, each half the one before: 25 per frame glides 12.5, 6.25, and so on
        // down to about 0.39, followed by a momentum Ended event.
        for (int i = 0; i < 6; ++i) {
            glideX /= 2;
            glideY /= 2;
            scroll(glideX, glideY, ev::ScrollPhase::None, i == 0 ? ev::ScrollPhase::Began : ev::ScrollPhase::Changed);
        }
        scroll(0, 0, ev::ScrollPhase::None, ev::ScrollPhase::Ended);
    }
    // Without a context the events are built but none is dispatched.
    auto* context = Context::currentOrNull();
    if (!context)
        return;
    // Event i fires i intervals from now, the first at once: 4 frames with momentum give 12
    // events, the last at 0.11 s.
    for (std::size_t i = 0; i < events.size(); ++i)
        later(events_, frameInterval * static_cast<double>(i),
              [event = events[i]](EventSystem& system) { system.dispatch(event); });
}

// The event is dispatched at once and carries no phases, momentum or precise deltas; only the
// vertical delta is set.
void MouseWheel::scroll(double lines)
{
    ev::Event event;
    event.type = ev::EventType::ScrollWheel;
    event.scrollingDeltaY = lines;
    event.isDirectionInvertedFromDevice = events_->naturalScrolling();
    event.source = ev::EventSource::create(ev::EventSource::StateID::HIDSystem);
    events_->dispatch(std::move(event));
}

} // namespace plat::sim
