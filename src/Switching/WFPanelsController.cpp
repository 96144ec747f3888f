/*
 * Keeps the panel windows in step with the display mode and the screens, and attaches all of them
 * to one outline controller and one action dispatcher. configurePanels reuses existing panel
 * controllers in order, hides any left over, and makes this object the delegate of every window
 * and command text view. panelsActive_ records a show request, including a delayed show, while
 * panelsVisible_ records that the panels were actually shown. Delayed shows and deferred
 * activations are keyed run-loop performs on this object, so hidePanels and the destructor can
 * cancel them. The first panel takes key status and typing, and its text and caret are copied to
 * the others.
 */
#include "Switching/WFPanelsController.h"

#include "Input/WFActionDispatcher.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Switching/WFOutlineActions.h"
#include "Switching/WFOutlineView.h"
#include "Switching/WFPanelContentView.h"
#include "Switching/WFPanelWindowController.h"
#include "Workspace/Base/WFCoreGraphics.h"

#include <algorithm>

namespace {
// These keys let a pending show or activation be cancelled by name.
constexpr const char* kShowPanelsKey = "showPanels";
constexpr const char* kQueuedActivationKey = "performQueuedActivateAction";
} // namespace

std::shared_ptr<WFPanelsController> WFPanelsController::create(const std::shared_ptr<WFActionDispatcher>& actionDispatcher)
{
    auto controller = std::make_shared<WFPanelsController>(actionDispatcher);
    // init runs after make_shared because it takes weak_from_this for its observers.
    controller->init();
    return controller;
}

WFPanelsController::WFPanelsController(const std::shared_ptr<WFActionDispatcher>& actionDispatcher)
    : actionDispatcher_(actionDispatcher), displayMode_(WFDisplayModeAllScreens)
{
}

WFPanelsController::~WFPanelsController()
{
    // Pending performs still name this object, so they are cancelled; this is skipped when no
    // context is left.
    if (plat::Context::currentOrNull())
        plat::RunLoop::main().cancelPrevious(this);
}

void WFPanelsController::init()
{
    outlineController_ = WFOutlineController::create();
    outlineController_->setAllowsSelection(true);
    outlineController_->setGroupRowViewStyle(0);
    outlineController_->setItemRowViewStyle(3);
    // Activation is queued rather than performed at once, and runs only after the panels have
    // gone, through hidePanels or the key panel resigning.
    outlineController_->actions()->setQueueActivateActions(true);
    configurePanels();

    const std::weak_ptr<WFPanelsController> weakSelf = weak_from_this();
    auto& center = plat::Context::current().defaultCenter();
    screenParametersObservation_ = center.addObserver(plat::ui::ApplicationDidChangeScreenParametersNotification,
                                                      nullptr, [weakSelf](const plat::Notification&) {
                                                          if (auto self = weakSelf.lock())
                                                              self->configurePanels();
                                                      });
    // Only cancel notifications sent by this controller's own outline controller hide the panels.
    cancelObservation_ = center.addObserver(WFOutlineControllerDidCancelNotification, outlineController_.get(),
                                            [weakSelf](const plat::Notification&) {
                                                if (auto self = weakSelf.lock())
                                                    self->hidePanels();
                                            });
}

void WFPanelsController::setDisplayMode(std::string mode)
{
    displayMode_ = std::move(mode);
    configurePanels();
}

void WFPanelsController::setPanelWidth(std::int64_t width)
{
    panelWidth_ = width;
    configurePanels();
}

void WFPanelsController::setChangeSelectionOnScrollEnabled(bool enabled)
{
    changeSelectionOnScrollEnabled_ = enabled;
    // Only the current panels are updated here; configurePanels applies the setting to any panels
    // it makes later.
    for (const auto& controller : windowControllers_)
        controller->contentView()->scrollView()->setForwardsAllScrollEvents(enabled);
}

