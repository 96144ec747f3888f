/*
 * Connects a control to one named model property and pushes the control's value back on each
 * action.
 */
#include "Interface/WFControl.h"

#include "Platform/Foundation/Log.h"

bool WFControl::bind(std::shared_ptr<plat::KeyValueCoding> model, const std::string& key)
{
    // A failed bind clears both model and key, so a previously bound control stops writing.
    if (!model || !model->hasKey(key)) {
        plat::Log::warning("Control not bound: ", model ? "the model has no property \"" + key + "\"" : "no model");
        setModel(nullptr);
        setModelKey({});
        return false;
    }
    setModel(model);
    setModelKey(key);
    // A missing value is shown as an empty Value.
    setCurrentValue(model->valueForKey(key).value_or(plat::Value()));
    return true;
}

void WFControl::valueUpdated()
{
    auto model = this->model();
    const std::string key = modelKey();
    if (!model || key.empty())
        return;
    model->setValueForKey(currentValue(), key); // refuses, and logs, an unknown key or a value of another kind
}
