/*
 * Keeps one sidebar per screen and the settings they share. Each setter stores its value and
 * forwards it to every current sidebar. configureSidebars rebuilds the list when screens or the
 * display mode change, and applies the stored settings to each sidebar. Nothing is applied or
 * shown until didInitPreferences sets preferencesSet_; that call also starts screen observation
 * and gives the workspace availableRectForScreen, so windows can be kept clear of collapsed
 * strips. Outline modes are reset from the workspace grouping and the spaces option before
 * sidebars are shown.
 */
#include "Switching/WFSidebarsController.h"

#include "Platform/Foundation/Context.h"
#include "Platform/UI/Application.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFSidebarWindowController.h"
#include "Workspace/Items/WFSWorkspace.h"

namespace {

bool sameScreen(const plat::ui::ScreenRef& one, const plat::ui::ScreenRef& other)
{
    // Two screens match by display identifier; a null on either side never matches.
    return one && other && one->displayIdentifier() == other->displayIdentifier();
}

} // namespace

void WFSidebarsController::setSearch(WFSearchRef search)
{
    search_ = std::move(search);
    for (const auto& sidebar : windowControllers_)
        sidebar->outlineController()->setSearch(search_);
}

void WFSidebarsController::setDisplayMode(std::string displayMode)
{
    displayMode_ = std::move(displayMode);
    // The display mode decides how many sidebars exist, so it rebuilds the list rather than
    // forwarding a value.
    configureSidebars();
}

void WFSidebarsController::setSpacesOption(std::string spacesOption)
{
    spacesOption_ = std::move(spacesOption);
    // The spaces option changes each sidebar's outline mode, which needs an outline reset.
    didUpdateGroupingOrSpacesOption();
}

void WFSidebarsController::setHorizontalAlignment(std::string alignment)
{
    horizontalAlignment_ = std::move(alignment);
    for (const auto& sidebar : windowControllers_)
        sidebar->setHorizontalAlignment(horizontalAlignment_);
}

void WFSidebarsController::setVerticalAlignment(std::string alignment)
{
    verticalAlignment_ = std::move(alignment);
    for (const auto& sidebar : windowControllers_)
        sidebar->setVerticalAlignment(verticalAlignment_);
}

void WFSidebarsController::setWidth(std::int64_t width)
{
    width_ = width;
    for (const auto& sidebar : windowControllers_)
        sidebar->setWidth(width_);
}

void WFSidebarsController::setInactiveWidth(std::int64_t inactiveWidth)
{
    inactiveWidth_ = inactiveWidth;
    for (const auto& sidebar : windowControllers_)
        sidebar->setInactiveWidth(inactiveWidth_);
}

void WFSidebarsController::setItemKeyType(std::string itemKeyType)
{
    itemKeyType_ = std::move(itemKeyType);
    for (const auto& sidebar : windowControllers_)
        sidebar->outlineController()->setItemKeyTypeAndReloadOutline(itemKeyType_);
}

void WFSidebarsController::setShowWorkspaceItemsStatus(bool show)
{
    showWorkspaceItemsStatus_ = show;
    for (const auto& sidebar : windowControllers_)
        sidebar->outlineController()->setShowWorkspaceItemsStatus(show);
}

void WFSidebarsController::didInitPreferences()
{
    // The flag must be set first, because showWindows and configureSidebars apply and show nothing
    // until it is.
    preferencesSet_ = true;
    std::weak_ptr<WFSidebarsController> weakSelf = weak_from_this();
    screenParametersObservation_ = plat::Context::current().defaultCenter().addObserver(
        plat::ui::ApplicationDidChangeScreenParametersNotification, nullptr, [weakSelf](const plat::Notification&) {
            if (auto self = weakSelf.lock())
                self->didChangeScreenParameters();
        });
    showWindows();
    auto workspace = WFSWorkspace::sharedWorkspace();
    // The workspace asks this for the room left beside each screen's sidebar; once this controller
    // is gone the answer is an unbounded rect.
    workspace->setAvailableRectForScreen([weakSelf](const plat::ui::ScreenRef& screen) {
        auto self = weakSelf.lock();
        return self ? self->availableRectForScreen(screen) : plat::Rect::infinite();
    });
    workspace->setNeedsConstrainWindowFrames(true);
}

void WFSidebarsController::didUpdateGrouping()
{
    didUpdateGroupingOrSpacesOption();
}

void WFSidebarsController::didChangeScreenParameters()
{
    configureSidebars();
}