void WFPanelsController::configurePanels()
{
    const auto& screens = plat::ui::Application::shared().screens();
    // A copy of the current list; reuseOrMake takes from its front, so reused panels keep their
    // order and anything left in it is surplus.
    std::vector<std::shared_ptr<WFPanelWindowController>> old = windowControllers_;
    std::vector<std::shared_ptr<WFPanelWindowController>> made;
    auto reuseOrMake = [&old] {
        if (old.empty())
            return WFPanelWindowController::windowController();
        auto controller = old.front();
        old.erase(old.begin());
        return controller;
    };
    // Single-panel modes build one panel without a screen; showPanelsNow chooses the screen each
    // time it shows.
    if (displayMode_ == WFDisplayModeActiveScreen || displayMode_ == WFDisplayModeMenubarScreen) {
        made.push_back(reuseOrMake());
    } else if (displayMode_ == WFDisplayModeAllScreens) {
        // Example: with 3 existing panels and 2 screens, the first two are reused for the two
        // screens and the third is hidden below.
        for (const auto& screen : screens) {
            auto controller = reuseOrMake();
            controller->window()->setDisplayScreen(screen);
            made.push_back(std::move(controller));
        }
    }
    // Surplus panels are hidden here and then dropped when windowControllers_ is replaced.
    for (const auto& controller : old)
        controller->hideWindow();

    const auto dispatcher = actionDispatcher();
    const auto self = shared_from_this();
    std::vector<std::shared_ptr<WFSingleLineTextView>> textViews;
    std::vector<std::shared_ptr<WFOutlineView>> outlineViews;
    for (const auto& controller : made) {
        controller->setActionDispatcher(dispatcher);
        const auto& content = controller->contentView();
        content->commandTextView()->setDelegate(std::static_pointer_cast<plat::ui::TextViewDelegate>(self));
        // setWidth also reapplies the appearance styling to a reused panel.
        controller->setWidth(panelWidth_);
        controller->window()->setDelegate(std::static_pointer_cast<plat::ui::WindowDelegate>(self));
        // Each window asks its own controller where to keep the first item during layout.
        controller->window()->setLayoutDelegate(controller);
        // Panels made by a rebuild scroll the same way as the others.
        content->scrollView()->setForwardsAllScrollEvents(changeSelectionOnScrollEnabled_);
        textViews.push_back(content->commandTextView());
        outlineViews.push_back(content->outlineView());
    }
    // The outline controller receives the outline views in panel order, the first panel's first.
    outlineController_->setOutlineViews(std::move(outlineViews));
    windowControllers_ = std::move(made);
    commandTextViews_ = std::move(textViews);
}

void WFPanelsController::setVerticalAlignment(std::string alignment)
{
    verticalAlignment_ = std::move(alignment);
    for (const auto& controller : windowControllers_)
        controller->window()->setVerticalAlignment(*verticalAlignment_);
}

void WFPanelsController::showPanels()
{
    // The panels are marked active before they are shown, matching the delayed path.
    panelsActive_ = true;
    showPanelsNow();
}

void WFPanelsController::showPanelsAfterDelay()
{
    panelsActive_ = true;
    const std::weak_ptr<WFPanelsController> weakSelf = weak_from_this();
    // The keyed perform lets hidePanels cancel it, so a release within kShowDelay never shows a
    // panel.
    plat::RunLoop::main().perform(this, kShowPanelsKey, kShowDelay, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->showPanelsNow();
    });
}

void WFPanelsController::showPanelsNow()
{
    auto& application = plat::ui::Application::shared();
    // With no panels, as in an unknown display mode, nothing is shown, but the panels still count
    // as visible.
    if (!windowControllers_.empty()) {
        const auto& first = windowControllers_.front();
        if (displayMode_ == WFDisplayModeActiveScreen) {
            plat::ui::ScreenRef screen;
            // The screen of the active space is used when it can be found; otherwise the main
            // screen.
            if (WFCoreGraphics::privateApiAvailable()) {
                if (auto space = WFCoreGraphics::activeSpace())
                    screen = WFCoreGraphics::screenForSpace(*space);
            }
            first->showWindowOnScreen(screen ? screen : application.mainScreen());
        } else if (displayMode_ == WFDisplayModeMenubarScreen) {
            // The first screen in the list is used, or none when the list is empty.
            first->showWindowOnScreen(application.screens().empty() ? nullptr : application.screens().front());
        } else if (displayMode_ == WFDisplayModeAllScreens) {
            for (const auto& controller : windowControllers_)
                controller->showWindowOnScreen(controller->window()->displayScreen());
        }
        // The first panel takes key status so that typing reaches its command text view.
        first->window()->makeKeyWindow();
    }
    panelsVisible_ = true;
}

void WFPanelsController::hidePanels()
{
    auto& runLoop = plat::RunLoop::main();
    // A pending delayed show is cancelled first, so panels that were never shown stay hidden.
    runLoop.cancelPrevious(this, kShowPanelsKey);
    panelsActive_ = false;
    // Panels that never became visible will not resign key, so the queued activation runs at once.
    if (!panelsVisible_) {
        performQueuedActivateAction();
        return;
    }
    if (auto dispatcher = actionDispatcher())
        dispatcher->switchInputSourceBackIfNeeded();
    panelsVisible_ = false;
    for (const auto& controller : windowControllers_)
        controller->hideWindow();
    // The key panel performs the activation as it leaves the screen and resigns
    // key; when no panel was key, nothing resigns, so the panels do it once gone.
    const std::weak_ptr<WFPanelsController> weakSelf = weak_from_this();
    // The wait matches the order-out delay; a show request made in the meantime sets panelsActive_
    // again and skips the activation.
    runLoop.perform(this, kQueuedActivationKey, WFPanelWindowController::kOrderOutDelay, [weakSelf] {
        if (auto self = weakSelf.lock(); self && !self->panelsActive_)
            self->performQueuedActivateAction();
    });
}

