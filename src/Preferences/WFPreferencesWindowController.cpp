/*
 * Builds and drives the single window that shows either the welcome screen or the preferences
 * screen, each made the first time it is shown. showWelcome and showPreferences build a screen if
 * needed, swap it in through showSectionView and call showWindow; selecting an item in the source
 * list runs sourceList, which swaps the pane inside the details view. Across these three paths a
 * pane gets its appear and disappear calls only when the window is visible and the preferences
 * screen is in it, so it rebinds its controls each time it really comes on screen. Window closing
 * and application deactivation reach the controller through notification observers that hold a
 * weak pointer.
 */
#include "Preferences/WFPreferencesWindowController.h"

#include "Interface/WFLabel.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/VisualEffectView.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesAboutViewController.h"
#include "Preferences/WFPreferencesAccessibilityApiAccessViewController.h"
#include "Preferences/WFPreferencesAppearanceViewController.h"
#include "Preferences/WFPreferencesGeneralViewController.h"
#include "Preferences/WFPreferencesGesturesViewController.h"
#include "Preferences/WFPreferencesIcons.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesNumberSwitcherViewController.h"
#include "Preferences/WFPreferencesPanelViewController.h"
#include "Preferences/WFPreferencesRecentSwitcherViewController.h"
#include "Preferences/WFPreferencesRulesViewController.h"
#include "Preferences/WFPreferencesSearchViewController.h"
#include "Preferences/WFPreferencesSidebarViewController.h"
#include "Preferences/WFPreferencesViewController.h"
#include "Preferences/WFPreferencesWelcomeViewController.h"

using plat::Rect;
using plat::Size;
using plat::ui::View;

namespace {

// Holds its subviews pinned to all four edges.
class FillingView : public WFView {
public:
    // Gives every subview the full bounds, so the one screen in the window's content view, or the
    // one pane in the details area, always fills it.
    void layout() override
    {
        for (const auto& view : subviews())
            view->setFrame(bounds());
    }
};

// The preferences screen: the strip with the source list at the left, a
// one-point separator, and the area of the current pane filling the rest.
class PreferencesScreenView : public WFView {
public:
    PreferencesScreenView(std::shared_ptr<View> strip, std::shared_ptr<View> separator, std::shared_ptr<View> details)
        : strip_(std::move(strip)), separator_(std::move(separator)), details_(std::move(details))
    {
    }

    // For an 840 × 620 screen with a 169-point list: strip at x 0, width 169; separator at x 169,
    // width 1; details at x 170, width 670; all 620 high. max keeps the details width at zero when
    // the screen is narrower than 170.
    void layout() override
    {
        const Rect area = bounds();
        const double width = WFPreferencesWindowController::kSourceListWidth;
        strip_->setFrame(Rect(0, 0, width, area.height()));
        // The strip's subviews, the source list, get the strip's whole bounds.
        for (const auto& list : strip_->subviews())
            list->setFrame(strip_->bounds());
        separator_->setFrame(Rect(width, 0, 1, area.height()));
        details_->setFrame(Rect(width + 1, 0, std::max(0.0, area.width() - width - 1), area.height()));
    }

private:
    std::shared_ptr<View> strip_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<View> details_;
};

// The translucent strip behind the source list. Flipped, so that the list,
// which takes the height of its rows, hangs from the strip's top.
class SourceListStripView : public plat::ui::VisualEffectView {
public:
    // Flipped coordinates put y 0 at the top, so a list frame starting at 0 sits against the
    // strip's top edge.
    bool isFlipped() const override { return true; }
};

// The welcome title: centred across the screen, as high as its label.
class WelcomeTitleView : public WFView {
public:
    void didInit() override
    {
        WFView::didInit();
        label_ = WFLabel::labelWithString(WFPreferencesWindowController::kWelcomeTitle);
        label_->setFont(plat::gfx::Font::systemFont(24));
        label_->setAlignment(plat::gfx::TextAlignment::Center);
        addSubview(label_);
    }

