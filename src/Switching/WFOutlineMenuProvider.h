#pragma once

#include <memory>

class WFOutlineController;

// Builds the context menu of an item row and carries out its entries.
class WFOutlineMenuProvider {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

private:
    std::weak_ptr<WFOutlineController> controller_;
};
