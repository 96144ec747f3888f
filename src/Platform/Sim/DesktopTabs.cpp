// Native window tabs of the simulated desktop: windows shown as the tabs of one
// window, with the tab group element that moves to whichever tab is selected.
#include "Platform/Sim/Desktop.h"

#include "Platform/Accessibility/Constants.h"

#include <algorithm>

namespace plat::sim {

std::vector<WindowNumber> Desktop::openTabbedWindow(ax::Pid pid, WindowSpec spec, const std::vector<std::string>& titles,
                                                    std::size_t selected)
{
    std::lock_guard lock(mutex_);
    Application* application = applicationLocked(pid);
    if (!application || application->info.terminated || titles.empty())
        return {};
    std::vector<WindowNumber> numbers;
    for (const std::string& title : titles) {
        spec.title = title;
        numbers.push_back(openWindowLocked(*application, spec, nextWindow_++));
    }
    // The requested tab is clamped to the last window, so with three titles and selected 7 the
    // third window (index 2) comes to the front.
    WindowNumber front = numbers[std::min(selected, numbers.size() - 1)];
    // A single title gives a plain window with no tab group and no tab button.
    if (numbers.size() > 1)
        makeTabSetLocked(numbers, front);
    raiseWindowLocked(windows_.at(front));
    return numbers;
}

// Returns 0 when the window is unknown. An untabbed window first becomes a one-tab set of its own,
// so the new tab always joins a set. The new window is opened in the set's owning application and
// copies its frame, subrole, space, layer and space list from the tab currently shown, not from
// the window passed in.
WindowNumber Desktop::addTab(WindowNumber window, const std::string& title)
{
    std::lock_guard lock(mutex_);
    Window* existing = windowLocked(window);
    if (!existing)
        return 0;
    TabSet& set = existing->tabSet ? tabSets_.at(existing->tabSet) : makeTabSetLocked({window}, window);
    const Window& shown = windows_.at(set.selected);
    WindowSpec spec;
    spec.title = title;
    spec.frame = shown.info.frame;
    spec.subrole = shown.info.subrole;
    spec.space = shown.info.space;
    spec.layer = shown.info.layer;
    // The space list is kept aside here and applied through setSpacesLocked once the new window
    // exists.
    std::vector<SpaceId> spaces = shown.info.spaces;
    WindowNumber number = openWindowLocked(applications_.at(set.pid), std::move(spec), nextWindow_++);
    setSpacesLocked(windows_.at(number), std::move(spaces));
    addTabLocked(set, number);
    raiseWindowLocked(windows_.at(number));
    return number;
}

// Untabbed or unknown windows are ignored; otherwise the tab is raised like any window.
void Desktop::selectTab(WindowNumber tab)
{
    std::lock_guard lock(mutex_);
    if (Window* window = windowLocked(tab); window && window->tabSet)
        raiseWindowLocked(*window);
}

// Changes the selected tab and the hidden flags without raising anything, and does nothing when
// the tab is already selected.
void Desktop::selectTabInBackground(WindowNumber tab)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(tab);
    if (!window || !window->tabSet)
        return;
    if (TabSet& set = tabSets_.at(window->tabSet); set.selected != tab)
        selectTabLocked(set, tab);
}

// Detaching a tab from a two-tab set leaves one tab, which dissolves the whole set in
// removeTabLocked.
void Desktop::moveTabToNewWindow(WindowNumber tab)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(tab);
    if (!window || !window->tabSet)
        return;
    removeTabLocked(*window);
    raiseWindowLocked(*window);
}

void Desktop::moveTab(WindowNumber tab, std::size_t index)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(tab);
    if (!window || !window->tabSet)
        return;
    TabSet& set = tabSets_.at(window->tabSet);
    // The index counts positions after removal, so for tabs [A,B,C], moving A to 5 gives [B,C],
    // and A is inserted at the clamped index 2 to give [B,C,A].
    std::erase(set.tabs, tab);
    set.tabs.insert(set.tabs.begin() + static_cast<long>(std::min(index, set.tabs.size())), tab);
    refreshTabSetLocked(set);
    raiseWindowLocked(*window);
}

