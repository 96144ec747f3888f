#pragma once

#include "Platform/Foundation/Geometry.h"

#include <vector>

namespace plat::gfx {

// A path of straight lines and cubic curves, in the coordinates of whoever fills it.
class BezierPath {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, ClosePath };
    struct Element {
        ElementType type;
        Point point;    // end point (unused for ClosePath)
        Point control1; // CurveTo only
        Point control2; // CurveTo only
        bool operator==(const Element&) const = default;
    };

    static BezierPath rect(const Rect& rect);
    static BezierPath roundedRect(const Rect& rect, double radius);

    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point end, Point control1, Point control2);
    void closePath();

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    Point currentPoint() const;

private:
    std::vector<Element> elements_;
};

} // namespace plat::gfx
