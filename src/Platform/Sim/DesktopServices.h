#pragma once

#include "Platform/Sim/Desktop.h"

#include <memory>

namespace plat {
class Context;
}

namespace plat::sim {

// Registers the desktop as the context's platform: the desktop itself, the
// accessibility interface, running applications, the window server, the
// keyboard, the trackpad's frames, secure input, the menu and alert presenters, the
// opener and the application icons.
void registerDesktopServices(Context& context, const std::shared_ptr<Desktop>& desktop);

// Launches the running program on the desktop as the application its bundle
// describes, with its icon, and makes it the desktop's current process. When
// the desktop has a Dock, the program gets its icon there.
ax::Pid launchProgram(Desktop& desktop);

} // namespace plat::sim
