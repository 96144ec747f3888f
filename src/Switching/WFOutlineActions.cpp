#include "Switching/WFOutlineActions.h"

// The selection walk, activation and the commands come with the selection layer
// itself; until then the outline keeps no selection and clicks do nothing.

void WFOutlineActions::setSelectedItem(const plat::ui::OutlineItem&) {}

WFSItemRef WFOutlineActions::selectedItem() const { return nullptr; }

void WFOutlineActions::selectFirstItem() {}

void WFOutlineActions::selectFirstItemIfSelectedItemStale() {}

void WFOutlineActions::selectNextItemIfSelectedItem(const plat::ui::OutlineItem&) {}

void WFOutlineActions::activateItemAtClickedRow(WFOutlineView&) {}

void WFOutlineActions::mouseMoved(WFOutlineView&, const plat::ui::Event&) {}

void WFOutlineActions::rightMouseDown(WFOutlineView&, const plat::ui::Event&) {}