void Desktop::setTabBarInFullScreenToolbar(WindowNumber tab, bool inToolbar)
{
    std::lock_guard lock(mutex_);
    Window* window = windowLocked(tab);
    if (!window || !window->tabSet)
        return;
    TabSet& set = tabSets_.at(window->tabSet);
    // Toolbar id 0 means there is no toolbar, so repeating the current state changes nothing.
    if (inToolbar == (set.toolbar != 0))
        return;
    if (inToolbar) {
        ElementSpec toolbar;
        toolbar.role = ax::NSAccessibilityGroupRole;
        // The toolbar is created with no parent and belongs to the selected window; the group is
        // then moved under it, along with the new full-screen button.
        set.toolbar = addNodeLocked(set.pid, NodeKind::Other, 0, set.selected, std::move(toolbar));
        ElementSpec button;
        button.role = ax::NSAccessibilityButtonRole;
        button.subrole = ax::NSAccessibilityFullScreenButtonSubrole;
        set.fullScreenButton = addNodeLocked(set.pid, NodeKind::Other, set.toolbar, set.selected, std::move(button));
        moveNodeLocked(set.group, set.toolbar);
    } else {
        // The group goes back under the selected window's element before the toolbar is destroyed,
        // so the group is no longer beneath the toolbar when it goes.
        moveNodeLocked(set.group, windows_.at(set.selected).info.element);
        destroyNodeLocked(set.toolbar);
        set.toolbar = 0;
        set.fullScreenButton = 0;
    }
    // Every tab's window element points at the one shared full-screen button, or loses that
    // attribute.
    for (WindowNumber number : set.tabs) {
        auto& attributes = nodes_.at(windows_.at(number).info.element).spec.attributes;
        if (inToolbar)
            attributes[ax::NSAccessibilityFullScreenButtonAttribute] = elementRef(set.fullScreenButton);
        else
            attributes.erase(ax::NSAccessibilityFullScreenButtonAttribute);
    }
}

std::vector<WindowNumber> Desktop::tabs(WindowNumber window) const
{
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.tabSet)
        return {};
    return tabSets_.at(found->second.tabSet).tabs;
}

ElementId Desktop::tabGroupElement(WindowNumber window) const
{
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    // The tabSet field holds the group's element id, so this returns 0 both for unknown windows
    // and for untabbed ones.
    return found == windows_.end() ? 0 : found->second.tabSet;
}

ElementId Desktop::tabButtonElement(WindowNumber window) const
{
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    return found == windows_.end() ? 0 : found->second.tabButton;
}

// With the lock held ----------------------------------------------------------------

Desktop::TabSet& Desktop::makeTabSetLocked(const std::vector<WindowNumber>& tabs, WindowNumber selected)
{
    // The group is keyed in tabSets_ by its own element id. selected is set before any tab is
    // added because addTabLocked reads it for each button's window and for the frame that every
    // tab copies.
    const Window& shown = windows_.at(selected);
    ElementSpec group;
    group.role = ax::NSAccessibilityTabGroupRole;
    ElementId id = addNodeLocked(shown.info.pid, NodeKind::Other, shown.info.element, selected, std::move(group));
    TabSet& set = tabSets_[id];
    set.pid = shown.info.pid;
    set.group = id;
    set.selected = selected;
    for (WindowNumber number : tabs)
        addTabLocked(set, number);
    // This call hides all tabs but the selected one and moves the group under that tab's window
    // element.
    selectTabLocked(set, selected);
    return set;
}

void Desktop::addTabLocked(TabSet& set, WindowNumber number)
{
    Window& window = windows_.at(number);
    ElementSpec button;
    button.role = ax::NSAccessibilityRadioButtonRole;
    button.subrole = ax::NSAccessibilityTabButtonSubrole;
    button.actions.insert(ax::NSAccessibilityPressAction);
    window.tabSet = set.group;
    window.tabButton = addNodeLocked(set.pid, NodeKind::Other, set.group, set.selected, std::move(button));
    // A joining tab takes the selected tab's frame, which keeps all tabs in a set the same size.
    window.info.frame = windows_.at(set.selected).info.frame;
    set.tabs.push_back(number);
    refreshTabSetLocked(set);
}

void Desktop::selectTabLocked(TabSet& set, WindowNumber number)
{
    set.selected = number;
    // hiddenTab becomes true for every tab but the selected one.
    for (WindowNumber tab : set.tabs)
        windows_.at(tab).info.hiddenTab = tab != number;
    stack_.screenChanged();
    // Without a toolbar the group follows the selected window's element. With a toolbar the group
    // stays where it is, and only the owning window of the toolbar's subtree changes.
    if (!set.toolbar)
        moveNodeLocked(set.group, windows_.at(number).info.element);
    setNodeWindowLocked(set.toolbar ? set.toolbar : set.group, number);
    refreshTabSetLocked(set);
}

