#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Dragging.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/TrackingArea.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat::gfx {
class GraphicsContext;
}

namespace plat::ui {

class Window;

// Posted on the default centre, object the view, after its frame changed
// (while `postsFrameChangedNotifications` is on, the default).
inline constexpr char ViewFrameDidChangeNotification[] = "NSViewFrameDidChangeNotification";

// What a view's backing layer draws besides the view's own drawing.
struct Layer {
    std::optional<gfx::Color> backgroundColor;
    double cornerRadius = 0;
    double opacity = 1;
    // Runs over the model opacity (the row tap flash); see `presentedOpacity`.
    std::optional<PropertyAnimation> opacityAnimation;
    double zPosition = 0; // higher draws above its siblings
    std::shared_ptr<const gfx::Image> mask; // alpha of the image, stretched over the bounds

    // What the screen shows now: the animation's value while it runs.
    double presentedOpacity() const
    {
        auto animated = opacityAnimation ? opacityAnimation->valueAt(animationTime()) : std::nullopt;
        return animated.value_or(opacity);
    }
    // Animates the opacity from its model value to `to` (and back when it autoreverses).
    void animateOpacity(double to, double duration, bool autoreverses)
    {
        opacityAnimation = PropertyAnimation{opacity, to, animationTime(), duration, autoreverses};
    }
};

enum class Orientation { Horizontal, Vertical };

// How strongly a view keeps its intrinsic size: 1000 required, 750 high, 250 low.
using LayoutPriority = float;
inline constexpr LayoutPriority LayoutPriorityRequired = 1000;
inline constexpr LayoutPriority LayoutPriorityDefaultHigh = 750;
inline constexpr LayoutPriority LayoutPriorityDefaultLow = 250;

// A rectangle of a window's view tree. Layout is explicit: a view sets its
// subviews' frames in `layout`, which runs when it needs layout.
class View : public Responder {
public:
    static constexpr double kNoIntrinsicMetric = -1;

    View() = default;
    explicit View(const Rect& frame) : frame_(frame) {}
    ~View() override;

    // Makes a view of class T and runs its `didInit`, where views that need
    // their own shared pointer (to add subviews, to observe) build their content.
    template <class T, class... Args> static std::shared_ptr<T> create(Args&&... args)
    {
        auto view = std::make_shared<T>(std::forward<Args>(args)...);
        view->didInit();
        return view;
    }
    // Subclasses that override it call their base's first.
    virtual void didInit() {}

    // Flipped views have their origin at the top left, y growing downwards.
    virtual bool isFlipped() const { return false; }
    virtual bool allowsVibrancy() const { return false; }

    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin) { setFrame(Rect(origin, frame_.size)); }
    void setFrameSize(Size size) { setFrame(Rect(frame_.origin, size)); }
    Rect bounds() const { return Rect(boundsOrigin_, frame_.size); }
    void setBoundsOrigin(Point origin);
    bool postsFrameChangedNotifications() const { return postsFrameChanged_; }
    void setPostsFrameChangedNotifications(bool posts) { postsFrameChanged_ = posts; }

    // The tree. A view holds its subviews; they point back weakly.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOf(const View& view) const;
    std::shared_ptr<Window> window() const;

    // Names the kind of view, so tables can hand out reusable ones.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;

