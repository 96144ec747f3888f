/*
 * Drives one edge sidebar window. setUp builds the window, content view and outline. After that,
 * the pointer, the slide gesture, workspace and appearance notifications and setting changes all
 * pass through updateWindowFrame, which picks expandWindow or contractWindowAnimated. Both share
 * windowVisibility_ and the visibilityChange_ counter, so a layout completion acts only if no
 * newer change has begun. The hide flag and the ignore-mouse flag sit in front of that decision.
 * Delayed steps run on the main run loop, keyed to this controller and holding only weak pointers.
 * The menu's width choices and window-width toggle write the preferences store rather than this
 * controller's fields.
 */
#include "Switching/WFSidebarWindowController.h"

#include "Application/WFApplicationController.h"
#include "Interface/WFAppearance.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RunningApplication.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Preferences/WFPreferencesManager.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFOutlineUpdater.h"
#include "Switching/WFOutlineView.h"
#include "Workspace/Base/WFCoreGraphics.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSRecentItemsList.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Keys under which delayed steps are queued on the main run loop for this controller;
// setKeepActive cancels a pending kCancelKeepActive step by its key before queuing another.
constexpr char kShowWindow[] = "showWindow";
constexpr char kCancelKeepActive[] = "cancelKeepActive";
constexpr char kEndIgnoringMouseEvents[] = "endIgnoringMouseEvents";
constexpr char kSpaceChange[] = "spaceChange";
constexpr char kRenewCornerMask[] = "renewCornerMask";
constexpr char kRelayout[] = "relayout";

// Collapsed widths of the icons choice by content size.
constexpr std::array<double, 5> kIconsWidths{31, 32, 35, 36, 37};

// The appearance's content size, held within WFAppearance's minimum and maximum; it is both the
// scale step in contentScale and the index into kIconsWidths.
std::int64_t contentSize()
{
    return std::clamp(WFAppearance::currentAppearence()->contentSize(), WFAppearance::kMinContentSize,
                      WFAppearance::kMaxContentSize);
}

// Rounds up to whole points, forgiving the last bits of a product that is whole.
double ceilPoints(double value)
{
    // Subtracting 1e-9 stops a product that should be whole but lands a hair above it, such as
    // 140.0000000001, from rounding up to 141; a true 140.4 still becomes 141.
    return std::ceil(value - 1e-9);
}

double contentScale()
{
    // Each content-size step adds 8 percent: size 0 gives 1.0, size 2 gives 1.16.
    return 1 + 0.08 * static_cast<double>(contentSize());
}

std::shared_ptr<WFPreferencesManager> preferencesManager()
{
    auto application = WFApplicationController::sharedController();
    // Null when there is no application controller, so every caller checks the result before use.
    return application ? application->preferencesManager() : nullptr;
}

} // namespace

std::shared_ptr<WFSidebarWindowController> WFSidebarWindowController::windowController()
{
    // setUp calls shared_from_this, so it may run only once the controller is owned by a shared
    // pointer; that is why construction and setup are separate steps here.
    auto controller = make<WFSidebarWindowController>();
    controller->setUp();
    return controller;
}

// The window starts with an empty frame; setUp gives it its level, alignment and width.
WFSidebarWindowController::WFSidebarWindowController()
    : WFWindowController(std::make_shared<WFSidebarWindow>(plat::Rect(), plat::ui::WindowStyleNonactivatingPanel))
{
}

WFSidebarWindowController::~WFSidebarWindowController()
{
    // Pending steps of this sidebar go with it.
    if (plat::Context::currentOrNull())
        plat::RunLoop::main().cancelPrevious(this);
}

std::shared_ptr<WFSidebarWindow> WFSidebarWindowController::window() const
{
    // The cast holds because the constructor creates the base's window as a WFSidebarWindow.
    return std::static_pointer_cast<WFSidebarWindow>(WFWindowController::window());
}

