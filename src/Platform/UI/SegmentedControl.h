#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

// Momentary: a segment is lit only while pressed and the control remembers no
// selection beyond the click; select-one: the clicked segment stays selected.
enum class SegmentTrackingMode { SelectOne, Momentary };

// A row of segments side by side, each with a label or an image, a width (0:
// fitted to its content) and an enabled state. A click on an enabled segment
// makes it the selected segment and sends the action.
class SegmentedControl : public Control {
public:
    using Control::Control;

    int segmentCount() const { return static_cast<int>(segments_.size()); }
    void setSegmentCount(int count);
    void setLabel(const std::string& label, int segment);
    std::string labelForSegment(int segment) const;
    void setImage(std::shared_ptr<const gfx::Image> image, int segment);
    void setWidth(double width, int segment);
    double widthForSegment(int segment) const; // the width it is drawn with
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegment(int segment) const;
    using Control::setEnabled;

    SegmentTrackingMode trackingMode() const { return trackingMode_; }
    void setTrackingMode(SegmentTrackingMode mode) { trackingMode_ = mode; }
    // The segment last clicked (momentary) or selected (select-one); −1 for none.
    int selectedSegment() const { return selected_; }
    void setSelectedSegment(int segment);
    bool isSelectedForSegment(int segment) const;

    // The segment's rectangle, and the segment under a point (−1 outside).
    Rect rectForSegment(int segment) const;
    int segmentAtPoint(Point point) const;

    Size intrinsicContentSize() const override;
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;
    void mouseDown(const Event& event) override;

private:
    struct Segment {
        std::string label;
        std::shared_ptr<const gfx::Image> image;
        double width = 0;
        bool enabled = true;
    };
    bool valid(int segment) const { return segment >= 0 && segment < segmentCount(); }

    std::vector<Segment> segments_;
    SegmentTrackingMode trackingMode_ = SegmentTrackingMode::SelectOne;
    int selected_ = -1;
};

} // namespace plat::ui
