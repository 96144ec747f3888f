#pragma once

#include <ostream>

namespace plat {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A rectangle with the platform's semantics: negative sizes are read as their
// standardized form, the null rectangle is the answer of an empty intersection
// and the identity of a union, and the infinite rectangle contains everything.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    static Rect null();
    static Rect infinite();

    bool isNull() const;
    bool isInfinite() const;
    bool isEmpty() const; // null, or no area

    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const;
    double height() const;

    Rect standardized() const;
    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
    bool intersects(const Rect& other) const;
    bool contains(Point point) const; // min edges inside, max edges outside
    bool contains(const Rect& other) const;
    Rect integral() const;
    Rect offsetBy(double dx, double dy) const;
    Rect insetBy(double dx, double dy) const;
    Rect insetBy(const EdgeInsets& insets) const; // in a flipped (top-left) space

    bool operator==(const Rect& other) const;
};

// Screens are placed in bottom-left coordinates (origin at the bottom left of the
// primary screen, y up); the window server, the accessibility interface and the
// cursor location the model uses are in top-left coordinates (origin at the top
// left of the primary screen, y down). Each conversion is its own inverse.
Point flipPoint(Point point, double primaryScreenHeight);
Rect flipRect(const Rect& rect, double primaryScreenHeight);

std::ostream& operator<<(std::ostream& out, const Point& point);
std::ostream& operator<<(std::ostream& out, const Size& size);
std::ostream& operator<<(std::ostream& out, const Rect& rect);

} // namespace plat