void WFSidebarWindowController::setUp()
{
    auto self = std::static_pointer_cast<WFSidebarWindowController>(shared_from_this());
    const std::weak_ptr<WFSidebarWindowController> weakSelf = self;
    auto window = this->window();
    window->setTitle("Sidebar");
    window->setLevel(plat::ui::WindowLevelDock);
    window->setCollectionBehavior(kCollectionBehavior);
    window->setDelegate(self);
    window->setLayoutDelegate(self);

    // Defaults set before the first width: inactiveWidth_ 1 (icons) and the Expanded state, so a
    // new sidebar is wide in memory until showWindow collapses it.
    keepActive_ = false;
    window->setHorizontalAlignment(WFWindowHorizontalAlignmentRight);
    window->setVerticalAlignment(WFWindowVerticalAlignmentCenter);
    inactiveWidth_ = 1;
    window->setWidth(scaledWidth());
    hideUntilActivated_ = false;
    ignoreMouseEvents_ = false;
    windowVisibility_ = Expanded;

    contentView_ = plat::ui::View::create<WFSidebarContentView>();
    window->setContentView(contentView_);
    // The content width comes from scaledWidth here and again on every appearance change.
    contentView_->setContentWidth(scaledWidth());
    contentView_->updateConstraints();
    // The button actions capture only a weak pointer, so the content view that holds them does not
    // keep the controller alive.
    contentView_->hideOnDeactivateButton()->setAction([weakSelf](plat::ui::Control&) {
        if (auto target = weakSelf.lock())
            target->setHideOnDeactivate();
    });
    contentView_->menuButton()->setAction([weakSelf](plat::ui::Control&) {
        if (auto target = weakSelf.lock())
            target->showMenu();
    });

    auto outlineView = plat::ui::View::create<WFOutlineView>();
    contentView_->setOutlineView(outlineView);
    outlineView->setStyle(plat::ui::TableViewStyle::FullWidth);

    outlineController_ = WFOutlineController::create();
    // Selection follows the pointer by default; setKeepActive turns this off while the gesture
    // drives the selection.
    outlineController_->setUpdatesSelectionOnMouseMove(true);
    outlineController_->setGroupRowViewStyle(1);
    outlineController_->setItemRowViewStyle(4);
    outlineController_->setOutlineViews({outlineView});

    // Owned by the outline view for its mouse-move selection; entering passes up to here.
    trackingArea_ = std::make_shared<plat::ui::TrackingArea>(plat::Rect(), kTrackingAreaOptions, outlineView);
    contentView_->addTrackingArea(trackingArea_);

    // Observation starts last, once the outline and content view exist for the handlers to use.
    observe();
}

void WFSidebarWindowController::observe()
{
    const auto weakSelf = weakThis();
    // Turns a member function into a notification handler that calls it only while the controller
    // is still alive.
    auto handler = [weakSelf](void (WFSidebarWindowController::*method)()) {
        return [weakSelf, method](const plat::Notification&) {
            if (auto self = weakSelf.lock())
                ((*self).*method)();
        };
    };
    // Frame changes of views reach viewFrameDidChange, which reacts only to the outline view.
    setObservesViewFrames(true);

    auto& workspace = WFSWorkspace::notificationCenter();
    // A new main or focused window re-runs the expand-or-collapse decision, unless the user has
    // hidden the sidebar.
    for (const char* name : {WFSWorkspaceDidChangeMainWindowNotification, WFSWorkspaceDidChangeFocusedWindowNotification})
        observations_.push_back(
            workspace.addObserver(name, nullptr, handler(&WFSidebarWindowController::ifNotHiddenUpdateWindowFrame)));
    // Moves and resizes pass through windowItemDidMoveOrResize, which keeps only those of the
    // active process's active or focused window.
    for (const char* name : {WFSWindowItemDidMoveNotification, WFSWindowItemDidResizeNotification})
        observations_.push_back(workspace.addObserver(name, nullptr, [weakSelf](const plat::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->windowItemDidMoveOrResize(notification);
        }));

    auto& context = plat::Context::current();
    observations_.push_back(context.defaultCenter().addObserver(
        WFAppearanceDidChangeNotification, nullptr, handler(&WFSidebarWindowController::appearanceDidChange)));
    // Both an application deactivating and a space switch lead to the delayed re-check in
    // activeSpaceDidChangeNotification.
    for (const char* name :
         {plat::ui::WorkspaceDidDeactivateApplicationNotification, plat::ws::WorkspaceActiveSpaceDidChangeNotification})
        observations_.push_back(context.workspaceCenter().addObserver(
            name, nullptr, handler(&WFSidebarWindowController::activeSpaceDidChangeNotification)));
}

