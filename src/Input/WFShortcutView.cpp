/*
 * Implements the shortcut recorder control. A click toggles recording, or clears the value when it
 * lands on the clear mark. While recording, the view puts itself in the shared event responder
 * slot, so key-down and flags-changed events reach processEvent. processEvent turns each event
 * into a WFShortcut and then clears the value, cancels, shows the held modifiers as a placeholder,
 * accepts a valid shortcut or beeps. A per-context ActiveRecorder holds a weak pointer to the
 * recording view, so starting one recorder stops the previous one. A window resign-key observer
 * also stops recording.
 */
#include "Input/WFShortcutView.h"

#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// The mark is a 14-point square whose rect spans x from maxX − 19 to maxX − 5 of the bounds.
constexpr double kClearMarkSize = 14;
constexpr double kClearMarkInset = 5; // from the right edge

// The recorder that records now, one per context.
struct ActiveRecorder {
    // Weak, so a destroyed recorder is not kept alive; lock() then yields null and no other view
    // is stopped.
    std::weak_ptr<WFShortcutView> view;

    static std::shared_ptr<ActiveRecorder> shared()
    {
        // Created on first use and then shared by every recorder in the same context.
        return plat::Context::current().singleton<ActiveRecorder>([] { return std::make_shared<ActiveRecorder>(); });
    }
};

} // namespace

plat::Rect WFShortcutViewButtonCell::titleRectForBounds(const plat::Rect& bounds) const
{
    plat::Rect rect = ButtonCell::titleRectForBounds(bounds);
    // Raising the origin by 2 and shrinking the height by 2 leaves the far edge where the button
    // cell placed it.
    rect.origin.y += 2;
    rect.size.height -= 2;
    return rect;
}

WFShortcutView::WFShortcutView() : cell_(std::make_unique<WFShortcutViewButtonCell>())
{
    cell_->setBezelStyle(plat::ui::BezelStyle::Rounded);
    cell_->setFont(plat::gfx::Font::systemFont(12));
}

void WFShortcutView::setShortcutValue(WFShortcutRef value)
{
    shortcutValue_ = std::move(value);
    setNeedsDisplay();
    // Runs on every call, including clearing to nullptr, so observers also learn of removals.
    if (shortcutValueChange_)
        shortcutValueChange_(*this);
}

void WFShortcutView::setShortcutPlaceholder(std::string placeholder)
{
    shortcutPlaceholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void WFShortcutView::setRecording(bool recording)
{
    // Refusing here leaves every piece of state untouched, including the placeholder and
    // monitoring.
    if (recording && !isEnabled())
        return;
    if (recording) {
        auto active = ActiveRecorder::shared();
        auto other = active->view.lock();
        // The other recorder is stopped before this one takes the slot, because stopping empties
        // the shared responder slot; in the reverse order it would clear this view's registration.
        if (other && other.get() != this)
            other->setRecording(false);
        active->view = sharedAs<WFShortcutView>();
    }
    recording_ = recording;
    // Cleared on both start and stop, so a stale modifier string from an earlier attempt never
    // shows.
    shortcutPlaceholder_.clear();
    activateEventMonitoring(recording);
    observeWindowResignKey(recording);
    cell_->setHighlighted(recording);
    setNeedsDisplay();
}

void WFShortcutView::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (!enabled && recording_)
        setRecording(false);
}

void WFShortcutView::activateEventMonitoring(bool active)
{
    auto slot = WFEventResponderSlot::shared();
    // Stopping empties the slot whoever holds it, so only the recording view may call this with
    // false.
    if (active)
        slot->setEventResponder(std::weak_ptr<WFEventResponder>(sharedAs<WFShortcutView>()));
    else
        slot->setEventResponder({});
}

void WFShortcutView::observeWindowResignKey(bool observe)
{
    // Any earlier token is dropped first, so repeated calls never stack observers.
    windowResignKey_.reset();
    auto owner = window();
    // Without a window nothing is observed and recording lasts until another stop.
    if (!observe || !owner)
        return;
    std::weak_ptr<WFShortcutView> weakSelf = sharedAs<WFShortcutView>();
    windowResignKey_ = plat::Context::current().defaultCenter().addObserver(
        plat::ui::WindowDidResignKeyNotification, owner.get(), [weakSelf](const plat::Notification&) {
            if (auto self = weakSelf.lock())
                self->setRecording(false);
        });
}

