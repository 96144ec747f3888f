/*
 * Binds the window server's private space functions by name from the CoreGraphics library, once
 * per application context, and offers them as static queries and commands on spaces, windows and
 * displays. Every space call first asks spaceFunctions(), which answers null unless all thirteen
 * functions were bound. Without them, callers get an empty optional, an empty vector, false,
 * kSpaceTypeUser, nullptr or no action. Each call fetches the main connection id before use.
 * showSpaceWindowIsOn and screenForSpace combine the display list, or the screen list, with
 * lookups of each display's current space.
 */
#include "Workspace/Base/WFCoreGraphics.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/Application.h"

#include <any>
#include <functional>
#include <memory>

namespace ws = plat::ws;

namespace {

// The private functions of one application context, bound once and only read afterwards.
struct SpaceFunctions {
    // A field whose symbol failed to bind keeps its constructed value; readers only rely on these
    // fields when available is true.
    ws::fn::CGSMainConnectionID mainConnectionID;
    ws::fn::CGSCopyManagedDisplaySpaces copyManagedDisplaySpaces;
    ws::fn::CGSManagedDisplayGetCurrentSpace managedDisplayGetCurrentSpace;
    ws::fn::CGSManagedDisplaySetCurrentSpace managedDisplaySetCurrentSpace;
    ws::fn::CGSSpaceGetType spaceGetType;
    ws::fn::CGSCopySpaces copySpaces;
    ws::fn::CGSGetActiveSpace getActiveSpace;
    ws::fn::CGSShowSpaces showSpaces;
    ws::fn::CGSHideSpaces hideSpaces;
    ws::fn::CGSCopySpacesForWindows copySpacesForWindows;
    ws::fn::CGSAddWindowsToSpaces addWindowsToSpaces;
    ws::fn::CGSRemoveWindowsFromSpaces removeWindowsFromSpaces;
    ws::fn::CGSSpaceSetFrontPSN spaceSetFrontPSN;
    // True only when every entry of the binding table bound.
    bool available = false;
};

// Copies the symbol into slot only when the std::any holds exactly Function and that value tests
// true. A symbol of another type, or an empty one, leaves slot unchanged and answers false.
template <class Function> bool assign(const std::any& symbol, Function& slot)
{
    const Function* function = std::any_cast<Function>(&symbol);
    if (!function || !*function)
        return false;
    slot = *function;
    return true;
}

std::shared_ptr<SpaceFunctions> bindSpaceFunctions()
{
    // The struct is made before any lookup, so each early return still hands the context a struct
    // whose available is false.
    auto functions = std::make_shared<SpaceFunctions>();
    plat::Log::info("Initializing WFCoreGraphics.");
    ws::Interface& server = ws::Interface::current();
    // A missing bundle path or library ends binding without the per-function warnings.
    auto bundlePath = server.bundlePathForIdentifier("com.apple.CoreGraphics");
    if (!bundlePath)
        return functions;
    auto library = server.openLibrary(*bundlePath + "/CoreGraphics");
    if (!library)
        return functions;

    SpaceFunctions& f = *functions;
    // Each entry pairs a symbol name with its log text and with a binder that writes one field of
    // f. The lambdas capture f by reference, which works because the table only lives during this
    // call.
    struct Entry {
        const char* name;
        const char* failure;
        std::function<bool(const std::any&)> bind;
    };
    const Entry table[] = {
        {"CGSMainConnectionID", "Failed to load CGSMainConnectionID function.",
         [&](const std::any& s) { return assign(s, f.mainConnectionID); }},
        {"CGSCopyManagedDisplaySpaces", "Failed to load CGSCopyManagedDisplaySpaces function.",
         [&](const std::any& s) { return assign(s, f.copyManagedDisplaySpaces); }},
        {"CGSManagedDisplayGetCurrentSpace", "Failed to load CGSManagedDisplayGetCurrentSpace function.",
         [&](const std::any& s) { return assign(s, f.managedDisplayGetCurrentSpace); }},
        {"CGSManagedDisplaySetCurrentSpace", "Failed to load CGSManagedDisplaySetCurrentSpace function.",
         [&](const std::any& s) { return assign(s, f.managedDisplaySetCurrentSpace); }},
        {"CGSSpaceGetType", "Failed to load CGSSpaceGetType function.",
         [&](const std::any& s) { return assign(s, f.spaceGetType); }},
        {"CGSCopySpaces", "Failed to load CGSCopySpacesFunc function.",
         [&](const std::any& s) { return assign(s, f.copySpaces); }},
        {"CGSGetActiveSpace", "Failed to load CGSGetActiveSpace function.",
         [&](const std::any& s) { return assign(s, f.getActiveSpace); }},
        {"CGSShowSpaces", "Failed to load CGSShowSpaces function.",
         [&](const std::any& s) { return assign(s, f.showSpaces); }},
        {"CGSHideSpaces", "Failed to load CGSHideSpaces function.",
         [&](const std::any& s) { return assign(s, f.hideSpaces); }},
        {"CGSCopySpacesForWindows", "Failed to load CGSCopySpacesForWindows function.",
         [&](const std::any& s) { return assign(s, f.copySpacesForWindows); }},
        {"CGSAddWindowsToSpaces", "Failed to load CGSAddWindowsToSpaces function.",
         [&](const std::any& s) { return assign(s, f.addWindowsToSpaces); }},
        {"CGSRemoveWindowsFromSpaces", "Failed to load CGSRemoveWindowsFromSpaces function.",
         [&](const std::any& s) { return assign(s, f.removeWindowsFromSpaces); }},
        {"CGSSpaceSetFrontPSN", "Failed to load CGSSpaceSetFrontPSN function.",
         [&](const std::any& s) { return assign(s, f.spaceSetFrontPSN); }},
    };
    bool all = true;
    // Every entry is tried even after a failure, so the log names each missing symbol and not just
    // the first.
    for (const Entry& entry : table) {
        if (!entry.bind(library->symbol(entry.name))) {
            plat::Log::warning(entry.failure);
            all = false;
        }
    }
    // A partial set is never used: the calls depend on one another.
    f.available = all;
    return functions;
}

// The bound functions when all of them are there, else nullptr. Binding happens
// once per context, also under concurrent first calls.
const SpaceFunctions* spaceFunctions()
{
    // bindSpaceFunctions runs on the context's first request only. Later calls reuse the stored
    // struct, a failed binding included.
    auto functions = plat::Context::current().singleton<SpaceFunctions>(bindSpaceFunctions);
    // The context keeps the singleton alive for as long as it is current.
    return functions->available ? functions.get() : nullptr;
}

} // namespace

