#pragma once

#include "Interface/WFViewProtocol.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Button.h"

#include <memory>
#include <mutex>
#include <string>

// The rounded push button with a title of the welcome and permission screens.
// It carries the bound-control properties as plain storage: nothing binds it.
class WFButton2 : public plat::ui::Button, public WFViewProtocol {
public:
    WFButton2();

    template <class T = WFButton2> static std::shared_ptr<T> buttonWithTitle(const std::string& title)
    {
        auto button = plat::ui::View::create<T>();
        button->setTitle(title);
        return button;
    }

    double leadingInset() const override { return 0; }

    plat::Value currentValue() const;
    void setCurrentValue(plat::Value value);
    std::shared_ptr<void> model() const;
    void setModel(std::shared_ptr<void> model);
    std::string modelKey() const;
    void setModelKey(std::string key);

private:
    mutable std::mutex mutex_;
    plat::Value currentValue_;
    std::shared_ptr<void> model_;
    std::string modelKey_;
};
