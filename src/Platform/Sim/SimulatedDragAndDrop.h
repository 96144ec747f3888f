#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UI/Dragging.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat::ui {
class View;
class Window;
} // namespace plat::ui

namespace plat::sim {

// Drags with the simulated mouse, as one scripted step: press at one screen
// point, move through the points between (across windows too), release at the
// other. Points are in the application framework's coordinates. The view that
// was pressed gives the session (or nothing to drag); each step offers the
// drag to the view under the pointer registered for a type it carries.
class SimulatedDragAndDrop {
public:
    struct Step {
        Point location;
        std::shared_ptr<ui::View> destination; // nullptr: over nothing that takes the drag
        ui::DragOperation operation = ui::DragOperationNone;
    };
    struct Result {
        bool started = false;
        std::vector<Step> steps; // the last one is where the drop happened
        ui::DragOperation operation = ui::DragOperationNone; // what the drop did
    };

    // `steps` points from just after `from` to `to`, evenly spaced.
    Result drag(Point from, Point to, int steps = 4);
    // Runs at each step while the drag image is on screen (to picture it).
    void setWhileDragging(std::function<void(const ui::DraggingSession&)> handler)
    {
        whileDragging_ = std::move(handler);
    }

private:
    std::function<void(const ui::DraggingSession&)> whileDragging_;
};

} // namespace plat::sim
