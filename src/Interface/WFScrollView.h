#pragma once

#include "Platform/UI/ScrollView.h"

// A clip view with its origin at the top left.
class WFClipView : public plat::ui::ClipView {
public:
    using plat::ui::ClipView::ClipView;
    bool isFlipped() const override { return true; }
};

// A transparent, flipped scroll view with overlay scrollers that can pass
// wheel events on, so that scrolling over a panel moves its selection instead.
class WFScrollView : public plat::ui::ScrollView {
public:
    // Responsive scrolling draws ahead of the wheel; this view allows it.
    static bool isCompatibleWithResponsiveScrolling() { return true; }

    using plat::ui::ScrollView::ScrollView;
    void didInit() override;

    bool isFlipped() const override { return true; }
    bool allowsVibrancy() const override { return false; }
    // Always overlay scrollers, whatever is asked for.
    void setScrollerStyle(plat::ui::ScrollerStyle style) override;

    bool forwardsAllScrollEvents() const { return forwardsAllScrollEvents_; }
    void setForwardsAllScrollEvents(bool forwards) { forwardsAllScrollEvents_ = forwards; }
    bool forwardsHorizontalScrollEvents() const { return forwardsHorizontalScrollEvents_; }
    void setForwardsHorizontalScrollEvents(bool forwards) { forwardsHorizontalScrollEvents_ = forwards; }

    void scrollWheel(const plat::ui::Event& event) override;

private:
    bool forwardsAllScrollEvents_ = false;
    bool forwardsHorizontalScrollEvents_ = false;
};
