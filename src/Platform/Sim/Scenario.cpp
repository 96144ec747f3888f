/*
 * Reads a JSON scenario into a ScenarioLoad, covering applications with their windows and tabs,
 * displays and their spaces, keyboard settings, the active space and a window order, and it
 * applies that load to a Desktop. Field errors go to a JsonFieldReader; most sections stop reading
 * once it has failed. After the fields are read, each space-less display gets a desktop space and
 * checkAgreement refuses conflicting statements. Applications reach the result only when nothing
 * failed. apply sets up displays first, then the Dock, applications, keyboard, activation, window
 * order and the active space.
 */
#include "Platform/Sim/Scenario.h"

#include "Platform/Foundation/Files.h"
#include "Platform/Sim/JsonFieldReader.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SecureInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace plat::sim {

namespace {

using Json = nlohmann::json;
using Reader = JsonFieldReader;

// A number as a scenario writes it: the shortest text that reads back as it ("0.01", "60").
std::string numberText(double number)
{
    char buffer[32];
    // to_chars gives the shortest text that reads back to the same double, which fits well within
    // 32 characters.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
}

// The UUID of a display that names none: its identifier in the last group.
std::string defaultDisplayUuid(DisplayId identifier)
{
    char uuid[40];
    // %012u pads to twelve digits: display 3 gives "00000000-0000-0000-0000-000000000003".
    std::snprintf(uuid, sizeof uuid, "00000000-0000-0000-0000-%012u", identifier);
    return uuid;
}

std::string frameText(const Rect& frame)
{
    // For example "[0, 0, 1440, 900]", giving the origin then the size.
    return "[" + numberText(frame.minX()) + ", " + numberText(frame.minY()) + ", " + numberText(frame.width()) + ", " +
           numberText(frame.height()) + "]";
}

WindowSpec readWindow(Reader& reader, const Json& json, const std::string& path)
{
    WindowSpec window;
    // A non-object fails at its own path and yields a default window, so the caller still gets one
    // entry per listed window.
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return window;
    }
    reader.string(json, path, "title", window.title);
    reader.string(json, path, "subrole", window.subrole);
    reader.boolean(json, path, "minimized", window.minimized);
    // Frame and space are read only when present, so their defaults stand otherwise.
    if (const Json* frame = reader.field(json, "frame"))
        reader.frame(*frame, path + ".frame", window.frame);
    if (const Json* space = reader.field(json, "space")) {
        reader.spaceNumber(*space, path + ".space", window.space);
    }
    reader.spaceList(json, path, "spaces", window.otherSpaces);
    reader.wholeNumber(json, path, "layer", "a window layer", window.layer);
    return window;
}

} // namespace

ScenarioApplication Scenario::readApplication(Reader& reader, const Json& json, const std::string& path)
{
    ScenarioApplication application;
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return application;
    }
    ApplicationSpec& spec = application.spec;
    // The final true makes the name required.
    reader.string(json, path, "name", spec.localizedName, true);
    // Steps, the menu bar and the Dock's icon show an application by its name: it
    // cannot be empty. (A name missing or not a string has been refused already.)
    if (spec.localizedName.empty())
        reader.fail(path + ".name", "expected a name, not an empty string");
    reader.string(json, path, "bundleIdentifier", spec.bundleIdentifier);
    reader.string(json, path, "bundleURL", spec.bundleUrl);
    reader.string(json, path, "icon", spec.icon);
    reader.boolean(json, path, "hidden", application.hidden);
    reader.boolean(json, path, "active", application.active);
    std::string badge;
    reader.boolean(json, path, "secureInput", application.secureInput);
    reader.string(json, path, "dockBadge", badge);
    // The badge is copied only when the field exists, leaving the default otherwise.
    if (reader.field(json, "dockBadge"))
        application.dockBadge = badge;
    double launchDate = 0;
    // The launch date is set only when a number was read.
    if (reader.number(json, path, "launchDate", launchDate))
        spec.launchDate = launchDate;

    // A missing policy reads as "regular"; any other string fails.
    std::string policy = "regular";
    reader.string(json, path, "activationPolicy", policy);
    if (policy == "regular")
        spec.activationPolicy = ActivationPolicy::Regular;
    else if (policy == "accessory")
        spec.activationPolicy = ActivationPolicy::Accessory;
    else if (policy == "prohibited")
        spec.activationPolicy = ActivationPolicy::Prohibited;
    else
        reader.fail(path + ".activationPolicy", "expected \"regular\", \"accessory\" or \"prohibited\"");

    if (const Json* info = reader.field(json, "bundleInfo")) {
        if (!info->is_object()) {
            reader.fail(path + ".bundleInfo", "expected an object");
        } else {
            for (auto& [key, value] : info->items()) {
                // A non-string value fails, while the other keys are still copied.
                if (!value.is_string())
                    reader.fail(path + ".bundleInfo." + key, "expected a string");
                else
                    spec.bundleInfo[key] = value.get<std::string>();
            }
        }
    }
    reader.stringList(json, path, "notifications", spec.extraNotifications);
    if (const Json* windows = reader.field(json, "windows")) {
        if (!windows->is_array()) {
            reader.fail(path + ".windows", "expected an array");
        } else {
            for (std::size_t i = 0; i < windows->size(); ++i) {
                const std::string windowPath = path + ".windows[" + std::to_string(i) + "]";
                application.windows.push_back(readWindow(reader, (*windows)[i], windowPath));
                // windowTabs gets one entry per window, empty for a non-object, so index i matches
                // windows[i]; launchApplication relies on this.
                application.windowTabs.emplace_back();
                if ((*windows)[i].is_object())
                    reader.stringList((*windows)[i], windowPath, "tabs", application.windowTabs.back());
            }
        }
    }
    return application;
}

