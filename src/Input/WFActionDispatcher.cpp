/*
 * Turns key, scroll, touch-slide and gesture events into actions on the switcher panels, and
 * builds and shows each kind of panel: recent items, number groups, gesture and search.
 * processGlobalKeyEvent is the entry for keys while a Command, Option, Control or Function
 * modifier or Escape is held. It checks, in order, panel keys, switcher shortcuts, number keys,
 * the search shortcut, modifier-held typing and Tab. performKeyEquivalent serves keys that reach
 * the panel as ordinary key equivalents. Characters are always read through a keyboard layout, so
 * shortcuts work the same whatever input source is selected. The long-press and scroll logic keep
 * state between events in the dispatcher's queue, pending-press and accumulator fields.
 */
#include "Input/WFActionDispatcher.h"

#include "Application/WFApplicationController.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSidebarWindowController.h"
#include "Switching/WFSidebarsController.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;
using plat::ev::EventFlags;

// Any of Function, Command, Option and Control.
constexpr EventFlags kCommandModifiers = Flag::Function | Flag::Command | Flag::Option | Flag::Control;

// A key held this long (or the key-repeat delay, when shorter) is a long press;
// the check runs a little later so that a release right at the threshold is seen first.
constexpr double kLongPressLongestThreshold = 0.416;
constexpr double kLongPressCheckFactor = 1.1;

// Trackpad scrolling: points per selection step, the most one event counts, and
// the pause after which a scroll without phases starts afresh.
constexpr double kScrollStepDistance = 20;
constexpr double kMaxScrollDelta = 30;
constexpr double kScrollGesturePause = 1.0;
// After a scroll moves the selection, pointer moves are ignored for this many seconds.
constexpr double kIgnoreMouseMovesAfterScroll = 1.0;

// A null shortcut never matches. Modifiers must be equal, not merely included, so a held extra
// Shift keeps Command-Tab from matching a plain Command-Tab shortcut.
bool matches(const WFShortcutRef& shortcut, const plat::ev::Event& event)
{
    return shortcut && shortcut->modifierFlags() == event.deviceIndependentFlags() &&
           shortcut->keyCode() == event.keyCode;
}

// The number at the start of the text, as the platform's integer reading of a
// string does it: leading blanks, an optional sign, digits; 0 when there are none.
long integerValue(const std::string& text)
{
    // Worked cases: "3" gives 3, " -4x" gives -4 and "" gives 0. Reading stops once the value
    // reaches 1000000, so "12345678" gives 1234567, which also keeps the value from overflowing.
    std::size_t index = 0;
    while (index < text.size() && (text[index] == ' ' || text[index] == '\t' || text[index] == '\n'))
        ++index;
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-'))
        negative = text[index++] == '-';
    long value = 0;
    for (; index < text.size() && std::isdigit(static_cast<unsigned char>(text[index])) && value < 1000000; ++index)
        value = value * 10 + (text[index] - '0');
    return negative ? -value : value;
}

bool isDigitOneToNine(char character) { return character >= '1' && character <= '9'; }

// Text the platform types for keys of its own (Delete and the function-key
// characters U+F700 to U+F8FF), which no layout translates.
bool isFunctionKeyText(const std::string& text)
{
    // Three UTF-8 bytes led by 0xEF cover U+F000 to U+FFFF. For example, bytes EF 9C 80 give
    // U+F700 and pass the range check below.
    if (text == "\x7F")
        return true;
    if (text.size() != 3 || static_cast<unsigned char>(text[0]) != 0xEF)
        return false;
    const unsigned codePoint = ((text[0] & 0x0Fu) << 12) | ((text[1] & 0x3Fu) << 6) | (text[2] & 0x3Fu);
    return codePoint >= 0xF700 && codePoint <= 0xF8FF;
}

} // namespace

// Null whenever the panels controller does not exist yet.
std::shared_ptr<WFOutlineController> WFActionDispatcher::outlineController() const
{
    auto panels = panelsController();
    return panels ? panels->outlineController() : nullptr;
}

