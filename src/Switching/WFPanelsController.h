#pragma once

#include "Interface/WFSingleLineTextView.h"
#include "Platform/Events/Event.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/WindowDelegate.h"
#include "Switching/WFOutlineController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFActionDispatcher;
class WFPanelWindowController;

// The switcher panels: one panel window on every screen or a single one, all
// showing one shared outline; shown and hidden on the action dispatcher's
// requests, with the command text and its caret mirrored from the first panel
// (the one that takes typing) to the others, and the outline's queued
// activation performed once the panels are really gone. Main thread only.
class WFPanelsController : public WFSingleLineTextViewDelegate,
                           public plat::ui::WindowDelegate,
                           public std::enable_shared_from_this<WFPanelsController> {
public:
    // The delay of `showPanelsAfterDelay`: a quick press and release never shows a panel.
    static constexpr double kShowDelay = 0.125;

    static std::shared_ptr<WFPanelsController> create(const std::shared_ptr<WFActionDispatcher>& actionDispatcher);
    ~WFPanelsController() override;

    const WFOutlineControllerRef& outlineController() const { return outlineController_; }
    std::shared_ptr<WFActionDispatcher> actionDispatcher() const { return actionDispatcher_.lock(); }
    // One per shown screen in screen order, or one; the first is the first panel.
    const std::vector<std::shared_ptr<WFPanelWindowController>>& windowControllers() const { return windowControllers_; }
    const std::vector<std::shared_ptr<WFSingleLineTextView>>& commandTextViews() const { return commandTextViews_; }

    // Settings. The display mode is `WFDisplayModeAllScreens` (initially),
    // `WFDisplayModeActiveScreen` or `WFDisplayModeMenubarScreen`; any other means no panel.
    const std::string& displayMode() const { return displayMode_; }
    void setDisplayMode(std::string mode);
    // The width step (0 to 6) of every panel.
    std::int64_t panelWidth() const { return panelWidth_; }
    void setPanelWidth(std::int64_t width);
    // Scrolling over a panel moves the selection instead of the list; panels made later get it too.
    bool changeSelectionOnScrollEnabled() const { return changeSelectionOnScrollEnabled_; }
    void setChangeSelectionOnScrollEnabled(bool enabled);

    // Rebuilds the panels for the display mode and the screens, reusing the
    // existing panels in their order and dropping the rest.
    void configurePanels();

    // From a show request until `hidePanels`, also while the panels are not yet visible.
    bool panelsActive() const { return panelsActive_; }
    // From the moment the panels were shown until `hidePanels`.
    bool panelsVisible() const { return panelsVisible_; }

    void showPanels();
    void showPanelsAfterDelay();
    // Cancels a delayed show. Panels that never became visible perform the queued
    // activation at once; visible ones when the key panel gives up key status on
    // leaving the screen, or once they have left it when no panel was key.
    void hidePanels();
    void layoutPanels();
    void makeCommandTextViewFirstResponder();
    // Typing into the first command text view while the panel is open.
    void keyDownInCommandTextView(const plat::ev::Event& event);

    // The text of the first command text view; set on every panel's.
    std::string commandString() const;
    void setCommandString(const std::string& string);

    // The vertical alignment last applied to the panel windows (no layout here).
    const std::optional<std::string>& verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(std::string alignment);
    // A one-shot request to switch the keyboard layout when the first panel becomes key.
    bool switchInputSourceOnWindowDidBecomeKey() const { return switchInputSourceOnWindowDidBecomeKey_; }
    void setSwitchInputSourceOnWindowDidBecomeKey(bool value) { switchInputSourceOnWindowDidBecomeKey_ = value; }

    // The panel windows' delegate.
    void windowDidBecomeKey(plat::ui::Window& window) override;
    void windowDidResignKey(plat::ui::Window& window) override;
    // The command text views' delegate.
    void textDidChange(plat::ui::TextView& textView) override;
    bool performKeyEquivalent(const plat::ui::Event& event) override;
    void textViewDidDrawInsertionPointInRect(WFSingleLineTextView& textView, const plat::Rect& rect) override;
    void textViewDidDraw(WFSingleLineTextView& textView) override;

    // Made only through `create` (public for make_shared).
    explicit WFPanelsController(const std::shared_ptr<WFActionDispatcher>& actionDispatcher);

private:
    void init();
    void showPanelsNow();
    void performQueuedActivateAction();
    std::shared_ptr<plat::ui::Window> firstPanelWindow() const;

    WFOutlineControllerRef outlineController_;
    std::weak_ptr<WFActionDispatcher> actionDispatcher_;
    std::vector<std::shared_ptr<WFPanelWindowController>> windowControllers_;
    std::vector<std::shared_ptr<WFSingleLineTextView>> commandTextViews_;
    std::string displayMode_;
    std::int64_t panelWidth_ = 0;
    bool changeSelectionOnScrollEnabled_ = false;
    std::optional<std::string> verticalAlignment_;
    bool panelsActive_ = false;
    bool panelsVisible_ = false;
    bool switchInputSourceOnWindowDidBecomeKey_ = false;
    plat::ObserverToken screenParametersObservation_;
    plat::ObserverToken cancelObservation_;
};

using WFPanelsControllerRef = std::shared_ptr<WFPanelsController>;
