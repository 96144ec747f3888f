#pragma once

// Reads the Dock's icons and badges. For now it only takes the requests to match
// the Dock's icons to the followed applications again; reading the Dock comes later.
// Main thread.
class WFSDockProcess {
public:
    // The argument is ignored, as every caller asks with YES.
    void setNeedsUpdateDockItems(bool needs);
    // Whether a re-match was asked for since the last one.
    bool needsUpdateDockItems() const { return needsUpdateDockItems_; }

private:
    bool needsUpdateDockItems_ = false;
};
