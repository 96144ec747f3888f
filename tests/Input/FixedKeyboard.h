/*
 * Keyboard service with exactly one input source at a time, so that tests read key codes in a
 * known layout. install creates it, loads the layout and registers it as the context's Keyboard;
 * every query returns the current source whatever filter it is given.
 */
#pragma once

#include "Platform/Events/Keyboard.h"
#include "Platform/Foundation/Context.h"

#include <memory>
#include <string>

namespace wftest {

// A keyboard with one ASCII-capable layout, registered as the context's, so key
// names follow that layout; `use` switches to another.
class FixedKeyboard final : public plat::ev::Keyboard {
public:
    static std::shared_ptr<FixedKeyboard> install(plat::Context& context, const std::string& layout)
    {
        auto keyboard = std::make_shared<FixedKeyboard>();
        keyboard->use(layout);
        context.setService<plat::ev::Keyboard>(keyboard);
        return keyboard;
    }

    // Replaces the source: later queries return the new one, and the old reference no longer
    // selects.
    void use(const std::string& layout)
    {
        auto source = std::make_shared<plat::ev::InputSource>();
        source->identifier = "test." + layout;
        source->keyboardLayout = plat::ev::KeyboardLayout::load(layout, "mac");
        source_ = source;
    }
    // Needs use to have run first, as install does.
    const plat::ev::KeyboardLayout* layout() const { return source_->keyboardLayout.get(); }

    std::vector<plat::ev::InputSourceRef> enabledInputSources(const std::optional<std::string>&,
                                                              std::optional<plat::ev::InputSourceType>) const override
    {
        return {source_};
    }
    plat::ev::InputSourceRef currentKeyboardLayoutInputSource() const override { return source_; }
    plat::ev::InputSourceRef currentASCIICapableKeyboardLayoutInputSource() const override { return source_; }
    // Succeeds only for the very source reference this keyboard hands out.
    bool selectInputSource(const plat::ev::InputSourceRef& source) override { return source == source_; }
    // The 0.5 s repeat delay that the long-press thresholds in the dispatcher tests are stated
    // for.
    double keyRepeatDelay() const override { return 0.5; }
    double keyRepeatInterval() const override { return 0.1; }

private:
    plat::ev::InputSourceRef source_;
};

} // namespace wftest