// Returns true when the event is consumed and must not reach the active application. Key-ups and
// repeats are consumed alongside their key-downs, but they usually act only on key-down.
bool WFActionDispatcher::processGlobalKeyEvent(const plat::ev::Event& event)
{
    const EventFlags flags = event.flags;
    if (!(flags & kCommandModifiers) && !escapeKeyDown_)
        return false;
    // Without the panels controller (the first second after start-up) the keys are
    // read all the same and nothing is shown: a shortcut of the program's is never
    // handed to the active application, which might act on it.
    auto panels = panelsController();
    // actions is null exactly when panels is null, and active is then false. The steps below that
    // need actions test it or require active.
    auto actions = panels ? panels->outlineController()->actions() : nullptr;
    const bool keyDown = event.type == plat::ev::EventType::KeyDown;
    const bool active = panels && panels->panelsActive();

    if (active) {
        if (event.keyCode == Key::Escape) {
            if (keyDown)
                actions->deactivate();
            return true;
        }
        // Read through the layout with Command, so the comma is found by the character it types on
        // the current layout rather than by key code.
        if (charactersFromEvent(event, Flag::Command) == ",") {
            // Once per press: the key-up and the repeats of a held key are only swallowed.
            if (keyDown && !event.isRepeat)
                showPreferences();
            return true;
        }
    }

    // A switcher counts as current only while the panels are showing. When they are closed, every
    // switcher's shortcut falls through to the loops below.
    const WFSwitcherRef current = active ? currentSwitcher_ : nullptr;
    if (current) {
        if (matches(current->nextShortcut(), event)) {
            if (keyDown)
                actions->selectNextItem();
            return true;
        }
        if (matches(current->previousShortcut(), event)) {
            if (keyDown)
                actions->selectPreviousItem();
            return true;
        }
    }

    // Copies: showing a switcher may reach code that replaces the list.
    const std::vector<WFSwitcherRef> switchers = switchers_;
    for (const auto& switcher : switchers) {
        // The current switcher is skipped here because its next shortcut was already tested above.
        // The previous-shortcut loop below needs no such test, because a match by the current one
        // returned earlier.
        if (switcher == current || isSwitcherSkipped(*switcher) || !matches(switcher->nextShortcut(), event))
            continue;
        if (keyDown && actions) {
            showSwitcher(switcher);
            // Moves on only if the selected item is the active one, so a fresh panel lands on the
            // item after the one already in front.
            actions->selectNextItemIfSelectedItemIsActive();
        }
        return true;
    }
    for (const auto& switcher : switchers) {
        if (isSwitcherSkipped(*switcher) || !matches(switcher->previousShortcut(), event))
            continue;
        if (keyDown && actions) {
            showSwitcher(switcher);
            actions->selectPreviousItem();
        }
        return true;
    }

    // Number keys are tested after all switcher shortcuts, so a switcher bound to Command-digit
    // wins over the number panel.
    if (isNumberKeyAllowed(event, active)) {
        if (auto digit = numberKeyDigit(event)) {
            if (keyDown)
                performNumberKeyEquivalent(*digit);
            return true;
        }
    }

    if (searchModalShortcutEnabled_ && matches(searchModalShortcut_, event)) {
        if (!keyDown)
            return true;
        // Acts as a toggle. When a panel stays open after its modifiers are released, the shortcut
        // closes it. Otherwise it opens an empty search with no activation modifiers, which stays
        // open until dismissed.
        if (active && !activateSelectedItemOnModifierKeysRelease_) {
            deactivatePanels();
        } else if (actions) {
            showSearchWithCharacters("", 0);
            actions->selectNextItem();
        }
        return true;
    }

    if (processModifierHeldSearch(event, active))
        return true;

    if (event.keyCode == Key::Tab && active) {
        if (keyDown) {
            if (flags & Flag::Shift)
                actions->selectPreviousItem();
            else
                actions->selectNextItem();
        }
        return true;
    }
    return false;
}

// An unset enabled value counts as enabled. A switcher showing only the active process's items is
// also skipped when the workspace does not track the active process.
bool WFActionDispatcher::isSwitcherSkipped(const WFSwitcher& switcher)
{
    if (switcher.enabled().has_value() && !*switcher.enabled())
        return true;
    return switcher.nonactiveProcessesDisplay() == WFItemDisplayHidden &&
           !WFSWorkspace::sharedWorkspace()->activeProcessIsBeingTracked();
}

bool WFActionDispatcher::isNumberKeyAllowed(const plat::ev::Event& event, bool panelsActive) const
{
    const EventFlags flags = event.flags;
    // Exactly one of Command and Option must be held: both or neither rule out number keys.
    if (bool(flags & Flag::Command) == bool(flags & Flag::Option))
        return false;
    // The per-side settings turn number keys on globally. Without them, number keys work only
    // inside a panel that shows numbers.
    if (((flags & Flag::LeftCommandDevice) && leftCommandNumberShortcutsEnabled_) ||
        ((flags & Flag::RightCommandDevice) && rightCommandNumberShortcutsEnabled_) ||
        ((flags & Flag::LeftOptionDevice) && leftOptionNumberShortcutsEnabled_) ||
        ((flags & Flag::RightOptionDevice) && rightOptionNumberShortcutsEnabled_))
        return true;
    if (!panelsActive)
        return false;
    // The number panel is open, or the recent-items panel shows number hints.
    const WFOutlineMode mode = outlineController()->mode();
    return mode == WFOutlineModeCustomGroups || mode == WFOutlineModeSpaceGroups ||
           (mode == WFOutlineModeRecentItems && recentItemsKeyType_ == WFItemKeyTypeNumber);
}

// The key's text is always read as if Command were held, so layouts that turn Command-digit into
// something else still report the digit.
std::optional<int> WFActionDispatcher::numberKeyDigit(const plat::ev::Event& event)
{
    const EventFlags modifiers = event.deviceIndependentFlags();
    const long digit = integerValue(charactersFromEvent(event, Flag::Command));
    if (modifiers == Flag::Command || modifiers == Flag::Option) {
        if (digit >= 1 && digit <= 9)
            return static_cast<int>(digit);
    } else if (modifiers == (Flag::Command | Flag::Shift) || modifiers == (Flag::Option | Flag::Shift)) {
        // Only on layouts whose digit row needs Shift: where the key is a digit
        // already, Shift makes it something else.
        if (digit >= 1 && digit <= 9)
            return std::nullopt;
        // For example, on a layout whose unshifted digit key types a symbol, the first reading
        // gives 0. The Shift reading gives "1", so Command-Shift on that key selects 1.
        const long shifted = integerValue(charactersFromEvent(event, Flag::Command | Flag::Shift));
        if (shifted >= 1 && shifted <= 9)
            return static_cast<int>(shifted);
    }
    return std::nullopt;
}

