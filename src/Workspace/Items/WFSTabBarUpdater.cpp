/*
 * Finds a window's tab group through accessibility, reads its tabs into a detached snapshot tab
 * bar, and merges that snapshot into the live bar. The tab-group search remembers the children
 * that are not tab groups on the window, so the next scan skips reading their roles; in full
 * screen it also searches the toolbar group. stateForTabBar makes a new tab item for every tab
 * button, and updateTabBar then swaps those for existing items whose buttons are equal. All
 * notifications go out through the workspace of the group's process, reached via its state
 * manager.
 */
#include "Workspace/Items/WFSTabBarUpdater.h"

#include "Platform/Accessibility/Constants.h"
#include "Workspace/Base/WAXButtonElement.h"
#include "Workspace/Base/WAXElement.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSProcessStateManager.h"
#include "Workspace/Items/WFSTabBar.h"
#include "Workspace/Items/WFSTabItem.h"
#include "Workspace/Items/WFSWindowTabGroupItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>

namespace ax = plat::ax;

namespace {

using Elements = std::vector<std::shared_ptr<WAXElement>>;

// Compares by accessibility element equality rather than by pointer; null entries never match.
bool containsEqual(const Elements& elements, const WAXElement& element)
{
    return std::any_of(elements.begin(), elements.end(),
                       [&](const auto& known) { return known && known->isEqual(element); });
}

// Sorts children into the irrelevant list until one is a tab group. Known
// irrelevant children are carried over without asking their role; with
// `groups`, children of the group role become candidates, and without it every
// child that is not a tab group is irrelevant.
std::shared_ptr<WAXElement> scanChildren(const Elements& children, const Elements& known, Elements& irrelevant,
                                         Elements* groups)
{
    for (const auto& child : children) {
        if (!child)
            continue;
        // A child already known to be irrelevant needs no role read, but it is still kept so the
        // cache carries over to the next scan.
        if (containsEqual(known, *child)) {
            irrelevant.push_back(child);
            continue;
        }
        auto role = child->role();
        // The first tab-group child ends the scan, so later children are neither classified nor
        // added to the irrelevant list.
        if (role == ax::NSAccessibilityTabGroupRole)
            return child;
        if (!groups)
            irrelevant.push_back(child);
        else if (role == ax::NSAccessibilityGroupRole)
            groups->push_back(child);
        else if (role)
            irrelevant.push_back(child);
        // A child whose role could not be read is asked again next time.
    }
    return nullptr;
}

// Keeps only the values that are elements, in their original order.
Elements elementsOf(const WAXValue::Array& values)
{
    Elements elements;
    for (const auto& value : values) {
        if (auto element = value.asElement())
            elements.push_back(std::move(element));
    }
    return elements;
}

// If the group, its process, the state manager, the workspace or the item is missing, nothing is
// posted.
void post(const std::shared_ptr<WFSWindowTabGroupItem>& group, const char* name, const WFSItemRef& item)
{
    auto process = group ? group->process() : nullptr;
    auto manager = process ? process->stateManager() : nullptr;
    auto workspace = manager ? manager->workspace() : nullptr;
    if (workspace && item)
        workspace->postNotificationName(name, item);
}

// A missing item or button never matches, not even another missing one.
bool sameButton(const std::shared_ptr<WFSTabItem>& a, const std::shared_ptr<WFSTabItem>& b)
{
    if (!a || !b || !a->tabButtonElement() || !b->tabButtonElement())
        return false;
    return a->tabButtonElement()->isEqual(*b->tabButtonElement());
}

} // namespace

