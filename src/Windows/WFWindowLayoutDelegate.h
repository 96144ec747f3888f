#pragma once

class WFWindow;

// Where a window's first item sits; asked by WFWindow at every layout.
class WFWindowLayoutDelegate {
public:
    virtual ~WFWindowLayoutDelegate() = default;
    // True keeps the first item view at the same height on screen while the content height changes.
    virtual bool layoutShouldMaintainFirstItemPositionForWindow(WFWindow&) { return false; }
    // Points from the window's top edge to the top of its first item view. Every
    // layout delegate answers it: the frame computation always needs it.
    virtual double firstItemViewOffsetFromTopForWindow(WFWindow& window) = 0;
};
