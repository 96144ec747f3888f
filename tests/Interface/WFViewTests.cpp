/*
 * Checks WFView's default setup, its background colour, its row of equally distributed views and
 * its separator factory. Views with a fixed intrinsic size feed the row layout, so the expected
 * frames can be worked out from their widths and the spacing.
 */
#include "Interface/WFView.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

using plat::Rect;

namespace {

// Reports a fixed intrinsic size, giving the distributed row known widths to measure.
class Sized : public plat::ui::View {
public:
    explicit Sized(plat::Size size) : size_(size) {}
    plat::Size intrinsicContentSize() const override { return size_; }

private:
    plat::Size size_;
};

// An empty subclass, used only to check that the template factory returns the requested type.
class Editor : public WFView {};

using WFViewTests = wftest::WorldTest;

} // namespace

TEST_F(WFViewTests, IsAFlippedLayerBackedViewWithABackgroundColor)
{
    auto view = plat::ui::View::create<WFView>();
    EXPECT_TRUE(view->isFlipped());
    EXPECT_TRUE(view->allowsVibrancy());
    EXPECT_TRUE(view->wantsLayer());
    EXPECT_EQ(view->leadingInset(), 0);
    EXPECT_EQ(view->backgroundColor(), std::nullopt);
    view->setBackgroundColor(plat::gfx::Color::calibratedRGB(1, 0, 0));
    EXPECT_EQ(view->layer().backgroundColor, plat::gfx::Color::calibratedRGB(1, 0, 0));
    view->setBackgroundColor(std::nullopt);
    EXPECT_EQ(view->backgroundColor(), std::nullopt);
}

TEST_F(WFViewTests, DistributesViewsWithEqualWidthsAndFixedSpacing)
{
    std::vector<std::shared_ptr<plat::ui::View>> views;
    for (double width : {40.0, 90.0, 10.0})
        views.push_back(plat::ui::View::create<Sized>(plat::Size{width, 20}));

    auto row = WFView::viewWithEquallyDistributedViews(views, 10);
    // Every slot is as wide as the widest view, 90, and the spacing of 10 appears four times:
    // between the three views and at both ends, giving 310.
    EXPECT_EQ(row->intrinsicContentSize(), (plat::Size{3 * 90 + 4 * 10, 20}));
    row->setFrame(Rect(0, 0, 340, 30));
    row->layoutSubtreeIfNeeded();
    ASSERT_EQ(row->subviews().size(), 3u);
    EXPECT_EQ(row->subviews()[0], views[0]);
    // 340 minus four gaps of 10 leaves 300, so each of the three views gets 100.
    EXPECT_EQ(views[0]->frame(), Rect(10, 0, 100, 30));
    EXPECT_EQ(views[1]->frame(), Rect(120, 0, 100, 30));
    EXPECT_EQ(views[2]->frame(), Rect(230, 0, 100, 30));

    // With no spacing given there are no gaps, so 300 / 3 = 100 puts the third view at x 200.
    auto tight = WFView::viewWithEquallyDistributedViews<Editor>(views);
    static_assert(std::is_same_v<decltype(tight), std::shared_ptr<Editor>>);
    tight->setFrame(Rect(0, 0, 300, 24));
    tight->layoutSubtreeIfNeeded();
    EXPECT_EQ(views[2]->frame(), Rect(200, 0, 100, 24));
    // The views now belong to the new row, so the earlier row is left with no subviews.
    EXPECT_TRUE(row->subviews().empty()); // the views moved to the new row
}

TEST_F(WFViewTests, SeparatorIsCalibratedGrey)
{
    auto separator = WFView::newSeparatorView();
    EXPECT_EQ(separator->backgroundColor(), plat::gfx::Color::calibratedRGB(0.8, 0.8, 0.8, 1.0));
    EXPECT_EQ(separator->frame(), Rect());
}
