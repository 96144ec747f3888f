#pragma once

#include <memory>

class WFSWindowItem;

// What the window activation operation asks of the workspace root (its two
// switching settings) and of an application's state manager (dropping a window
// that no longer exists). The operation reaches them only through this seam,
// registered as a service of the context; without one both settings are off and
// nothing is removed.
class WFSActivationWorkspaceSeam {
public:
    virtual ~WFSActivationWorkspaceSeam() = default;

    // The seam of the current context; nullptr without one.
    static std::shared_ptr<WFSActivationWorkspaceSeam> shared();

    virtual bool enableFastSpaceSwitching() const = 0;
    virtual bool enableAlternativeSwitchingMethod() const = 0;
    // Main queue: removes the item from its application's model.
    virtual void removeWindowItem(const std::shared_ptr<WFSWindowItem>& item) = 0;
};
