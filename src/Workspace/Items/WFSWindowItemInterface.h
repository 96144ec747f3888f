#pragma once

#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <vector>

class WFSTabItem;

// The window verbs. Window items and tab group items both provide them, though a
// tab group item is not a window item: callers that need the verbs test an item
// for this interface (dynamic_cast), not for a class.
class WFSWindowItemInterface {
public:
    virtual ~WFSWindowItemInterface() = default;

    virtual void close() = 0;
    virtual void minimize() = 0;
    virtual void makeFrame(const plat::Rect& frame) = 0;
    virtual plat::Rect frame() const = 0;
    virtual bool isMinimized() const = 0;
    // Tabs are reached through the tab group's tab bar, never as rows: always empty.
    virtual std::vector<std::shared_ptr<WFSTabItem>> tabItems() const { return {}; }
};
