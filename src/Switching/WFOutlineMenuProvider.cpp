#include "Switching/WFOutlineMenuProvider.h"

// The entries come with the context menu itself; until then the menu is empty.
std::shared_ptr<plat::ui::Menu> WFOutlineMenuProvider::menuForItem(const plat::ui::OutlineItem&)
{
    return std::make_shared<plat::ui::Menu>();
}
