/*
 * For a non-null switcher, registers one getter and setter pair per key that forwards to the
 * switcher's own key-value accessors; a null switcher registers nothing.
 */
#include "Preferences/WFSwitcherProperties.h"

WFSwitcherProperties::WFSwitcherProperties(WFSwitcherRef switcher) : switcher_(std::move(switcher))
{
    if (!switcher_)
        return;
    // Each closure captures `key`, a pointer to a string literal with static storage, so the
    // stored accessors stay valid after the loop ends.
    auto registerKey = [this](const char* key, plat::Value::Kind kind) {
        registerProperty(
            key, kind, [this, key] { return switcher_->valueForKey(key); },
            [this, key](const plat::Value& value) { switcher_->setValue(value, key); });
    };
    registerKey("enabled", plat::Value::Kind::Bool);
    for (const char* key : {"spacesOption", "nonactiveProcessesDisplay", "minimizedWindowsDisplay",
                            "hiddenWindowsDisplay", "windowlessProcessesDisplay"})
        registerKey(key, plat::Value::Kind::String);
}
