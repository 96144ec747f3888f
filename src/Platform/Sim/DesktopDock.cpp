// The Dock of the simulated desktop: an application whose first child lists the
// icons of applications, each with its URL, running state and badge.
#include "Platform/Sim/Desktop.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/SimulatedIcons.h"
#include "Platform/UI/Application.h"

#include <algorithm>

namespace plat::sim {

namespace {

constexpr const char* kDockItemRole = "AXDockItem";
constexpr const char* kApplicationDockItemSubrole = "AXApplicationDockItem";
constexpr const char* kIsApplicationRunningAttribute = "AXIsApplicationRunning";
constexpr const char* kStatusLabelAttribute = "AXStatusLabel";

} // namespace

ax::Pid Desktop::launchDock()
{
    if (auto running = dockProcess())
        return *running;
    ApplicationSpec spec;
    spec.bundleIdentifier = "com.apple.dock";
    spec.localizedName = "Dock";
    spec.bundleUrl = "file:///System/Library/CoreServices/Dock.app/";
    spec.activationPolicy = ActivationPolicy::Accessory;
    ax::Pid pid = launch(std::move(spec));
    std::lock_guard lock(mutex_);
    dockPid_ = pid;
    ElementSpec list;
    list.role = ax::NSAccessibilityListRole;
    dockList_ = addNodeLocked(pid, NodeKind::Other, applications_.at(pid).element, 0, std::move(list));
    return pid;
}

std::optional<ax::Pid> Desktop::dockProcess() const
{
    std::lock_guard lock(mutex_);
    return dockPid_ ? std::optional<ax::Pid>(dockPid_) : std::nullopt;
}

ElementId Desktop::addDockIcon(DockIconSpec icon)
{
    launchDock();
    std::lock_guard lock(mutex_);
    Application* application = applicationLocked(icon.application);
    if (!application || !dockList_)
        return 0;
    const ax::Url url{icon.url.empty() ? application->info.bundleUrl : icon.url};
    // An application launched again takes back the icon it left in the Dock when it quit.
    for (ElementId child : nodeLocked(dockList_)->children) {
        Node* node = nodeLocked(child);
        if (!node || node->destroyed || node->spec.role != kDockItemRole)
            continue;
        auto& attributes = node->spec.attributes;
        const auto shown = attributes.find(ax::NSAccessibilityURLAttribute);
        const auto running = attributes.find(kIsApplicationRunningAttribute);
        if (shown == attributes.end() || shown->second != ax::Value(url) || running == attributes.end() ||
            running->second != ax::Value(false))
            continue;
        node->spec.pressActivates = icon.application;
        running->second = !application->info.terminated;
        if (icon.badge)
            attributes[kStatusLabelAttribute] = *icon.badge;
        return child;
    }
    ElementSpec spec;
    spec.role = kDockItemRole;
    spec.subrole = kApplicationDockItemSubrole;
    spec.attributes[ax::NSAccessibilityTitleAttribute] = application->info.localizedName;
    spec.attributes[ax::NSAccessibilityURLAttribute] = url;
    spec.attributes[kIsApplicationRunningAttribute] = !application->info.terminated;
    if (icon.badge)
        spec.attributes[kStatusLabelAttribute] = *icon.badge;
    spec.actions.insert(ax::NSAccessibilityPressAction);
    spec.pressActivates = icon.application;
    spec.pressReopens = true;
    return addNodeLocked(dockPid_, NodeKind::Other, dockList_, 0, std::move(spec));
}

void Desktop::setDockBadge(ElementId icon, std::optional<std::string> badge)
{
    std::lock_guard lock(mutex_);
    Node* node = nodeLocked(icon);
    if (!node || node->destroyed)
        return;
    if (badge)
        node->spec.attributes[kStatusLabelAttribute] = std::move(*badge);
    else
        node->spec.attributes.erase(kStatusLabelAttribute);
}

std::map<ax::Pid, std::string> Desktop::dockBadges() const
{
    std::lock_guard lock(mutex_);
    std::map<ax::Pid, std::string> badges;
    auto list = dockList_ ? nodes_.find(dockList_) : nodes_.end();
    if (list == nodes_.end())
        return badges;
    for (ElementId child : list->second.children) {
        auto node = nodes_.find(child);
        if (node == nodes_.end() || node->second.destroyed || node->second.spec.role != kDockItemRole)
            continue;
        auto badge = node->second.spec.attributes.find(kStatusLabelAttribute);
        const std::string* text = badge == node->second.spec.attributes.end() ? nullptr : badge->second.asString();
        if (text && !text->empty())
            badges.emplace(node->second.spec.pressActivates, *text);
    }
    return badges;
}

Desktop::DockLayout Desktop::dockLayout() const
{
    std::lock_guard lock(mutex_);
    return dockLayoutLocked();
}

Desktop::DockLayout Desktop::dockLayoutLocked() const
{
    DockLayout dock;
    // A full-screen window has the whole display: the Dock hides, drawn and pressed nowhere.
    if (showsFullScreenLocked(displays_.front()))
        return dock;
    for (ax::Pid pid : launchOrder_) {
        const ApplicationInfo& application = applications_.at(pid).info;
        if (!application.terminated && application.activationPolicy == ActivationPolicy::Regular && pid != dockPid_)
            dock.tiles.push_back({pid, applicationIconName(application.icon), {}});
    }
    if (dock.tiles.empty())
        return dock;
    // The menu-bar display in top-left coordinates, which start at its top.
    const Rect display = displays_.front().frame;
    const Rect area(display.minX(), -display.minY(), display.width(), display.height());
    const double size = DockLayout::kIconSize, spacing = DockLayout::kSpacing;
    const double fullWidth = double(dock.tiles.size()) * (size + spacing) + spacing;
    dock.scale = std::min(1.0, (area.width() - 2 * spacing) / fullWidth);
    const double icon = size * dock.scale, gap = spacing * dock.scale, width = fullWidth * dock.scale;
    dock.frame = Rect(area.minX() + (area.width() - width) / 2, area.maxY() - icon - 2 * gap, width, icon + 1.5 * gap);
    double x = dock.frame.minX() + gap;
    for (DockTile& tile : dock.tiles) {
        tile.frame = Rect(x, dock.frame.minY() + gap * 0.5, icon, icon);
        x += icon + gap;
    }
    return dock;
}

void Desktop::dockApplicationDidTerminateLocked(ax::Pid pid)
{
    if (pid == dockPid_) {
        dockPid_ = 0;
        dockList_ = 0;
        return;
    }
    // The Dock's icons are its list's children: the other elements of the desktop
    // (thousands with many windows) need not be looked at.
    Node* list = dockList_ ? nodeLocked(dockList_) : nullptr;
    if (!list)
        return;
    for (ElementId child : list->children) {
        Node* node = nodeLocked(child);
        if (node && node->spec.role == kDockItemRole && node->spec.pressActivates == pid)
            node->spec.attributes[kIsApplicationRunningAttribute] = false;
    }
}

void Desktop::reopenLocked(ax::Pid pid)
{
    Application* application = applicationLocked(pid);
    if (!application || application->info.terminated)
        return;
    ++application->info.reopens;
    // The running program hears of it as the platform tells an application: on its
    // main queue, once the press (made on any queue, under the desktop's lock) is done.
    // A desktop driven without an application world has no program to tell.
    if (!currentProcess_ || pid != *currentProcess_)
        return;
    if (auto* context = Context::currentOrNull())
        context->mainRunLoop().post([] { ui::Application::shared().reopen(); });
}

} // namespace plat::sim
