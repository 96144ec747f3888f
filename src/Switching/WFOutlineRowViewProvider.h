#pragma once

#include <memory>

class WFOutlineController;

// Makes and reuses the row views of one outline's groups and items.
class WFOutlineRowViewProvider {
public:
    std::shared_ptr<WFOutlineController> controller() const { return controller_.lock(); }
    void setController(std::weak_ptr<WFOutlineController> controller) { controller_ = std::move(controller); }

private:
    std::weak_ptr<WFOutlineController> controller_;
};