bool WFCoreGraphics::privateApiAvailable()
{
    return spaceFunctions() != nullptr;
}

std::optional<plat::Value> WFCoreGraphics::displaysInfo()
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return std::nullopt;
    // The window server's value is passed through as it comes; spacesByDisplay expects an array of
    // display dictionaries.
    return f->copyManagedDisplaySpaces(f->mainConnectionID());
}

std::vector<std::pair<WFCoreGraphics::SpaceId, std::string>> WFCoreGraphics::spacesByDisplay()
{
    std::vector<std::pair<SpaceId, std::string>> result;
    auto displays = displaysInfo();
    // A missing result, or one that is not an array, gives an empty list.
    const plat::Value::Array* list = displays ? displays->asArray() : nullptr;
    if (!list)
        return result;
    for (const plat::Value& display : *list) {
        // A display without a string identifier still contributes its spaces, paired with an empty
        // string.
        const std::string* identifier = display["Display Identifier"].asString();
        const plat::Value::Array* spaces = display["Spaces"].asArray();
        // Displays whose Spaces entry is not an array are skipped.
        if (!spaces)
            continue;
        for (const plat::Value& space : *spaces) {
            // Integers are taken as they are: a space id may not survive a double.
            const plat::Value& id = space["id64"];
            double number = 0;
            const std::int64_t* integer = id.asInteger();
            // A space whose id64 is neither an integer nor a number is skipped.
            if (!integer && !id.numberValue(number))
                continue;
            // For example, the integer 9007199254740993 is kept exactly, whereas as a double it
            // would round to 9007199254740992.
            const SpaceId spaceId = integer ? static_cast<SpaceId>(*integer) : static_cast<SpaceId>(number);
            result.emplace_back(spaceId, identifier ? *identifier : std::string());
        }
    }
    return result;
}

std::optional<std::vector<WFCoreGraphics::SpaceId>> WFCoreGraphics::allSpaces()
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return std::nullopt;
    // This is the same call as visibleSpaces, but with the mask for all spaces.
    return f->copySpaces(f->mainConnectionID(), ws::kSpaceMaskAll);
}

std::optional<std::vector<WFCoreGraphics::SpaceId>> WFCoreGraphics::visibleSpaces()
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return std::nullopt;
    return f->copySpaces(f->mainConnectionID(), ws::kSpaceMaskVisible);
}

