/*
 * Builds a path as a flat list of elements appended in call order. rect and roundedRect are made
 * from the same moveTo, lineTo, curveTo and closePath calls a caller would use, and currentPoint
 * reads the list back from its end.
 */
#include "Platform/Graphics/BezierPath.h"

#include <algorithm>

namespace plat::gfx {

BezierPath BezierPath::rect(const Rect& rect)
{
    BezierPath path;
    path.moveTo({rect.minX(), rect.minY()});
    path.lineTo({rect.maxX(), rect.minY()});
    path.lineTo({rect.maxX(), rect.maxY()});
    path.lineTo({rect.minX(), rect.maxY()});
    path.closePath();
    return path;
}

BezierPath BezierPath::roundedRect(const Rect& rect, double radius)
{
    // Clamped to half the shorter side, so the corners never overlap: a 10 by 4 rect with radius 5
    // gets radius 2. A zero or negative radius falls back to the plain rect.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0)
        return BezierPath::rect(rect);
    constexpr double kappa = 0.55228474983079; // cubic approximation of a quarter circle
    // Each control point sits r·kappa along the edge from the arc's end toward the corner, so it
    // is c from the corner. For r = 10, c is about 4.48.
    const double c = r * (1 - kappa);
    const double x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();
    BezierPath path;
    path.moveTo({x0 + r, y0});
    path.lineTo({x1 - r, y0});
    path.curveTo({x1, y0 + r}, {x1 - c, y0}, {x1, y0 + c});
    path.lineTo({x1, y1 - r});
    path.curveTo({x1 - r, y1}, {x1, y1 - c}, {x1 - c, y1});
    path.lineTo({x0 + r, y1});
    path.curveTo({x0, y1 - r}, {x0 + c, y1}, {x0, y1 - c});
    path.lineTo({x0, y0 + r});
    path.curveTo({x0 + r, y0}, {x0, y0 + c}, {x0 + c, y0});
    path.closePath();
    return path;
}

void BezierPath::moveTo(Point point)
{
    elements_.push_back({ElementType::MoveTo, point, {}, {}});
}

void BezierPath::lineTo(Point point)
{
    elements_.push_back({ElementType::LineTo, point, {}, {}});
}

void BezierPath::curveTo(Point end, Point control1, Point control2)
{
    elements_.push_back({ElementType::CurveTo, end, control1, control2});
}

void BezierPath::closePath()
{
    elements_.push_back({ElementType::ClosePath, {}, {}, {}});
}

Point BezierPath::currentPoint() const
{
    // After a close the current point is the start of the closed subpath.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->type == ElementType::ClosePath) {
            for (auto start = it; start != elements_.rend(); ++start) {
                if (start->type == ElementType::MoveTo)
                    return start->point;
            }
            // A close with no MoveTo before it gives the default Point.
            return {};
        }
        return it->point;
    }
    return {};
}

} // namespace plat::gfx
