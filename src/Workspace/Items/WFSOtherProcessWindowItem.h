#pragma once

#include "Workspace/Base/WAXWindowElement.h"
#include "Workspace/Items/WFSWindowItem.h"

#include <functional>
#include <memory>

class WFSProcessItem;

// One window of another application. Its verbs run through the accessibility
// interface on the application's queue; they change nothing in the model, the
// notifications they cause do.
class WFSOtherProcessWindowItem : public WFSWindowItem {
public:
    static std::shared_ptr<WFSOtherProcessWindowItem> create(const std::shared_ptr<WFSProcessItem>& process,
                                                             std::shared_ptr<WAXWindowElement> windowElement);

    const std::shared_ptr<WAXWindowElement>& windowElement() const { return windowElement_; }

    // Presses the close button; no button or any error: nothing happens.
    void close() override;
    void minimize() override;
    void makeFrame(const plat::Rect& frame) override;

private:
    explicit WFSOtherProcessWindowItem(std::shared_ptr<WAXWindowElement> windowElement)
        : windowElement_(std::move(windowElement))
    {
    }
    // Runs `work` on the application's queue while the item still exists.
    void onApplicationQueue(std::function<void(WFSOtherProcessWindowItem&)> work);

    const std::shared_ptr<WAXWindowElement> windowElement_; // never replaced, so plain
};
