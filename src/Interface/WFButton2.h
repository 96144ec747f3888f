#pragma once

#include "Interface/WFControl.h"
#include "Interface/WFViewProtocol.h"
#include "Platform/Foundation/LockedValue.h"
#include "Platform/UI/Button.h"

#include <memory>
#include <string>

// The rounded push button with a title of the welcome and permission screens.
// It is a bound control by kind only: its value is plain storage, nothing binds
// it and it writes nothing back.
class WFButton2 : public plat::ui::Button, public WFControl, public WFViewProtocol {
public:
    WFButton2();

    template <class T = WFButton2> static std::shared_ptr<T> buttonWithTitle(const std::string& title)
    {
        auto button = plat::ui::View::create<T>();
        button->setTitle(title);
        return button;
    }

    double leadingInset() const override { return 0; }

    plat::Value currentValue() const override { return currentValue_.load(); }
    void setCurrentValue(const plat::Value& value) override { currentValue_.store(value); }

private:
    plat::LockedValue<plat::Value> currentValue_;
};