bool WFShortcutView::processEvent(const plat::ev::Event& event)
{
    if (!recording_)
        return false;
    auto shortcut = WFShortcut::shortcutWithEvent(event);
    const plat::ev::EventFlags flags = shortcut->modifierFlags();
    const std::uint64_t key = shortcut->keyCode();
    // Delete or Forward Delete without modifiers clears the value, while Escape only cancels and
    // keeps the old value.
    if (flags == 0 && (key == Key::Delete || key == Key::ForwardDelete)) {
        setShortcutValue(nullptr);
        setRecording(false);
        return true;
    }
    if (flags == 0 && key == Key::Escape) {
        setRecording(false);
        return true;
    }
    // Command-W and Command-Q still close the window or quit.
    if (flags == Flag::Command && (key == Key::W || key == Key::Q)) {
        setRecording(false);
        // Returning false lets the event go on to its normal handler.
        return false;
    }
    // A modifier alone, or a key without a name: show what is held so far.
    if (shortcut->keyCodeString().empty()) {
        setShortcutPlaceholder(shortcut->modifierFlagsString());
        return true;
    }
    if (isShortcutValid(*shortcut)) {
        setShortcutValue(std::move(shortcut));
        setRecording(false);
        return true;
    }
    // An invalid shortcut such as Shift-A beeps and keeps recording, so the user can try again.
    plat::ui::Application::shared().beep();
    return true;
}

bool WFShortcutView::isShortcutValid(const WFShortcut& shortcut)
{
    // Shift alone does not count: Shift-F5 passes only through the function-key test, and Shift-A
    // fails.
    if (shortcut.modifierFlags() & (Flag::Command | Flag::Control | Flag::Function | Flag::Option))
        return true;
    // The range check comes before the cast, so kNoKeyCode and other out-of-range codes are never
    // converted.
    return shortcut.keyCode() < Key::Count &&
           plat::ev::functionKeyNumber(static_cast<plat::ev::KeyCode>(shortcut.keyCode())) != 0;
}

std::string WFShortcutView::displayedTitle() const
{
    if (recording_)
        return shortcutPlaceholder_.empty() ? "Type Shortcut" : shortcutPlaceholder_;
    return shortcutValue_ ? shortcutValue_->description() : "Record Shortcut";
}

plat::Rect WFShortcutView::clearMarkRect() const
{
    // No mark while recording or when empty; draw then skips it and a click cannot clear.
    if (recording_ || !shortcutValue_)
        return {};
    const plat::Rect b = bounds();
    // Centred vertically: in a 24-point high view the mark starts at minY + 5.
    return plat::Rect(b.maxX() - kClearMarkInset - kClearMarkSize, b.minY() + (b.height() - kClearMarkSize) / 2,
                      kClearMarkSize, kClearMarkSize);
}

void WFShortcutView::draw(const plat::Rect&, plat::gfx::GraphicsContext& context)
{
    cell_->setTitle(displayedTitle());
    cell_->drawWithFrame(bounds(), *this, context);
    const plat::Rect mark = clearMarkRect();
    if (mark.isEmpty())
        return;
    using plat::gfx::Color;
    using plat::gfx::SystemColor;
    // A corner radius of half the size makes the square a circle.
    context.fill(plat::gfx::BezierPath::roundedRect(mark, kClearMarkSize / 2), Color::system(SystemColor::SecondaryLabel));
    plat::gfx::BezierPath cross;
    // The 4-point inset leaves a 6-point cross inside the 14-point circle.
    const plat::Rect arms = mark.insetBy(4, 4);
    cross.moveTo({arms.minX(), arms.minY()});
    cross.lineTo({arms.maxX(), arms.maxY()});
    cross.moveTo({arms.maxX(), arms.minY()});
    cross.lineTo({arms.minX(), arms.maxY()});
    context.stroke(cross, Color::system(SystemColor::White), 1.5);
}

void WFShortcutView::mouseDown(const plat::ui::Event&)
{
    // Only a redraw; the action happens on mouseUp.
    if (isEnabled())
        setNeedsDisplay();
}

void WFShortcutView::mouseUp(const plat::ui::Event& event)
{
    if (!isEnabled())
        return;
    // locationInWindow is converted from window coordinates to this view's, to match
    // clearMarkRect.
    const plat::Point point = convertPointFromView(event.locationInWindow, nullptr);
    if (clearMarkRect().contains(point)) {
        setShortcutValue(nullptr);
        return;
    }
    // A click while recording cancels without changing the value.
    setRecording(!recording_);
}