// Tries each activation modifier in a fixed order: Escape, Function, Command, then Option. Each is
// allowed either by its own setting (per side for Command and Option) or because a panel is
// already showing. The first processEvent call that consumes the key ends the search.
bool WFActionDispatcher::processModifierHeldSearch(const plat::ev::Event& event, bool panelsActive)
{
    const EventFlags flags = event.flags;
    const EventFlags modifiers = event.deviceIndependentFlags();
    if (escapeKeyDown_ && searchEscapeShortcutsEnabled_ && processEvent(event, modifiers, kEscapeActivationFlag))
        return true;
    if ((flags & Flag::Function) && (searchFunctionShortcutsEnabled_ || panelsActive) &&
        processEvent(event, modifiers, Flag::Function))
        return true;
    if ((flags & Flag::Command) &&
        (((flags & Flag::LeftCommandDevice) && searchLeftCommandShortcutsEnabled_) ||
         ((flags & Flag::RightCommandDevice) && searchRightCommandShortcutsEnabled_) || panelsActive) &&
        processEvent(event, modifiers, Flag::Command))
        return true;
    return (flags & Flag::Option) &&
           (((flags & Flag::LeftOptionDevice) && searchLeftOptionShortcutsEnabled_) ||
            ((flags & Flag::RightOptionDevice) && searchRightOptionShortcutsEnabled_) || panelsActive) &&
           processEvent(event, modifiers, Flag::Option);
}

// The same text fills both character fields, because charactersFromEvent reads through the layout
// by key code anyway. A key with no code is turned down before any handler runs.
bool WFActionDispatcher::performKeyEquivalent(const plat::ui::Event& uiEvent)
{
    plat::ev::Event event;
    event.type = plat::ev::EventType::KeyDown;
    event.keyCode = static_cast<plat::ev::KeyCode>(uiEvent.keyCode);
    event.flags = uiEvent.modifierFlags;
    event.characters = uiEvent.characters;
    event.charactersIgnoringModifiers = uiEvent.characters;
    event.isRepeat = uiEvent.isRepeat; // holding Command-W closes one window, not one a repeat
    event.timestamp = uiEvent.timestamp;
    if (uiEvent.keyCode == plat::ui::KeyCode::None)
        return false; // a key known only by its text: no layout can read it
    // Handlers run in a fixed order: layout-independent keys, then Control letters, then Command
    // and Function letters. Option letters are always refused on this path.
    return performLayoutIndependentKeyEquivalentForEvent(event) || performControlCharacterKeyEquivalentForEvent(event) ||
           performCharacterKeyEquivalentForEvent(event, false);
}

bool WFActionDispatcher::performLayoutIndependentKeyEquivalentForEvent(const plat::ev::Event& event)
{
    auto panels = panelsController();
    if (!panels)
        return false;
    auto actions = panels->outlineController()->actions();
    const EventFlags flags = event.flags;
    const EventFlags modifiers = event.deviceIndependentFlags();
    // Arrows carry Function; Command, Caps Lock and Numeric pad do not matter to them.
    const bool arrowFlags = (flags & 0xFFCE0000) == Flag::Function || modifiers == (Flag::Function | Flag::Option);
    const WFOutlineMode mode = panels->outlineController()->mode();
    const bool movable = mode == WFOutlineModeCustomGroups || mode == WFOutlineModeSpaceGroups;
    const bool moveFlags = modifiers == (Flag::Function | Flag::Command | Flag::Shift) ||
                           modifiers == (Flag::Function | Flag::Option | Flag::Shift);

    std::function<void()> action;
    switch (event.keyCode) {
    case Key::Return:
        action = [&] { actions->activateSelectedItem(); };
        break;
    case Key::Escape:
        action = [&] { actions->deactivate(); };
        break;
    // Forward Delete counts only when Function is held and then acts like Delete. Both send
    // deleteBackward: to the first command text view, and do nothing when there is none.
    case Key::ForwardDelete:
        if (!(flags & Flag::Function))
            return false;
        [[fallthrough]];
    case Key::Delete:
        action = [&] {
            if (!panels->commandTextViews().empty())
                panels->commandTextViews().front()->doCommandBySelector("deleteBackward:");
        };
        break;
    case Key::Tab:
        // Tab with any modifier other than nothing or Shift leaves action empty, so the key is not
        // consumed.
        if (modifiers == 0)
            action = [&] { actions->selectNextItem(); };
        else if (modifiers == Flag::Shift)
            action = [&] { actions->selectPreviousItem(); };
        break;
    case Key::UpArrow:
    case Key::PageUp:
        if (arrowFlags)
            action = [&] { actions->selectPreviousItem(); };
        else if (event.keyCode == Key::UpArrow && movable && moveFlags)
            action = [&] { actions->moveSelectedItemUp(); };
        break;
    case Key::DownArrow:
    case Key::PageDown:
        if (arrowFlags)
            action = [&] { actions->selectNextItem(); };
        else if (event.keyCode == Key::DownArrow && movable && moveFlags)
            action = [&] { actions->moveSelectedItemDown(); };
        break;
    default:
        break;
    }
    // Key-ups are consumed when the key-down would have acted, but only key-downs run the action.
    if (!action)
        return false;
    if (event.type == plat::ev::EventType::KeyDown)
        action();
    return true;
}

