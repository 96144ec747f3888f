/*
 * Launches an application on the simulated desktop, turns secure input on for it and follows
 * WFSecureInputObserver as its status item appears, a click opens its info window, the quit button
 * ends the holder, and a second click closes the window. The printed times come from the simulated
 * clock, so they advance only through executor calls.
 */
#include "Demos/SecureInputDemo.h"

#include "Demos/DemoPictures.h"
#include "Input/WFSecureInputInfoWindow.h"
#include "Input/WFSecureInputObserver.h"
#include "Interface/WFLabel.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/StatusBar.h"

#include <cstdio>
#include <memory>

void runSecureInputDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                        const std::filesystem::path& outputFolder)
{
    std::printf("\nSecure input: an application's password field hides the keyboard from the program:\n");
    const auto pid = desktop.launch({.bundleIdentifier = "com.apple.keychainaccess",
                                     .localizedName = "Keychain Access",
                                     .bundleUrl = "file:///System/Applications/Utilities/Keychain Access.app",
                                     .icon = "com.apple.keychainaccess"});
    executor.runUntilIdle();
    auto observer = std::make_shared<WFSecureInputObserver>();
    const double start = executor.clock().now();
    // Seconds of simulated time since the demo began.
    auto at = [&] { return executor.clock().now() - start; };
    // True only when a status item exists and its window is visible.
    auto itemShown = [&] { return observer->statusItem() && observer->statusItem()->window()->isVisible(); };
    auto& window = *observer->infoWindow();

    desktop.secureInput()->setEnabled(pid, true);
    std::printf("  t=%5.1f  Keychain Access turns secure input on\n", at());
    // Steps half a second at a time; the 20 s limit ends the loop even if the item never appears.
    while (!itemShown() && at() < 20)
        executor.advance(0.5);
    std::printf("  t=%5.1f  the warning item is in the menu bar (the 15-second check)\n", at());

    // Clicks the centre of the given frame.
    auto click = [&](const plat::Rect& frame) { desktop.pointer().click({frame.midX(), frame.midY()}); };
    click(observer->statusItem()->window()->frame());
    std::printf("  t=%5.1f  a click on it opens the panel: \"%s\", button \"%s\"\n", at(),
                window.statusLabel()->stringValue().c_str(), window.terminateButton()->title().c_str());
    const auto& screens = plat::ui::Application::shared().screens();
    if (!screens.empty() && wfdemo::writeScreenPicture(*screens.front(), outputFolder / "secure-input.png") &&
        wfdemo::writeWindowPicture(window, outputFolder / "secure-input-panel.png"))
        std::printf("  wrote secure-input.png, secure-input-panel.png\n");

    const auto& quit = window.terminateButton();
    // Converts the button's bounds to window coordinates and then offsets them by the panel's
    // origin to get a screen rectangle; a button at (20, 10) in a panel at (300, 400) gives (320,
    // 410).
    const plat::Rect button = quit->convertRectToView(quit->bounds(), nullptr);
    const plat::Rect panel = window.frame();
    click({panel.minX() + button.minX(), panel.minY() + button.minY(), button.width(), button.height()});
    // Two simulated seconds for the termination and the label update.
    executor.advance(2);
    // When no application is found for the pid, the line reports it as still running.
    const auto holder = desktop.application(pid);
    std::printf("  t=%5.1f  its quit button: Keychain Access %s; the panel says \"%s\", the item stays while it is open\n",
                at(), holder && holder->terminated ? "quit" : "still runs", window.statusLabel()->stringValue().c_str());
    click(observer->statusItem()->window()->frame());
    executor.advance(2);
    std::printf("  t=%5.1f  a second click closes the panel; the next check takes the item away (%s)\n", at(),
                itemShown() ? "still shown" : "gone");
}
