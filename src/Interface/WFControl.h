#pragma once

#include "Platform/Foundation/KeyValueCoding.h"
#include "Platform/Foundation/LockedValue.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <string>

// A control that edits one property of a model object by name and writes the
// new value back the moment the user changes it (no apply step).
//
// Binding sets the model, then the key, then shows the model's present value
// for that key; it never writes the model. The control's action
// (`valueUpdated`) writes `currentValue` back by key, and does nothing unless
// both the model and the key are set. A key the model does not have is not
// bound; a value of a kind the property does not take is refused by the model.
// Both are logged, never a crash.
class WFControl {
public:
    virtual ~WFControl() = default;

    virtual plat::Value currentValue() const = 0;
    virtual void setCurrentValue(const plat::Value& value) = 0;

    std::shared_ptr<plat::KeyValueCoding> model() const { return model_.load(); }
    void setModel(std::shared_ptr<plat::KeyValueCoding> model) { model_.store(std::move(model)); }
    std::string modelKey() const { return modelKey_.load(); }
    void setModelKey(std::string key) { modelKey_.store(std::move(key)); }

    // The binding steps in order. False (and the control left unbound) when
    // there is no model or it has no property of that name.
    bool bind(std::shared_ptr<plat::KeyValueCoding> model, const std::string& key);
    // The controls' action: `currentValue` to the model, by key.
    void valueUpdated();

private:
    plat::LockedValue<std::shared_ptr<plat::KeyValueCoding>> model_;
    plat::LockedValue<std::string> modelKey_;
};