bool WFActionDispatcher::performControlCharacterKeyEquivalentForEvent(const plat::ev::Event& event)
{
    auto panels = panelsController();
    if (!panels)
        return false;
    const EventFlags modifiers = event.deviceIndependentFlags();
    // Accepts Control alone (with the masked-off flags ignored), Control-Function or
    // Control-Option, then matches the letter as typed under Command on the current layout.
    if ((event.flags & 0xFFCE0000) != Flag::Control && modifiers != (Flag::Control | Flag::Function) &&
        modifiers != (Flag::Control | Flag::Option))
        return false;
    const std::string character = charactersFromEvent(event, Flag::Command);
    auto actions = panels->outlineController()->actions();
    const bool keyDown = event.type == plat::ev::EventType::KeyDown;
    // Key repeats are not filtered, so holding Control-N keeps stepping through the list.
    if (character == "p" || character == "k") {
        if (keyDown)
            actions->selectPreviousItem();
        return true;
    }
    if (character == "n" || character == "j") {
        if (keyDown)
            actions->selectNextItem();
        return true;
    }
    return false;
}

bool WFActionDispatcher::performCharacterKeyEquivalentForEvent(const plat::ev::Event& event, bool allowOptionKeyEvents)
{
    auto panels = panelsController();
    if (!panels)
        return false;
    // Option letters pass only when the caller allows them: processEvent and longPressCheck do,
    // performKeyEquivalent does not.
    if ((event.flags & Flag::Option) && !allowOptionKeyEvents)
        return false;
    const EventFlags modifiers = event.deviceIndependentFlags();
    if (modifiers != Flag::Option && modifiers != Flag::Command && modifiers != Flag::Function)
        return false;
    const std::string character = charactersFromEvent(event, Flag::Command);
    auto actions = panels->outlineController()->actions();
    const bool keyDown = event.type == plat::ev::EventType::KeyDown;
    const bool firstKeyDown = keyDown && !event.isRepeat;
    // Navigation letters act on every key-down, repeats included. The letters below act once per
    // press.
    if (character == "p" || character == "k" || character == "n" || character == "j") {
        if (keyDown) {
            if (character == "p" || character == "k")
                actions->selectPreviousItem();
            else
                actions->selectNextItem();
        }
        return true;
    }
    std::function<void()> action;
    if (character == ",")
        action = [this] { showPreferences(); };
    else if (character == "s")
        action = [this, modifiers] { showSearchWithCharacters("", modifiers); };
    else if (character == "h")
        action = [&] { actions->hideApplicationForSelectedItem(); };
    else if (character == "m")
        action = [&] { actions->minimizeSelectedItem(); };
    else if (character == "q")
        action = [&] { actions->quitApplicationForSelectedItem(); };
    else if (character == "w")
        action = [&] { actions->closeSelectedItem(); };
    else
        return false;
    // Repeats and key-ups are consumed without acting, so holding Command-W closes a single item.
    if (firstKeyDown)
        action();
    return true;
}

void WFActionDispatcher::scrollThroughItems(const plat::ui::Event& event)
{
    auto outline = outlineController();
    if (!outline)
        return;
    // Positive steps move down and negative steps move up; for any steps value only one of the two
    // loops below runs.
    const long steps = scrollSteps(event);
    // The list moves under a still pointer: that is no choice of the user's.
    outline->setIgnoreMouseMoveEventsTillTime(plat::Context::current().clock().absoluteTime() +
                                              kIgnoreMouseMovesAfterScroll);
    auto actions = outline->actions();
    for (long step = 0; step < steps; ++step)
        actions->selectNextItemUntilLastItem();
    for (long step = 0; step > steps; --step)
        actions->selectPreviousItemUntilFirstItem();
}

long WFActionDispatcher::scrollSteps(const plat::ui::Event& event)
{
    // Scrolling down (content up) moves the selection down.
    const double dy = event.isDirectionInvertedFromDevice ? event.scrollingDeltaY : -event.scrollingDeltaY;
    // Worked cases: 10 px gives 10^(1/8) ≈ 1.33, so 1 step; 99 px gives ≈ 1.78, so 1 step; 100 px
    // gives 100^(1/4) ≈ 3.16, capped to 3. A wheel event therefore yields 0, 1 or 3 steps, and 0
    // when below 1 px.
    if (!event.hasPreciseScrollingDeltas) {
        // A wheel: one notch is one step, a fast turn up to three.
        const double pixels = dy * event.pixelsPerLine;
        const double magnitude = std::fabs(pixels);
        const double speed = magnitude < 100 ? std::pow(magnitude, 1.0 / 8) : std::pow(magnitude, 1.0 / 4);
        const long steps = static_cast<long>(std::floor(std::min(3.0, speed)));
        return pixels < 0 ? -steps : steps;
    }
    // Momentum events return before lastScrollWheelEvent_ is updated, so they do not push back the
    // pause timer.
    if (event.momentumPhase != plat::ev::ScrollPhase::None)
        return 0; // the glide after the fingers left would overshoot
    const auto& previous = lastScrollWheelEvent_;
    const bool pause = event.phase == plat::ev::ScrollPhase::None &&
                       (!previous || event.timestamp - previous->timestamp > kScrollGesturePause);
    // Reversal compares the raw deltas' signs, which the inversion setting does not affect,
    // against the previous kept event.
    const bool turned = event.phase == plat::ev::ScrollPhase::Changed && previous &&
                        (event.scrollingDeltaY < 0) != (previous->scrollingDeltaY < 0);
    if (pause || turned || event.phase == plat::ev::ScrollPhase::Began)
        scrollingDeltaYAccumulator_ = 0;
    lastScrollWheelEvent_ = event;
    // Each event counts at most 30 points and steps are taken per 20, with the remainder kept. For
    // example, deltas 25 and 25 give 1 step leaving 5, then 1 step leaving 10; a single 50 is
    // clamped to 30, giving 1 step and leaving 10.
    scrollingDeltaYAccumulator_ += std::clamp(dy, -kMaxScrollDelta, kMaxScrollDelta);
    // trunc rounds toward zero for both directions, so a negative remainder is kept the same way
    // as a positive one.
    const long steps = static_cast<long>(std::trunc(scrollingDeltaYAccumulator_ / kScrollStepDistance));
    scrollingDeltaYAccumulator_ -= static_cast<double>(steps) * kScrollStepDistance;
    return steps;
}

