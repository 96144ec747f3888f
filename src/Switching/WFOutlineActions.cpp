#include "Switching/WFOutlineActions.h"

// The selection walk, activation and the commands come with the selection layer
// itself; until then the outline keeps no selection and clicks do nothing.

void WFOutlineActions::setSelectedItem(const plat::ui::OutlineItem&) {}

void WFOutlineActions::selectFirstItem() {}

void WFOutlineActions::selectFirstItemIfSelectedItemStale() {}

void WFOutlineActions::selectNextItemIfSelectedItem(const plat::ui::OutlineItem&) {}

void WFOutlineActions::clearSelection() {}

void WFOutlineActions::selectNextItem() {}

void WFOutlineActions::selectPreviousItem() {}

void WFOutlineActions::selectNextItemIfSelectedItemIsActive() {}

bool WFOutlineActions::selectItemAtIndex(std::size_t, std::size_t) { return false; }

void WFOutlineActions::setSwitchMode(std::optional<std::string>) {}

void WFOutlineActions::setQueueActivateActions(bool) {}

void WFOutlineActions::performQueuedActivateAction() {}

void WFOutlineActions::activateSelectedItem() {}

void WFOutlineActions::deactivate() {}

void WFOutlineActions::activateItemAtClickedRow(WFOutlineView&) {}

void WFOutlineActions::mouseMoved(WFOutlineView&, const plat::ui::Event&) {}

void WFOutlineActions::rightMouseDown(WFOutlineView&, const plat::ui::Event&) {}
