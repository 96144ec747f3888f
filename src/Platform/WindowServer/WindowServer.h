#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Value.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::ws {

using WindowNumber = std::uint32_t;
using SpaceId = std::uint64_t;
using DisplayId = std::uint32_t;
using ConnectionId = std::int32_t;
using Pid = int;

// A process as the space functions name it.
struct ProcessSerialNumber {
    std::uint32_t highLongOfPSN = 0;
    std::uint32_t lowLongOfPSN = 0;
    bool operator==(const ProcessSerialNumber&) const = default;
};

// One attached display, in the platform's order: the first carries the menu bar
// and its frame's origin is the origin of the global coordinates.
struct Display {
    DisplayId identifier = 0;
    std::string uuid; // empty: the display has no UUID
    plat::Rect frame; // bottom-left coordinates
};

// Keys of a window description.
inline constexpr const char* kCGWindowNumber = "kCGWindowNumber";
inline constexpr const char* kCGWindowOwnerPID = "kCGWindowOwnerPID";
inline constexpr const char* kCGWindowOwnerName = "kCGWindowOwnerName";
inline constexpr const char* kCGWindowName = "kCGWindowName";
inline constexpr const char* kCGWindowBounds = "kCGWindowBounds";
inline constexpr const char* kCGWindowIsOnscreen = "kCGWindowIsOnscreen";
inline constexpr const char* kCGWindowLayer = "kCGWindowLayer";

// Options of the window list.
enum WindowListOption : unsigned {
    kCGWindowListOptionAll = 0,
    kCGWindowListOptionOnScreenOnly = 1 << 0,
    kCGWindowListOptionOnScreenAboveWindow = 1 << 1,
    kCGWindowListOptionOnScreenBelowWindow = 1 << 2,
    kCGWindowListOptionIncludingWindow = 1 << 3,
    kCGWindowListExcludeDesktopElements = 1 << 4,
};

// Posted on the workspace centre when the active space changed.
inline constexpr char WorkspaceActiveSpaceDidChangeNotification[] = "NSWorkspaceActiveSpaceDidChangeNotification";

// Space masks and raw space types of the private space functions.
inline constexpr int kSpaceMaskAll = 7;
inline constexpr int kSpaceMaskVisible = 0x10007;
inline constexpr int kRawSpaceTypeDesktop = 0;
inline constexpr int kRawSpaceTypeFullScreen = 4;

// A rectangle as a window description holds it ("X", "Y", "Width", "Height").
plat::Value rectDictionary(const plat::Rect& rect);
// The rectangle of such a dictionary; nothing when it is missing or unreadable.
std::optional<plat::Rect> rectFromDictionary(const plat::Value& dictionary);

// The private space functions, by the names they are looked up with.
namespace fn {
using CGSMainConnectionID = std::function<ConnectionId()>;
// One dictionary per display: "Display Identifier", "Current Space" {"id64"}, "Spaces" [{"id64", "type"}].
using CGSCopyManagedDisplaySpaces = std::function<plat::Value(ConnectionId)>;
using CGSManagedDisplayGetCurrentSpace = std::function<SpaceId(ConnectionId, const std::string& display)>;
using CGSManagedDisplaySetCurrentSpace = std::function<void(ConnectionId, const std::string& display, SpaceId)>;
using CGSSpaceGetType = std::function<int(ConnectionId, SpaceId)>;
using CGSCopySpaces = std::function<std::vector<SpaceId>(ConnectionId, int mask)>;
using CGSGetActiveSpace = std::function<SpaceId(ConnectionId)>;
using CGSShowSpaces = std::function<void(ConnectionId, const std::vector<SpaceId>&)>;
using CGSHideSpaces = std::function<void(ConnectionId, const std::vector<SpaceId>&)>;
using CGSCopySpacesForWindows =
    std::function<std::vector<SpaceId>(ConnectionId, int mask, const std::vector<WindowNumber>&)>;
using CGSAddWindowsToSpaces =
    std::function<void(ConnectionId, const std::vector<WindowNumber>&, const std::vector<SpaceId>&)>;
using CGSRemoveWindowsFromSpaces =
    std::function<void(ConnectionId, const std::vector<WindowNumber>&, const std::vector<SpaceId>&)>;
using CGSSpaceSetFrontPSN = std::function<void(ConnectionId, SpaceId, ProcessSerialNumber)>;
} // namespace fn

// An opened executable whose functions are looked up by name. A function is
// answered as the std::function of its type in `fn`; an empty answer means the
// executable does not export that name.
class SymbolLibrary {
public:
    virtual ~SymbolLibrary() = default;
    virtual std::any symbol(const std::string& name) = 0;
};

// The window server and the parts of the platform around it that the space layer
// reads: displays, the public window list, cursor warping, and the executables
// that hold the private space functions. Screens and the mouse location are the
// application framework's (plat::ui::Application).
class Interface {
public:
    virtual ~Interface() = default;

    // The window server of the current application context; aborts when none was
    // registered, which is a programming error.
    static Interface& current();

    virtual std::vector<Display> displays() = 0;
    virtual bool displaysHaveSeparateSpaces() = 0;
    // The display's UUID as a string; nothing when the display is unknown or has none.
    virtual std::optional<std::string> displayUuid(DisplayId display) = 0;

    // Window descriptions front to back (option bits of WindowListOption; the
    // relative window for the above/below listings).
    virtual plat::Value::Array windowList(unsigned options, WindowNumber relativeToWindow) = 0;
    // The numbers of the same windows, in the same order, without their descriptions,
    // into a list the caller keeps: a caller asking often reuses its room. Only the
    // first `limit` of them: a caller looking for the nearest of some windows asks
    // for a few first, and a long listing is not copied for it.
    virtual void windowNumbers(unsigned options, WindowNumber relativeToWindow, std::vector<WindowNumber>& into,
                               std::size_t limit) = 0;
    void windowNumbers(unsigned options, WindowNumber relativeToWindow, std::vector<WindowNumber>& into)
    {
        windowNumbers(options, relativeToWindow, into, std::numeric_limits<std::size_t>::max());
    }
    std::vector<WindowNumber> windowNumbers(unsigned options, WindowNumber relativeToWindow)
    {
        std::vector<WindowNumber> numbers;
        windowNumbers(options, relativeToWindow, numbers);
        return numbers;
    }
    // One description per known window of the array, in its order.
    virtual plat::Value::Array descriptionsForWindows(const std::vector<WindowNumber>& windows) = 0;

    // Moves the cursor to a point in top-left coordinates (the application
    // framework's mouse location follows).
    virtual void warpCursor(plat::Point topLeft) = 0;

    // The folder of an installed framework; nothing when none has that identifier.
    virtual std::optional<std::string> bundlePathForIdentifier(const std::string& identifier) = 0;
    // Opens an executable with global and lazy symbol binding; nullptr when it does not open.
    virtual std::shared_ptr<SymbolLibrary> openLibrary(const std::string& path) = 0;
};

} // namespace plat::ws
