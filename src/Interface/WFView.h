#pragma once

#include "Interface/WFViewProtocol.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <vector>

// Posted by whoever changes the height of a view that a window's layout depends
// on (the outline updater); window controllers observe it with setObservesViewFrames.
inline constexpr char WFViewFrameDidChangeNotification[] = "WFViewFrameDidChangeNotification";

// The kit's plain view: flipped, layer-backed, with a background colour kept in
// its layer. It can also lay out a row of equally wide subviews.
class WFView : public plat::ui::View, public WFViewProtocol {
public:
    WFView();
    explicit WFView(const plat::Rect& frame);

    // A view of class T holding `views` side by side: equal widths, full height,
    // `spacing` between neighbours and at both ends.
    template <class T = WFView>
    static std::shared_ptr<T> viewWithEquallyDistributedViews(const std::vector<std::shared_ptr<plat::ui::View>>& views,
                                                              double spacing = 0)
    {
        auto view = plat::ui::View::create<T>();
        view->distributeEqually(views, spacing);
        return view;
    }
    // A view of class T filled with the separator grey; the caller sizes it.
    template <class T = WFView> static std::shared_ptr<T> newSeparatorView()
    {
        auto view = plat::ui::View::create<T>();
        view->setBackgroundColor(separatorColor());
        return view;
    }
    static plat::gfx::Color separatorColor();

    bool isFlipped() const override { return true; }
    bool allowsVibrancy() const override { return true; }
    double leadingInset() const override { return 0; }

    std::optional<plat::gfx::Color> backgroundColor() const { return layer().backgroundColor; }
    void setBackgroundColor(std::optional<plat::gfx::Color> color);

    void layout() override;
    plat::Size intrinsicContentSize() const override;

private:
    void distributeEqually(const std::vector<std::shared_ptr<plat::ui::View>>& views, double spacing);

    std::optional<double> distributionSpacing_; // set for rows of equally distributed views
};
