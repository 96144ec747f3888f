#include "Platform/Sim/SimulatedPointer.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/UI/Application.h"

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

void SimulatedPointer::mouseDown(Point location, std::uint32_t modifierFlags)
{
    moveTo(location);
    ui::Event event{ui::Event::Type::MouseDown};
    event.clickCount = nextClickCount(location);
    event.modifierFlags = modifierFlags;
    if (ui::Application::shared().sendMouseEvent(event, location))
        return;
    // Not the program's: the desktop's window under the pointer (top-left coordinates).
    auto& application = ui::Application::shared();
    const double height = application.screens().empty() ? 0 : application.screens().front()->frame().height();
    desktop_.clickAt({location.x, height - location.y});
}

void SimulatedPointer::mouseUp(std::uint32_t modifierFlags)
{
    ui::Event event{ui::Event::Type::MouseUp};
    event.clickCount = clickCount_;
    event.modifierFlags = modifierFlags;
    ui::Application::shared().sendMouseEvent(event, location_);
}

void SimulatedPointer::click(Point location, std::uint32_t modifierFlags)
{
    mouseDown(location, modifierFlags);
    mouseUp(modifierFlags);
}

void SimulatedPointer::doubleClick(Point location, std::uint32_t modifierFlags)
{
    click(location, modifierFlags);
    click(location, modifierFlags);
}

void SimulatedPointer::rightClick(Point location, std::uint32_t modifierFlags)
{
    moveTo(location);
    ui::Event event{ui::Event::Type::RightMouseDown};
    event.clickCount = 1;
    event.modifierFlags = modifierFlags;
    ui::Application::shared().sendMouseEvent(event, location);
    event.type = ui::Event::Type::RightMouseUp;
    ui::Application::shared().sendMouseEvent(event, location);
}

} // namespace plat::sim