namespace {

// The finger's height on the trackpad picks the item at that height of the list;
// off the pad nothing is chosen.
void selectItemForTouch(WFOutlineActions& actions, double y)
{
    // y is a fraction of the pad's height from 0 to 1. Values outside that range clear the
    // selection rather than pick an end item.
    if (y >= 0 && y <= 1)
        actions.selectItemAtFraction(y);
    else
        actions.clearSelection();
}

} // namespace

void WFActionDispatcher::gestureRecognizer(WFSlideGestureRecognizer&, double selectItemForTouchY)
{
    // Panel mode opens or keeps the gesture panel on each touch update. Sidebar mode drives every
    // sidebar that matches the Spaces option.
    if (slideGestureSelectionMode_ == WFSlideGestureSelectionModePanel) {
        showGestureSwitcher();
        if (auto outline = outlineController())
            selectItemForTouch(*outline->actions(), selectItemForTouchY);
    } else if (slideGestureSelectionMode_ == WFSlideGestureSelectionModeSidebar) {
        auto sidebars = sidebarsController();
        // With no sidebar windows at all nothing happens, and no sidebar is marked to stay active.
        if (!sidebars || sidebars->windowControllers().empty())
            return;
        for (const auto& sidebar : sidebars->windowControllersMatchingSpacesOption()) {
            // Keeps the sidebar open while the finger is on the pad;
            // cancelSelectionForGestureRecognizer releases it.
            sidebar->setKeepActive(true);
            selectItemForTouch(*sidebar->outlineController()->actions(), selectItemForTouchY);
        }
    }
}

void WFActionDispatcher::activateSelectedItemForGestureRecognizer(WFSlideGestureRecognizer&)
{
    if (slideGestureSelectionMode_ == WFSlideGestureSelectionModePanel) {
        if (auto outline = outlineController())
            outline->actions()->activateSelectedItem();
    } else if (slideGestureSelectionMode_ == WFSlideGestureSelectionModeSidebar) {
        auto sidebars = sidebarsController();
        if (!sidebars)
            return;
        const auto matching = sidebars->windowControllersMatchingSpacesOption();
        if (matching.empty())
            return;
        // Only the first matching sidebar activates its selection, though every matching sidebar
        // had its selection moved.
        auto actions = matching.front()->outlineController()->actions();
        actions->setSwitchMode(WFSwitchModeGesture);
        actions->activateSelectedItem();
    }
}

// Undoes gestureRecognizer: it hides the panels in panel mode, or releases every matching
// sidebar's keep-active flag.
void WFActionDispatcher::cancelSelectionForGestureRecognizer(WFSlideGestureRecognizer&)
{
    if (slideGestureSelectionMode_ == WFSlideGestureSelectionModePanel) {
        if (auto panels = panelsController())
            panels->hidePanels();
    } else if (slideGestureSelectionMode_ == WFSlideGestureSelectionModeSidebar) {
        if (auto sidebars = sidebarsController()) {
            for (const auto& sidebar : sidebars->windowControllersMatchingSpacesOption())
                sidebar->setKeepActive(false);
        }
    }
}

// ignoringModifierFlags is the modifier that opens the search, and held is whatever else is
// pressed. While a panel shows, panel keys win and typing goes to the open search or to
// recent-item shortcuts. Otherwise a character key opens a search seeded with what was typed.
bool WFActionDispatcher::processEvent(const plat::ev::Event& event, EventFlags deviceIndependentModifierFlags,
                                      EventFlags ignoringModifierFlags)
{
    auto panels = panelsController();
    const EventFlags held = deviceIndependentModifierFlags & ~ignoringModifierFlags;
    if (panels && panels->panelsActive()) {
        if (performLayoutIndependentKeyEquivalentForEvent(event) || performControlCharacterKeyEquivalentForEvent(event))
            return true;
        // Typing into a panel only applies when it closes on modifier release; in a panel that
        // stays open, the text view gets keys the normal way.
        if (!isCharacterKeyCode(event.keyCode) || !activateSelectedItemOnModifierKeysRelease_)
            return false;
        switch (panels->outlineController()->mode()) {
        case WFOutlineModeSearch:
            // Typing on into a search opened by this modifier.
            if (ignoringModifierFlags != searchActivationModifierFlags_)
                return false;
            if (event.type == plat::ev::EventType::KeyDown && !event.isRepeat)
                panels->keyDownInCommandTextView(eventFromEvent(event, held));
            return true;
        case WFOutlineModeRecentItems:
            if (recentItemsSwitcherSearchEnabled_)
                return processLongPress(eventFromEvent(event, held), event, ignoringModifierFlags);
            return performCharacterKeyEquivalentForEvent(event, true);
        default:
            return performCharacterKeyEquivalentForEvent(event, true);
        }
    }
    // With Option as the trigger only Shift may be added, and with Command or Function, Shift and
    // Option. Any other trigger, such as Escape, allows every modifier. For example, Command with
    // Control held is refused.
    EventFlags allowed = ~EventFlags{0};
    if (ignoringModifierFlags == Flag::Option)
        allowed = Flag::Shift;
    else if (ignoringModifierFlags == Flag::Command || ignoringModifierFlags == Flag::Function)
        allowed = Flag::Shift | Flag::Option;
    if (held & ~allowed)
        return false;
    if (!isCharacterKeyCode(event.keyCode))
        return false;
    if (event.type == plat::ev::EventType::KeyDown && !event.isRepeat)
        showSearchWithCharacters(charactersFromEvent(event, held), ignoringModifierFlags);
    return true;
}

