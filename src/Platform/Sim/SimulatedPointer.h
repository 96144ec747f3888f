#pragma once

#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace plat::ui {
class Window;
}

namespace plat::sim {

class Desktop;

// What a press landed on.
struct Press {
    enum class Target {
        Control,       // a view of the program's that took it
        ProgramWindow, // a window of the program's, where no view takes presses
        DesktopWindow, // another application's window
        Dock,
        Nothing,
    };
    Target target = Target::Nothing;
    std::shared_ptr<ui::Window> window; // the program's window it landed on
};

// The simulated mouse, at screen points in the application framework's
// coordinates (origin at the bottom left of the main screen). Moving it
// updates the program's tracking areas; a press over one of the program's
// windows goes to that window's views, elsewhere to the desktop (the window
// under it comes forward). Presses close in time and place count up as
// double and triple clicks, on the virtual clock.
class SimulatedPointer {
public:
    static constexpr double kDoubleClickInterval = 0.5; // seconds
    static constexpr double kDoubleClickDistance = 4;   // points either way

    explicit SimulatedPointer(Desktop& desktop) : desktop_(desktop) {}

    Point location() const { return location_; }
    void moveTo(Point location);
    Press mouseDown(Point location, std::uint32_t modifierFlags = 0);
    void mouseUp(std::uint32_t modifierFlags = 0);
    // Answers what its press landed on.
    Press click(Point location, std::uint32_t modifierFlags = 0);
    void doubleClick(Point location, std::uint32_t modifierFlags = 0);
    void rightClick(Point location, std::uint32_t modifierFlags = 0);

private:
    int nextClickCount(Point location);

    Desktop& desktop_;
    Point location_;
    Point lastPress_;
    double lastPressTime_ = -std::numeric_limits<double>::infinity();
    int clickCount_ = 0;
};

} // namespace plat::sim
