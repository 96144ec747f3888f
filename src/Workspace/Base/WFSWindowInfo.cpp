#include "Workspace/Base/WFSWindowInfo.h"

namespace ws = plat::ws;

std::optional<plat::Value::Dictionary> WFSWindowInfo::descriptionForWindowID(ws::WindowNumber window)
{
    plat::Value::Array descriptions = ws::Interface::current().descriptionsForWindows({window});
    if (descriptions.empty() || !descriptions.front().asDictionary())
        return std::nullopt;
    return *descriptions.front().asDictionary();
}

std::shared_ptr<WFSWindowInfo> WFSWindowInfo::infoForWindowID(ws::WindowNumber window)
{
    auto description = descriptionForWindowID(window);
    if (!description)
        return nullptr;
    return std::make_shared<WFSWindowInfo>(std::move(*description));
}

plat::Rect WFSWindowInfo::frame() const
{
    auto bounds = windowDescription_.find(ws::kCGWindowBounds);
    if (bounds == windowDescription_.end())
        return plat::Rect::null();
    return ws::rectFromDictionary(bounds->second).value_or(plat::Rect::null());
}

bool WFSWindowInfo::isOnscreen() const
{
    auto onscreen = windowDescription_.find(ws::kCGWindowIsOnscreen);
    return onscreen != windowDescription_.end() && onscreen->second.asBool() && *onscreen->second.asBool();
}