    // No intrinsic width, so WelcomeScreenView stretches this view across its column; the height
    // is the label's.
    Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, label_->intrinsicContentSize().height}; }

    void layout() override
    {
        const Size size = label_->intrinsicContentSize();
        // Centres the label horizontally: in a 700-wide title with a 260-wide label, x is (700 −
        // 260) / 2 = 220.
        label_->setFrame(Rect((bounds().width() - size.width) / 2, 0, size.width, bounds().height()));
    }

private:
    std::shared_ptr<WFLabel> label_;
};

// The welcome screen's column: views without a width of their own span it.
class WelcomeScreenView : public WFStackView {
public:
    // Widths are set before the stack's own layout runs, so the stack places views that are
    // already as wide as the column between its insets; views that report a width keep it.
    void layout() override
    {
        const plat::EdgeInsets insets = edgeInsets();
        const double width = std::max(0.0, bounds().width() - insets.left - insets.right);
        for (const auto& view : views())
            if (view->intrinsicContentSize().width == kNoIntrinsicMetric)
                view->setFrameSize({width, view->frame().height()});
        WFStackView::layout();
    }
};

// Shorthand for make<Pane>, so each pane is built with the store and runs its initSections once.
template <class Pane> std::shared_ptr<Pane> makePane(const std::shared_ptr<WFPreferencesManager>& store)
{
    return WFPreferencesViewController::make<Pane>(store);
}

} // namespace

// Images are registered first, so that panes asking for named icons later find them. The window
// starts with an empty frame and initWithWindow gives it its content size. initWithWindow runs
// after make because it takes shared_from_this, which needs the controller already owned by a
// shared_ptr. The store is set before any screen exists, since the screens are made only when
// first shown.
std::shared_ptr<WFPreferencesWindowController>
WFPreferencesWindowController::windowControllerWithPreferencesManager(std::shared_ptr<WFPreferencesManager> preferencesManager)
{
    WFPreferencesIcons::registerImages();
    auto window = std::make_shared<plat::ui::Window>(
        Rect(), plat::ui::WindowStyleTitled | plat::ui::WindowStyleClosable | plat::ui::WindowStyleMiniaturizable);
    auto controller = plat::ui::WindowController::make<WFPreferencesWindowController>(window);
    controller->initWithWindow();
    controller->preferencesManager_ = std::move(preferencesManager);
    return controller;
}

WFPreferencesWindowController::WFPreferencesWindowController(std::shared_ptr<plat::ui::Window> window)
    : plat::ui::WindowController(std::move(window))
{
}

WFPreferencesWindowController::~WFPreferencesWindowController() = default;

void WFPreferencesWindowController::initWithWindow()
{
    auto window = this->window();
    auto self = std::static_pointer_cast<WFPreferencesWindowController>(shared_from_this());
    window->setDelegate(self);
    window->setAppearance(plat::gfx::Appearance::Light); // whatever the theme
    window->setTitle(kWindowTitle);
    window->setTitleVisibility(plat::ui::WindowTitleVisibility::Hidden);
    window->setContentView(View::create<FillingView>());
    auto toolbar = std::make_shared<plat::ui::Toolbar>(kToolbarIdentifier);
    toolbar->setDisplayMode(plat::ui::ToolbarDisplayMode::IconOnly);
    toolbar->setDelegate(self);
    window->setToolbar(toolbar);
    window->setContentSize({kContentWidth, kContentHeight});
    // showWindow centres the window on its first showing only and then clears this.
    needsCenterFrame_ = true;

    // The observers capture a weak pointer: the controller owns the tokens, so a strong capture
    // would keep it alive through its own observers.
    const std::weak_ptr<WFPreferencesWindowController> weak = self;
    auto& center = plat::Context::current().defaultCenter();
    // The window passed as the object limits this observer to this window's closing.
    observers_.push_back(center.addObserver(plat::ui::WindowWillCloseNotification, window.get(),
                                            [weak](const plat::Notification&) {
                                                if (auto controller = weak.lock())
                                                    controller->windowWillClose();
                                            }));
    // The simulated application keeps its main window when it stops being in
    // front, so its deactivation is heard as well.
    observers_.push_back(center.addObserver(plat::ui::ApplicationDidResignActiveNotification, nullptr,
                                            [weak](const plat::Notification&) {
                                                if (auto controller = weak.lock())
                                                    controller->hideIfDeactivating();
                                            }));
}

