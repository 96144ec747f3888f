/*
 * Keeps a tree of views. Each view owns its subviews in back-to-front order and points weakly to
 * its superview; only the root's weak window pointer names the window. Changes set needsLayout_
 * and needsDisplay_ instead of acting at once, and layoutSubtreeIfNeeded later runs layout()
 * wherever that flag is set. Coordinate conversions all pass through the unflipped window
 * coordinates, undoing each view's frame, bounds origin and flipping along the chain. Appearance
 * is resolved upwards and its changes are pushed downwards; the responder chain runs from
 * superview to window.
 */
#include "Platform/UI/View.h"

#include "Platform/Foundation/Context.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace plat::ui {

View::~View() = default;

void View::setFrame(const Rect& frame)
{
    // An unchanged frame returns early, so there is no redraw and no notification.
    if (frame == frame_)
        return;
    // Only a size change needs layout; a move just redraws.
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (resized)
        needsLayout_ = true;
    needsDisplay_ = true;
    if (postsFrameChanged_) {
        if (Context* context = Context::currentOrNull()) {
            // weak_from_this is empty for a view not held by a shared_ptr; the notification's
            // object is then left as it was built.
            auto self = std::static_pointer_cast<View>(weak_from_this().lock());
            Notification notification{ViewFrameDidChangeNotification, {}, this, {}};
            if (self)
                notification.object = self;
            context->defaultCenter().post(std::move(notification));
        }
    }
}

void View::setBoundsOrigin(Point origin)
{
    boundsOrigin_ = origin;
    needsDisplay_ = true;
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    // isDescendantOf counts the view itself, so this refuses null, this view itself and any of its
    // ancestors, any of which would make a cycle.
    if (!view || view.get() == this || isDescendantOf(*view))
        return;
    // Taking the view from its old superview first keeps it in only one place in the tree.
    view->removeFromSuperview();
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    subviews_.push_back(view);
    needsLayout_ = true;
    // Only a view that ends up in a window hears that it moved there and takes on the inherited
    // appearance.
    if (window()) {
        view->viewDidMoveToWindow();
        view->propagateAppearanceChange();
    }
}

void View::removeFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // A view is among its superview's subviews once. The search starts at the
    // end, where views taken out in the reverse order of adding them are found.
    auto& siblings = parent->subviews_;
    auto found = std::find_if(siblings.rbegin(), siblings.rend(), [this](const auto& v) { return v.get() == this; });
    if (found != siblings.rend())
        siblings.erase(std::next(found).base());
    superview_.reset();
    parent->needsLayout_ = true;
}

bool View::isDescendantOf(const View& view) const
{
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == &view)
            return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const
{
    const View* root = this;
    // Only the root's window_ counts; a subview's own window_ is not read here.
    while (auto parent = root->superview())
        root = parent.get();
    return root->window_.lock();
}

void View::setWindow(const std::shared_ptr<Window>& window)
{
    window_ = window;
    if (window) {
        viewDidMoveToWindow();
        propagateAppearanceChange();
    }
}

void View::setHidden(bool hidden)
{
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    // A layout that leaves no room for hidden views lays out again.
    if (auto parent = superview()) {
        parent->setNeedsDisplay();
        parent->setNeedsLayout();
    }
}

bool View::isHiddenOrHasHiddenAncestor() const
{
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v->hidden_)
            return true;
    }
    return false;
}

void View::draw(const Rect&, gfx::GraphicsContext&) {}

void View::viewDidDraw(gfx::GraphicsContext&) {}

void View::invalidateIntrinsicContentSize()
{
    // The superview places this view, so the superview is the one that lays out again.
    if (auto parent = superview())
        parent->setNeedsLayout();
}

void View::setContentHuggingPriority(LayoutPriority priority, Orientation orientation)
{
    hugging_[index(orientation)] = priority;
    invalidateIntrinsicContentSize();
}

void View::setContentCompressionResistancePriority(LayoutPriority priority, Orientation orientation)
{
    compression_[index(orientation)] = priority;
    invalidateIntrinsicContentSize();
}

void View::layoutSubtreeIfNeeded()
{
    if (needsLayout_) {
        // Cleared before layout() so that a request made during it, such as the one addSubview
        // makes, is kept for the next pass instead of being wiped.
        needsLayout_ = false;
        layout();
    }
    // Layout may add or remove subviews: walk a copy.
    auto children = subviews_;
    for (auto& child : children)
        child->layoutSubtreeIfNeeded();
}

void View::addTrackingArea(const std::shared_ptr<TrackingArea>& area)
{
    if (area)
        trackingAreas_.push_back(area);
}

void View::removeTrackingArea(const std::shared_ptr<TrackingArea>& area)
{
    trackingAreas_.erase(std::remove(trackingAreas_.begin(), trackingAreas_.end(), area), trackingAreas_.end());
}