std::shared_ptr<WAXElement> WFSTabBarUpdater::tabGroupElementOfWindowItem(
    const std::shared_ptr<WFSWindowItem>& windowItem, std::shared_ptr<WAXElement>* fullScreenToolBarElement,
    std::shared_ptr<WAXError>* error) const
{
    // Cleared first, so every early return leaves the out value null.
    if (fullScreenToolBarElement)
        *fullScreenToolBarElement = nullptr;
    // Only windows of other processes have a window element to inspect; any other window item
    // yields no tab group.
    auto window = std::dynamic_pointer_cast<WFSOtherProcessWindowItem>(windowItem);
    if (!window || !window->windowElement())
        return nullptr;
    // Children and the full-screen button are read in one request; if it fails, the result is null
    // and the error pointer was handed to the read.
    auto values = window->windowElement()->dictionaryWithValuesForAttributes(
        {ax::NSAccessibilityChildrenAttribute, ax::NSAccessibilityFullScreenButtonAttribute}, error);
    if (!values)
        return nullptr;
    const WAXValue::Array* children = (*values)[ax::NSAccessibilityChildrenAttribute].asArray();
    if (!children)
        return nullptr;

    // The irrelevant list is rebuilt from scratch, so elements that are no longer children drop
    // out of the window's cache.
    const Elements known = window->irrelevantElements();
    Elements irrelevant;
    Elements groups;
    auto found = scanChildren(elementsOf(*children), known, irrelevant, &groups);
    // Saved before returning, so a found tab group still leaves the cache updated with the
    // children scanned before it.
    window->setIrrelevantElements(irrelevant);
    // Outside full screen, only direct children are searched, and the collected group children are
    // ignored.
    if (found || !window->fullscreenSpace())
        return found;

    // In full screen the tab bar hangs above the window in the toolbar, the group
    // that holds the full-screen button.
    if (groups.empty()) {
        // With no group children, the full-screen button's parent is searched instead, but only if
        // its role is group.
        if (auto button = (*values)[ax::NSAccessibilityFullScreenButtonAttribute].asElement()) {
            auto parent = button->elementValueForAttribute(ax::NSAccessibilityParentAttribute);
            if (parent && parent->role() == ax::NSAccessibilityGroupRole)
                groups.push_back(parent);
        }
    }
    // Nested groups are not collected; the irrelevant list keeps growing across groups and is
    // saved after each one.
    for (const auto& group : groups) {
        auto groupChildren = group->childElements(error);
        // A failed child read stops the whole search, even if other groups remain.
        if (!groupChildren)
            return nullptr;
        found = scanChildren(*groupChildren, known, irrelevant, nullptr);
        window->setIrrelevantElements(irrelevant);
        if (found) {
            if (fullScreenToolBarElement)
                *fullScreenToolBarElement = group;
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<WFSTabBar> WFSTabBarUpdater::stateForTabBar(const std::shared_ptr<WFSTabBar>& tabBar,
                                                            const WAXBaseElement::Dictionary& attributes) const
{
    std::vector<std::shared_ptr<WFSTabItem>> items;
    std::shared_ptr<WFSTabItem> active;
    auto tabs = attributes.find(ax::NSAccessibilityTabsAttribute);
    // A missing or non-array tabs attribute gives a snapshot with no tabs.
    const WAXValue::Array* buttons = tabs == attributes.end() ? nullptr : tabs->second.asArray();
    for (const auto& element : buttons ? elementsOf(*buttons) : Elements{}) {
        // Every tab gets a new item tied to the live bar; reuse of existing items is settled later
        // by updateTabBar.
        auto button = WAXElement::elementWithElement<WAXTabButtonElement>(*element);
        auto item = WFSTabItem::create(tabBar, button);
        // If this read fails, the item stays untitled and cannot become active.
        auto values = button->dictionaryWithValuesForAttributes(
            {ax::NSAccessibilityDescriptionAttribute, ax::NSAccessibilityValueAttribute});
        if (values) {
            if (const std::string* title = (*values)[ax::NSAccessibilityDescriptionAttribute].asString())
                item->setTitle(*title);
            const WAXValue& selected = (*values)[ax::NSAccessibilityValueAttribute];
            // Selection may be reported as a boolean or as the number 1; if several tabs claim it,
            // the last one wins.
            if ((selected.asBoolean() && *selected.asBoolean()) || (selected.asNumber() && *selected.asNumber() == 1))
                active = item;
        }
        items.push_back(std::move(item));
    }
    // The snapshot shares the live bar's owner and element but is a separate object.
    auto state = WFSTabBar::create(tabBar->windowTabGroupItem(), tabBar->tabGroupElement());
    state->setTabItems(std::move(items));
    state->setActiveTabItem(active);
    return state;
}

void WFSTabBarUpdater::updateTabBar(const std::shared_ptr<WFSTabBar>& tabBar,
                                    const std::shared_ptr<WFSTabBar>& state) const
{
    if (!tabBar || !state)
        return;
    auto group = tabBar->windowTabGroupItem();
    // A copy; matched items are erased from it, so whatever remains afterwards are tabs that
    // disappeared.
    auto old = tabBar->tabItems();
    std::vector<std::shared_ptr<WFSTabItem>> kept;
    std::shared_ptr<WFSTabItem> active = state->activeTabItem();
    bool changed = false;
    for (const auto& fresh : state->tabItems()) {
        // Reusing the existing item keeps its identity for observers that hold it.
        auto found = std::find_if(old.begin(), old.end(), [&](const auto& item) { return sameButton(item, fresh); });
        std::shared_ptr<WFSTabItem> item = fresh;
        if (found != old.end()) {
            item = *found;
            // The title is copied and a title change is posted for every matched tab, even when
            // the title is unchanged.
            item->setTitle(fresh->title());
            post(group, WFSItemTitleDidChangeNotification, item);
            // Example: old A,B,C and new B,A,C. B is found at index 1, so the order counts as
            // changed.
            if (found != old.begin())
                changed = true;
            old.erase(found);
        } else {
            changed = true;
        }
        if (sameButton(state->activeTabItem(), fresh))
            active = item;
        kept.push_back(item);
    }
    tabBar->setTabItems(kept);
    // Leftover old items are closed tabs, which counts as a change even when the order held.
    if (changed || !old.empty())
        post(group, WFSWindowItemTabsDidChangeNotification, group);

    auto previous = tabBar->activeTabItem();
    // A snapshot with no selected tab leaves the previous active item in place.
    if (active && !sameButton(active, previous)) {
        tabBar->setActiveTabItem(active);
        // The previous tab is announced only if it is still in the bar.
        if (previous && std::find(kept.begin(), kept.end(), previous) != kept.end())
            post(group, WFSItemTitleDidChangeNotification, previous);
        post(group, WFSItemTitleDidChangeNotification, active);
    }
}
