#include "Platform/Sim/Script.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Sim/JsonFieldReader.h"

#include <array>
#include <cmath>
#include <utility>

namespace plat::sim {

namespace {

using Json = nlohmann::json;
using Action = ScriptStep::Action;

constexpr std::array<std::pair<const char*, Action>, 11> kActions{{
    {"activate", Action::Activate},
    {"hide", Action::Hide},
    {"unhide", Action::Unhide},
    {"quit", Action::Quit},
    {"switchToSpace", Action::SwitchToSpace},
    {"minimize", Action::Minimize},
    {"unminimize", Action::Unminimize},
    {"close", Action::Close},
    {"move", Action::Move},
    {"retitle", Action::Retitle},
    {"trust", Action::Trust},
}};

const char* actionName(Action action)
{
    for (auto& [name, candidate] : kActions) {
        if (candidate == action)
            return name;
    }
    return "?";
}

bool actsOnApplication(Action action)
{
    return action == Action::Activate || action == Action::Hide || action == Action::Unhide || action == Action::Quit;
}

ScriptStep readStep(JsonFieldReader& reader, const Json& json, const std::string& path, double previousAt)
{
    ScriptStep step;
    step.at = previousAt;
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return step;
    }
    if (reader.number(json, path, "at", step.at) && !(step.at >= previousAt && std::isfinite(step.at)))
        reader.fail(path + ".at", "expected seconds, 0 or more and not before the step above");
    std::string action;
    reader.string(json, path, "action", action, true);
    bool known = false;
    for (auto& [name, candidate] : kActions) {
        if (action == name) {
            step.action = candidate;
            known = true;
        }
    }
    if (!known && reader.ok()) {
        reader.fail(path + ".action", "expected one of activate, hide, unhide, quit, switchToSpace, minimize, "
                                      "unminimize, close, move, retitle, trust");
        return step;
    }
    if (actsOnApplication(step.action)) {
        reader.string(json, path, "application", step.application, true);
    } else if (step.action == Action::SwitchToSpace) {
        const Json* space = reader.field(json, "space");
        if (!space)
            reader.fail(path + ".space", "missing");
        else
            reader.spaceNumber(*space, path + ".space", step.space);
    } else if (step.action == Action::Trust) {
        if (!reader.field(json, "trusted"))
            reader.fail(path + ".trusted", "missing");
        reader.boolean(json, path, "trusted", step.trusted);
    } else {
        reader.string(json, path, "window", step.window, true);
    }
    if (step.action == Action::Move) {
        const Json* position = reader.field(json, "position");
        if (!position || !position->is_array() || position->size() != 2 || !(*position)[0].is_number() ||
            !(*position)[1].is_number())
            reader.fail(path + ".position", "expected [x, y]");
        else
            step.position = plat::Point{(*position)[0].get<double>(), (*position)[1].get<double>()};
    }
    if (step.action == Action::Retitle)
        reader.string(json, path, "title", step.title, true);
    return step;
}

std::optional<ax::Pid> applicationNamed(const Desktop& desktop, const std::string& name)
{
    for (const auto& application : desktop.applications()) {
        if (application.localizedName == name)
            return application.pid;
    }
    return std::nullopt;
}

std::optional<WindowNumber> windowTitled(const Desktop& desktop, const std::string& title)
{
    for (const auto& application : desktop.applications()) {
        for (const auto& window : desktop.windows(application.pid)) {
            if (window.title == title)
                return window.number;
        }
    }
    return std::nullopt;
}

} // namespace

ScriptLoad Script::parse(const std::string& text, const std::string& fileName)
{
    ScriptLoad result;
    Json json;
    if (!JsonFieldReader::parse(text, fileName, json, result.error))
        return result;
    JsonFieldReader reader;
    std::vector<ScriptStep> steps;
    if (!json.is_object()) {
        reader.fail("(top level)", "expected an object");
    } else if (const Json* list = reader.field(json, "steps")) {
        if (!list->is_array())
            reader.fail("steps", "expected an array");
        for (std::size_t i = 0; list->is_array() && i < list->size() && reader.ok(); ++i)
            steps.push_back(readStep(reader, (*list)[i], "steps[" + std::to_string(i) + "]",
                                     steps.empty() ? 0 : steps.back().at));
    } else {
        reader.fail("steps", "missing");
    }
    if (!reader.ok()) {
        result.error = fileName + ": " + reader.problem;
        return result;
    }
    result.steps = std::move(steps);
    return result;
}

ScriptLoad Script::load(const std::string& path)
{
    ScriptLoad result;
    auto text = JsonFieldReader::readFile(path, kMaxFileBytes, result.error);
    return text ? parse(*text, path) : result;
}

std::string Script::describe(const ScriptStep& step)
{
    std::string what = actionName(step.action);
    if (actsOnApplication(step.action))
        return what + " " + step.application;
    if (step.action == Action::SwitchToSpace)
        return what + " " + std::to_string(step.space);
    if (step.action == Action::Trust)
        return step.trusted ? "grant accessibility trust" : "revoke accessibility trust";
    return what + " \"" + step.window + "\"";
}

std::string Script::perform(const ScriptStep& step, Desktop& desktop)
{
    if (actsOnApplication(step.action)) {
        auto pid = applicationNamed(desktop, step.application);
        if (!pid)
            return "skipped: no application named " + step.application;
        if (step.action == Action::Activate)
            desktop.activate(*pid);
        else if (step.action == Action::Hide)
            desktop.hide(*pid);
        else if (step.action == Action::Unhide)
            desktop.unhide(*pid);
        else
            desktop.terminate(*pid);
        return describe(step);
    }
    if (step.action == Action::SwitchToSpace) {
        desktop.switchToSpace(step.space);
        return desktop.activeSpace() == step.space ? describe(step) : "skipped: no space " + std::to_string(step.space);
    }
    if (step.action == Action::Trust) {
        desktop.setTrusted(step.trusted);
        return describe(step);
    }
    auto window = windowTitled(desktop, step.window);
    if (!window)
        return "skipped: no window titled \"" + step.window + "\"";
    switch (step.action) {
    case Action::Minimize:
    case Action::Unminimize:
        desktop.setMinimized(*window, step.action == Action::Minimize);
        break;
    case Action::Close:
        desktop.closeWindow(*window);
        break;
    case Action::Move:
        desktop.moveWindow(*window, step.position);
        break;
    case Action::Retitle:
        desktop.setTitle(*window, step.title);
        return describe(step) + " to \"" + step.title + "\"";
    default:
        break;
    }
    return describe(step);
}

void Script::schedule(const std::vector<ScriptStep>& steps, Desktop& desktop,
                      std::function<void(const ScriptStep&, const std::string&)> said)
{
    // The desktop outlives the run loop's turns in every caller: it is the world the script plays on.
    for (const auto& step : steps)
        Context::current().mainRunLoop().after(step.at, [&desktop, step, said] {
            const std::string what = perform(step, desktop);
            if (said)
                said(step, what);
        });
}

} // namespace plat::sim
