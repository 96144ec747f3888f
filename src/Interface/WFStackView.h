#pragma once

#include "Interface/WFViewProtocol.h"
#include "Platform/UI/StackView.h"

#include <memory>
#include <vector>

// A flipped stack view with the two ways the panes build one.
class WFStackView : public plat::ui::StackView, public WFViewProtocol {
public:
    using Views = std::vector<std::shared_ptr<plat::ui::View>>;

    // A column 8 points apart, leading-aligned, in the centre gravity.
    template <class T = WFStackView> static std::shared_ptr<T> verticalStackViewWithViews(const Views& views)
    {
        return verticalStackViewWithViews<T>(views, 8, true, plat::ui::LayoutAttribute::Leading);
    }
    // `stretched` is accepted for the callers' sake and changes nothing.
    template <class T = WFStackView>
    static std::shared_ptr<T> verticalStackViewWithViews(const Views& views, double spacing, bool /*stretched*/,
                                                         plat::ui::LayoutAttribute alignment)
    {
        auto stack = plat::ui::View::create<T>();
        stack->setViews(views, plat::ui::StackGravity::Center);
        stack->setAlignment(alignment);
        stack->setOrientation(plat::ui::Orientation::Vertical);
        stack->setSpacing(spacing);
        return stack;
    }
    // A row, left-aligned, at the default spacing.
    template <class T = WFStackView> static std::shared_ptr<T> horizontalStackViewWithViews(const Views& views)
    {
        auto stack = plat::ui::View::create<T>();
        stack->setViews(views, plat::ui::StackGravity::Center);
        stack->setAlignment(plat::ui::LayoutAttribute::Left);
        stack->setOrientation(plat::ui::Orientation::Horizontal);
        return stack;
    }

    bool isFlipped() const override { return true; }
    double leadingInset() const override { return 0; }
};