Point View::convertToWindow(Point point) const
{
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        const Rect frame = v->frame_;
        const double localX = point.x - v->boundsOrigin_.x;
        const double localY = point.y - v->boundsOrigin_.y;
        // Distance from the view's top, however it is flipped; the parent's flipping then decides
        // whether y is measured from its top or its bottom. Example: an unflipped view at (10,
        // 20), 50 high, in a flipped parent takes (5, 10) to (15, 60).
        const double fromTop = v->isFlipped() ? localY : frame.size.height - localY;
        auto parent = v->superview();
        const bool parentFlipped = parent && parent->isFlipped(); // the window is not flipped
        point.x = frame.origin.x + localX;
        point.y = parentFlipped ? frame.origin.y + fromTop : frame.origin.y + frame.size.height - fromTop;
    }
    return point;
}

Point View::convertFromWindow(Point point) const
{
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_.lock().get())
        chain.push_back(v);
    // Walks from the root down, undoing the frames in the reverse order convertToWindow applied
    // them; the root's parent is treated as the unflipped window.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        const Rect frame = v->frame_;
        auto parent = v->superview();
        const bool parentFlipped = parent && parent->isFlipped();
        const double fromTop =
            parentFlipped ? point.y - frame.origin.y : frame.origin.y + frame.size.height - point.y;
        const double localY = v->isFlipped() ? fromTop : frame.size.height - fromTop;
        point = {point.x - frame.origin.x + v->boundsOrigin_.x, localY + v->boundsOrigin_.y};
    }
    return point;
}

Point View::convertPointFromView(Point point, const View* view) const
{
    return convertFromWindow(view ? view->convertToWindow(point) : point);
}

Point View::convertPointToView(Point point, const View* view) const
{
    const Point inWindow = convertToWindow(point);
    return view ? view->convertFromWindow(inWindow) : inWindow;
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const
{
    const Point a = convertPointFromView({rect.minX(), rect.minY()}, view);
    const Point b = convertPointFromView({rect.maxX(), rect.maxY()}, view);
    // The corners are converted one by one and then normalised, because a flip swaps which corner
    // is on top: y from 0 to 10 in a flipped 50-high root becomes 40 to 50 in the window.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect View::convertRectToView(const Rect& rect, const View* view) const
{
    const Point a = convertPointToView({rect.minX(), rect.minY()}, view);
    const Point b = convertPointToView({rect.maxX(), rect.maxY()}, view);
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool View::performKeyEquivalent(const Event& event)
{
    const auto children = subviews_; // handlers may change the tree
    // Front-most views, added last, are offered the key first; hidden ones are skipped, and the
    // first one to take it ends the search.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(*it)->isHidden() && (*it)->performKeyEquivalent(event))
            return true;
    }
    return false;
}

std::shared_ptr<View> View::hitTest(Point point)
{
    if (hidden_)
        return nullptr;
    auto parent = superview();
    Point local;
    // point is in the superview's coordinates, or in the window's for a root view.
    if (parent) {
        local = convertPointFromView(point, parent.get());
    } else {
        local = convertFromWindow(point);
    }
    if (!bounds().contains(local))
        return nullptr;
    // Children are tried front to back, so among overlapping subviews the last one added wins; a
    // miss in all of them leaves this view as the hit.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local))
            return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

void View::setAppearance(std::optional<gfx::Appearance> appearance)
{
    appearance_ = appearance;
    propagateAppearanceChange();
}

gfx::Appearance View::effectiveAppearance() const
{
    // The order is: the view's own setting, then the superview's, then the window's, then the
    // application's while a context exists; Light applies only when none of these does.
    if (appearance_)
        return *appearance_;
    if (auto parent = superview())
        return parent->effectiveAppearance();
    if (auto owner = window_.lock())
        return owner->effectiveAppearance();
    if (Context::currentOrNull())
        return Application::shared().effectiveAppearance();
    return gfx::Appearance::Light;
}

void View::propagateAppearanceChange()
{
    const gfx::Appearance now = effectiveAppearance();
    // The callback and the redraw fire only when the resolved appearance differs from the last one
    // seen here; children are visited either way, and each checks its own.
    if (lastEffectiveAppearance_ != now) {
        lastEffectiveAppearance_ = now;
        needsDisplay_ = true;
        viewDidChangeEffectiveAppearance();
    }
    // Walks a copy, since viewDidChangeEffectiveAppearance may add or remove subviews.
    auto children = subviews_;
    for (auto& child : children)
        child->propagateAppearanceChange();
}

std::shared_ptr<Responder> View::nextResponder() const
{
    // A root view passes events on to its window, if that window is still alive.
    if (auto parent = superview())
        return parent;
    return window_.lock();
}

} // namespace plat::ui
