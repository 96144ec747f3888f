#pragma once

#include "Interface/WFControl.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/PopUpButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A pop-up button bound to a setting whose choices are produced on demand: the
// options callback is asked again every time a value is shown, including just
// before the menu opens, so a list that changed meanwhile (a keyboard layout
// added) shows up the next time the user opens it.
class WFPopUpButton : public plat::ui::PopUpButton, public WFControl {
public:
    struct Option {
        std::string title;
        plat::Value value;
    };
    using Options = std::function<std::vector<Option>()>;

    static std::shared_ptr<WFPopUpButton> button();

    void didInit() override;

    const Options& options() const { return options_; }
    void setOptions(Options options) { options_ = std::move(options); }
    // What the callback answered last.
    const std::vector<Option>& currentOptions() const { return currentOptions_; }

    // The value given last, or that of the option chosen last; a value no
    // option has stays until the user chooses an item.
    plat::Value currentValue() const override { return currentValue_.load(); }
    // Stores the value, rebuilds the items from a fresh call of the callback
    // and selects the first option with that value (none: the first item).
    void setCurrentValue(const plat::Value& value) override;

private:
    // The user chose an item: its option's value (the last of equal titles) is written back.
    void chose();

    plat::LockedValue<plat::Value> currentValue_;
    Options options_;
    std::vector<Option> currentOptions_;
    plat::ObserverToken willPopUp_;
};
