/*
 * Implements rectangle arithmetic with the platform's rules. A null rectangle is marked by an
 * infinite origin. The infinite rectangle spans half the largest double on each side of zero.
 * Negative sizes are read through the min and max accessors. Most operations answer null or pass
 * null through when an input is null, return standardized rectangles, and handle the infinite
 * rectangle before doing arithmetic. The flip helpers convert between bottom-left and top-left
 * screen coordinates.
 */
#include "Platform/Foundation/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kHuge = std::numeric_limits<double>::max();
} // namespace

Rect Rect::null()
{
    return Rect(kInfinity, kInfinity, 0, 0);
}

Rect Rect::infinite()
{
    // Starting at minus half the largest double with the full width puts the far edge at plus
    // half, so maxX and maxY stay finite.
    return Rect(-kHuge / 2, -kHuge / 2, kHuge, kHuge);
}

bool Rect::isNull() const
{
    // Only the origin marks null, so a null rectangle's size is never consulted.
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::isInfinite() const
{
    return *this == infinite();
}

bool Rect::isEmpty() const
{
    return isNull() || size.width == 0 || size.height == 0;
}

// For Rect(10, 0, -4, 2): minX 6, maxX 10, width 4.
double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::width() const { return std::abs(size.width); }
double Rect::height() const { return std::abs(size.height); }

Rect Rect::standardized() const
{
    if (isNull())
        return *this;
    return Rect(minX(), minY(), width(), height());
}

Rect Rect::intersection(const Rect& other) const
{
    if (isNull() || other.isNull())
        return null();
    if (isInfinite())
        return other.standardized();
    if (other.isInfinite())
        return standardized();
    double x1 = std::max(minX(), other.minX());
    double x2 = std::min(maxX(), other.maxX());
    double y1 = std::max(minY(), other.minY());
    double y2 = std::min(maxY(), other.maxY());
    // Rectangles that only touch give a zero-width or zero-height result, not null: (0,0,10,10)
    // and (10,0,5,5) give (10,0,0,5), which intersects treats as no overlap because it is empty.
    if (x1 > x2 || y1 > y2)
        return null();
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

Rect Rect::unionWith(const Rect& other) const
{
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    if (isInfinite() || other.isInfinite())
        return infinite();
    double x1 = std::min(minX(), other.minX());
    double y1 = std::min(minY(), other.minY());
    // For example, (0,0,2,2) with (5,5,1,1) gives (0,0,6,6).
    return Rect(x1, y1, std::max(maxX(), other.maxX()) - x1, std::max(maxY(), other.maxY()) - y1);
}

bool Rect::intersects(const Rect& other) const
{
    Rect overlap = intersection(other);
    return !overlap.isNull() && !overlap.isEmpty();
}

bool Rect::contains(Point point) const
{
    if (isNull())
        return false;
    // The test is half-open: point (10, 5) lies outside Rect(0, 0, 10, 10).
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const
{
    if (isNull() || other.isNull())
        return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

Rect Rect::integral() const
{
    if (isNull() || isInfinite())
        return *this;
    // The rectangle grows outward to whole numbers: (0.5, 1.2, 2, 3) becomes (0, 1, 3, 4).
    double x1 = std::floor(minX());
    double y1 = std::floor(minY());
    return Rect(x1, y1, std::ceil(maxX()) - x1, std::ceil(maxY()) - y1);
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    Rect result = standardized();
    result.origin.x += dx;
    result.origin.y += dy;
    return result;
}

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    Rect result = standardized();
    result.origin.x += dx;
    result.origin.y += dy;
    result.size.width -= 2 * dx;
    result.size.height -= 2 * dy;
    // An inset larger than half the size gives null: width 10 with dx 6 leaves -2.
    if (result.size.width < 0 || result.size.height < 0)
        return null();
    return result;
}

Rect Rect::insetBy(const EdgeInsets& insets) const
{
    if (isNull())
        return *this;
    Rect result = standardized();
    result.origin.x += insets.left;
    result.origin.y += insets.top;
    // Unlike the dx/dy form, this one clamps the size to zero and keeps the moved origin instead
    // of answering null.
    result.size.width = std::max(0.0, result.size.width - insets.left - insets.right);
    result.size.height = std::max(0.0, result.size.height - insets.top - insets.bottom);
    return result;
}

bool Rect::operator==(const Rect& other) const
{
    // All null rectangles are equal whatever their sizes; others compare in standardized form, so
    // (10,0,-4,2) equals (6,0,4,2).
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return minX() == other.minX() && minY() == other.minY() && width() == other.width() &&
           height() == other.height();
}

Point flipPoint(Point point, double primaryScreenHeight)
{
    return Point{point.x, primaryScreenHeight - point.y};
}

Rect flipRect(const Rect& rect, double primaryScreenHeight)
{
    if (rect.isNull() || rect.isInfinite())
        return rect;
    // With a screen height of 900, (0,100,50,20) has maxY 120 and maps to y 780; mapping again
    // gives 900 - 800 = 100.
    return Rect(rect.minX(), primaryScreenHeight - rect.maxY(), rect.width(), rect.height());
}

std::ostream& operator<<(std::ostream& out, const Point& point)
{
    return out << "{" << point.x << ", " << point.y << "}";
}

std::ostream& operator<<(std::ostream& out, const Size& size)
{
    return out << "{" << size.width << ", " << size.height << "}";
}

std::ostream& operator<<(std::ostream& out, const Rect& rect)
{
    if (rect.isNull())
        return out << "{null}";
    return out << "{" << rect.origin << ", " << rect.size << "}";
}

} // namespace plat
