#pragma once

#include "Platform/UI/View.h"

#include <functional>

namespace plat::ui {

// A view that the user works: it can be disabled and sends its action to
// whoever set it (the platform's target and action in one handler).
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    using View::View;

    // Controls lay out their content from the top left.
    bool isFlipped() const override { return true; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled)
    {
        enabled_ = enabled;
        setNeedsDisplay();
    }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    // Runs the action with this control as sender; false when there is none.
    bool sendAction()
    {
        if (!action_)
            return false;
        action_(*this);
        return true;
    }

private:
    Action action_;
    bool enabled_ = true;
};

} // namespace plat::ui