double WFActionDispatcher::longPressThreshold() const
{
    auto keyboard = plat::ev::Keyboard::shared();
    const double repeatDelay = keyboard ? keyboard->keyRepeatDelay() : kLongPressLongestThreshold;
    // With a key-repeat delay of 0.5 s the threshold is 0.416 s, and the check then runs after
    // about 0.458 s.
    return std::min(repeatDelay, kLongPressLongestThreshold);
}

bool WFActionDispatcher::processLongPress(const plat::ev::Event& translated, const plat::ev::Event& event,
                                          EventFlags activationFlags)
{
    // Repeats are swallowed without being queued, so holding a key types it once.
    if (translated.isRepeat)
        return true;
    if (translated.type == plat::ev::EventType::KeyDown) {
        keyDownEventsQueue_.push_back(translated);
        // The second key-down clears the pending press and returns, so its check does nothing.
        // Both keys stay queued and are typed on the next key-up.
        if (potentialLongPressEvent_) {
            // A second key: the user is typing, not holding.
            potentialLongPressEvent_.reset();
            return true;
        }
        potentialLongPressEvent_ = event;
        // The serial number lets a check scheduled for an earlier press find a mismatch and do
        // nothing.
        potentialLongPressNumber_ = ++pressCount_;
        // weak_from_this is empty unless the dispatcher is owned by a shared_ptr. In that case the
        // check never runs, and a check firing after the dispatcher is gone is dropped.
        std::weak_ptr<WFActionDispatcher> weakSelf = weak_from_this();
        const std::uint64_t pressNumber = potentialLongPressNumber_;
        plat::RunLoop::main().after(longPressThreshold() * kLongPressCheckFactor, [weakSelf, pressNumber] {
            if (auto self = weakSelf.lock())
                self->longPressCheck(pressNumber);
        });
        return true;
    }
    // Key-up. Whatever is queued was not taken by a long press, so it is typed:
    // also a key released after the threshold but before the check ran, and the
    // keys typed after a held one.
    std::vector<plat::ev::Event> queued;
    // Taking the queue before replaying it means keys that arrive during the replay start a fresh
    // queue.
    queued.swap(keyDownEventsQueue_);
    potentialLongPressEvent_.reset();
    if (!queued.empty()) {
        showSearchWithCharacters("", activationFlags);
        if (auto panels = panelsController()) {
            for (const auto& typed : queued)
                panels->keyDownInCommandTextView(typed);
        }
    }
    return true;
}

// Fires after the threshold. It runs only if the same press is still pending, meaning no key-up
// and no second key came first.
void WFActionDispatcher::longPressCheck(std::uint64_t pressNumber)
{
    if (!potentialLongPressEvent_ || potentialLongPressNumber_ != pressNumber)
        return;
    const plat::ev::Event event = *potentialLongPressEvent_;
    // Emptying the queue keeps the key-up from also typing the held key into a search.
    keyDownEventsQueue_.clear();
    potentialLongPressEvent_.reset();
    // Uses the raw event with its activation modifier, so the character shortcut sees Command or
    // Option and runs, for example, a quit or close for the held letter.
    performCharacterKeyEquivalentForEvent(event, true);
}

// Keeps the key code, type, repeat flag and timestamp. It replaces the modifiers and re-reads both
// character fields through the layout under the new modifiers.
plat::ev::Event WFActionDispatcher::eventFromEvent(const plat::ev::Event& event, EventFlags modifierFlags)
{
    plat::ev::Event translated = event;
    translated.flags = modifierFlags;
    translated.characters = charactersFromEvent(event, modifierFlags);
    translated.charactersIgnoringModifiers = translated.characters;
    return translated;
}

bool WFActionDispatcher::isCharacterKeyCode(plat::ev::KeyCode keyCode)
{
    // A fixed set of key code ranges; codes outside it, such as 36 or 51 to 81, are not treated as
    // character keys.
    return keyCode <= 9 || (keyCode >= 11 && keyCode <= 35) || (keyCode >= 37 && keyCode <= 47) || keyCode == 50 ||
           (keyCode >= 82 && keyCode <= 89) || keyCode == 91 || keyCode == 92;
}

