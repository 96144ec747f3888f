/*
 * Reports the program's windows to the simulated desktop. Each override converts between the int
 * window number and WindowNumber and forwards to the matching Desktop call for program windows.
 * The numbers newWindowNumber hands out therefore come from the desktop's own reservation.
 */
#pragma once

#include "Platform/Sim/Desktop.h"
#include "Platform/UI/DesktopConnection.h"

#include <memory>

namespace plat::sim {

// Puts the program's own windows on the simulated desktop as windows of its
// current process, and passes the program's activation requests to it.
class SimulatedDesktopConnection final : public ui::DesktopConnection {
public:
    explicit SimulatedDesktopConnection(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    int newWindowNumber() override { return static_cast<int>(desktop_->reserveWindowNumber()); }
    void windowOrderedFront(int number, const plat::Rect& topLeftFrame, bool onAllSpaces, bool isKey) override
    {
        desktop_->orderProgramWindowFront(static_cast<WindowNumber>(number), topLeftFrame, onAllSpaces, isKey);
    }
    void windowMoved(int number, const plat::Rect& topLeftFrame) override
    {
        desktop_->moveProgramWindow(static_cast<WindowNumber>(number), topLeftFrame);
    }
    void windowBecameKey(int number) override { desktop_->programWindowBecameKey(static_cast<WindowNumber>(number)); }
    void windowOrderedOut(int number, bool closed) override
    {
        desktop_->orderProgramWindowOut(static_cast<WindowNumber>(number), closed);
    }
    bool isWindowOnShownSpace(int number) const override
    {
        const auto info = desktop_->window(static_cast<WindowNumber>(number));
        // A window the desktop has no record of counts as being on a shown space. A known window
        // counts only if its info says it is on screen.
        return !info || info->onScreen;
    }
    void activateApplication(int keyWindowNumber) override
    {
        desktop_->activateProgram(static_cast<WindowNumber>(keyWindowNumber));
    }

private:
    std::shared_ptr<Desktop> desktop_;
};

} // namespace plat::sim
