#pragma once

#include "Platform/UI/Window.h"
#include "Workspace/Items/WFSWindowItem.h"

#include <memory>

class WFSProcessItem;

// One window of the program itself; its verbs go straight to the platform window.
class WFSCurrentProcessWindowItem : public WFSWindowItem {
public:
    static std::shared_ptr<WFSCurrentProcessWindowItem> create(const std::shared_ptr<WFSProcessItem>& process,
                                                               const std::shared_ptr<plat::ui::Window>& nsWindow);

    std::shared_ptr<plat::ui::Window> nsWindow() const { return nsWindow_.lock(); }

    void close() override;
    void minimize() override;
    void makeFrame(const plat::Rect& frame) override;

private:
    WFSCurrentProcessWindowItem() = default;

    std::weak_ptr<plat::ui::Window> nsWindow_; // set at creation, read on the main thread only
};
