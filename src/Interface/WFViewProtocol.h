#pragma once

// Adopted by the kit's views and controls: where their visible content starts,
// so rows of the preference panes can align controls by it.
class WFViewProtocol {
public:
    virtual ~WFViewProtocol() = default;
    virtual double leadingInset() const = 0;
};
