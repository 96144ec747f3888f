#include "Platform/Sim/Scenario.h"

#include "Platform/Foundation/Files.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace plat::sim {

namespace {

using Json = nlohmann::json;

// Reads typed fields and remembers the first problem with the path of its field.
class Reader {
public:
    std::string problem;

    bool ok() const { return problem.empty(); }

    void fail(const std::string& path, const std::string& what)
    {
        if (problem.empty())
            problem = "field " + path + ": " + what;
    }

    // The value under `key`, or nullptr when it is absent or null.
    static const Json* field(const Json& object, const char* key)
    {
        auto found = object.find(key);
        if (found == object.end() || found->is_null())
            return nullptr;
        return &*found;
    }

    void string(const Json& object, const std::string& path, const char* key, std::string& out, bool required = false)
    {
        const Json* value = field(object, key);
        if (!value) {
            if (required)
                fail(path + "." + key, "missing");
            return;
        }
        if (!value->is_string())
            return fail(path + "." + key, "expected a string");
        out = value->get<std::string>();
    }

    void boolean(const Json& object, const std::string& path, const char* key, bool& out)
    {
        const Json* value = field(object, key);
        if (!value)
            return;
        if (!value->is_boolean())
            return fail(path + "." + key, "expected true or false");
        out = value->get<bool>();
    }

    bool number(const Json& object, const std::string& path, const char* key, double& out)
    {
        const Json* value = field(object, key);
        if (!value)
            return false;
        if (!value->is_number()) {
            fail(path + "." + key, "expected a number");
            return false;
        }
        out = value->get<double>();
        return true;
    }

    // A whole number within [low, high] (`what` names it in the error); a number
    // out of range is an error, never a cast that wraps or is undefined.
    template <class Integer>
    bool wholeNumber(const Json& object, const std::string& path, const char* key, const char* what, Integer& out)
    {
        const Json* value = field(object, key);
        if (!value)
            return false;
        constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
        constexpr double high = static_cast<double>(std::numeric_limits<Integer>::max());
        double number = value->is_number() ? value->get<double>() : std::nan("");
        if (!(number >= low && number <= high) || std::trunc(number) != number) {
            fail(path + "." + key, std::string("expected ") + what + " (a whole number from " +
                                       std::to_string(std::numeric_limits<Integer>::min()) + " to " +
                                       std::to_string(std::numeric_limits<Integer>::max()) + ")");
            return false;
        }
        out = static_cast<Integer>(number);
        return true;
    }

    bool spaceNumber(const Json& value, const std::string& path, SpaceId& out)
    {
        if (!value.is_number_unsigned()) {
            fail(path, "expected a space number (a whole number, 0 or more)");
            return false;
        }
        out = value.get<SpaceId>();
        return true;
    }

    void stringList(const Json& object, const std::string& path, const char* key, std::vector<std::string>& out)
    {
        const Json* list = field(object, key);
        if (!list)
            return;
        if (!list->is_array())
            return fail(path + "." + key, "expected an array of strings");
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (!(*list)[i].is_string())
                fail(path + "." + key + "[" + std::to_string(i) + "]", "expected a string");
            else
                out.push_back((*list)[i].get<std::string>());
        }
    }

    void spaceList(const Json& object, const std::string& path, const char* key, std::vector<SpaceId>& out)
    {
        const Json* list = field(object, key);
        if (!list)
            return;
        if (!list->is_array())
            return fail(path + "." + key, "expected an array of space numbers");
        for (std::size_t i = 0; i < list->size(); ++i) {
            SpaceId space = 0;
            if (spaceNumber((*list)[i], path + "." + key + "[" + std::to_string(i) + "]", space))
                out.push_back(space);
        }
    }
};

// Four numbers [x, y, width, height] with no negative size.
bool readFrame(Reader& reader, const Json& json, const std::string& path, plat::Rect& out)
{
    bool fourNumbers = json.is_array() && json.size() == 4;
    for (std::size_t i = 0; fourNumbers && i < 4; ++i)
        fourNumbers = json[i].is_number();
    if (!fourNumbers) {
        reader.fail(path, "expected [x, y, width, height]");
        return false;
    }
    out = plat::Rect(json[0].get<double>(), json[1].get<double>(), json[2].get<double>(), json[3].get<double>());
    if (out.size.width < 0 || out.size.height < 0) {
        reader.fail(path, "width and height must not be negative");
        return false;
    }
    return true;
}

WindowSpec readWindow(Reader& reader, const Json& json, const std::string& path)
{
    WindowSpec window;
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return window;
    }
    reader.string(json, path, "title", window.title);
    reader.string(json, path, "subrole", window.subrole);
    reader.boolean(json, path, "minimized", window.minimized);
    if (const Json* frame = reader.field(json, "frame"))
        readFrame(reader, *frame, path + ".frame", window.frame);
    if (const Json* space = reader.field(json, "space")) {
        reader.spaceNumber(*space, path + ".space", window.space);
    }
    reader.spaceList(json, path, "spaces", window.otherSpaces);
    reader.wholeNumber(json, path, "layer", "a window layer", window.layer);
    return window;
}

ScenarioApplication readApplication(Reader& reader, const Json& json, const std::string& path)
{
    ScenarioApplication application;
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return application;
    }
    ApplicationSpec& spec = application.spec;
    reader.string(json, path, "name", spec.localizedName, true);
    reader.string(json, path, "bundleIdentifier", spec.bundleIdentifier);
    reader.string(json, path, "bundleURL", spec.bundleUrl);
    reader.string(json, path, "icon", spec.icon);
    reader.boolean(json, path, "hidden", application.hidden);
    reader.boolean(json, path, "active", application.active);
    std::string badge;
    reader.string(json, path, "dockBadge", badge);
    if (reader.field(json, "dockBadge"))
        application.dockBadge = badge;
    double launchDate = 0;
    if (reader.number(json, path, "launchDate", launchDate))
        spec.launchDate = launchDate;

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
                application.windowTabs.emplace_back();
                if ((*windows)[i].is_object())
                    reader.stringList((*windows)[i], windowPath, "tabs", application.windowTabs.back());
            }
        }
    }
    return application;
}