void Desktop::removeTabLocked(Window& window)
{
    auto found = tabSets_.find(window.tabSet);
    if (found == tabSets_.end())
        return;
    TabSet& set = found->second;
    const WindowNumber number = window.info.number;
    // The position is taken before the erase so the tab that slides into it is chosen. For
    // [A,B,C], closing B (index 1) leaves [A,C] and picks C; closing C (index 2) leaves [A,B], and
    // min(2,1) picks B.
    const auto index = static_cast<std::size_t>(std::find(set.tabs.begin(), set.tabs.end(), number) - set.tabs.begin());
    std::erase(set.tabs, number);
    emitLocked(window.tabButton, ax::NSAccessibilityUIElementDestroyedNotification);
    destroyNodeLocked(window.tabButton);
    std::erase(nodes_.at(set.group).children, window.tabButton);
    window.tabSet = 0;
    window.tabButton = 0;
    window.info.hiddenTab = false;
    stack_.screenChanged();
    if (set.selected == number && !set.tabs.empty()) {
        // The neighbour takes the closing tab's place in front, so it becomes main next.
        WindowNumber next = set.tabs[std::min(index, set.tabs.size() - 1)];
        selectTabLocked(set, next);
        // Both the window stack and the application's window order put the new front tab just
        // before the closing one.
        stack_.putBefore(next, number);
        auto& order = applications_.at(set.pid).info.windows;
        std::erase(order, next);
        order.insert(std::find(order.begin(), order.end(), number), next);
    }
    // A set left with one tab, or none, is taken apart entirely rather than kept as a one-tab
    // group.
    if (set.tabs.size() <= 1)
        dissolveTabSetLocked(set);
    else
        refreshTabSetLocked(set);
}

// Clears tab state and the full-screen button attribute on each remaining window. It then destroys
// the topmost tab node, which is the toolbar if present and otherwise the group, and removes the
// set, so `set` must not be used after this returns.
void Desktop::dissolveTabSetLocked(TabSet& set)
{
    for (WindowNumber number : set.tabs) {
        Window& window = windows_.at(number);
        window.tabSet = 0;
        window.tabButton = 0;
        window.info.hiddenTab = false;
        stack_.screenChanged();
        nodes_.at(window.info.element).spec.attributes.erase(ax::NSAccessibilityFullScreenButtonAttribute);
    }
    ElementId top = set.toolbar ? set.toolbar : set.group;
    emitLocked(set.group, ax::NSAccessibilityUIElementDestroyedNotification);
    // The toolbar is created without a parent, so a parent is unlinked only when one exists.
    if (Node* parent = nodeLocked(nodes_.at(top).parent))
        std::erase(parent->children, top);
    destroyNodeLocked(top);
    tabSets_.erase(set.group);
}

void Desktop::refreshTabSetLocked(TabSet& set)
{
    Node& group = nodes_.at(set.group);
    ax::Value::Array buttons;
    // The group's children are rebuilt from the tab order each time, so reordering or removing
    // tabs only needs to update set.tabs first.
    group.children.clear();
    for (WindowNumber number : set.tabs) {
        const Window& window = windows_.at(number);
        Node& button = nodes_.at(window.tabButton);
        button.spec.attributes[ax::NSAccessibilityDescriptionAttribute] = window.info.title;
        // The selected tab's button has value 1 and every other button has 0, as for radio
        // buttons.
        button.spec.attributes[ax::NSAccessibilityValueAttribute] = number == set.selected ? 1 : 0;
        group.children.push_back(window.tabButton);
        buttons.emplace_back(elementRef(window.tabButton));
    }
    // Both attributes get the same list in the same order; the first takes a copy and the second
    // takes the moved array.
    group.spec.attributes[ax::NSAccessibilityTabsAttribute] = buttons;
    group.spec.attributes[ax::NSAccessibilityChildrenInNavigationOrderAttribute] = std::move(buttons);
}

void Desktop::syncTabFramesLocked(const Window& window)
{
    auto found = tabSets_.find(window.tabSet);
    if (found == tabSets_.end())
        return;
    // Every tab in the set, including the window itself, gets that window's frame.
    for (WindowNumber number : found->second.tabs)
        windows_.at(number).info.frame = window.info.frame;
}

void Desktop::pressTabButtonLocked(ElementId button)
{
    // Finds the owning window with a linear search over all windows; a button that no window owns
    // is ignored.
    for (auto& [number, window] : windows_) {
        if (window.tabButton == button) {
            raiseWindowLocked(window);
            return;
        }
    }
}

void Desktop::moveNodeLocked(ElementId id, ElementId newParent)
{
    Node& node = nodes_.at(id);
    // Moving to the current parent is a no-op, which keeps the node from being appended twice to
    // the same children list.
    if (node.parent == newParent)
        return;
    if (Node* parent = nodeLocked(node.parent))
        std::erase(parent->children, id);
    node.parent = newParent;
    // The node is appended at the end of its new parent's children, and only if nodeLocked finds
    // that parent.
    if (Node* parent = nodeLocked(newParent))
        parent->children.push_back(id);
}

void Desktop::setNodeWindowLocked(ElementId id, WindowNumber window)
{
    Node& node = nodes_.at(id);
    node.window = window;
    // The window is set for the whole subtree, so moving the toolbar also moves its button and the
    // group's tab buttons.
    for (ElementId child : node.children)
        setNodeWindowLocked(child, window);
}

} // namespace plat::sim