// A flexible space on each side centres the title item in the toolbar.
std::vector<std::string> WFPreferencesWindowController::toolbarDefaultItemIdentifiers(plat::ui::Toolbar&)
{
    return {plat::ui::ToolbarFlexibleSpaceItemIdentifier, kTitleItemIdentifier,
            plat::ui::ToolbarFlexibleSpaceItemIdentifier};
}

std::vector<std::string> WFPreferencesWindowController::toolbarAllowedItemIdentifiers(plat::ui::Toolbar&)
{
    return {plat::ui::ToolbarFlexibleSpaceItemIdentifier, kTitleItemIdentifier};
}

std::shared_ptr<plat::ui::ToolbarItem>
WFPreferencesWindowController::toolbarItemForItemIdentifier(plat::ui::Toolbar&, const std::string& identifier, bool)
{
    // Only the title item is made; any other identifier gets no item.
    if (identifier != kTitleItemIdentifier)
        return nullptr;
    // Without a window the label and item get an empty title.
    const std::string title = window() ? window()->title() : std::string();
    auto label = WFLabel::labelWithString(title);
    label->setFont(plat::gfx::Font::titleBarFont());
    label->setAlignment(plat::gfx::TextAlignment::Center);
    const Size fitting = label->intrinsicContentSize();
    // Two points taller than the label's fitting height; the item's minimum size is the same.
    const Size size{fitting.width, fitting.height + 2};
    label->setFrameSize(size);
    auto item = std::make_shared<plat::ui::ToolbarItem>(identifier);
    item->setView(label);
    item->setLabel(title);
    item->setMinSize(size);
    return item;
}

// paneAppears is worked out before the window is shown, because afterwards isVisible is true. It
// holds only when the window was hidden, the preferences screen is in it and a pane is selected;
// the pane then gets viewWillAppear, and through the base pane's version its bindControls, before
// it shows, and viewDidAppear after. When the window is already visible, showSectionView or
// sourceList has sent these calls.
void WFPreferencesWindowController::showWindow()
{
    auto window = this->window();
    if (!window)
        return;
    const bool paneAppears = !window->isVisible() && showsSection(preferencesContainerView_) &&
                             currentPreferencesViewController_;
    if (paneAppears)
        currentPreferencesViewController_->viewWillAppear();
    plat::ui::WindowController::showWindow();
    if (needsCenterFrame_) {
        needsCenterFrame_ = false;
        window->center();
    }
    // Brought to the front even while another application is active, and then the program is
    // activated as well.
    window->orderFrontRegardless();
    plat::ui::Application::shared().activateIgnoringOtherApps(true);
    if (paneAppears)
        currentPreferencesViewController_->viewDidAppear();
}

void WFPreferencesWindowController::windowDidResignMain(plat::ui::Window&)
{
    hideIfDeactivating();
}

void WFPreferencesWindowController::hideIfDeactivating()
{
    // On the welcome screen the flag is false, so losing main status or the program's deactivation
    // leaves that screen up; on the preferences it is true and the window is ordered out rather
    // than closed, keeping its screen and pane.
    if (hideWindowOnDeactivate_ && window())
        window()->orderOut();
}

void WFPreferencesWindowController::windowWillClose()
{
    // The accessibility step is ended whenever the window closes, if the welcome screen was ever
    // made; closing on the welcome screen also ends the program.
    if (accessibilityApiAccessViewController_)
        accessibilityApiAccessViewController_->endStep();
    if (showsSection(welcomeContainerView_))
        plat::ui::Application::shared().terminate();
}

bool WFPreferencesWindowController::showsSection(const std::shared_ptr<View>& view) const
{
    auto window = this->window();
    // A screen counts as shown only when it is the direct child of the content view; a null view
    // or a missing window or content view counts as not shown.
    return view && window && window->contentView() && view->superview() == window->contentView();
}

