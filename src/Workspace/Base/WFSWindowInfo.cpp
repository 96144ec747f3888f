/*
 * Fetches the window server's description of one window and reads its bounds and onscreen flag.
 * Both lookups ask for a list holding just that window and use only its first entry.
 */
#include "Workspace/Base/WFSWindowInfo.h"

namespace ws = plat::ws;

std::optional<plat::Value::Dictionary> WFSWindowInfo::descriptionForWindowID(ws::WindowNumber window)
{
    plat::Value::Array descriptions = ws::Interface::current().descriptionsForWindows({window});
    // An empty list, or a first entry that is not a dictionary, means the window is unknown.
    if (descriptions.empty() || !descriptions.front().asDictionary())
        return std::nullopt;
    return *descriptions.front().asDictionary();
}

std::shared_ptr<WFSWindowInfo> WFSWindowInfo::infoForWindowID(ws::WindowNumber window)
{
    plat::Value::Array descriptions = ws::Interface::current().descriptionsForWindows({window});
    if (descriptions.empty() || !descriptions.front().asDictionary())
        return nullptr;
    // Keeps the answered Value itself by going through the constructor that takes a Value.
    return std::make_shared<WFSWindowInfo>(std::move(descriptions.front()));
}

plat::Rect WFSWindowInfo::frame() const
{
    auto bounds = windowDescription().find(ws::kCGWindowBounds);
    if (bounds == windowDescription().end())
        return plat::Rect::null();
    // A missing key and an unreadable bounds entry both give the null rectangle.
    return ws::rectFromDictionary(bounds->second).value_or(plat::Rect::null());
}

bool WFSWindowInfo::isOnscreen() const
{
    auto onscreen = windowDescription().find(ws::kCGWindowIsOnscreen);
    // An absent entry, a non-boolean entry and false all read as not onscreen.
    return onscreen != windowDescription().end() && onscreen->second.asBool() && *onscreen->second.asBool();
}