void WFPanelsController::performQueuedActivateAction() { outlineController_->actions()->performQueuedActivateAction(); }

void WFPanelsController::layoutPanels()
{
    for (const auto& controller : windowControllers_)
        controller->window()->layoutAnimated(false);
}

std::shared_ptr<plat::ui::Window> WFPanelsController::firstPanelWindow() const
{
    return windowControllers_.empty() ? nullptr : windowControllers_.front()->window();
}

void WFPanelsController::makeCommandTextViewFirstResponder()
{
    // A first window implies a first text view, because both lists are filled from the same
    // panels.
    if (auto window = firstPanelWindow())
        window->makeFirstResponder(commandTextViews_.front());
}

void WFPanelsController::keyDownInCommandTextView(const plat::ev::Event& event)
{
    if (commandTextViews_.empty())
        return;
    commandTextViews_.front()->keyDown(plat::ui::Event::keyDown(event));
}

std::string WFPanelsController::commandString() const
{
    return commandTextViews_.empty() ? std::string() : commandTextViews_.front()->string();
}

void WFPanelsController::setCommandString(const std::string& string)
{
    // Typing goes on after the text, as after a seeded search character.
    const std::size_t end = plat::text::utf16Length(string);
    for (const auto& textView : commandTextViews_) {
        textView->setString(string);
        textView->setSelectedRange({end, 0});
    }
}

void WFPanelsController::windowDidBecomeKey(plat::ui::Window&)
{
    if (!switchInputSourceOnWindowDidBecomeKey_)
        return;
    // The request is cleared before the switch, so it happens only once.
    switchInputSourceOnWindowDidBecomeKey_ = false;
    if (auto dispatcher = actionDispatcher())
        dispatcher->switchInputSourceIfNeeded();
}

void WFPanelsController::windowDidResignKey(plat::ui::Window&)
{
    // A key panel resigning after hidePanels is the point at which the queued activation runs.
    if (!panelsActive_) {
        performQueuedActivateAction();
        return;
    }
    auto dispatcher = actionDispatcher();
    // Unless the dispatcher activates on modifier release, losing key status closes the panels.
    if (!dispatcher || !dispatcher->activateSelectedItemOnModifierKeysRelease()) {
        hidePanels();
        return;
    }
    // A keyboard switcher whose modifier is still held keeps the keyboard.
    if (auto window = firstPanelWindow())
        window->makeKeyWindow();
}

void WFPanelsController::textDidChange(plat::ui::TextView& textView)
{
    // Only single-line text views are mirrored; any other sender is ignored.
    auto* changed = dynamic_cast<WFSingleLineTextView*>(&textView);
    if (!changed)
        return;
    for (const auto& other : commandTextViews_) {
        // The text is copied to every other panel's view, skipping the one that changed.
        if (other.get() != changed)
            other->setString(changed->string());
    }
    if (auto dispatcher = actionDispatcher())
        dispatcher->commandStringChanged();
}

bool WFPanelsController::performKeyEquivalent(const plat::ui::Event& event)
{
    auto dispatcher = actionDispatcher();
    return dispatcher && dispatcher->performKeyEquivalent(event);
}

void WFPanelsController::textViewDidDrawInsertionPointInRect(WFSingleLineTextView& textView, const plat::Rect& rect)
{
    // Only the first panel's caret is mirrored, since it is the one that takes typing.
    if (commandTextViews_.empty() || commandTextViews_.front().get() != &textView)
        return;
    for (std::size_t index = 1; index < commandTextViews_.size(); ++index) {
        // The other panels draw a caret at the same rect even though they are not first responder.
        commandTextViews_[index]->setForceDrawInsertionPoint(true);
        commandTextViews_[index]->setInsertionPointRect(rect);
    }
}

void WFPanelsController::textViewDidDraw(WFSingleLineTextView& textView)
{
    if (commandTextViews_.empty() || commandTextViews_.front().get() != &textView)
        return;
    // After the first text view draws, the others redraw so that their mirrored text and caret
    // stay in step.
    for (std::size_t index = 1; index < commandTextViews_.size(); ++index)
        commandTextViews_[index]->setNeedsDisplay();
}
