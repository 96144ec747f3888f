#pragma once

#include "Input/WFShortcut.h"
#include "Input/WFSlideGestureRecognizer.h"
#include "Input/WFSwitcher.h"
#include "Platform/Events/Event.h"
#include "Platform/Events/Keyboard.h"
#include "Platform/UI/Responder.h"
#include "Switching/WFOutlineConstants.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFOutlineController;
class WFPanelsController;
class WFSidebarsController;

// Where the slide gesture shows its selection; the values equal their names and are stored as settings.
inline constexpr char WFSlideGestureSelectionModePanel[] = "WFSlideGestureSelectionModePanel";
inline constexpr char WFSlideGestureSelectionModeSidebar[] = "WFSlideGestureSelectionModeSidebar";
// The keyboard layout setting meaning "the current layout".
inline constexpr char kWFInputSourceIdNone[] = "kWFInputSourceIdNone";

// Decides what every global key event means to the program: it answers whether
// the event tap listener swallows the event, and turns the swallowed ones into
// the switcher panel's actions (opening one of its four kinds, moving the
// selection, cancelling). It drives the panel only through the panels
// controller, its shared outline controller and that controller's actions; it
// never draws. Its settings are pushed in by the settings store. Main thread only.
class WFActionDispatcher : public WFSlideGestureRecognizerDelegate,
                           public std::enable_shared_from_this<WFActionDispatcher> {
public:
    // The modifier that opened a search panel, besides the modifier bits themselves.
    static constexpr plat::ev::EventFlags kEscapeActivationFlag = 0x10000;

    static std::shared_ptr<WFActionDispatcher> create() { return std::make_shared<WFActionDispatcher>(); }

    // The global key decision for a key-down or key-up event; true means consumed.
    bool processGlobalKeyEvent(const plat::ev::Event& event);

    // The four kinds of panel.
    void showSwitcher(const WFSwitcherRef& switcher);
    void showNumberSwitcher();
    void showGestureSwitcher();
    void showSearchWithCharacters(const std::string& characters, plat::ev::EventFlags activationModifierFlags);

    // One digit (1 to 9) of the number switcher: the digits typed while the key is
    // held are read two at a time, group then item; a single digit is an item of
    // the first group. False when the command text is not such digits.
    bool performNumberKeyEquivalent(int number);
    // Cancels the panel (Escape while it is key).
    void deactivatePanels();
    // The panels' command text changed: in search it is the new query.
    void commandStringChanged();

    // Keys that reach the panel while it is the key window; true when one was taken.
    bool performKeyEquivalent(const plat::ui::Event& event);
    // The three families of panel keys. The first two act on every key-down,
    // repeats included; the character keys read the key's character with Command
    // in the chosen layout, so they work alike on every layout.
    bool performLayoutIndependentKeyEquivalentForEvent(const plat::ev::Event& event);
    bool performControlCharacterKeyEquivalentForEvent(const plat::ev::Event& event);
    bool performCharacterKeyEquivalentForEvent(const plat::ev::Event& event, bool allowOptionKeyEvents);
    // Wheel and trackpad scrolling over the panel, turned into selection steps.
    void scrollThroughItems(const plat::ui::Event& event);

    // Typing while a modifier is held (B, the activation flag): opens search or
    // types into it. D is the event's device-independent flags.
    bool processEvent(const plat::ev::Event& event, plat::ev::EventFlags deviceIndependentModifierFlags,
                      plat::ev::EventFlags ignoringModifierFlags);
    // The text the event's key gives in the chosen layout with these modifiers;
    // the event's own characters when the layout cannot say.
    std::string charactersFromEvent(const plat::ev::Event& event, plat::ev::EventFlags modifiersFlags);
    // A copy of the key event with these modifiers and the characters they give.
    plat::ev::Event eventFromEvent(const plat::ev::Event& event, plat::ev::EventFlags modifierFlags);
    // The letter, digit and punctuation keys of the main block and the keypad digits.
    static bool isCharacterKeyCode(plat::ev::KeyCode keyCode);
    // While a search panel is key, typing uses the chosen layout; the previous one comes back afterwards.
    void switchInputSourceIfNeeded();
    void switchInputSourceBackIfNeeded();

    // The slide gesture's callbacks.
    void gestureRecognizer(WFSlideGestureRecognizer& recognizer, double selectItemForTouchY) override;
    void activateSelectedItemForGestureRecognizer(WFSlideGestureRecognizer& recognizer) override;
    void cancelSelectionForGestureRecognizer(WFSlideGestureRecognizer& recognizer) override;

    // Collaborators, attached by the application controller a second after start-up;
    // until then every request to them does nothing and every key is passed on.
    std::shared_ptr<WFPanelsController> panelsController() const { return panelsController_.lock(); }
    void setPanelsController(std::weak_ptr<WFPanelsController> controller) { panelsController_ = std::move(controller); }
    std::shared_ptr<WFSidebarsController> sidebarsController() const { return sidebarsController_.lock(); }
    void setSidebarsController(std::weak_ptr<WFSidebarsController> controller) { sidebarsController_ = std::move(controller); }

    // Settings.
    // In list order, which is the match order; the settings store's own objects.
    const std::vector<WFSwitcherRef>& switchers() const { return switchers_; }
    void setSwitchers(std::vector<WFSwitcherRef> switchers) { switchers_ = std::move(switchers); }
    const WFShortcutRef& searchModalShortcut() const { return searchModalShortcut_; }
    void setSearchModalShortcut(WFShortcutRef shortcut) { searchModalShortcut_ = std::move(shortcut); }
    bool searchModalShortcutEnabled() const { return searchModalShortcutEnabled_; }
    void setSearchModalShortcutEnabled(bool enabled) { searchModalShortcutEnabled_ = enabled; }
    bool searchEscapeShortcutsEnabled() const { return searchEscapeShortcutsEnabled_; }
    void setSearchEscapeShortcutsEnabled(bool enabled) { searchEscapeShortcutsEnabled_ = enabled; }
    bool searchFunctionShortcutsEnabled() const { return searchFunctionShortcutsEnabled_; }
    void setSearchFunctionShortcutsEnabled(bool enabled) { searchFunctionShortcutsEnabled_ = enabled; }
    bool searchLeftCommandShortcutsEnabled() const { return searchLeftCommandShortcutsEnabled_; }
    void setSearchLeftCommandShortcutsEnabled(bool enabled) { searchLeftCommandShortcutsEnabled_ = enabled; }
    bool searchRightCommandShortcutsEnabled() const { return searchRightCommandShortcutsEnabled_; }
    void setSearchRightCommandShortcutsEnabled(bool enabled) { searchRightCommandShortcutsEnabled_ = enabled; }
    bool searchLeftOptionShortcutsEnabled() const { return searchLeftOptionShortcutsEnabled_; }
    void setSearchLeftOptionShortcutsEnabled(bool enabled) { searchLeftOptionShortcutsEnabled_ = enabled; }
    bool searchRightOptionShortcutsEnabled() const { return searchRightOptionShortcutsEnabled_; }
    void setSearchRightOptionShortcutsEnabled(bool enabled) { searchRightOptionShortcutsEnabled_ = enabled; }
    bool leftCommandNumberShortcutsEnabled() const { return leftCommandNumberShortcutsEnabled_; }
    void setLeftCommandNumberShortcutsEnabled(bool enabled) { leftCommandNumberShortcutsEnabled_ = enabled; }
    bool rightCommandNumberShortcutsEnabled() const { return rightCommandNumberShortcutsEnabled_; }
    void setRightCommandNumberShortcutsEnabled(bool enabled) { rightCommandNumberShortcutsEnabled_ = enabled; }
    bool leftOptionNumberShortcutsEnabled() const { return leftOptionNumberShortcutsEnabled_; }
    void setLeftOptionNumberShortcutsEnabled(bool enabled) { leftOptionNumberShortcutsEnabled_ = enabled; }
    bool rightOptionNumberShortcutsEnabled() const { return rightOptionNumberShortcutsEnabled_; }
    void setRightOptionNumberShortcutsEnabled(bool enabled) { rightOptionNumberShortcutsEnabled_ = enabled; }
    const std::string& recentItemsKeyType() const { return recentItemsKeyType_; }
    void setRecentItemsKeyType(std::string type) { recentItemsKeyType_ = std::move(type); }
    bool recentItemsShowAfterDelay() const { return recentItemsShowAfterDelay_; }
    void setRecentItemsShowAfterDelay(bool delay) { recentItemsShowAfterDelay_ = delay; }
    bool recentItemsSwitcherSearchEnabled() const { return recentItemsSwitcherSearchEnabled_; }
    void setRecentItemsSwitcherSearchEnabled(bool enabled) { recentItemsSwitcherSearchEnabled_ = enabled; }
    const std::optional<std::string>& gestureSwitcherSpacesOption() const { return gestureSwitcherSpacesOption_; }
    void setGestureSwitcherSpacesOption(std::optional<std::string> option) { gestureSwitcherSpacesOption_ = std::move(option); }
    const std::optional<std::string>& slideGestureSelectionMode() const { return slideGestureSelectionMode_; }
    void setSlideGestureSelectionMode(std::optional<std::string> mode) { slideGestureSelectionMode_ = std::move(mode); }
    const std::optional<std::string>& inputSourceIdToUse() const { return inputSourceIdToUse_; }
    void setInputSourceIdToUse(std::optional<std::string> identifier) { inputSourceIdToUse_ = std::move(identifier); }

    // The state of the panel most recently shown; hiding it clears nothing.
    const WFSwitcherRef& currentSwitcher() const { return currentSwitcher_; }
    // The number and search panels show their command text view.
    bool needsCommandTextView() const { return needsCommandTextView_; }
    // Releasing the modifiers activates the selection (else the panel stays open).
    bool activateSelectedItemOnModifierKeysRelease() const { return activateSelectedItemOnModifierKeysRelease_; }
    // Function, Command, Option, the Escape flag, or 0 for a search panel that stays open.
    plat::ev::EventFlags searchActivationModifierFlags() const { return searchActivationModifierFlags_; }
    // Escape is held as a search modifier; kept by the event tap listener.
    bool escapeKeyDown() const { return escapeKeyDown_; }
    void setEscapeKeyDown(bool down) { escapeKeyDown_ = down; }

private:
    // What each kind of panel sets before it shows: the panel state, then the
    // panel's look and its outline's.
    struct PanelLook {
        WFSwitcherRef switcher;
        bool needsCommandTextView;
        bool activateSelectedItemOnModifierKeysRelease;
        const char* verticalAlignment;
        std::string itemKeyType;
        bool respondsToMouseEvents;
        bool showFirstGroupRowView;
    };
    std::shared_ptr<WFOutlineController> preparePanel(WFPanelsController& panels, const PanelLook& look);
    // Custom groups under custom grouping, else the space groups of these spaces.
    static void setGroupedMode(WFOutlineController& outline, const std::string& spacesOption);
    // The panels' outline controller, or nullptr without panels.
    std::shared_ptr<WFOutlineController> outlineController() const;
    // A definition takes no part in matching when it is turned off, or when it lists
    // only the active application's items while the rules exclude that application.
    static bool isSwitcherSkipped(const WFSwitcher& switcher);
    bool isNumberKeyAllowed(const plat::ev::Event& event, bool panelsActive) const;
    // The digit 1 to 9 the event means as a number key, or nothing.
    std::optional<int> numberKeyDigit(const plat::ev::Event& event);
    bool processModifierHeldSearch(const plat::ev::Event& event, bool panelsActive);
    // The layout typed characters are read in.
    plat::ev::InputSourceRef inputSourceToUse();
    // Typing in the recent-items panel: a short press opens search with the typed
    // characters, a long one is the key's command (Command-Q held quits).
    bool processLongPress(const plat::ev::Event& translated, const plat::ev::Event& event,
                          plat::ev::EventFlags activationFlags);
    void longPressCheck(std::uint64_t pressNumber);
    double longPressThreshold() const;
    // Selection steps for one scroll event, positive downwards.
    long scrollSteps(const plat::ui::Event& event);
    void showPreferences();

    std::weak_ptr<WFPanelsController> panelsController_;
    std::weak_ptr<WFSidebarsController> sidebarsController_;

    std::vector<WFSwitcherRef> switchers_;
    WFShortcutRef searchModalShortcut_;
    bool searchModalShortcutEnabled_ = false;
    bool searchEscapeShortcutsEnabled_ = false;
    bool searchFunctionShortcutsEnabled_ = false;
    bool searchLeftCommandShortcutsEnabled_ = false;
    bool searchRightCommandShortcutsEnabled_ = false;
    bool searchLeftOptionShortcutsEnabled_ = false;
    bool searchRightOptionShortcutsEnabled_ = false;
    bool leftCommandNumberShortcutsEnabled_ = false;
    bool rightCommandNumberShortcutsEnabled_ = false;
    bool leftOptionNumberShortcutsEnabled_ = false;
    bool rightOptionNumberShortcutsEnabled_ = false;
    std::string recentItemsKeyType_ = WFItemKeyTypeNone;
    bool recentItemsShowAfterDelay_ = false;
    bool recentItemsSwitcherSearchEnabled_ = false;
    std::optional<std::string> gestureSwitcherSpacesOption_;
    std::optional<std::string> slideGestureSelectionMode_;
    std::optional<std::string> inputSourceIdToUse_;

    WFSwitcherRef currentSwitcher_;
    bool needsCommandTextView_ = false;
    bool activateSelectedItemOnModifierKeysRelease_ = true;
    plat::ev::EventFlags searchActivationModifierFlags_ = 0;
    bool escapeKeyDown_ = false;
    // The layout to return to once the search panel closes.
    plat::ev::InputSourceRef lastInputSource_;
    // Characters typed while a long press may be under way, in order.
    std::vector<plat::ev::Event> keyDownEventsQueue_;
    // The key whose long press is pending, told apart by its press number.
    std::optional<plat::ev::Event> potentialLongPressEvent_;
    std::uint64_t potentialLongPressNumber_ = 0;
    std::uint64_t pressCount_ = 0;
    // The previous trackpad scroll event of the gesture, and the distance not yet
    // turned into steps.
    std::optional<plat::ui::Event> lastScrollWheelEvent_;
    double scrollingDeltaYAccumulator_ = 0;
};

using WFActionDispatcherRef = std::shared_ptr<WFActionDispatcher>;
