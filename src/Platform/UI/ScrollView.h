#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace plat::ui {

// Shows a part of its document view: the part at its bounds origin.
class ClipView : public View {
public:
    using View::View;

    // A clip view that grows keeps no space past the document's end in sight.
    void setFrame(const Rect& frame) override;

    std::shared_ptr<View> documentView() const { return documentView_; }
    void setDocumentView(const std::shared_ptr<View>& view);

    // Moves the visible part to `point` in the document view, without bounds checks.
    void scrollToPoint(Point point);
    // `point` moved inside the document, so that no space shows past its end.
    Point constrainScrollPoint(Point point) const;
    Rect documentVisibleRect() const;

    std::optional<gfx::Color> backgroundColor() const { return layer().backgroundColor; }

private:
    std::shared_ptr<View> documentView_;
};

enum class ScrollerStyle { Legacy, Overlay };
enum class BorderType { None, Line, Bezel };

// A clip view filling the scroll view, scrolled by the wheel. Overlay scrollers
// take no room, so the clip view always has the scroll view's size.
class ScrollView : public View {
public:
    using View::View;
    void didInit() override;

    std::shared_ptr<ClipView> contentView() const { return contentView_; }
    // Puts `clipView` in place of the current clip view, keeping the document view.
    void setContentView(const std::shared_ptr<ClipView>& clipView);
    std::shared_ptr<View> documentView() const { return contentView_->documentView(); }
    void setDocumentView(const std::shared_ptr<View>& view) { contentView_->setDocumentView(view); }
    Rect documentVisibleRect() const { return contentView_->documentVisibleRect(); }

    ScrollerStyle scrollerStyle() const { return scrollerStyle_; }
    virtual void setScrollerStyle(ScrollerStyle style) { scrollerStyle_ = style; }
    BorderType borderType() const { return borderType_; }
    void setBorderType(BorderType type) { borderType_ = type; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    void setHasVerticalScroller(bool has) { hasVerticalScroller_ = has; }
    bool hasHorizontalScroller() const { return hasHorizontalScroller_; }
    void setHasHorizontalScroller(bool has) { hasHorizontalScroller_ = has; }

    // Scrolls the document by the event's deltas (positive y shows what is above).
    void scrollWheel(const Event& event) override;
    void layout() override;
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;

private:
    std::shared_ptr<ClipView> contentView_;
    ScrollerStyle scrollerStyle_ = ScrollerStyle::Overlay;
    BorderType borderType_ = BorderType::None;
    bool drawsBackground_ = true;
    bool hasVerticalScroller_ = true;
    bool hasHorizontalScroller_ = false;
};

} // namespace plat::ui
