/*
 * Builds the desktop's input devices once, on first use, and hands out shared pointers to them.
 * The keyboard, trackpad and mouse wheel are each built on the same event system, so input from
 * any of them goes through that one object. The event system gets only a weak pointer to the
 * desktop. The secure-input object stands apart from the event system. The accessors all go
 * through inputDevices(), so whichever is called first builds the whole set under inputMutex_.
 * wake() only posts a workspace notification on the main run loop, and does nothing when no
 * context is current.
 */
#include "Platform/Sim/Desktop.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/EventSystem.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/Trackpad.h"
#include "Platform/UI/RunningApplication.h"

namespace plat::sim {

// The set of devices that inputDevices() builds together; each member is shared with whoever asked
// for it.
struct Desktop::InputDevices {
    std::shared_ptr<EventSystem> events;
    std::shared_ptr<Keyboard> keyboard;
    std::shared_ptr<Trackpad> trackpad;
    std::shared_ptr<MouseWheel> mouseWheel;
    std::shared_ptr<SecureInput> secureInput;
};

Desktop::InputDevices& Desktop::inputDevices()
{
    std::lock_guard lock(inputMutex_);
    // Only the first call builds the set; every later call returns the same object, so all callers
    // share one keyboard, trackpad and wheel.
    if (!input_) {
        auto devices = std::make_shared<InputDevices>();
        // weak_from_this needs the desktop to be owned by a shared_ptr; the event system's weak
        // pointer does not keep the desktop alive.
        devices->events = std::make_shared<EventSystem>(weak_from_this());
        devices->keyboard = std::make_shared<Keyboard>(devices->events);
        devices->trackpad = std::make_shared<Trackpad>(devices->events);
        devices->mouseWheel = std::make_shared<MouseWheel>(devices->events);
        devices->secureInput = std::make_shared<SecureInput>();
        input_ = std::move(devices);
    }
    // The reference points into the object input_ owns, and is handed out after the lock is
    // released.
    return *input_;
}

std::shared_ptr<EventSystem> Desktop::eventSystem() { return inputDevices().events; }
std::shared_ptr<Keyboard> Desktop::keyboard() { return inputDevices().keyboard; }
std::shared_ptr<Trackpad> Desktop::trackpad() { return inputDevices().trackpad; }
std::shared_ptr<MouseWheel> Desktop::mouseWheel() { return inputDevices().mouseWheel; }
std::shared_ptr<SecureInput> Desktop::secureInput() { return inputDevices().secureInput; }

void Desktop::wake()
{
    // The notification is posted later on the main run loop, not sent from the caller's thread;
    // without a current context the wake is not announced.
    if (auto* context = Context::currentOrNull())
        context->mainRunLoop().post([context] { context->workspaceCenter().post(ui::WorkspaceDidWakeNotification); });
}

} // namespace plat::sim