    bool wantsLayer() const { return wantsLayer_; }
    void setWantsLayer(bool wants) { wantsLayer_ = wants; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // Drawing: `draw` paints the view in its own coordinates; `viewDidDraw` runs
    // after it (and before the subviews), the hook for drawing over the content.
    virtual void draw(const Rect& dirtyRect, gfx::GraphicsContext& context);
    virtual void viewDidDraw(gfx::GraphicsContext& context);
    bool needsDisplay() const { return needsDisplay_; }
    void setNeedsDisplay(bool needs = true) { needsDisplay_ = needs; }
    void display() { needsDisplay_ = false; }

    // Layout.
    virtual void layout() {}
    virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    // Hugging: how strongly the view resists growing past its intrinsic size;
    // compression resistance: shrinking below it. Layouts that hand out too
    // little room shrink the least resistant views first.
    LayoutPriority contentHuggingPriority(Orientation orientation) const { return hugging_[index(orientation)]; }
    void setContentHuggingPriority(LayoutPriority priority, Orientation orientation);
    LayoutPriority contentCompressionResistancePriority(Orientation orientation) const
    {
        return compression_[index(orientation)];
    }
    void setContentCompressionResistancePriority(LayoutPriority priority, Orientation orientation);
    bool needsLayout() const { return needsLayout_; }
    void setNeedsLayout(bool needs = true) { needsLayout_ = needs; }
    // Lays out this view (when it needs it) and then its subviews, top down.
    void layoutSubtreeIfNeeded();

    // Pointer tracking.
    void addTrackingArea(const std::shared_ptr<TrackingArea>& area);
    void removeTrackingArea(const std::shared_ptr<TrackingArea>& area);
    const std::vector<std::shared_ptr<TrackingArea>>& trackingAreas() const { return trackingAreas_; }

    // Dragging out: a view whose content can be dragged answers a session for
    // the mouse down the drag starts from (nullptr: nothing to drag here), and
    // hears how the drag ended.
    virtual std::shared_ptr<DraggingSession> beginDraggingSession(const Event&) { return nullptr; }
    virtual void draggingSessionEnded(DraggingSession&, Point, DragOperation) {}
    // Dropping in: drags carrying one of these pasteboard types are offered here.
    void registerForDraggedTypes(std::vector<std::string> types) { draggedTypes_ = std::move(types); }
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
    // The operation a drop here would perform (none: refused) as the drag
    // moves over the view; it leaves, or drops.
    virtual DragOperation draggingUpdated(DraggingInfo&) { return DragOperationNone; }
    virtual void draggingExited(DraggingInfo&) {}
    virtual bool performDragOperation(DraggingInfo&) { return false; }

    // Conversion between this view and another of the same window; nullptr
    // stands for the window's coordinates (bottom-left origin).
    Point convertPointFromView(Point point, const View* view) const;
    Point convertPointToView(Point point, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;

    // The deepest visible view under `point`, given in the superview's coordinates.
    std::shared_ptr<View> hitTest(Point point);

    // Appearance: the view's own, else its superview's, window's or application's.
    std::optional<gfx::Appearance> appearance() const { return appearance_; }
    void setAppearance(std::optional<gfx::Appearance> appearance);
    gfx::Appearance effectiveAppearance() const;
    virtual void viewDidChangeEffectiveAppearance() {}
    // Tells this view and its subtree that the effective appearance may have changed;
    // views whose effective appearance did change get `viewDidChangeEffectiveAppearance`.
    void propagateAppearanceChange();

    virtual void viewDidMoveToWindow() {}

    std::shared_ptr<Responder> nextResponder() const override;
    // Offers the key to the subviews, front first.
    bool performKeyEquivalent(const Event& event) override;

    // Set by the window whose content view this is.
    void setWindow(const std::shared_ptr<Window>& window);

protected:
    template <class T> std::shared_ptr<T> sharedAs() { return std::static_pointer_cast<T>(shared_from_this()); }
    template <class T> std::weak_ptr<T> weakAs() { return std::static_pointer_cast<T>(shared_from_this()); }

private:
    Point convertToWindow(Point point) const;
    Point convertFromWindow(Point point) const;

    Rect frame_;
    Point boundsOrigin_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<TrackingArea>> trackingAreas_;
    Layer layer_;
    std::optional<gfx::Appearance> appearance_;
    std::optional<gfx::Appearance> lastEffectiveAppearance_;
    std::string identifier_;
    std::vector<std::string> draggedTypes_;
    static std::size_t index(Orientation orientation) { return orientation == Orientation::Vertical ? 1 : 0; }
    LayoutPriority hugging_[2] = {LayoutPriorityDefaultLow, LayoutPriorityDefaultLow};
    LayoutPriority compression_[2] = {LayoutPriorityDefaultHigh, LayoutPriorityDefaultHigh};
    bool hidden_ = false;
    bool wantsLayer_ = false;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    bool postsFrameChanged_ = true;
};

} // namespace plat::ui
