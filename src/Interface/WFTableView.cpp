/*
 * Lets a click give the focus to a label that edits on double-click; other responders get the
 * table's usual answer.
 */
#include "Interface/WFTableView.h"

#include "Interface/WFLabel.h"

bool WFTableView::validateProposedFirstResponder(const plat::ui::Responder& responder, const plat::ui::Event& event) const
{
    if (auto label = dynamic_cast<const WFLabel*>(&responder); label && label->editOnDoubleClick())
        return true;
    return plat::ui::TableView::validateProposedFirstResponder(responder, event);
}
