/*
 * Converts rectangles to and from the X/Y/Width/Height dictionaries used in window descriptions,
 * and finds the current context's window server.
 */
#include "Platform/WindowServer/WindowServer.h"

#include "Platform/Foundation/Context.h"

#include <cstdio>
#include <cstdlib>

namespace plat::ws {

plat::Value rectDictionary(const plat::Rect& rect)
{
    return plat::Value::Dictionary{{"X", rect.origin.x},
                                   {"Y", rect.origin.y},
                                   {"Width", rect.size.width},
                                   {"Height", rect.size.height}};
}

std::optional<plat::Rect> rectFromDictionary(const plat::Value& dictionary)
{
    if (!dictionary.asDictionary())
        return std::nullopt;
    // All four keys must hold numbers; if any one is missing or is not a number, no rectangle is
    // returned, never a partial one.
    double x = 0, y = 0, width = 0, height = 0;
    if (!dictionary["X"].numberValue(x) || !dictionary["Y"].numberValue(y) ||
        !dictionary["Width"].numberValue(width) || !dictionary["Height"].numberValue(height))
        return std::nullopt;
    return plat::Rect(x, y, width, height);
}

Interface& Interface::current()
{
    // Without a registered service there is no object to refer to, so the process aborts with a
    // message instead of returning a reference to nothing.
    auto service = Context::current().service<Interface>();
    if (!service) {
        std::fprintf(stderr, "plat::ws::Interface::current(): no window server in this context\n");
        std::abort();
    }
    // The context keeps the service alive for as long as it is current.
    return *service;
}

} // namespace plat::ws
