/*
 * Stands in for the window server with answers taken from the simulated desktop: display lists and
 * UUIDs, window lists and descriptions, and cursor warps are passed straight to it. The space
 * functions are reached in two steps, as with dynamic loading. bundlePathForIdentifier gives the
 * framework path for the one identifier it knows. openLibrary opens only that path's CoreGraphics
 * binary, and only while the desktop says the framework is available. The resulting SpaceFramework
 * resolves each symbol name to a function object wrapped in std::any that calls back into the same
 * desktop.
 */
#include "Platform/Sim/SimulatedWindowServer.h"

#include <functional>
#include <map>

namespace plat::sim {

namespace {

// The space framework's exports: each name answers a function over the desktop,
// unless the desktop says the name is missing.
class SpaceFramework final : public ws::SymbolLibrary {
public:
    explicit SpaceFramework(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    std::any symbol(const std::string& name) override
    {
        // The missing check comes before the lookup, so the desktop can withhold any single
        // export, and callers then see an empty any, as they would for an unknown name.
        if (desktop_->isSpaceFunctionMissing(name))
            return {};
        // Each function captures its own shared_ptr to the desktop, so a resolved function keeps
        // the desktop alive after this library object is gone.
        std::shared_ptr<Desktop> d = desktop_;
        // The table is rebuilt on each lookup and only the requested entry's factory runs; the
        // functions it makes ignore their connection id argument.
        const std::map<std::string, std::function<std::any()>> exports{
            {"CGSMainConnectionID",
             [] { return std::any(ws::fn::CGSMainConnectionID([] { return SimulatedWindowServer::kConnection; })); }},
            {"CGSCopyManagedDisplaySpaces",
             [d] { return std::any(ws::fn::CGSCopyManagedDisplaySpaces([d](ws::ConnectionId) {
                   return d->managedDisplaySpaces();
               })); }},
            {"CGSManagedDisplayGetCurrentSpace",
             [d] { return std::any(ws::fn::CGSManagedDisplayGetCurrentSpace(
                   [d](ws::ConnectionId, const std::string& display) { return d->managedDisplayCurrentSpace(display); })); }},
            {"CGSManagedDisplaySetCurrentSpace",
             [d] { return std::any(ws::fn::CGSManagedDisplaySetCurrentSpace(
                   [d](ws::ConnectionId, const std::string& display, ws::SpaceId space) {
                       d->setManagedDisplayCurrentSpace(display, space);
                   })); }},
            {"CGSSpaceGetType",
             [d] { return std::any(ws::fn::CGSSpaceGetType(
                   [d](ws::ConnectionId, ws::SpaceId space) { return d->spaceRawType(space); })); }},
            {"CGSCopySpaces",
             [d] { return std::any(ws::fn::CGSCopySpaces([d](ws::ConnectionId, int mask) { return d->spaces(mask); })); }},
            {"CGSGetActiveSpace",
             [d] { return std::any(ws::fn::CGSGetActiveSpace([d](ws::ConnectionId) { return d->activeSpace(); })); }},
            {"CGSShowSpaces",
             [d] { return std::any(ws::fn::CGSShowSpaces(
                   [d](ws::ConnectionId, const std::vector<ws::SpaceId>& spaces) { d->showSpaces(spaces); })); }},
            {"CGSHideSpaces",
             [d] { return std::any(ws::fn::CGSHideSpaces(
                   [d](ws::ConnectionId, const std::vector<ws::SpaceId>& spaces) { d->hideSpaces(spaces); })); }},
            {"CGSCopySpacesForWindows",
             [d] { return std::any(ws::fn::CGSCopySpacesForWindows(
                   [d](ws::ConnectionId, int mask, const std::vector<ws::WindowNumber>& windows) {
                       return d->spacesForWindows(mask, windows);
                   })); }},
            {"CGSAddWindowsToSpaces",
             [d] { return std::any(ws::fn::CGSAddWindowsToSpaces(
                   [d](ws::ConnectionId, const std::vector<ws::WindowNumber>& windows,
                       const std::vector<ws::SpaceId>& spaces) { d->addWindowsToSpaces(windows, spaces); })); }},
            {"CGSRemoveWindowsFromSpaces",
             [d] { return std::any(ws::fn::CGSRemoveWindowsFromSpaces(
                   [d](ws::ConnectionId, const std::vector<ws::WindowNumber>& windows,
                       const std::vector<ws::SpaceId>& spaces) { d->removeWindowsFromSpaces(windows, spaces); })); }},
            {"CGSSpaceSetFrontPSN",
             [d] { return std::any(ws::fn::CGSSpaceSetFrontPSN(
                   [d](ws::ConnectionId, ws::SpaceId space, ws::ProcessSerialNumber psn) {
                       // The pid comes from the low word alone and the high word is dropped,
                       // matching the {0, pid} form that processForPID hands out.
                       d->setFrontProcess(space, static_cast<ax::Pid>(psn.lowLongOfPSN));
                   })); }},
        };
        auto found = exports.find(name);
        // An unlisted name gives an empty any rather than an error.
        return found == exports.end() ? std::any() : found->second();
    }

private:
    std::shared_ptr<Desktop> desktop_;
};

} // namespace

std::vector<ws::Display> SimulatedWindowServer::displays()
{
    std::vector<ws::Display> result;
    for (const DisplaySpec& display : desktop_->displays())
        result.push_back(ws::Display{display.identifier, display.uuid, display.frame});
    return result;
}

bool SimulatedWindowServer::displaysHaveSeparateSpaces()
{
    return desktop_->displaysHaveSeparateSpaces();
}

std::optional<std::string> SimulatedWindowServer::displayUuid(ws::DisplayId display)
{
    // An empty uuid counts as none, so such a display answers nullopt just like an unknown id.
    for (const DisplaySpec& each : desktop_->displays())
        if (each.identifier == display && !each.uuid.empty())
            return each.uuid;
    return std::nullopt;
}

plat::Value::Array SimulatedWindowServer::windowList(unsigned options, ws::WindowNumber relativeToWindow)
{
    return desktop_->windowList(options, relativeToWindow);
}

void SimulatedWindowServer::windowNumbers(unsigned options, ws::WindowNumber relativeToWindow,
                                          std::vector<ws::WindowNumber>& into, std::size_t limit)
{
    // The desktop fills the caller's vector, applying options, relativeToWindow and limit itself.
    desktop_->windowNumbers(options, relativeToWindow, into, limit);
}

plat::Value::Array SimulatedWindowServer::descriptionsForWindows(const std::vector<ws::WindowNumber>& windows)
{
    return desktop_->windowDescriptions(windows);
}

void SimulatedWindowServer::warpCursor(plat::Point topLeft)
{
    // Only the desktop's cursor record moves; the program's application is sent no mouse location
    // here.
    desktop_->setCursorLocation(topLeft);
}

std::optional<std::string> SimulatedWindowServer::bundlePathForIdentifier(const std::string& identifier)
{
    // Only the one framework identifier resolves; any other answers nullopt.
    if (identifier != kFrameworkIdentifier)
        return std::nullopt;
    return std::string(kFrameworkPath);
}

std::shared_ptr<ws::SymbolLibrary> SimulatedWindowServer::openLibrary(const std::string& path)
{
    // The path must be exactly the framework path plus "/CoreGraphics", and the desktop must
    // report the framework available; otherwise the answer is nullptr, as for a failed load.
    if (path != std::string(kFrameworkPath) + "/CoreGraphics" || !desktop_->isSpaceFrameworkAvailable())
        return nullptr;
    return std::make_shared<SpaceFramework>(desktop_);
}

} // namespace plat::sim