std::weak_ptr<WFSidebarWindowController> WFSidebarWindowController::weakThis()
{
    return std::static_pointer_cast<WFSidebarWindowController>(shared_from_this());
}

void WFSidebarWindowController::performLater(const char* key, double seconds,
                                             void (WFSidebarWindowController::*step)())
{
    const auto weakSelf = weakThis();
    // Queued under key with this controller as target; the weak capture makes a step that fires
    // after the controller is gone do nothing.
    plat::RunLoop::main().perform(this, key, seconds, [weakSelf, step] {
        if (auto self = weakSelf.lock())
            ((*self).*step)();
    });
}

// Settings -------------------------------------------------------------------------

void WFSidebarWindowController::setInactiveWidth(std::int64_t inactiveWidth)
{
    // A new setting also lifts a user hide, so the choice shows at once; for example, switching
    // from 0 (hidden) to 1 brings back the icon strip.
    inactiveWidth_ = inactiveWidth;
    unhideIfHiddenAndUpdateWindowFrame();
}

std::string WFSidebarWindowController::horizontalAlignment() const
{
    return window()->horizontalAlignment();
}

void WFSidebarWindowController::setHorizontalAlignment(const std::string& alignment)
{
    window()->setHorizontalAlignment(alignment);
    // Moving to the other edge re-places the window and redoes the content constraints for that
    // edge before the corner mask is renewed.
    unhideIfHiddenAndUpdateWindowFrame();
    contentView_->updateConstraints();
    // A moment later the window takes the corner shape of its new edge. Every
    // change renews it: a later change within that moment adds its own renewal.
    performLater(kRenewCornerMask, kCornerMaskRenewalDelay, &WFSidebarWindowController::renewCornerMask);
}

// Runs kCornerMaskRenewalDelay after an alignment change; each run adds one point to the width,
// sets the mask drawn by the content view and lays out with animation.
void WFSidebarWindowController::renewCornerMask()
{
    auto window = this->window();
    window->setWidth(window->width() + 1);
    window->setCornerMask(contentView_->roundedCornersMaskImage());
    window->layoutAnimated(true);
}

std::string WFSidebarWindowController::verticalAlignment() const
{
    return window()->verticalAlignment();
}

void WFSidebarWindowController::setVerticalAlignment(const std::string& alignment)
{
    window()->setVerticalAlignment(alignment);
    unhideIfHiddenAndUpdateWindowFrame();
    contentView_->updateConstraints();
}

void WFSidebarWindowController::setWidth(std::int64_t width)
{
    WFWindowController::setWidth(width);
    // The content width depends on width(), so the content view is updated before the frame
    // decision that may expand the window to the new scaledWidth.
    appearanceDidChange();
    unhideIfHiddenAndUpdateWindowFrame();
}

double WFSidebarWindowController::scaledWidth() const
{
    // Worked example: width 4 at content size 0 gives 15*4+130 = 190 points; at content size 2 it
    // is 1.16*190 = 220.4, rounded up to 221.
    return ceilPoints(contentScale() * (15 * static_cast<double>(width()) + 130));
}

