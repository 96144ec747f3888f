#pragma once

#include "Platform/UI/TableView.h"

// The table classes of the source list, the outline view and the pane tables.
class WFTableColumn : public plat::ui::TableColumn {
public:
    using plat::ui::TableColumn::TableColumn;
};

// A table whose double-click-editable labels may take the focus from a click.
class WFTableView : public plat::ui::TableView {
public:
    using plat::ui::TableView::TableView;
    bool validateProposedFirstResponder(const plat::ui::Responder& responder, const plat::ui::Event& event) const override;
};

// Source-list rows never draw the emphasised selection.
class WFTableRowView : public plat::ui::TableRowView {
public:
    using plat::ui::TableRowView::TableRowView;
    bool isEmphasized() const override { return false; }
};