DisplaySpec readDisplay(Reader& reader, const Json& json, const std::string& path, DisplayId defaultIdentifier)
{
    DisplaySpec display;
    display.identifier = defaultIdentifier;
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return display;
    }
    if (reader.wholeNumber(json, path, "identifier", "a display number", display.identifier) && display.identifier == 0)
        reader.fail(path + ".identifier", "expected a display number (a whole number, 1 or more)");
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "00000000-0000-0000-0000-%012u", display.identifier);
    display.uuid = uuid;
    reader.string(json, path, "uuid", display.uuid);
    if (const Json* frame = reader.field(json, "frame"))
        readFrame(reader, *frame, path + ".frame", display.frame);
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
            if (!space.id)
                reader.fail(spacePath + ".id", "missing");
            if (const Json* type = reader.field(entry, "type")) {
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

} // namespace

ScenarioLoad Scenario::parse(const std::string& text, const std::string& fileName)
{
    ScenarioLoad result;
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& error) {
        // Parse errors name the line; a number too large for a double ("1e400") is
        // refused the same way.
        result.error = fileName + ": " + error.what();
        return result;
    }
    Reader reader;
    std::vector<ScenarioApplication> applications;
    if (!json.is_object()) {
        reader.fail("(top level)", "expected an object");
    } else if (const Json* list = reader.field(json, "applications")) {
        if (!list->is_array()) {
            reader.fail("applications", "expected an array");
        } else {
            for (std::size_t i = 0; i < list->size() && reader.ok(); ++i)
                applications.push_back(readApplication(reader, (*list)[i], "applications[" + std::to_string(i) + "]"));
        }
    }
    if (json.is_object() && reader.ok()) {
        if (const Json* displays = reader.field(json, "displays")) {
            if (!displays->is_array()) {
                reader.fail("displays", "expected an array");
            } else {
                for (std::size_t i = 0; i < displays->size() && reader.ok(); ++i)
                    result.displays.push_back(readDisplay(reader, (*displays)[i], "displays[" + std::to_string(i) + "]",
                                                          static_cast<DisplayId>(i + 1)));
            }
        }
        reader.boolean(json, "(top level)", "separateSpaces", result.separateSpaces);
        reader.boolean(json, "(top level)", "dock", result.dock);
        if (const Json* active = reader.field(json, "activeSpace"))
            reader.spaceNumber(*active, "activeSpace", result.activeSpace);
        if (const Json* order = reader.field(json, "windowOrder")) {
            if (!order->is_array()) {
                reader.fail("windowOrder", "expected an array of window titles");
            } else {
                for (std::size_t i = 0; i < order->size(); ++i) {
                    if (!(*order)[i].is_string())
                        reader.fail("windowOrder[" + std::to_string(i) + "]", "expected a window title");
                    else
                        result.windowOrder.push_back((*order)[i].get<std::string>());
                }
            }
        }
    }
    if (!reader.ok()) {
        result.error = fileName + ": " + reader.problem;
        return result;
    }
    result.applications = std::move(applications);
    return result;
}

ScenarioLoad Scenario::load(const std::string& path)
{
    std::string problem;
    auto text = readInputFile(path, kMaxFileBytes, problem);
    if (!text) {
        ScenarioLoad result;
        result.error = path + ": " + problem;
        return result;
    }
    return parse(*text, path);
}

void Scenario::apply(const ScenarioLoad& scenario, Desktop& desktop)
{
    desktop.setDisplays(scenario.displays);
    desktop.setDisplaysHaveSeparateSpaces(scenario.separateSpaces);
    std::optional<ax::Pid> active;
    std::map<std::string, WindowNumber> byTitle;
    if (scenario.dock)
        desktop.launchDock();
    for (const ScenarioApplication& application : scenario.applications.value_or(std::vector<ScenarioApplication>{})) {
        ax::Pid pid = desktop.launch(application.spec);
        if (scenario.dock && application.spec.activationPolicy == ActivationPolicy::Regular &&
            !application.spec.bundleUrl.empty())
            desktop.addDockIcon({pid, "", application.dockBadge});
        // Opened back to front, so the first listed window ends up in front; a window
        // with tabs keeps its own tab selected.
        std::vector<WindowNumber> numbers(application.windows.size());
        for (std::size_t i = application.windows.size(); i-- > 0;) {
            numbers[i] = desktop.openWindow(pid, application.windows[i]);
            byTitle.emplace(application.windows[i].title, numbers[i]);
        }
        for (std::size_t i = application.windows.size(); i-- > 0;) {
            if (i >= application.windowTabs.size())
                continue;
            const auto& tabs = application.windowTabs[i];
            for (const std::string& title : tabs)
                byTitle.emplace(title, desktop.addTab(numbers[i], title));
            if (!tabs.empty())
                desktop.selectTab(numbers[i]);
        }
        if (application.hidden)
            desktop.hide(pid);
        if (application.active)
            active = pid;
    }
    if (active)
        desktop.activate(*active);
    std::vector<WindowNumber> order;
    for (const std::string& title : scenario.windowOrder) {
        auto found = byTitle.find(title);
        if (found != byTitle.end())
            order.push_back(found->second);
    }
    desktop.orderFront(order);
    if (scenario.activeSpace)
        desktop.switchToSpace(scenario.activeSpace);
}

} // namespace plat::sim
