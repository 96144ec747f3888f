#pragma once

#include "Platform/UI/Menu.h"
#include "Platform/UI/OutlineItem.h"

#include <memory>

class WFOutlineController;

// Builds the context menu of an item row and carries out its entries.
class WFOutlineMenuProvider {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

    // A new menu for the row of `item`, built anew for every right click.
    std::shared_ptr<plat::ui::Menu> menuForItem(const plat::ui::OutlineItem& item);

private:
    std::weak_ptr<WFOutlineController> controller_;
};
