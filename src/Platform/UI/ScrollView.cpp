#include "Platform/UI/ScrollView.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/TableView.h"

#include <algorithm>

namespace plat::ui {

void ClipView::setDocumentView(const std::shared_ptr<View>& view)
{
    if (documentView_)
        documentView_->removeFromSuperview();
    documentView_ = view;
    if (view)
        addSubview(view);
    setBoundsOrigin({0, 0});
}

void ClipView::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    const Point constrained = constrainScrollPoint(bounds().origin);
    if (constrained != bounds().origin)
        scrollToPoint(constrained);
}

void ClipView::scrollToPoint(Point point)
{
    setBoundsOrigin(point);
    // The document may show other parts now (tables make the rows that came into sight).
    if (documentView_)
        documentView_->setNeedsLayout();
}

Point ClipView::constrainScrollPoint(Point point) const
{
    if (!documentView_)
        return {0, 0};
    const Rect document = documentView_->frame();
    const Size visible = bounds().size;
    auto clamp = [](double value, double low, double high) { return std::max(low, std::min(value, high)); };
    return {clamp(point.x, document.minX(), std::max(document.minX(), document.maxX() - visible.width)),
            clamp(point.y, document.minY(), std::max(document.minY(), document.maxY() - visible.height))};
}

Rect ClipView::documentVisibleRect() const
{
    if (!documentView_)
        return {};
    return documentView_->convertRectFromView(bounds(), this).intersection(documentView_->bounds());
}

void ScrollView::didInit()
{
    View::didInit();
    contentView_ = View::create<ClipView>(Rect(Point{}, frame().size));
    addSubview(contentView_);
}

void ScrollView::setContentView(const std::shared_ptr<ClipView>& clipView)
{
    if (!clipView || clipView == contentView_)
        return;
    auto document = contentView_->documentView();
    contentView_->setDocumentView(nullptr);
    contentView_->removeFromSuperview();
    contentView_ = clipView;
    addSubview(contentView_);
    contentView_->setDocumentView(document);
    setNeedsLayout();
}

void ScrollView::scrollWheel(const Event& event)
{
    const Rect visible = contentView_->bounds();
    // In a flipped clip view y grows downwards: scrolling up (positive delta) lowers the origin.
    const double dy = contentView_->isFlipped() ? -event.scrollingDeltaY : event.scrollingDeltaY;
    const Point target = contentView_->constrainScrollPoint(
        {visible.minX() - event.scrollingDeltaX, visible.minY() + dy});
    if (target != visible.origin)
        contentView_->scrollToPoint(target);
}

void ScrollView::layout()
{
    // A table's column titles stay above the scrolling rows.
    auto table = std::dynamic_pointer_cast<TableView>(documentView());
    auto header = table ? table->headerView() : nullptr;
    if (header && header->superview().get() != this) {
        addSubview(header);
    } else if (!header) {
        for (auto& view : std::vector<std::shared_ptr<View>>(subviews())) {
            if (std::dynamic_pointer_cast<TableHeaderView>(view))
                view->removeFromSuperview();
        }
    }
    const double headerHeight = header ? TableHeaderView::kHeight : 0;
    // The clip view fills what the header leaves below it; the header's top is
    // at y = 0 in a flipped scroll view and at the height in one that is not.
    const double headerY = isFlipped() ? 0 : frame().height() - headerHeight;
    const double clipY = isFlipped() ? headerHeight : 0;
    const Rect clip(0, clipY, frame().width(), frame().height() - headerHeight);
    // More or less of the document shows now (tables make the rows that came into sight).
    if (clip.size != contentView_->frame().size && documentView())
        documentView()->setNeedsLayout();
    contentView_->setFrame(clip);
    if (header)
        header->setFrame(Rect(0, headerY, frame().width(), headerHeight));
}

void ScrollView::draw(const Rect&, gfx::GraphicsContext& context)
{
    if (borderType_ != BorderType::None)
        context.stroke(gfx::BezierPath::rect(bounds().insetBy(0.5, 0.5)), gfx::Color::system(gfx::SystemColor::Separator));
}

} // namespace plat::ui
