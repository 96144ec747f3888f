#pragma once

#include "Platform/Events/Event.h"
#include "Switching/WFOutlineController.h"

#include <memory>
#include <optional>
#include <string>

class WFActionDispatcher;

// The switcher panels: one shared outline controller for every panel, shown and
// hidden on the action dispatcher's requests, and the outline's queued
// activation performed once the panels are really gone. Main thread only.
class WFPanelsController : public std::enable_shared_from_this<WFPanelsController> {
public:
    // The delay of `showPanelsAfterDelay`: a quick press and release never shows a panel.
    static constexpr double kShowDelay = 0.125;

    static std::shared_ptr<WFPanelsController> create(const std::shared_ptr<WFActionDispatcher>& actionDispatcher);
    ~WFPanelsController();

    const WFOutlineControllerRef& outlineController() const { return outlineController_; }
    std::shared_ptr<WFActionDispatcher> actionDispatcher() const { return actionDispatcher_.lock(); }

    // From a show request until `hidePanels`, also while the panels are not yet visible.
    bool panelsActive() const { return panelsActive_; }
    // From the moment the panels were shown until `hidePanels`.
    bool panelsVisible() const { return panelsVisible_; }

    void showPanels();
    void showPanelsAfterDelay();
    // Cancels a delayed show. Panels that never became visible perform the queued
    // activation at once; visible ones perform it when they give up key status.
    void hidePanels();
    void layoutPanels();
    void makeCommandTextViewFirstResponder();

    // Typing into the command text view while the panel is open.
    void keyDownInCommandTextView(const plat::ev::Event& event);

    // The text of the panels' command text view (the number or search text).
    std::string commandString() const;
    void setCommandString(const std::string& string);

    // The vertical alignment last applied to the panel windows.
    const std::optional<std::string>& verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(std::string alignment);
    // A one-shot request to switch the keyboard layout when the first panel becomes key.
    bool switchInputSourceOnWindowDidBecomeKey() const { return switchInputSourceOnWindowDidBecomeKey_; }
    void setSwitchInputSourceOnWindowDidBecomeKey(bool value) { switchInputSourceOnWindowDidBecomeKey_ = value; }

    // Made only through `create` (public for make_shared).
    explicit WFPanelsController(const std::shared_ptr<WFActionDispatcher>& actionDispatcher);

private:
    void init();
    void showPanelsNow();

    WFOutlineControllerRef outlineController_;
    std::weak_ptr<WFActionDispatcher> actionDispatcher_;
    std::optional<std::string> verticalAlignment_;
    std::string commandString_;
    bool panelsActive_ = false;
    bool panelsVisible_ = false;
    bool switchInputSourceOnWindowDidBecomeKey_ = false;
};

using WFPanelsControllerRef = std::shared_ptr<WFPanelsController>;