bool WFPreferencesWindowController::paneIsVisible() const
{
    return window() && window()->isVisible() && showsSection(preferencesContainerView_) &&
           currentPreferencesViewController_;
}

void WFPreferencesWindowController::showSectionView(const std::shared_ptr<View>& view)
{
    auto window = this->window();
    // Showing the screen already in place returns early, so no appearance calls are sent twice.
    if (!window || !view || showsSection(view))
        return;
    // Both flags are read before the swap. The pane disappears when the preferences were on screen
    // and another screen replaces them; it appears only when the window is visible and the
    // preferences come in. With a hidden window, showWindow sends the appear calls later.
    const bool paneDisappears = paneIsVisible();
    const bool paneAppears = window->isVisible() && view == preferencesContainerView_ && currentPreferencesViewController_;
    if (paneDisappears)
        currentPreferencesViewController_->viewWillDisappear();
    if (paneAppears)
        currentPreferencesViewController_->viewWillAppear();

    auto content = window->contentView();
    // Iterates a copy, since removeFromSuperview changes the content view's list of subviews.
    for (const auto& subview : std::vector(content->subviews()))
        subview->removeFromSuperview();
    content->addSubview(view);
    // Resets the content to 840 × 620 on every switch; the screen then takes the content's whole
    // bounds.
    window->setContentSize({kContentWidth, kContentHeight});
    view->setFrame(content->bounds());
    content->setNeedsLayout();

    if (paneDisappears)
        currentPreferencesViewController_->viewDidDisappear();
    if (paneAppears)
        currentPreferencesViewController_->viewDidAppear();
}

void WFPreferencesWindowController::makeWelcomeScreen(std::function<void()> stepComplete)
{
    auto title = View::create<WelcomeTitleView>();
    accessibilityApiAccessViewController_ = std::make_shared<WFPreferencesAccessibilityApiAccessViewController>();
    accessibilityApiAccessViewController_->setStepComplete(std::move(stepComplete));
    // Title above the accessibility step, 8 apart by default and 24 after the title.
    welcomeContainerView_ = WFStackView::verticalStackViewWithViews<WelcomeScreenView>(
        {title, accessibilityApiAccessViewController_->view()}, 8, true, plat::ui::LayoutAttribute::Leading);
    welcomeContainerView_->setCustomSpacing(24, *title);
}

// stepComplete is used only when the screen is first made; a later call's callback is not stored.
// The flag is cleared before showWindow so the welcome screen stays up when the program loses the
// front.
void WFPreferencesWindowController::showWelcome(std::function<void()> stepComplete)
{
    if (!welcomeContainerView_)
        makeWelcomeScreen(std::move(stepComplete));
    showSectionView(welcomeContainerView_);
    // startStep runs on each showing, after the screen is in the window.
    accessibilityApiAccessViewController_->startStep();
    hideWindowOnDeactivate_ = false;
    showWindow();
}

