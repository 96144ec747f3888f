#include "Interface/WFButton2.h"

WFButton2::WFButton2()
{
    setButtonType(plat::ui::ButtonType::MomentaryLight);
    setBezelStyle(plat::ui::BezelStyle::Rounded);
}

plat::Value WFButton2::currentValue() const
{
    std::lock_guard lock(mutex_);
    return currentValue_;
}

void WFButton2::setCurrentValue(plat::Value value)
{
    std::lock_guard lock(mutex_);
    currentValue_ = std::move(value);
}

std::shared_ptr<void> WFButton2::model() const
{
    std::lock_guard lock(mutex_);
    return model_;
}

void WFButton2::setModel(std::shared_ptr<void> model)
{
    std::lock_guard lock(mutex_);
    model_ = std::move(model);
}

std::string WFButton2::modelKey() const
{
    std::lock_guard lock(mutex_);
    return modelKey_;
}

void WFButton2::setModelKey(std::string key)
{
    std::lock_guard lock(mutex_);
    modelKey_ = std::move(key);
}