double WFSidebarWindowController::inactiveScaledWidth() const
{
    // Any of these three gives 1 point. contractWindowAnimated turns that width into alpha 0 after
    // its layout, and availableRectForScreen treats it as taking no room.
    if (hideUntilActivated_ || isOnFullScreenSpace() || inactiveWidth_ <= 0)
        return 1;
    // Setting 1 (icons) reads a fixed width per content size, a little wider on the left; with
    // index 0 that is 31 points on the right and floor(32.55) = 32 on the left.
    if (inactiveWidth_ == 1) {
        const double icons = kIconsWidths[static_cast<std::size_t>(contentSize())];
        return horizontalAlignment() == WFWindowHorizontalAlignmentLeft ? std::floor(icons * 1.05) : icons;
    }
    if (inactiveWidth_ == 2)
        return ceilPoints(contentScale() * 60);
    const double full = scaledWidth();
    // Larger settings take a fifth of the full width per step, capped at full: 3 gives 0.6 of
    // scaledWidth, and 5, the menu's Keep Expanded, gives all of it.
    return std::min(full, full * 0.2 * static_cast<double>(inactiveWidth_));
}

bool WFSidebarWindowController::isOnFullScreenSpace() const
{
    // With the space functions, the window counts as on a full-screen space when its first visible
    // space is not a user space; a window with no visible space does not.
    if (WFCoreGraphics::privateApiAvailable()) {
        const auto spaces = WFCoreGraphics::spacesForWindow(
            static_cast<WFCoreGraphics::WindowNumber>(window()->windowNumber()), plat::ws::kSpaceMaskVisible);
        return !spaces.empty() && WFCoreGraphics::typeOfSpace(spaces.front()) != WFCoreGraphics::kSpaceTypeUser;
    }
    // Without the space functions: the active window filling the main display's width down to its bottom edge.
    auto& application = plat::ui::Application::shared();
    auto screen = application.mainScreen();
    if (!screen || application.screens().empty())
        return false;
    // The main screen's frame is flipped using the first screen's height so it can be compared
    // with the active window item's frame, by exact equality of minX, maxX and maxY.
    const plat::Rect display = plat::flipRect(screen->frame(), application.screens().front()->frame().height());
    auto recentItems = WFSWorkspace::sharedWorkspace()->recentItemsList();
    auto process = recentItems ? recentItems->activeProcess() : nullptr;
    auto item = process ? process->activeWindowItem() : nullptr;
    // No recent-items list, active process or active window means not full screen.
    if (!item)
        return false;
    const plat::Rect frame = item->frame();
    return frame.minX() == display.minX() && frame.maxX() == display.maxX() && frame.maxY() == display.maxY();
}

// Showing, expanding and collapsing ---------------------------------------------------

void WFSidebarWindowController::showWindow()
{
    const auto weakSelf = weakThis();
    // showWindow changes nothing at once; the window is placed, ordered in and reloaded kShowDelay
    // later.
    plat::RunLoop::main().perform(this, kShowWindow, kShowDelay, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Placed before it is ordered in, so the window server sees it on its own screen.
        self->contractWindowAnimated(false);
        self->window()->orderFront();
        // Its outline heeds the model only while shown: what changed since the list
        // was loaded (when it was built or reset) is read again now.
        self->outlineController()->updater()->setNeedsReloadOutline(true);
    });
}

void WFSidebarWindowController::updateWindowFrame()
{
    // The expand-or-collapse decision: the pointer inside or the gesture's hold expands, anything
    // else collapses with animation (to 1 point while hidden).
    if (mouseInside() || keepActive_)
        expandWindow();
    else
        contractWindowAnimated(true);
}

void WFSidebarWindowController::unhideIfHiddenAndUpdateWindowFrame()
{
    // Used by actions that should bring the sidebar back; clearing the flag first lets
    // inactiveScaledWidth return the configured strip again.
    hideUntilActivated_ = false;
    updateWindowFrame();
}

void WFSidebarWindowController::ifNotHiddenUpdateWindowFrame()
{
    // Used by passive events, which must not reopen a sidebar the user hid; while it is hidden
    // they do nothing.
    if (!hideUntilActivated_)
        updateWindowFrame();
}

