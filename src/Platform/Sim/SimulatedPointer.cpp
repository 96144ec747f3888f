/*
 * Turns scripted pointer actions into mouse events for the program's application, falling back to
 * the simulated desktop for presses no program window takes. Each press first moves the pointer so
 * the application's location matches the event. mouseUp reuses the location and click count of the
 * last press, so it belongs after a mouseDown.
 */
#include "Platform/Sim/SimulatedPointer.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

#include <cmath>

namespace plat::sim {

void SimulatedPointer::moveTo(Point location)
{
    location_ = location;
    ui::Application::shared().setMouseLocation(location);
}

int SimulatedPointer::nextClickCount(Point location)
{
    const double now = Context::current().clock().now();
    const bool near = std::abs(location.x - lastPress_.x) <= kDoubleClickDistance &&
                      std::abs(location.y - lastPress_.y) <= kDoubleClickDistance;
    clickCount_ = near && now - lastPressTime_ <= kDoubleClickInterval ? clickCount_ + 1 : 1;
    lastPress_ = location;
    lastPressTime_ = now;
    return clickCount_;
}

Press SimulatedPointer::mouseDown(Point location, std::uint32_t modifierFlags)
{
    moveTo(location);
    ui::Event event{ui::Event::Type::MouseDown};
    event.clickCount = nextClickCount(location);
    event.modifierFlags = modifierFlags;
    auto& application = ui::Application::shared();
    if (auto window = application.sendMouseEvent(event, location))
        return {window->lastMouseDownWasTaken() ? Press::Target::Control : Press::Target::ProgramWindow, window};
    // Not the program's: the desktop's window under the pointer (top-left coordinates).
    const double height = application.screens().empty() ? 0 : application.screens().front()->frame().height();
    const Point topLeft{location.x, height - location.y};
    if (desktop_.clickAt(topLeft) != 0)
        return {Press::Target::DesktopWindow, nullptr};
    return {desktop_.dockLayout().frame.contains(topLeft) ? Press::Target::Dock : Press::Target::Nothing, nullptr};
}

void SimulatedPointer::mouseUp(std::uint32_t modifierFlags)
{
    ui::Event event{ui::Event::Type::MouseUp};
    event.clickCount = clickCount_;
    event.modifierFlags = modifierFlags;
    ui::Application::shared().sendMouseEvent(event, location_);
}

Press SimulatedPointer::click(Point location, std::uint32_t modifierFlags)
{
    Press press = mouseDown(location, modifierFlags);
    mouseUp(modifierFlags);
    return press;
}

void SimulatedPointer::doubleClick(Point location, std::uint32_t modifierFlags)
{
    // With the virtual clock not moved between the two clicks, the second press lands within the
    // interval and counts 2.
    click(location, modifierFlags);
    click(location, modifierFlags);
}

void SimulatedPointer::rightClick(Point location, std::uint32_t modifierFlags)
{
    moveTo(location);
    // Right presses always count 1, leave the double-click history alone, and never reach the
    // desktop fallback.
    ui::Event event{ui::Event::Type::RightMouseDown};
    event.clickCount = 1;
    event.modifierFlags = modifierFlags;
    ui::Application::shared().sendMouseEvent(event, location);
    event.type = ui::Event::Type::RightMouseUp;
    ui::Application::shared().sendMouseEvent(event, location);
}

} // namespace plat::sim