void WFSidebarsController::configureSidebars()
{
    std::vector<plat::ui::ScreenRef> screens = plat::ui::Application::shared().screens();
    // With no screens at all, the current sidebars are kept unchanged.
    if (screens.empty())
        return;
    // The menubar mode keeps only the first screen in the list; None leaves no screens, so every
    // sidebar is ordered out below.
    if (displayMode_ == WFDisplayModeMenubarScreen)
        screens.resize(1);
    else if (displayMode_ == WFDisplayModeNone)
        screens.clear();

    // Sidebars are reused in order and keep their state; new ones start collapsed.
    SidebarList previous = std::move(windowControllers_);
    SidebarList sidebars;
    // Sidebars are matched to screens by position: with three sidebars and two screens, the first
    // two move to the two screens and the third is ordered out and dropped.
    for (const auto& screen : screens) {
        std::shared_ptr<WFSidebarWindowController> sidebar;
        if (!previous.empty()) {
            sidebar = previous.front();
            previous.erase(previous.begin());
        } else {
            sidebar = WFSidebarWindowController::windowController();
        }
        sidebar->window()->setDisplayScreen(screen);
        sidebars.push_back(std::move(sidebar));
    }
    for (const auto& dropped : previous)
        dropped->window()->orderOut();
    windowControllers_ = std::move(sidebars);

    // Settings go to reused and new sidebars alike before each is shown; before preferences
    // arrive, the list is only built.
    if (preferencesSet_)
        for (const auto& sidebar : windowControllers_)
            applySettings(*sidebar);
    showWindows();
    if (preferencesSet_)
        WFSWorkspace::sharedWorkspace()->setNeedsConstrainWindowFrames(true);
}

void WFSidebarsController::applySettings(WFSidebarWindowController& sidebar) const
{
    sidebar.outlineController()->setSearch(search_);
    sidebar.setHorizontalAlignment(horizontalAlignment_);
    sidebar.setVerticalAlignment(verticalAlignment_);
    sidebar.setWidth(width_);
    sidebar.setInactiveWidth(inactiveWidth_);
    sidebar.outlineController()->setItemKeyTypeAndReloadOutline(itemKeyType_);
    sidebar.outlineController()->setShowWorkspaceItemsStatus(showWorkspaceItemsStatus_);
}

void WFSidebarsController::showWindows()
{
    if (!preferencesSet_)
        return;
    didUpdateGroupingOrSpacesOption();
    for (const auto& sidebar : windowControllers_)
        sidebar->showWindow();
}

void WFSidebarsController::didUpdateGroupingOrSpacesOption()
{
    auto workspace = WFSWorkspace::sharedWorkspace();
    // A missing grouping does not equal custom, so it gets space groups.
    const bool custom = workspace->grouping() == std::optional<std::string>(WFWorkspaceGroupingCustom);
    for (const auto& sidebar : windowControllers_) {
        auto outline = sidebar->outlineController();
        outline->setNeedsReset(true); // filters alone change nothing without it
        if (custom)
            outline->setMode(WFOutlineModeCustomGroups);
        else
            outline->setMode(WFOutlineModeSpaceGroups, spacesOption_, sidebar->window()->displayScreen(),
                             workspace->groupsWindowlessProcessesDisplay());
    }
}

plat::Rect WFSidebarsController::availableRectForScreen(const plat::ui::ScreenRef& screen) const
{
    const auto& screens = plat::ui::Application::shared().screens();
    if (!screen || screens.empty())
        return plat::Rect::infinite();
    for (const auto& sidebar : windowControllers_) {
        if (!sameScreen(sidebar->window()->screen(), screen))
            continue;
        // Windows must avoid the strip's collapsed width, not its expanded one; a 32-point strip
        // on the left of a 1440-wide screen leaves x+32 and width 1408.
        const double collapsed = sidebar->inactiveScaledWidth();
        if (collapsed <= 1)
            return plat::Rect::infinite(); // hidden: it takes no room
        plat::Rect area = plat::flipRect(screen->frame(), screens.front()->frame().height());
        const std::string alignment = sidebar->horizontalAlignment();
        if (alignment == WFWindowHorizontalAlignmentLeft) {
            area.origin.x += collapsed;
            area.size.width -= collapsed;
            return area;
        }
        // A right strip trims only the width; any other alignment lets the search go on to the
        // next sidebar.
        if (alignment == WFWindowHorizontalAlignmentRight) {
            area.size.width -= collapsed;
            return area;
        }
    }
    return plat::Rect::infinite();
}

WFSidebarsController::SidebarList WFSidebarsController::windowControllersMatchingSpacesOption() const
{
    // Only the two on-screen options narrow the set; any other option addresses every sidebar.
    if (spacesOption_ != WFSpacesOptionAllOnScreen && spacesOption_ != WFSpacesOptionVisibleOnScreen)
        return windowControllers_;
    if (windowControllers_.empty())
        return {};
    auto& application = plat::ui::Application::shared();
    const plat::Point pointer = application.mouseLocation();
    // Picks the sidebar on the screen under the pointer; if that screen has none, or the pointer
    // is on no screen, the first sidebar is used.
    for (const auto& screen : application.screens()) {
        if (!screen->frame().contains(pointer))
            continue;
        for (const auto& sidebar : windowControllers_)
            if (sameScreen(sidebar->window()->displayScreen(), screen))
                return {sidebar};
        break;
    }
    return {windowControllers_.front()};
}