void WFSidebarWindowController::expandWindow()
{
    auto window = this->window();
    // A second call during an expansion returns without touching the window or the counter.
    if (windowVisibility_ == Expanding)
        return;
    if (windowVisibility_ == Expanded) {
        window->layoutAnimated(false); // the height may have changed
        return;
    }
    // From Contracted or Contracting, the window is made visible, ordered in and laid out at its
    // current width without animation, then given the expanded width and animated towards it.
    window->setAlphaValue(1);
    window->orderFront();
    window->layoutAnimated(false);
    window->setWidth(scaledWidth());
    windowVisibility_ = Expanding;
    // Bumping the counter overtakes any pending collapse completion, so that completion cannot set
    // Contracted or alpha 0 over this expansion; a collapse numbered 7 sees 8 and returns.
    const std::uint64_t change = ++visibilityChange_;
    const auto weakSelf = weakThis();
    window->layoutAnimated(true, [weakSelf, change] {
        auto self = weakSelf.lock();
        if (self && self->visibilityChange_ == change)
            self->windowVisibility_ = Expanded;
    });
}

void WFSidebarWindowController::contractWindowAnimated(bool animated)
{
    auto window = this->window();
    // Collapsing from any state, Expanding included, sets Contracting and bumps the counter, which
    // voids a pending expansion's completion.
    const double width = inactiveScaledWidth();
    window->setWidth(width);
    windowVisibility_ = Contracting;
    const std::uint64_t change = ++visibilityChange_;
    // A visible strip gets full alpha at once; a 1-point width keeps its current alpha until the
    // layout is done, then goes to 0.
    if (width > 1)
        window->setAlphaValue(1);
    const auto weakSelf = weakThis();
    window->layoutAnimated(animated, [weakSelf, change, animated, width] {
        auto self = weakSelf.lock();
        // An expansion (or another collapse) begun meanwhile owns the window now.
        if (!self || self->visibilityChange_ != change)
            return;
        self->windowVisibility_ = Contracted;
        if (width <= 1)
            self->window()->setAlphaValue(0); // stays ordered in, invisible
        // After the collapse settles, one more layout is queued under kRelayout for the next
        // run-loop pass with the same animated flag, again only if no newer change has begun.
        plat::RunLoop::main().perform(self.get(), kRelayout, 0, [weakSelf, change, animated] {
            auto later = weakSelf.lock();
            if (later && later->visibilityChange_ == change)
                later->window()->layoutAnimated(animated);
        });
    });
}

// Pointer, gesture and hiding ---------------------------------------------------------

void WFSidebarWindowController::setMouseInside(bool inside)
{
    // The base records the pointer first, so mouseInside() stays current even while events are
    // ignored; during that time neither the highlight nor the frame follows it.
    WFWindowController::setMouseInside(inside);
    if (ignoreMouseEvents_)
        return;
    setHighlightingActive(inside);
    // Entering lifts a user hide and expands; leaving collapses unless hidden, in which case the
    // sidebar is already at 1 point.
    if (inside)
        unhideIfHiddenAndUpdateWindowFrame();
    else
        ifNotHiddenUpdateWindowFrame();
}

void WFSidebarWindowController::setHighlightingActive(bool active)
{
    // Turning on is unconditional; turning off waits until neither the pointer nor the gesture's
    // hold needs the selection.
    if (active)
        outlineController_->setAllowsSelection(true);
    else if (!mouseInside() && !keepActive_)
        outlineController_->setAllowsSelection(false);
}

void WFSidebarWindowController::setKeepActive(bool keepActive)
{
    keepActive_ = keepActive;
    outlineController_->setUpdatesSelectionOnMouseMove(!keepActive); // the gesture owns the selection
    setHighlightingActive(keepActive);
    unhideIfHiddenAndUpdateWindowFrame();
    // Each true call cancels the queued kCancelKeepActive before queuing a new one, so the hold
    // ends kKeepActiveDuration after the last call. cancelKeepActive then passes false, which
    // restores mouse-move selection and collapses if the pointer is away.
    if (keepActive) {
        plat::RunLoop::main().cancelPrevious(this, kCancelKeepActive);
        performLater(kCancelKeepActive, kKeepActiveDuration, &WFSidebarWindowController::cancelKeepActive);
    }
}

