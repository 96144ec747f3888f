/*
 * Sets up a borderless, transparent scroll view with a flipped clip view and overlay scrollers.
 * For each wheel event it decides whether to scroll itself or pass the event up the responder
 * chain.
 */
#include "Interface/WFScrollView.h"

void WFScrollView::didInit()
{
    plat::ui::ScrollView::didInit();
    setWantsLayer(true);
    setContentView(plat::ui::View::create<WFClipView>(contentView()->frame()));
    setBorderType(plat::ui::BorderType::None);
    setDrawsBackground(false);
    setScrollerStyle(plat::ui::ScrollerStyle::Overlay);
}

void WFScrollView::setScrollerStyle(plat::ui::ScrollerStyle)
{
    plat::ui::ScrollView::setScrollerStyle(plat::ui::ScrollerStyle::Overlay);
}

void WFScrollView::scrollWheel(const plat::ui::Event& event)
{
    // A purely sideways event has a vertical delta of exactly 0. Any vertical movement keeps the
    // event here unless all events are forwarded.
    const bool forward =
        forwardsAllScrollEvents_ || (forwardsHorizontalScrollEvents_ && event.scrollingDeltaY == 0);
    if (forward)
        plat::ui::Responder::scrollWheel(event); // to the next responder
    else
        plat::ui::ScrollView::scrollWheel(event);
}