DisplaySpec Scenario::readDisplay(Reader& reader, const Json& json, const std::string& path, DisplayId defaultIdentifier)
{
    DisplaySpec display;
    // An unnumbered display takes its position plus one: the third listed display is 3.
    display.identifier = defaultIdentifier;
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return display;
    }
    // An explicit 0 is refused; an absent identifier keeps the default.
    if (reader.wholeNumber(json, path, "identifier", "a display number", display.identifier) && display.identifier == 0)
        reader.fail(path + ".identifier", "expected a display number (a whole number, 1 or more)");
    // The default UUID is built after the identifier is read, so an explicit identifier changes
    // it.
    display.uuid = defaultDisplayUuid(display.identifier);
    reader.string(json, path, "uuid", display.uuid);
    // The size check runs only on a frame that parsed; a frame narrower than kMinDisplayWidth or
    // shorter than kMinDisplayHeight fails.
    if (const Json* frame = reader.field(json, "frame"); frame && reader.frame(*frame, path + ".frame", display.frame) &&
                                                        !(display.frame.width() >= kMinDisplayWidth &&
                                                          display.frame.height() >= kMinDisplayHeight))
        reader.fail(path + ".frame", "a display must be at least 640 by 480 points");
    if (const Json* spaces = reader.field(json, "spaces")) {
        if (!spaces->is_array())
            return reader.fail(path + ".spaces", "expected an array"), display;
        for (std::size_t i = 0; i < spaces->size(); ++i) {
            const Json& entry = (*spaces)[i];
            std::string spacePath = path + ".spaces[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                reader.fail(spacePath, "expected an object");
                continue;
            }
            SpaceSpec space;
            if (const Json* id = reader.field(entry, "id"))
                reader.spaceNumber(*id, spacePath + ".id", space.id);
            // An absent id, or one that reads as 0, fails as missing.
            if (!space.id)
                reader.fail(spacePath + ".id", "missing");
            if (const Json* type = reader.field(entry, "type")) {
                // A number is kept as a raw space type; only the two strings name one.
                if (type->is_number())
                    reader.wholeNumber(entry, spacePath, "type", "a space type", space.rawType);
                else if (type->is_string() && type->get<std::string>() == "desktop")
                    space.rawType = ws::kRawSpaceTypeDesktop;
                else if (type->is_string() && type->get<std::string>() == "fullscreen")
                    space.rawType = ws::kRawSpaceTypeFullScreen;
                else
                    reader.fail(spacePath + ".type", "expected \"desktop\", \"fullscreen\" or a number");
            }
            display.spaces.push_back(space);
        }
    }
    if (const Json* current = reader.field(json, "currentSpace"))
        reader.spaceNumber(*current, path + ".currentSpace", display.currentSpace);
    return display;
}