std::shared_ptr<WFOutlineController> WFActionDispatcher::preparePanel(WFPanelsController& panels, const PanelLook& look)
{
    // PanelLook fields are read in this order: switcher, text view needed, activate on release,
    // vertical alignment, key type, mouse response, first group row shown. The brace lists in the
    // show methods below follow it.
    currentSwitcher_ = look.switcher;
    needsCommandTextView_ = look.needsCommandTextView;
    activateSelectedItemOnModifierKeysRelease_ = look.activateSelectedItemOnModifierKeysRelease;
    panels.setVerticalAlignment(look.verticalAlignment);
    auto outline = panels.outlineController();
    outline->setItemKeyType(look.itemKeyType);
    outline->setRespondsToMouseEvents(look.respondsToMouseEvents);
    outline->setShowFirstGroupRowView(look.showFirstGroupRowView);
    return outline;
}

void WFActionDispatcher::setGroupedMode(WFOutlineController& outline, const std::string& spacesOption)
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    // Custom grouping ignores the Spaces option passed in.
    if (workspace->grouping() == WFWorkspaceGroupingCustom)
        outline.setMode(WFOutlineModeCustomGroups);
    else
        outline.setMode(WFOutlineModeSpaceGroups, spacesOption, nullptr, workspace->groupsWindowlessProcessesDisplay());
}

void WFActionDispatcher::showSwitcher(const WFSwitcherRef& switcher)
{
    auto panels = panelsController();
    if (!panels || !switcher)
        return;
    // The selection is kept when the same switcher's shortcut is pressed again while its panel is
    // open. A different switcher, or a closed panel, starts the list afresh.
    const bool switcherChanged = switcher != currentSwitcher_;
    auto outline = preparePanel(*panels, {switcher, false, true, WFWindowVerticalAlignmentSpotlightExtended,
                                          recentItemsKeyType_, true, false});
    if (switcherChanged || !panels->panelsActive())
        outline->setNeedsReset(true);
    outline->actions()->setSwitchMode(WFSwitchModeRecent);
    outline->setMode(WFOutlineModeRecentItems, switcher->spacesOption(), nullptr, switcher->nonactiveProcessesDisplay(),
                     switcher->windowlessProcessesDisplay(), switcher->hiddenWindowsDisplay(),
                     switcher->minimizedWindowsDisplay());
    if (recentItemsShowAfterDelay_)
        panels->showPanelsAfterDelay();
    else
        panels->showPanels();
}

void WFActionDispatcher::showNumberSwitcher()
{
    auto panels = panelsController();
    if (!panels)
        return;
    auto outline = preparePanel(*panels, {nullptr, true, true, WFWindowVerticalAlignmentSpotlightExtended,
                                          WFItemKeyTypeNumber, true, true});
    // Typed digits are kept while the number panel stays open, so performNumberKeyEquivalent can
    // read the group typed before.
    if (!panels->panelsActive() || outline->mode() == WFOutlineModeRecentItems) {
        panels->setCommandString("");
        outline->setNeedsReset(true);
    }
    outline->actions()->setSwitchMode(WFSwitchModeNumber);
    setGroupedMode(*outline, WFSpacesOptionAll);
    panels->layoutPanels();
    if (!panels->panelsActive())
        panels->showPanels();
    // Focuses the command text view so that digits typed while the panel is open reach its text.
    panels->makeCommandTextViewFirstResponder();
}

void WFActionDispatcher::showGestureSwitcher()
{
    auto panels = panelsController();
    if (!panels)
        return;
    // No text view, no activation on release, no key hints and no mouse response: the trackpad
    // alone drives this panel.
    auto outline = preparePanel(*panels, {nullptr, false, false, WFWindowVerticalAlignmentCenterPanel,
                                          WFItemKeyTypeNone, false, true});
    if (!panels->panelsActive())
        outline->setNeedsReset(true);
    outline->actions()->setSwitchMode(WFSwitchModeGesture);
    setGroupedMode(*outline, gestureSwitcherSpacesOption_.value_or(WFSpacesOptionAll));
    if (!panels->panelsActive())
        panels->showPanels();
}

void WFActionDispatcher::showSearchWithCharacters(const std::string& characters, EventFlags activationModifierFlags)
{
    auto panels = panelsController();
    if (!panels)
        return;
    // A search opened with no modifiers stays open after keys are released. A search opened under
    // a modifier activates its selection when that modifier is let go.
    auto outline = preparePanel(*panels, {nullptr, true, activationModifierFlags != 0,
                                          WFWindowVerticalAlignmentSpotlight, WFItemKeyTypeSearch, true, true});
    // processEvent compares later typing against this, so only the modifier that opened the search
    // keeps typing into it.
    searchActivationModifierFlags_ = activationModifierFlags;
    panels->setCommandString(characters);
    if (!panels->panelsActive())
        outline->setNeedsReset(true);
    outline->actions()->setSwitchMode(WFSwitchModeSearch);
    outline->setMode(WFOutlineModeSearch, characters);
    // Only a modifier-free search switches the input source, and it does so at once when the panel
    // is already key, otherwise when its window becomes key.
    if (activationModifierFlags == 0) {
        if (panels->panelsActive())
            switchInputSourceIfNeeded();
        else
            panels->setSwitchInputSourceOnWindowDidBecomeKey(true);
    }
    panels->layoutPanels();
    panels->showPanels();
    panels->makeCommandTextViewFirstResponder();
}

