/*
 * Plays a whole mouse drag in one call. drag presses at `from` and lets the view under the point,
 * or its nearest ancestor that can, begin a dragging session. It then moves in even steps to `to`,
 * offering the drag at each step to the view under the pointer that registers a type on the
 * session's pasteboard, and records the operation allowed there. A borderless window that takes no
 * mouse events follows the pointer as the drag image and is closed before the drop. Finally the
 * last destination either performs the drop or is told the drag exited, and the source is told the
 * session ended.
 */
#include "Platform/Sim/SimulatedDragAndDrop.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace plat::sim {

namespace {

std::shared_ptr<ui::Window> windowAt(Point location, const ui::Window* skip)
{
    for (auto& window : ui::Application::shared().orderedWindows()) {
        // Windows are tried in orderedWindows order, so the first whose frame holds the point
        // wins. `skip` leaves out one window, such as the drag image.
        if (window.get() != skip && !window->ignoresMouseEvents() && window->frame().contains(location))
            return window;
    }
    return nullptr;
}

std::shared_ptr<ui::View> hitAt(Point location, const ui::Window* skip)
{
    auto window = windowAt(location, skip);
    auto content = window ? window->contentView() : nullptr;
    return content ? content->hitTest(window->convertPointFromScreen(location)) : nullptr;
}

// The view under the point, or its nearest ancestor, that takes one of the pasteboard's types.
std::shared_ptr<ui::View> destinationAt(Point location, const ui::Pasteboard& pasteboard, const ui::Window* skip)
{
    const auto types = pasteboard.types();
    for (auto view = hitAt(location, skip); view; view = view->superview()) {
        const auto& registered = view->registeredDraggedTypes();
        if (std::any_of(types.begin(), types.end(), [&](const auto& type) {
                return std::find(registered.begin(), registered.end(), type) != registered.end();
            }))
            return view;
    }
    return nullptr;
}

// The drag image under the pointer: a window that takes no mouse events.
std::shared_ptr<ui::Window> imageWindow(const ui::DraggingSession& session)
{
    auto image = session.draggedImage();
    if (!image)
        return nullptr;
    const Size size = image->size();
    auto window = std::make_shared<ui::Window>(Rect(0, 0, size.width, size.height), ui::WindowStyleBorderless);
    window->setLevel(ui::WindowLevelPopUpMenu);
    window->setIgnoresMouseEvents(true);
    window->setOpaque(false);
    window->setBackgroundColor(gfx::Color::system(gfx::SystemColor::Clear));
    window->setAlphaValue(0.8);
    auto view = ui::View::create<ui::ImageView>();
    view->setImage(image);
    window->setContentView(view);
    return window;
}

void placeImage(ui::Window& window, const ui::DraggingSession& session)
{
    const Size size = window.frame().size;
    const Point location = session.draggingLocation();
    // The offset moves the image's centre away from the pointer (y grows downwards in it).
    const Point centre{location.x + session.imageOffset().x, location.y - session.imageOffset().y};
    window.setFrame(Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
    window.orderFront();
}

} // namespace

SimulatedDragAndDrop::Result SimulatedDragAndDrop::drag(Point from, Point to, int steps)
{
    Result result;
    auto& application = ui::Application::shared();
    application.setMouseLocation(from);
    auto window = windowAt(from, nullptr);
    std::shared_ptr<ui::View> source;
    std::shared_ptr<ui::DraggingSession> session;
    if (window) {
        ui::Event press{ui::Event::Type::MouseDown, window->convertPointFromScreen(from)};
        press.clickCount = 1;
        // Walks up from the hit view until one begins a session. `source` is left at the view that
        // did.
        for (auto view = hitAt(from, nullptr); view && !session; view = view->superview()) {
            session = view->beginDraggingSession(press);
            source = view;
        }
    }
    if (!session)
        return result;
    result.started = true;

    auto image = imageWindow(*session);
    std::shared_ptr<ui::View> destination;
    // Zero or negative steps become one, a single move straight to `to`. With 4 steps from (0, 0)
    // to (40, 0), the points are at x = 10, 20, 30 and 40.
    steps = std::max(steps, 1);
    for (int step = 1; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps;
        const Point location{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        application.setMouseLocation(location);
        session->setDraggingLocation(location);
        auto over = destinationAt(location, session->draggingPasteboard(), image.get());
        // The old destination hears draggingExited only when the pointer leaves it for another
        // view or for nothing.
        if (destination && destination != over)
            destination->draggingExited(*session);
        destination = over;
        Step record{location, destination};
        if (destination) {
            // Destinations of this program are inside the application.
            const unsigned allowed = session->sourceOperationMask(ui::DraggingContext::WithinApplication);
            // The destination's answer is masked by what the source allows. Asking for copy or
            // move where only copy is allowed records copy.
            record.operation = static_cast<ui::DragOperation>(destination->draggingUpdated(*session) & allowed);
        }
        result.steps.push_back(record);
        if (image)
            placeImage(*image, *session);
        if (whileDragging_)
            whileDragging_(*session);
    }
    if (image)
        image->close();

    // At least one step is always recorded, so back() is valid.
    const Step& last = result.steps.back();
    if (destination && last.operation != ui::DragOperationNone && destination->performDragOperation(*session))
        result.operation = last.operation;
    else if (destination)
        destination->draggingExited(*session);
    // The source is told about every started drag, with DragOperationNone when nothing was
    // dropped.
    source->draggingSessionEnded(*session, to, result.operation);
    return result;
}

} // namespace plat::sim