void WFSidebarWindowController::cancelKeepActive()
{
    setKeepActive(false);
}

void WFSidebarWindowController::setHideOnDeactivate()
{
    // Once set, inactiveScaledWidth returns 1, so the collapse below ends at 1 point with alpha 0,
    // and passive events leave it there until an unhide path clears the flag.
    hideUntilActivated_ = true;
    // The pointer still over the sidebar must not reopen it at once.
    ignoreMouseEvents_ = true;
    const auto weakSelf = weakThis();
    // The flag clears kIgnoreMouseEventsDuration later; after that, the next setMouseInside(true)
    // unhides and expands the sidebar.
    plat::RunLoop::main().perform(this, kEndIgnoringMouseEvents, kIgnoreMouseEventsDuration, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->ignoreMouseEvents_ = false;
    });
    contractWindowAnimated(true);
}

void WFSidebarWindowController::swipeLeft()
{
    // Only a swipe towards the sidebar's own edge hides it; with any alignment other than left,
    // swipeLeft does nothing.
    if (horizontalAlignment() == WFWindowHorizontalAlignmentLeft)
        setHideOnDeactivate();
}

void WFSidebarWindowController::swipeRight()
{
    if (horizontalAlignment() == WFWindowHorizontalAlignmentRight)
        setHideOnDeactivate();
}

// Reactions ---------------------------------------------------------------------------

void WFSidebarWindowController::appearanceDidChange()
{
    // Content size changes alter scaledWidth, so the content view gets the new width, then
    // restyles and redoes its constraints.
    contentView_->setContentWidth(scaledWidth());
    contentView_->updateStyle();
    contentView_->updateConstraints();
}

void WFSidebarWindowController::activeSpaceDidChangeNotification()
{
    // The re-check runs kSpaceChangeDelay later, and not at all while the user has hidden the
    // sidebar; on a full-screen space the collapsed width then comes out as 1 point.
    performLater(kSpaceChange, kSpaceChangeDelay, &WFSidebarWindowController::ifNotHiddenUpdateWindowFrame);
}

void WFSidebarWindowController::windowItemDidMoveOrResize(const plat::Notification& notification)
{
    const auto* held = notification.info<WFSItemRef>(WFSItemKey);
    // Notifications without an item, or with a null item, are ignored.
    if (!held || !*held)
        return;
    auto recentItems = WFSWorkspace::sharedWorkspace()->recentItemsList();
    auto process = recentItems ? recentItems->activeProcess() : nullptr;
    if (!process)
        return;
    const WFSItem* item = held->get();
    auto active = process->activeWindowItem();
    auto focused = process->focusedWindowItem();
    // Only a move or resize of the active process's active or focused window, matched by identity,
    // re-decides the frame; a background window being dragged changes nothing.
    if ((active && item == active.get()) || (focused && item == focused.get()))
        ifNotHiddenUpdateWindowFrame();
}

void WFSidebarWindowController::viewFrameDidChange(const plat::Notification& notification)
{
    // Only the outline view's own frame changes count; frame notifications from other views are
    // ignored.
    if (notification.sender == contentView_->outlineView().get())
        ifNotHiddenUpdateWindowFrame();
}

bool WFSidebarWindowController::layoutShouldMaintainFirstItemPositionForWindow(WFWindow&)
{
    // While the sidebar is anything but fully collapsed, layout keeps the first row in place as
    // the window changes.
    return windowVisibility_ != Contracted;
}

double WFSidebarWindowController::firstItemViewOffsetFromTopForWindow(WFWindow&)
{
    // The first row's distance from the window top is the content's top border inset plus the
    // outline view's own offset.
    return contentView_->borderInsets().top + contentView_->outlineView()->firstItemViewOffsetFromTop();
}

// Menu --------------------------------------------------------------------------------

