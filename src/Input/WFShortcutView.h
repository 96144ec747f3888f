#pragma once

#include "Input/WFEventResponder.h"
#include "Input/WFShortcut.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"

#include <functional>
#include <memory>
#include <string>

// The recorder's cell: its title sits 2 points lower than a button's, in a rect
// 2 points less high.
class WFShortcutViewButtonCell : public plat::ui::ButtonCell {
public:
    plat::Rect titleRectForBounds(const plat::Rect& bounds) const override;
};

// The control in which the user types a shortcut. A click starts recording (a
// click while recording cancels; a click on the clear mark removes the value).
// While it records it is the event tap listener's event responder, so it sees
// global key events before anything else, even shortcuts the system or this
// program would otherwise take. At most one recorder records at a time.
class WFShortcutView : public plat::ui::Control, public WFEventResponder {
public:
    using ValueChange = std::function<void(WFShortcutView& recorder)>;

    WFShortcutView();

    const WFShortcutRef& shortcutValue() const { return shortcutValue_; }
    // Stores the value, redraws and runs `shortcutValueChange`.
    void setShortcutValue(WFShortcutRef value);
    // Shown while recording in place of the value: the modifiers held so far.
    const std::string& shortcutPlaceholder() const { return shortcutPlaceholder_; }
    void setShortcutPlaceholder(std::string placeholder);
    const ValueChange& shortcutValueChange() const { return shortcutValueChange_; }
    void setShortcutValueChange(ValueChange change) { shortcutValueChange_ = std::move(change); }

    bool isRecording() const { return recording_; }
    // Starting stops any other recorder and does nothing while disabled. Every
    // change clears the placeholder, moves event monitoring along and redraws.
    void setRecording(bool recording);
    // A disabled recorder stops recording.
    void setEnabled(bool enabled) override;

    bool keyDownWithEvent(const plat::ev::Event& event) override { return processEvent(event); }
    bool flagsChangedWithEvent(const plat::ev::Event& event) override { return processEvent(event); }
    // One recording step for a key-down or flags-changed event; answers whether the
    // event was used. Nothing happens while not recording.
    bool processEvent(const plat::ev::Event& event);
    // Command, Control, Option or Function make any key a shortcut; without them
    // only the function keys F1 to F20 are one.
    static bool isShortcutValid(const WFShortcut& shortcut);
    // Makes this recorder the listener's event responder, or empties that.
    void activateEventMonitoring(bool active);

    plat::ui::ButtonCell* cell() const { return cell_.get(); }
    // What the recorder shows: the placeholder or a prompt while recording, else
    // the value's description or a prompt.
    std::string displayedTitle() const;
    // Where a click clears the value (an empty rect when there is none to clear).
    plat::Rect clearMarkRect() const;

    bool acceptsFirstResponder() const override { return true; }
    plat::Size intrinsicContentSize() const override { return {220, 24}; }
    void draw(const plat::Rect& dirtyRect, plat::gfx::GraphicsContext& context) override;
    void mouseDown(const plat::ui::Event& event) override;
    void mouseUp(const plat::ui::Event& event) override;

private:
    void observeWindowResignKey(bool observe);

    std::unique_ptr<WFShortcutViewButtonCell> cell_;
    WFShortcutRef shortcutValue_;
    std::string shortcutPlaceholder_;
    ValueChange shortcutValueChange_;
    bool recording_ = false;
    plat::ObserverToken windowResignKey_;
};
