#pragma once

#include "Workspace/Base/WAXBaseElement.h"

#include <memory>

class WAXElement;
class WAXError;
class WFSTabBar;
class WFSWindowItem;

// Reads native tab bars out of accessibility trees for the state manager, which
// owns it. It keeps no state of its own: what it learns goes into the window
// items (their irrelevant elements) and into the tab bar states it answers.
class WFSTabBarUpdater {
public:
    // The tab group element of the window, or nothing. `fullScreenToolBarElement`
    // receives the group in which it was found, nothing when it is a child of the
    // window itself. A failed read answers nothing and fills `error`. Application queue.
    std::shared_ptr<WAXElement> tabGroupElementOfWindowItem(const std::shared_ptr<WFSWindowItem>& windowItem,
                                                            std::shared_ptr<WAXElement>* fullScreenToolBarElement,
                                                            std::shared_ptr<WAXError>* error) const;

    // A new tab bar for the same group and element holding the tabs read from the
    // element's attributes; its tab items already name `tabBar` as theirs.
    // Application queue.
    std::shared_ptr<WFSTabBar> stateForTabBar(const std::shared_ptr<WFSTabBar>& tabBar,
                                              const WAXBaseElement::Dictionary& tabGroupElementAttributes) const;

    // Applies a state read by `stateForTabBar` to the bar, keeping the tab items
    // whose buttons are still there, and posts what changed. Main thread.
    void updateTabBar(const std::shared_ptr<WFSTabBar>& tabBar, const std::shared_ptr<WFSTabBar>& state) const;
};