std::optional<WFCoreGraphics::SpaceId> WFCoreGraphics::activeSpace()
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return std::nullopt;
    return f->getActiveSpace(f->mainConnectionID());
}

int WFCoreGraphics::typeOfSpace(SpaceId space)
{
    const SpaceFunctions* f = spaceFunctions();
    // Without the private functions, every space reads as a user space.
    if (!f)
        return kSpaceTypeUser;
    // After the mapping, both 1 and 4 come back as kSpaceTypeFullScreen and every other type
    // passes through unchanged, so callers compare against one constant.
    int type = f->spaceGetType(f->mainConnectionID(), space);
    // Older window servers report full-screen spaces as 1.
    return type == 1 ? kSpaceTypeFullScreen : type;
}

std::vector<WFCoreGraphics::SpaceId> WFCoreGraphics::spacesForWindow(WindowNumber window, int spaceMask)
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return {};
    // Asks about a list holding just this window; the mask decides which of its spaces are
    // reported.
    return f->copySpacesForWindows(f->mainConnectionID(), spaceMask, {window});
}

bool WFCoreGraphics::showSpaceWindowIsOn(WindowNumber window)
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return false;
    // Only the window's first space is considered, even when the window is on several.
    std::vector<SpaceId> spaces = spacesForWindow(window, ws::kSpaceMaskAll);
    if (spaces.empty())
        return false;
    const SpaceId target = spaces.front();
    const ws::ConnectionId connection = f->mainConnectionID();
    // Finds the display holding the target by scanning each display's spaces. A match on a display
    // with an empty identifier cannot be switched and is passed over.
    for (const auto& [space, display] : spacesByDisplay()) {
        if (space != target || display.empty())
            continue;
        // A zero current space is treated as unknown, and that display is passed over.
        SpaceId current = f->managedDisplayGetCurrentSpace(connection, display);
        if (current == 0)
            continue;
        // The current space is hidden and the target shown before the display's current space is
        // set to the target.
        f->hideSpaces(connection, {current});
        f->showSpaces(connection, {target});
        f->managedDisplaySetCurrentSpace(connection, display, target);
        // Stops at the first usable display. The result is false when no display lists the target,
        // or when each match lacked an identifier or a current space.
        return true;
    }
    return false;
}

void WFCoreGraphics::moveWindow(WindowNumber window, const std::vector<SpaceId>& fromSpaces,
                                const std::vector<SpaceId>& toSpaces)
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return;
    const ws::ConnectionId connection = f->mainConnectionID();
    // Removal runs before adding, so a space named in both lists ends up holding the window.
    f->removeWindowsFromSpaces(connection, {window}, fromSpaces);
    f->addWindowsToSpaces(connection, {window}, toSpaces);
}

void WFCoreGraphics::setFrontPSN(plat::ws::ProcessSerialNumber psn, SpaceId space)
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return;
    f->spaceSetFrontPSN(f->mainConnectionID(), space, psn);
}

std::optional<std::string> WFCoreGraphics::identifierForScreen(const plat::ui::ScreenRef& screen)
{
    // A null screen answers nothing without asking the window server, and this lookup does not
    // need the private functions.
    if (!screen)
        return std::nullopt;
    return ws::Interface::current().displayUuid(screen->displayIdentifier());
}

plat::ui::ScreenRef WFCoreGraphics::screenForSpace(SpaceId space)
{
    const SpaceFunctions* f = spaceFunctions();
    if (!f)
        return nullptr;
    const ws::ConnectionId connection = f->mainConnectionID();
    // Screens are tried in the application's order. A screen without a display identifier is
    // skipped.
    for (const plat::ui::ScreenRef& screen : plat::ui::Application::shared().screens()) {
        auto identifier = identifierForScreen(screen);
        if (identifier && f->managedDisplayGetCurrentSpace(connection, *identifier) == space)
            return screen;
    }
    return nullptr;
}

plat::Point WFCoreGraphics::cursorLocation()
{
    const plat::ui::Application& application = plat::ui::Application::shared();
    plat::Point location = application.mouseLocation();
    // With no screens there is no height to flip against, so the location comes back unchanged.
    if (application.screens().empty())
        return location;
    // For example, with a first screen 900 high, a mouse y of 100 from the bottom becomes 800 from
    // the top.
    return plat::flipPoint(location, application.screens().front()->frame().height());
}