namespace {

std::string indexText(const char* list, std::size_t index)
{
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// A display that lists no spaces has one desktop space, numbered after the
// highest any display lists, as a display plugged in without spaces has: a
// display without a space would show no window at all.
void giveEachDisplayASpace(std::vector<DisplaySpec>& displays)
{
    // Example: display A lists spaces 1 and 4 and B lists none, so B gets 5; if no display lists
    // any, they get 1, 2, 3 in order.
    SpaceId next = 1;
    for (const DisplaySpec& display : displays)
        for (const SpaceSpec& space : display.spaces)
            next = std::max(next, space.id + 1);
    for (DisplaySpec& display : displays)
        if (display.spaces.empty())
            display.spaces.push_back(SpaceSpec{next++, ws::kRawSpaceTypeDesktop});
}

// Refuses a desktop that says two things of one thing, at the field that says
// the second: the desktop would otherwise pick one of them without a word.
void checkAgreement(Reader& reader, const std::vector<DisplaySpec>& displays,
                    const std::vector<ScenarioApplication>& applications, SpaceId activeSpace)
{
    std::map<DisplayId, std::size_t> displayAt;
    std::map<SpaceId, std::string> spaceAt; // where each space is listed
    for (std::size_t d = 0; d < displays.size(); ++d) {
        const DisplaySpec& display = displays[d];
        const std::string path = indexText("displays", d);
        // emplace keeps the first position, so the message names where the identifier first
        // appeared.
        if (auto [first, added] = displayAt.emplace(display.identifier, d); !added)
            reader.fail(path + ".identifier", "display " + std::to_string(display.identifier) + " is listed at " +
                                                  indexText("displays", first->second) + " already");
        // The desktop finds a display by its UUID and takes the first that has it.
        for (std::size_t e = 0; e < d && !display.uuid.empty(); ++e) {
            const DisplaySpec& earlier = displays[e];
            if (earlier.uuid != display.uuid)
                continue;
            // The message says which UUID was a default, since the user never wrote it.
            const bool ownDefault = display.uuid == defaultDisplayUuid(display.identifier);
            const bool earlierDefault = earlier.uuid == defaultDisplayUuid(earlier.identifier);
            reader.fail(path + ".uuid", std::string(ownDefault ? "this display's default UUID " : "UUID ") + display.uuid +
                                            " is " + indexText("displays", e) + (earlierDefault ? "'s default" : "'s") +
                                            " already");
        }
        // A point on two displays would be on either; windows, the pointer and
        // the menu bar's display would each pick one of them.
        for (std::size_t e = 0; e < d; ++e)
            if (display.frame.intersects(displays[e].frame))
                reader.fail(path + ".frame", "frame " + frameText(display.frame) + " overlaps " +
                                                 indexText("displays", e) + "'s " + frameText(displays[e].frame) +
                                                 ": displays may touch at an edge, never overlap");
        for (std::size_t s = 0; s < display.spaces.size(); ++s) {
            const SpaceId id = display.spaces[s].id;
            const std::string spacePath = path + indexText(".spaces", s);
            // Space ids must be unique across all displays, not just within one.
            if (auto [first, added] = spaceAt.emplace(id, spacePath); !added)
                reader.fail(spacePath + ".id", "space " + std::to_string(id) + " is listed at " + first->second + " already");
        }
        const bool hasCurrent = std::any_of(display.spaces.begin(), display.spaces.end(),
                                            [&](const SpaceSpec& space) { return space.id == display.currentSpace; });
        // A current space of 0 means none was given and is not checked.
        if (display.currentSpace && !hasCurrent)
            reader.fail(path + ".currentSpace", "the display has no space " + std::to_string(display.currentSpace));
    }
    // Without displays the desktop has its one display with space 1.
    if (displays.empty())
        spaceAt.emplace(1, "");
    // 0 stands for an unset space and always passes.
    const auto known = [&](SpaceId space) { return space == 0 || spaceAt.count(space) > 0; };
    const auto noDisplayHas = [](SpaceId space) { return "no display has space " + std::to_string(space); };
    std::optional<std::size_t> active;
    for (std::size_t a = 0; a < applications.size(); ++a) {
        const std::string path = indexText("applications", a);
        // Only the first active application is kept; each later one fails at its own active field.
        if (applications[a].active && active)
            reader.fail(path + ".active", indexText("applications", *active) +
                                               " is active already: one application is active at a time");
        else if (applications[a].active)
            active = a;
        for (std::size_t w = 0; w < applications[a].windows.size(); ++w) {
            const WindowSpec& window = applications[a].windows[w];
            const std::string windowPath = path + indexText(".windows", w);
            if (!known(window.space))
                reader.fail(windowPath + ".space", noDisplayHas(window.space));
            for (std::size_t s = 0; s < window.otherSpaces.size(); ++s)
                if (!known(window.otherSpaces[s]))
                    reader.fail(windowPath + indexText(".spaces", s), noDisplayHas(window.otherSpaces[s]));
        }
    }
    if (!known(activeSpace))
        reader.fail("activeSpace", noDisplayHas(activeSpace));
}

} // namespace

ScenarioLoad Scenario::parse(const std::string& text, const std::string& fileName)
{
    ScenarioLoad result;
    Json json;
    // A text that is not JSON fails here with its own error, before any field is read.
    if (!JsonFieldReader::parse(text, fileName, json, result.error))
        return result;
    Reader reader;
    std::vector<ScenarioApplication> applications;
    if (!json.is_object()) {
        reader.fail("(top level)", "expected an object");
    } else if (const Json* list = reader.field(json, "applications")) {
        if (!list->is_array()) {
            reader.fail("applications", "expected an array");
        } else {
            // This failure stops the loop below before it reads any application.
            if (list->size() > kMaxApplications)
                reader.fail("applications", "a scenario holds at most 1000 applications");
            std::size_t windows = 0;
            // Reading stops at the first failing application.
            for (std::size_t i = 0; i < list->size() && reader.ok(); ++i) {
                const std::string path = "applications[" + std::to_string(i) + "]";
                applications.push_back(readApplication(reader, (*list)[i], path));
                // A running total over all applications; windows and their tabs both count, so the
                // failure lands at the application that crosses the limit.
                windows += applications.back().windows.size();
                for (const auto& tabs : applications.back().windowTabs)
                    windows += tabs.size();
                if (windows > kMaxWindows)
                    reader.fail(path + ".windows", "a scenario holds at most 10000 windows, tabs included");
            }
        }
    }
    // Displays and the other sections are read only when the applications read cleanly.
    if (json.is_object() && reader.ok()) {
        if (const Json* displays = reader.field(json, "displays")) {
            if (!displays->is_array()) {
                reader.fail("displays", "expected an array");
            } else if (displays->size() > kMaxDisplays) {
                reader.fail("displays", "a scenario holds at most 64 displays");
            } else {
                for (std::size_t i = 0; i < displays->size() && reader.ok(); ++i)
                    result.displays.push_back(readDisplay(reader, (*displays)[i], "displays[" + std::to_string(i) + "]",
                                                          static_cast<DisplayId>(i + 1)));
            }
        }
        reader.boolean(json, "(top level)", "separateSpaces", result.separateSpaces);
        reader.boolean(json, "(top level)", "dock", result.dock);
        if (const Json* keyboard = reader.field(json, "keyboard")) {
            if (!keyboard->is_object()) {
                reader.fail("keyboard", "expected an object");
            } else {
                reader.stringList(*keyboard, "keyboard", "layouts", result.keyboardLayouts);
                const auto available = Keyboard::availableLayouts();
                for (std::size_t i = 0; i < result.keyboardLayouts.size(); ++i)
                    if (std::find(available.begin(), available.end(), result.keyboardLayouts[i]) == available.end())
                        reader.fail("keyboard.layouts[" + std::to_string(i) + "]", "unknown layout");
                auto repeatSeconds = [&](const char* key, std::optional<double>& out) {
                    double seconds = 0;
                    if (!reader.number(*keyboard, "keyboard", key, seconds))
                        return;
                    // Values out of range are refused here, rather than bounded as setKeyRepeat
                    // would; the message reads "expected seconds from 0.01 to 60".
                    if (seconds >= Keyboard::kMinKeyRepeatSeconds && seconds <= Keyboard::kMaxKeyRepeatSeconds)
                        out = seconds;
                    else
                        reader.fail(std::string("keyboard.") + key,
                                    "expected seconds from " + numberText(Keyboard::kMinKeyRepeatSeconds) + " to " +
                                        numberText(Keyboard::kMaxKeyRepeatSeconds));
                };
                repeatSeconds("keyRepeatDelay", result.keyRepeatDelay);
                repeatSeconds("keyRepeatInterval", result.keyRepeatInterval);
            }
        }
        if (const Json* active = reader.field(json, "activeSpace"))
            reader.spaceNumber(*active, "activeSpace", result.activeSpace);
        if (const Json* order = reader.field(json, "windowOrder")) {
            if (!order->is_array()) {
                reader.fail("windowOrder", "expected an array of window titles");
            } else {
                // Each title that is not a string fails on its own; the strings around it are
                // still kept.
                for (std::size_t i = 0; i < order->size(); ++i) {
                    if (!(*order)[i].is_string())
                        reader.fail("windowOrder[" + std::to_string(i) + "]", "expected a window title");
                    else
                        result.windowOrder.push_back((*order)[i].get<std::string>());
                }
            }
        }
    }
    if (reader.ok()) {
        // Spaces are given before the check, so windows and the active space can name the spaces
        // added here.
        giveEachDisplayASpace(result.displays);
        checkAgreement(reader, result.displays, applications, result.activeSpace);
    }
    if (!reader.ok()) {
        // On failure the applications are never moved into the result.
        result.error = reader.error(text, fileName);
        return result;
    }
    result.applications = std::move(applications);
    return result;
}

ScenarioLoad Scenario::load(const std::string& path)
{
    ScenarioLoad result;
    // The file is read only up to kMaxFileBytes; a read failure returns the empty result holding
    // the reader's error.
    auto text = JsonFieldReader::readFile(path, kMaxFileBytes, result.error);
    return text ? parse(*text, path) : result;
}

ax::Pid Scenario::launchApplication(const ScenarioApplication& application, Desktop& desktop, bool dockIcon,
                                   std::map<std::string, WindowNumber>* titles)
{
    ax::Pid pid = desktop.launch(application.spec);
    // A Dock icon needs the Dock, a regular policy and a bundle URL.
    if (dockIcon && application.spec.activationPolicy == ActivationPolicy::Regular && !application.spec.bundleUrl.empty())
        desktop.addDockIcon({pid, "", application.dockBadge});
    // Opened back to front, so the first listed window ends up in front; a window
    // with tabs keeps its own tab selected.
    std::vector<WindowNumber> numbers(application.windows.size());
    for (std::size_t i = application.windows.size(); i-- > 0;) {
        numbers[i] = desktop.openWindow(pid, application.windows[i]);
        if (titles)
            titles->emplace(application.windows[i].title, numbers[i]);
    }
    for (std::size_t i = application.windows.size(); i-- > 0;) {
        // Skips a window with no tabs entry; readApplication gives each window one.
        if (i >= application.windowTabs.size())
            continue;
        const auto& tabs = application.windowTabs[i];
        for (const std::string& title : tabs) {
            WindowNumber tab = desktop.addTab(numbers[i], title);
            if (titles)
                titles->emplace(title, tab);
        }
        if (!tabs.empty())
            desktop.selectTab(numbers[i]);
    }
    if (application.secureInput)
        desktop.secureInput()->setEnabled(pid, true);
    // Hidden after its windows are open, so those windows are hidden with it.
    if (application.hidden)
        desktop.hide(pid);
    return pid;
}

void Scenario::apply(const ScenarioLoad& scenario, Desktop& desktop)
{
    // Displays and spaces come first so the windows below land on them.
    desktop.setDisplays(scenario.displays);
    desktop.setDisplaysHaveSeparateSpaces(scenario.separateSpaces);
    std::optional<ax::Pid> active;
    // Titles are looked up only for a window order.
    const bool ordersWindows = !scenario.windowOrder.empty();
    std::map<std::string, WindowNumber> byTitle;
    // The Dock is launched before applications so launchApplication can add their icons.
    if (scenario.dock)
        desktop.launchDock();
    static const std::vector<ScenarioApplication> noApplications;
    // A load that failed or had no applications list launches nothing.
    for (const ScenarioApplication& application : scenario.applications ? *scenario.applications : noApplications) {
        const ax::Pid pid = launchApplication(application, desktop, scenario.dock, ordersWindows ? &byTitle : nullptr);
        if (application.active)
            active = pid;
    }
    if (!scenario.keyboardLayouts.empty())
        desktop.keyboard()->setEnabledLayouts(scenario.keyboardLayouts);
    auto keyboard = desktop.keyboard();
    // An unset value keeps the keyboard's current one, so only the given setting changes.
    keyboard->setKeyRepeat(scenario.keyRepeatDelay.value_or(keyboard->keyRepeatDelay()),
                           scenario.keyRepeatInterval.value_or(keyboard->keyRepeatInterval()));
    // Activation waits until every application is launched.
    if (active)
        desktop.activate(*active);
    std::vector<WindowNumber> order;
    for (const std::string& title : scenario.windowOrder) {
        auto found = byTitle.find(title);
        // Titles not found are skipped, so the order holds only windows that exist.
        if (found != byTitle.end())
            order.push_back(found->second);
    }
    desktop.orderFront(order);
    // Switching to the active space comes last, after every window is in place.
    if (scenario.activeSpace)
        desktop.switchToSpace(scenario.activeSpace);
}

} // namespace plat::sim
