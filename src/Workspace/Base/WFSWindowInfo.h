#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/WindowServer/WindowServer.h"

#include <memory>
#include <optional>

// A snapshot of the window server's public description of one window. It never
// changes after creation, so any thread may read it.
class WFSWindowInfo {
public:
    explicit WFSWindowInfo(plat::Value::Dictionary windowDescription)
        : windowDescription_(std::move(windowDescription))
    {
    }
    // The description as the window server answered it, shared rather than copied;
    // a value that is no dictionary describes nothing.
    explicit WFSWindowInfo(plat::Value windowDescription)
        : windowDescription_(windowDescription.asDictionary() ? std::move(windowDescription)
                                                              : plat::Value(plat::Value::Dictionary{}))
    {
    }

    // The description of a window; nothing when the window is unknown.
    static std::optional<plat::Value::Dictionary> descriptionForWindowID(plat::ws::WindowNumber window);
    static std::shared_ptr<WFSWindowInfo> infoForWindowID(plat::ws::WindowNumber window);

    const plat::Value::Dictionary& windowDescription() const { return *windowDescription_.asDictionary(); }
    // The window's bounds (top-left coordinates); the null rectangle when unreadable.
    plat::Rect frame() const;
    bool isOnscreen() const;

private:
    const plat::Value windowDescription_; // always a dictionary
};