bool WFActionDispatcher::performNumberKeyEquivalent(int number)
{
    // Shows the panel before reading the text, which keeps digits already typed and clears other
    // text when coming from recent items.
    showNumberSwitcher();
    auto panels = panelsController();
    if (!panels)
        return false;
    const std::string typed = panels->commandString();
    const char digit = static_cast<char>('0' + number);
    char group = 0;
    // Worked cases: with "" and 4 the text becomes "4" and item 3 of group 0 is selected. With "3"
    // and 4 it becomes "34", item 3 of group 2. With "35" and 7 the last digit becomes the group:
    // "57", item 6 of group 4.
    if (typed.size() == 1 && isDigitOneToNine(typed[0]))
        group = typed[0];
    else if (typed.size() == 2 && isDigitOneToNine(typed[0]) && isDigitOneToNine(typed[1]))
        group = typed[1];
    else if (!typed.empty())
        return false; // something else in the text, such as a search left in the panel
    // The two-character braced form builds a string from the two characters, not from a count and
    // a character.
    panels->setCommandString(group ? std::string{group, digit} : std::string{digit});
    const std::size_t groupIndex = group ? static_cast<std::size_t>(group - '1') : 0;
    panels->outlineController()->actions()->selectItemAtIndex(static_cast<std::size_t>(number - 1), groupIndex);
    return true;
}

void WFActionDispatcher::deactivatePanels()
{
    if (auto outline = outlineController())
        outline->actions()->deactivate();
}

// Ignored outside search mode. Each text change re-runs the search with the full text, and
// emptying the text also drops the selection.
void WFActionDispatcher::commandStringChanged()
{
    auto panels = panelsController();
    if (!panels || panels->outlineController()->mode() != WFOutlineModeSearch)
        return;
    const std::string query = panels->commandString();
    panels->outlineController()->setMode(WFOutlineModeSearch, query);
    if (query.empty())
        panels->outlineController()->actions()->clearSelection();
}

std::string WFActionDispatcher::charactersFromEvent(const plat::ev::Event& event, EventFlags modifiersFlags)
{
    const std::string& plain = event.charactersIgnoringModifiers;
    // Function-key and Delete text passes through unchanged, since a layout would have nothing to
    // translate it to.
    if (isFunctionKeyText(plain))
        return plain;
    const plat::ev::KeyboardLayout* layout = nullptr;
    if (auto source = inputSourceToUse(); source && source->keyboardLayout)
        layout = source->keyboardLayout.get();
    auto keyboard = plat::ev::Keyboard::shared();
    plat::ev::InputSourceRef asciiSource;
    // The ASCII-capable layout is the fallback when the chosen source has no layout of its own to
    // read keys through.
    if (!layout && keyboard && (asciiSource = keyboard->currentASCIICapableKeyboardLayoutInputSource()))
        layout = asciiSource->keyboardLayout.get();
    if (!layout || !event.isKeyEvent())
        return plain;
    std::uint32_t deadKeyState = 0;
    const auto action = event.type == plat::ev::EventType::KeyDown ? plat::ev::KeyAction::Down : plat::ev::KeyAction::Up;
    // Dead keys are off and the dead-key state is local and discarded, so a dead key yields its
    // own character at once instead of waiting for the next key.
    auto translated = layout->translate(event.keyCode, action, plat::ev::keyModifiersFromFlags(modifiersFlags),
                                        plat::ev::DeadKeys::Off, deadKeyState);
    return translated ? *translated : plain;
}

plat::ev::InputSourceRef WFActionDispatcher::inputSourceToUse()
{
    auto keyboard = plat::ev::Keyboard::shared();
    if (!keyboard)
        return nullptr;
    // When the configured source is not enabled, this and switchInputSourceIfNeeded both fall back
    // to the current source for the rest of the run.
    if (inputSourceIdToUse_ && *inputSourceIdToUse_ != kWFInputSourceIdNone) {
        auto sources = keyboard->enabledInputSources(*inputSourceIdToUse_);
        if (!sources.empty())
            return sources.front();
        inputSourceIdToUse_.reset(); // gone for this run; the stored setting stays
    }
    return keyboard->currentKeyboardLayoutInputSource();
}

void WFActionDispatcher::switchInputSourceIfNeeded()
{
    auto keyboard = plat::ev::Keyboard::shared();
    // A saved lastInputSource_ means a switch is already in effect. Switching again would
    // overwrite the source to go back to.
    if (!keyboard || !inputSourceIdToUse_ || *inputSourceIdToUse_ == kWFInputSourceIdNone || lastInputSource_)
        return;
    auto sources = keyboard->enabledInputSources(*inputSourceIdToUse_);
    if (sources.empty()) {
        inputSourceIdToUse_.reset();
        return;
    }
    // The source in use before the switch is saved for switchInputSourceBackIfNeeded to restore.
    lastInputSource_ = keyboard->currentKeyboardLayoutInputSource();
    keyboard->selectInputSource(sources.front());
}

// Restores the source saved by switchInputSourceIfNeeded and forgets it, so a second call does
// nothing.
void WFActionDispatcher::switchInputSourceBackIfNeeded()
{
    if (!lastInputSource_)
        return;
    if (auto keyboard = plat::ev::Keyboard::shared())
        keyboard->selectInputSource(lastInputSource_);
    lastInputSource_.reset();
}

// Does nothing when there is no shared application controller.
void WFActionDispatcher::showPreferences()
{
    if (auto controller = WFApplicationController::sharedController())
        controller->showPreferences();
}
