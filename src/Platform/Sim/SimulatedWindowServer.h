/*
 * A window-server implementation over the simulated desktop. Its only state is the shared Desktop
 * handed to the constructor, so every answer it gives, from displays and window lists to bundle
 * paths and opened libraries, comes from that one desktop.
 */
#pragma once

#include "Platform/Sim/Desktop.h"
#include "Platform/WindowServer/WindowServer.h"

#include <memory>
#include <utility>

namespace plat::sim {

// The window server over the simulated desktop. Its space framework lives at
// kFrameworkPath; the desktop decides whether it opens and which names it lacks.
class SimulatedWindowServer final : public ws::Interface {
public:
    static constexpr const char* kFrameworkIdentifier = "com.apple.CoreGraphics";
    static constexpr const char* kFrameworkPath = "/System/Library/Frameworks/CoreGraphics.framework";
    // The fixed connection number this server reports for itself.
    static constexpr ws::ConnectionId kConnection = 0x3a07;

    // Shares ownership of the desktop, so the desktop lives at least as long as this server.
    explicit SimulatedWindowServer(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    std::vector<ws::Display> displays() override;
    bool displaysHaveSeparateSpaces() override;
    std::optional<std::string> displayUuid(ws::DisplayId display) override;
    plat::Value::Array windowList(unsigned options, ws::WindowNumber relativeToWindow) override;
    using ws::Interface::windowNumbers;
    void windowNumbers(unsigned options, ws::WindowNumber relativeToWindow, std::vector<ws::WindowNumber>& into,
                       std::size_t limit) override;
    plat::Value::Array descriptionsForWindows(const std::vector<ws::WindowNumber>& windows) override;
    void warpCursor(plat::Point topLeft) override;
    std::optional<std::string> bundlePathForIdentifier(const std::string& identifier) override;
    std::shared_ptr<ws::SymbolLibrary> openLibrary(const std::string& path) override;

private:
    std::shared_ptr<Desktop> desktop_;
};

} // namespace plat::sim
