#pragma once

#include "Input/WFSwitcher.h"
#include "Platform/Foundation/KeyValueCoding.h"

#include <memory>

// A switcher definition's properties by name, for the controls of the
// Command-Tab pane bound to it: "enabled" (a boolean) and the five options
// (strings). Reads answer what the definition answers; writes go through the
// definition's own key-value setter, which announces the change so that the
// settings store saves the list.
class WFSwitcherProperties final : public plat::KeyValueCoding {
public:
    explicit WFSwitcherProperties(WFSwitcherRef switcher);

    const WFSwitcherRef& switcher() const { return switcher_; }

private:
    WFSwitcherRef switcher_;
};