std::shared_ptr<plat::ui::Menu> WFSidebarWindowController::sidebarMenu()
{
    using plat::ui::MenuItem;
    const auto weakSelf = weakThis();
    auto menu = std::make_shared<plat::ui::Menu>();
    // Adds a titled item with no action, used for the explanatory lines.
    auto label = [&](const char* title) { menu->addItem(std::make_shared<MenuItem>(title)); };

    // The hide item and its explanation appear only when a strip shows while the pointer is away;
    // with setting 0 the sidebar already hides.
    if (inactiveWidth_ >= 1) {
        auto hide = std::make_shared<MenuItem>("Hide For Now", [weakSelf](MenuItem&) {
            if (auto self = weakSelf.lock())
                self->setHideOnDeactivate();
        });
        hide->setToolTip(
            "Sidebar can also be temporarily hidden by swiping towards the edge of the display while the cursor is "
            "over it.");
        menu->addItem(hide);
        label(horizontalAlignment() == WFWindowHorizontalAlignmentLeft ? "Swiping left with cursor"
                                                                        : "Swiping right with cursor");
        label("over Sidebar also hides it.");
        menu->addItem(MenuItem::separatorItem());
    }

    auto heading = std::make_shared<MenuItem>("When Cursor Not Over");
    heading->setEnabled(false);
    menu->addItem(heading);
    struct Choice {
        const char* title;
        std::int64_t value;
    };
    // The values are inactive-width settings: 0 hides, 1 shows icons, 2 the 60-point strip, and 5
    // reaches the full width in inactiveScaledWidth. A setting not in this list, such as 3, leaves
    // every choice unchecked.
    for (const Choice choice : {Choice{"Hide", 0}, Choice{"Show Icons", 1}, Choice{"Show Icons & Title Start", 2},
                                Choice{"Keep Expanded", 5}}) {
        auto item = std::make_shared<MenuItem>(choice.title, [weakSelf](MenuItem& sender) {
            if (auto self = weakSelf.lock())
                self->setInactiveWidthPreference(sender);
        });
        // The value rides on the item and is read back as std::int64_t in
        // setInactiveWidthPreference.
        item->setRepresentedObject(choice.value);
        if (choice.value == inactiveWidth_)
            item->setState(plat::ui::ControlState::On);
        menu->addItem(item);
    }

    if (inactiveWidth_ >= 1) {
        menu->addItem(MenuItem::separatorItem());
        auto constrain = std::make_shared<MenuItem>("Auto adjust windows widths", [weakSelf](MenuItem&) {
            if (auto self = weakSelf.lock())
                self->toggleConstrainWindowFrames();
        });
        constrain->setToolTip("Window widths will only be decreased a little. If you are okay with a particular "
                              "window being overlapped, just resize it again. This does not apply to full screen "
                              "windows.");
        // The check mark comes from the stored preference; with no preferences manager the item
        // shows off.
        auto store = preferencesManager();
        if (store && store->workspaceConstrainWindowFrames())
            constrain->setState(plat::ui::ControlState::On);
        menu->addItem(constrain);
        label("so they are not overlapped.");
    }
    return menu;
}

void WFSidebarWindowController::showMenu()
{
    const plat::Rect button = contentView_->menuButton()->frame();
    // Pops up at the menu button's minX and maxY in the toolbar view, with no item pre-selected.
    sidebarMenu()->popUpMenuPositioningItem(nullptr, {button.minX(), button.maxY()},
                                            contentView_->toolbarView().get());
}

void WFSidebarWindowController::setInactiveWidthPreference(const plat::ui::MenuItem& sender)
{
    // A represented object that is not an int64, or a missing store, writes nothing; the sidebar
    // itself changes only when its setInactiveWidth is called with the new value.
    const auto* value = std::any_cast<std::int64_t>(&sender.representedObject());
    auto store = preferencesManager();
    if (value && store)
        store->setSidebarInactiveWidth(*value);
}

void WFSidebarWindowController::toggleConstrainWindowFrames()
{
    // Flips the stored preference; with no preferences manager nothing happens.
    if (auto store = preferencesManager())
        store->setWorkspaceConstrainWindowFrames(!store->workspaceConstrainWindowFrames());
}
