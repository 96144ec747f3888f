#pragma once

#include "Platform/Foundation/LockedValue.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A value with the title that stands for it: a radio button's option (the
// value is what the model receives) or a slider's tick label (the value is the
// tick index the title stands under).
class WFInterfaceOption {
public:
    WFInterfaceOption(plat::Value value, std::string title) : value_(std::move(value)), title_(std::move(title)) {}

    // One option per (value, title) pair, in order.
    static std::vector<std::shared_ptr<WFInterfaceOption>>
    optionsWithValuesAndTitles(const std::vector<std::pair<plat::Value, std::string>>& pairs);

    plat::Value value() const { return value_.load(); }
    void setValue(plat::Value value) { value_.store(std::move(value)); }
    std::string title() const { return title_.load(); }
    void setTitle(std::string title) { title_.store(std::move(title)); }

private:
    plat::LockedValue<plat::Value> value_;
    plat::LockedValue<std::string> title_;
};

using WFInterfaceOptions = std::vector<std::shared_ptr<WFInterfaceOption>>;
