#include "Platform/Sim/Scenario.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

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
};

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
    if (const Json* frame = reader.field(json, "frame")) {
        bool fourNumbers = frame->is_array() && frame->size() == 4;
        for (std::size_t i = 0; fourNumbers && i < 4; ++i)
            fourNumbers = (*frame)[i].is_number();
        if (!fourNumbers) {
            reader.fail(path + ".frame", "expected [x, y, width, height]");
        } else {
            window.frame = plat::Rect((*frame)[0].get<double>(), (*frame)[1].get<double>(), (*frame)[2].get<double>(),
                                      (*frame)[3].get<double>());
            if (window.frame.size.width < 0 || window.frame.size.height < 0)
                reader.fail(path + ".frame", "width and height must not be negative");
        }
    }
    if (const Json* space = reader.field(json, "space")) {
        if (!space->is_number_unsigned())
            reader.fail(path + ".space", "expected a space number (a whole number, 0 or more)");
        else
            window.space = space->get<std::uint64_t>();
    }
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
    if (const Json* notifications = reader.field(json, "notifications")) {
        if (!notifications->is_array()) {
            reader.fail(path + ".notifications", "expected an array of names");
        } else {
            for (std::size_t i = 0; i < notifications->size(); ++i) {
                if (!(*notifications)[i].is_string())
                    reader.fail(path + ".notifications[" + std::to_string(i) + "]", "expected a string");
                else
                    spec.extraNotifications.push_back((*notifications)[i].get<std::string>());
            }
        }
    }
    if (const Json* windows = reader.field(json, "windows")) {
        if (!windows->is_array()) {
            reader.fail(path + ".windows", "expected an array");
        } else {
            for (std::size_t i = 0; i < windows->size(); ++i)
                application.windows.push_back(
                    readWindow(reader, (*windows)[i], path + ".windows[" + std::to_string(i) + "]"));
        }
    }
    return application;
}

} // namespace

ScenarioLoad Scenario::parse(const std::string& text, const std::string& fileName)
{
    ScenarioLoad result;
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& error) {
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
    if (!reader.ok()) {
        result.error = fileName + ": " + reader.problem;
        return result;
    }
    result.applications = std::move(applications);
    return result;
}

ScenarioLoad Scenario::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ScenarioLoad result;
        result.error = path + ": cannot be read";
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), path);
}

void Scenario::apply(const std::vector<ScenarioApplication>& applications, Desktop& desktop)
{
    std::optional<ax::Pid> active;
    for (const ScenarioApplication& application : applications) {
        ax::Pid pid = desktop.launch(application.spec);
        // Opened back to front, so the first listed window ends up in front.
        for (auto window = application.windows.rbegin(); window != application.windows.rend(); ++window)
            desktop.openWindow(pid, *window);
        if (application.hidden)
            desktop.hide(pid);
        if (application.active)
            active = pid;
    }
    if (active)
        desktop.activate(*active);
}

} // namespace plat::sim