// Every pane is made here at once, so each runs initSections now; only Welcome and Rules are kept
// in fields. The two untitled groups with no children sit before Welcome and before About.
void WFPreferencesWindowController::makePreferencesScreen()
{
    const auto& store = preferencesManager_;
    welcomePreferencesViewController_ = makePane<WFPreferencesWelcomeViewController>(store);
    rulesPreferencesViewController_ = makePane<WFPreferencesRulesViewController>(store);
    const WFSourceListItem::Items data{
        WFSourceListGroupItem::itemWithTitle("", {}),
        welcomePreferencesViewController_,
        makePane<WFPreferencesAppearanceViewController>(store),
        WFSourceListGroupItem::itemWithTitle(
            "Features", {makePane<WFPreferencesGeneralViewController>(store), rulesPreferencesViewController_,
                         makePane<WFPreferencesSidebarViewController>(store),
                         makePane<WFPreferencesPanelViewController>(store),
                         makePane<WFPreferencesSearchViewController>(store),
                         makePane<WFPreferencesRecentSwitcherViewController>(store),
                         makePane<WFPreferencesNumberSwitcherViewController>(store),
                         makePane<WFPreferencesGesturesViewController>(store)}),
        WFSourceListGroupItem::itemWithTitle("", {}),
        makePane<WFPreferencesAboutViewController>(store),
    };

    auto strip = View::create<SourceListStripView>();
    strip->setAppearance(plat::gfx::Appearance::Light);
    strip->setBlendingMode(plat::ui::VisualEffectView::BlendingMode::BehindWindow);
    strip->setMaterial(plat::ui::VisualEffectView::Material::Sidebar);
    strip->setState(plat::ui::VisualEffectView::State::FollowsWindowActiveState);
    sidebarView_ = View::create<WFSourceListView>();
    sidebarView_->setStyle(plat::ui::TableViewStyle::FullWidth);
    sidebarView_->setData(data);
    // The source list reports selections to this controller, which shows the pane in sourceList.
    sidebarView_->setSourceListDelegate(std::static_pointer_cast<WFPreferencesWindowController>(shared_from_this()));
    strip->addSubview(sidebarView_);

    auto separator = WFView::newSeparatorView();
    preferencesDetailsView_ = View::create<FillingView>();
    // The container keeps the three views in its fields for layout and also holds them as
    // subviews.
    preferencesContainerView_ = View::create<PreferencesScreenView>(strip, separator, preferencesDetailsView_);
    preferencesContainerView_->addSubview(strip);
    preferencesContainerView_->addSubview(separator);
    preferencesContainerView_->addSubview(preferencesDetailsView_);
}

// Window hidden: selecting Welcome runs sourceList, which installs the pane without appearance
// calls; showSectionView sends none either, since the window is hidden; showWindow then sends
// viewWillAppear and viewDidAppear once. Window open on the welcome screen: sourceList sends none
// and showSectionView sends them. Window open on the preferences: the pane is kept and
// showSectionView returns early.
void WFPreferencesWindowController::showPreferences()
{
    if (!preferencesContainerView_)
        makePreferencesScreen();
    // An open preferences window keeps its pane; otherwise it opens on Welcome.
    if (!(window() && window()->isVisible() && showsSection(preferencesContainerView_)))
        sidebarView_->selectItem(welcomePreferencesViewController_);
    showSectionView(preferencesContainerView_);
    // Set after the screen is shown, so the preferences hide when the program loses the front.
    hideWindowOnDeactivate_ = true;
    showWindow();
}

void WFPreferencesWindowController::showPreferencesView(const std::shared_ptr<WFPreferencesViewController>& pane)
{
    // Selection goes through the source list, so the list's highlight and the shown pane stay in
    // step; before the preferences screen exists this does nothing.
    if (sidebarView_ && pane)
        sidebarView_->selectItem(pane);
}

void WFPreferencesWindowController::sourceList(WFSourceListView&, const std::shared_ptr<WFSourceListItem>& didSelectItem)
{
    // Group items fail the cast and reselecting the current pane returns here, so neither removes
    // the shown pane.
    auto pane = std::dynamic_pointer_cast<WFPreferencesViewController>(didSelectItem);
    if (!pane || pane == currentPreferencesViewController_)
        return;
    // visible is read before anything changes; the old pane gets its disappear calls only if it
    // was on screen, while its view is taken out either way.
    const bool visible = paneIsVisible();
    if (auto previous = currentPreferencesViewController_) {
        if (visible)
            previous->viewWillDisappear();
        previous->view()->removeFromSuperview();
        if (visible)
            previous->viewDidDisappear();
    }
    currentPreferencesViewController_ = pane;
    // The new pane gets appear calls only if it goes straight onto the screen; otherwise
    // showSectionView or showWindow sends them later.
    const bool appears = window() && window()->isVisible() && showsSection(preferencesContainerView_);
    if (appears)
        pane->viewWillAppear();
    preferencesDetailsView_->addSubview(pane->view());
    pane->view()->setFrame(preferencesDetailsView_->bounds());
    preferencesDetailsView_->setNeedsLayout();
    if (appears)
        pane->viewDidAppear();
}
