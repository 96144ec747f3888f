/*
 * Reads a JSON script of timed steps, checks each step against what the desktop will hold by then,
 * and later performs the steps on a simulated Desktop. `Script::parse` walks the top-level object:
 * each entry of "steps" becomes a ScriptStep through readStep, and each step that reads cleanly
 * then goes to a DesktopAtStep. That object tracks running applications, window titles, displays
 * and spaces, and refuses a step that names something absent. Parsing stops at the first failure,
 * so reader.ok() gates every later read. `Script::perform` carries out one step and returns a
 * sentence saying what happened or why it was skipped. `Script::schedule` queues every step on the
 * main run loop at its "at" time, reporting through `said`.
 */
#include "Platform/Sim/Script.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Sim/JsonFieldReader.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SecureInput.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedDragAndDrop.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/Sim/Trackpad.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace plat::sim {

namespace {

using Json = nlohmann::json;
using Action = ScriptStep::Action;

// Each "action" string a script may write, paired with its Action. readStep matches names against
// this table and lists them all in its error, and actionName reads it backwards, so an Action
// without an entry can neither be read nor described by name. The array's declared size must equal
// the number of entries.
constexpr std::array<std::pair<const char*, Action>, 35> kActions{{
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
    {"press", Action::Press},
    {"release", Action::Release},
    {"tap", Action::Tap},
    {"type", Action::Type},
    {"movePointer", Action::MovePointer},
    {"click", Action::Click},
    {"drag", Action::Drag},
    {"slide", Action::Slide},
    {"clickButton", Action::ClickButton},
    {"answerAlert", Action::AnswerAlert},
    {"endModal", Action::EndModal},
    {"reopen", Action::Reopen},
    {"secureInput", Action::SecureInput},
    {"setting", Action::Setting},
    {"picture", Action::Picture},
    {"answerMenu", Action::AnswerMenu},
    {"list", Action::List},
    {"launch", Action::Launch},
    {"openWindow", Action::OpenWindow},
    {"openTab", Action::OpenTab},
    {"fullScreen", Action::FullScreen},
    {"addDisplay", Action::AddDisplay},
    {"removeDisplay", Action::RemoveDisplay},
    {"moveDisplay", Action::MoveDisplay},
}};

namespace Key = ev::Key;
// Key names a script may write besides single letters and digits. keyNamed looks here first, and
// keyName reads the table backwards for step descriptions.
constexpr std::array<std::pair<const char*, ev::KeyCode>, 36> kNamedKeys{{
    {"Command", Key::Command},       {"RightCommand", Key::RightCommand}, {"Option", Key::Option},
    {"RightOption", Key::RightOption}, {"Control", Key::Control},       {"RightControl", Key::RightControl},
    {"Shift", Key::Shift},           {"RightShift", Key::RightShift},     {"Function", Key::Function},
    {"CapsLock", Key::CapsLock},     {"Tab", Key::Tab},                   {"Grave", Key::Grave},
    {"Space", Key::Space},           {"Return", Key::Return},             {"Escape", Key::Escape},
    {"Delete", Key::Delete},         {"ForwardDelete", Key::ForwardDelete}, {"Comma", Key::Comma},
    {"Period", Key::Period},         {"Slash", Key::Slash},               {"Minus", Key::Minus},
    {"Equal", Key::Equal},           {"LeftArrow", Key::LeftArrow},       {"RightArrow", Key::RightArrow},
    {"UpArrow", Key::UpArrow},       {"DownArrow", Key::DownArrow},       {"Home", Key::Home},
    {"End", Key::End},               {"PageUp", Key::PageUp},             {"PageDown", Key::PageDown},
    {"F1", Key::F1},                 {"F2", Key::F2},                     {"F3", Key::F3},
    {"F4", Key::F4},                 {"F5", Key::F5},                     {"F6", Key::F6},
}};
// Indexed by the letter's offset: keyNamed maps 'A' + i to kLetterKeys[i] and keyName maps back,
// so the entries must stay in alphabetical order.
constexpr std::array<ev::KeyCode, 26> kLetterKeys{Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I,
                                                  Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R,
                                                  Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z};
// Indexed the same way: entry i is the key for the digit '0' + i.
constexpr std::array<ev::KeyCode, 10> kDigitKeys{Key::Digit0, Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4,
                                                 Key::Digit5, Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9};

// Turns a key code back into the name a script writes. Named keys come first, then a letter or
// digit taken from the key's position in its table. A code found in none of the tables reads as
// "key " followed by its decimal value.
std::string keyName(ev::KeyCode key)
{
    for (auto& [name, candidate] : kNamedKeys)
        if (candidate == key)
            return name;
    for (std::size_t i = 0; i < kLetterKeys.size(); ++i)
        if (kLetterKeys[i] == key)
            return std::string(1, static_cast<char>('A' + i));
    for (std::size_t i = 0; i < kDigitKeys.size(); ++i)
        if (kDigitKeys[i] == key)
            return std::string(1, static_cast<char>('0' + i));
    return "key " + std::to_string(key);
}

// Reverse lookup in kActions. It returns "?" only for an Action the table does not list.
const char* actionName(Action action)
{
    for (auto& [name, candidate] : kActions) {
        if (candidate == action)
            return name;
    }
    return "?";
}

// The four actions that take an "application" field and act on the process of that name. readStep,
// describe and perform each branch on this test before their switch.
bool actsOnApplication(Action action)
{
    return action == Action::Activate || action == Action::Hide || action == Action::Unhide || action == Action::Quit;
}

// A frame's corners lie as near the origin as points must: they become whole pixels too.
bool checkNear(JsonFieldReader& reader, const plat::Rect& frame, const std::string& path)
{
    // All four corners are checked, so a large width can push maxX out of range even when x lies
    // within it: x 99000 with width 2000 gives maxX 101000. The check is written as a negated <=,
    // so a NaN or infinite corner fails as well.
    for (double value : {frame.minX(), frame.minY(), frame.maxX(), frame.maxY()}) {
        if (!(std::abs(value) <= Script::kMaxCoordinate)) {
            reader.fail(path, "expected [x, y, width, height] with its corners from -100000 to 100000");
            return false;
        }
    }
    return true;
}

// `at` starts as previousAt, so a step without "at" runs at the same time as the step above it. On
// a failure the partly filled step is still returned, and the caller checks reader.ok() before
// using it.
ScriptStep readStep(JsonFieldReader& reader, const Json& json, const std::string& path, double previousAt)
{
    ScriptStep step;
    step.at = previousAt;
    if (!json.is_object()) {
        reader.fail(path, "expected an object");
        return step;
    }
    // The time may not go back and may not pass kMaxTime, and a NaN fails the negated test too.
    // Example: after a step at 2.5, "at": 1 is refused, while a missing "at" gives 2.5.
    if (reader.number(json, path, "at", step.at) && !(step.at >= previousAt && step.at <= Script::kMaxTime))
        reader.fail(path + ".at", "expected seconds, from 0 to 86400 (a day) and not before the step above");
    std::string action;
    reader.string(json, path, "action", action, true);
    bool known = false;
    // The loop does not break early; kActions names are distinct, so at most one entry matches.
    for (auto& [name, candidate] : kActions) {
        if (action == name) {
            step.action = candidate;
            known = true;
        }
    }
    // Guarded by reader.ok() so that a failure already recorded while reading "action" is not
    // replaced by the list of names.
    if (!known && reader.ok()) {
        // Builds "activate, hide, …" from every table entry for the error message.
        std::string names;
        for (auto& [name, candidate] : kActions)
            names += (names.empty() ? "" : ", ") + std::string(name);
        reader.fail(path + ".action", "expected one of " + names);
        return step;
    }
    // Reads a key-name field and converts it with keyNamed. If the string read already failed,
    // nothing more is reported.
    auto readKey = [&](const char* field, ev::KeyCode& out) {
        std::string name;
        reader.string(json, path, field, name, true);
        if (!reader.ok())
            return;
        if (auto key = Script::keyNamed(name))
            out = *key;
        else
            reader.fail(path + "." + field, "expected a key name (Command, Option, Control, Shift, Function, Tab, "
                                            "Grave, Space, Return, Escape, A to Z, 0 to 9, …)");
    };
    // Accepts exactly two numbers. On any failure `out` keeps its previous value and the reader
    // records the field.
    auto readPoint = [&](const char* field, plat::Point& out) {
        const Json* point = reader.field(json, field);
        if (!point || !point->is_array() || point->size() != 2 || !(*point)[0].is_number() || !(*point)[1].is_number())
            return reader.fail(path + "." + field, "expected [x, y]");
        // Points become whole pixels and event locations: a far one would not fit.
        const plat::Point read{(*point)[0].get<double>(), (*point)[1].get<double>()};
        if (!(std::abs(read.x) <= Script::kMaxCoordinate && std::abs(read.y) <= Script::kMaxCoordinate))
            return reader.fail(path + "." + field, "expected [x, y], each from -100000 to 100000");
        out = read;
    };
    // "modifiers" is optional. Every entry must be a key name that keyNamed knows, and any key is
    // accepted, not only modifier keys. Reading stops at the first bad entry, after the entries
    // before it have been pushed.
    auto readModifiers = [&] {
        const Json* list = reader.field(json, "modifiers");
        if (!list)
            return;
        if (!list->is_array())
            return reader.fail(path + ".modifiers", "expected an array of key names");
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto key = (*list)[i].is_string() ? Script::keyNamed((*list)[i].get<std::string>()) : std::nullopt;
            if (!key)
                return reader.fail(path + ".modifiers[" + std::to_string(i) + "]", "expected a key name");
            step.modifiers.push_back(*key);
        }
    };
    // Each action with a case here reads only its own fields and returns. Actions without a case
    // fall through to the shared tail below: Activate, Hide, Unhide, Quit, SwitchToSpace, Trust,
    // Minimize, Unminimize, Close, Move and Retitle.
    switch (step.action) {
    case Action::Press:
    case Action::Release:
        readKey("key", step.key);
        return step;
    case Action::Tap:
        readKey("key", step.key);
        readModifiers();
        return step;
    case Action::Type:
        reader.string(json, path, "text", step.text, true);
        // The limit applies to text::utf16Length of the text, not to its byte count.
        if (text::utf16Length(step.text) > Script::kMaxTypedCharacters)
            reader.fail(path + ".text", "expected at most " + std::to_string(Script::kMaxTypedCharacters) + " characters");
        return step;
    case Action::MovePointer:
    case Action::Click:
        readPoint("point", step.position);
        readModifiers();
        return step;
    case Action::Drag:
        readPoint("from", step.position);
        readPoint("to", step.to);
        return step;
    case Action::Slide: {
        // A missing "edge" leaves "left". Any string other than the two edges fails, and a missing
        // "duration" keeps the step's default.
        std::string edge = "left";
        reader.string(json, path, "edge", edge);
        if (edge != "left" && edge != "right")
            reader.fail(path + ".edge", "expected \"left\" or \"right\"");
        step.right = edge == "right";
        if (reader.number(json, path, "duration", step.duration) && !(step.duration > 0 && step.duration <= 60))
            reader.fail(path + ".duration", "expected seconds, more than 0 and at most 60");
        return step;
    }
    case Action::ClickButton:
        reader.string(json, path, "title", step.title, true);
        return step;
    case Action::AnswerAlert:
        reader.string(json, path, "button", step.title, true);
        return step;
    case Action::EndModal: {
        std::string response;
        reader.string(json, path, "response", response, true);
        // Only "stop" and "abort" are accepted. `stop` is true only for "stop", so "abort" and a
        // failed read both leave it false.
        if (reader.ok() && response != "stop" && response != "abort")
            reader.fail(path + ".response", "expected \"stop\" or \"abort\"");
        step.stop = response == "stop";
        return step;
    }
    case Action::Reopen:
        return step;
    case Action::SecureInput:
        reader.string(json, path, "application", step.application, true);
        // The presence of "on" is checked here, apart from the type check the boolean read makes
        // below.
        if (!reader.field(json, "on"))
            reader.fail(path + ".on", "missing");
        reader.boolean(json, path, "on", step.on);
        return step;
    case Action::Setting: {
        reader.string(json, path, "name", step.settingName, true);
        const Json* value = reader.field(json, "value");
        // A missing "value" gives no decoded scalar and is reported as the wrong kind. The report
        // is made only when nothing failed before it.
        auto decoded = value ? jsoncoding::decodeScalar(*value) : std::nullopt;
        if (reader.ok() && !decoded)
            reader.fail(path + ".value", "expected true, false, a number or a string");
        else if (decoded)
            step.value = *decoded;
        return step;
    }
    case Action::Picture:
        reader.string(json, path, "name", step.text, true);
        reader.string(json, path, "window", step.window);
        return step;
    case Action::AnswerMenu: {
        // An empty array is allowed: describe and menuAnswerText treat an empty path as dismissing
        // the menu. A non-string entry is reported, but the loop still goes through the rest of
        // the array.
        const Json* titles = reader.field(json, "path");
        if (!titles) {
            reader.fail(path + ".path", "missing");
            return step;
        }
        if (!titles->is_array())
            reader.fail(path + ".path", "expected an array of entry titles");
        for (std::size_t i = 0; titles->is_array() && i < titles->size(); ++i) {
            if (!(*titles)[i].is_string())
                reader.fail(path + ".path[" + std::to_string(i) + "]", "expected an entry title");
            else
                step.path.push_back((*titles)[i].get<std::string>());
        }
        return step;
    }
    case Action::List:
        return step;
    case Action::Launch: {
        // A name leaves step.launched empty, and DesktopAtStep::launch later copies in the
        // scenario's description. An object is read as a scenario would read it, and its name
        // becomes the application the step refers to.
        const Json* application = reader.field(json, "application");
        if (!application)
            reader.fail(path + ".application", "missing");
        else if (application->is_string())
            step.application = application->get<std::string>(); // the scenario's description comes at the check
        else if (application->is_object()) {
            step.launched = Scenario::readApplication(reader, *application, path + ".application");
            step.application = step.launched.spec.localizedName;
        } else {
            reader.fail(path + ".application", "expected a name or an application as a scenario describes it");
        }
        return step;
    }
    case Action::OpenWindow:
        reader.string(json, path, "application", step.application, true);
        reader.string(json, path, "title", step.opened.title, true);
        // "frame" is optional, and its corners are range-checked only when the frame itself was
        // read.
        if (const Json* frame = reader.field(json, "frame"); frame && reader.frame(*frame, path + ".frame", step.opened.frame))
            checkNear(reader, step.opened.frame, path + ".frame");
        if (const Json* space = reader.field(json, "space"))
            reader.spaceNumber(*space, path + ".space", step.opened.space);
        return step;
    case Action::OpenTab:
        reader.string(json, path, "window", step.window, true);
        reader.string(json, path, "title", step.title, true);
        return step;
    case Action::FullScreen:
        reader.string(json, path, "window", step.window, true);
        return step;
    case Action::AddDisplay: {
        const Json* display = reader.field(json, "display");
        if (!display || !display->is_object()) {
            reader.fail(path + ".display", display ? "expected a display as a scenario lists it" : "missing");
            return step;
        }
        // Identifier 0 is only the default passed to readDisplay. The required-field check below
        // makes every addDisplay step name its own identifier and frame.
        step.display = Scenario::readDisplay(reader, *display, path + ".display", 0);
        for (const char* needed : {"identifier", "frame"})
            if (!reader.field(*display, needed))
                reader.fail(path + ".display." + needed, "missing");
        checkNear(reader, step.display.frame, path + ".display.frame");
        return step;
    }
    case Action::RemoveDisplay:
    case Action::MoveDisplay:
        // The identifier must be a whole number, and 0 is refused, so a step always names a real
        // display number.
        if (!reader.field(json, "display"))
            reader.fail(path + ".display", "missing");
        else if (reader.wholeNumber(json, path, "display", "a display number", step.display.identifier) &&
                 step.display.identifier == 0)
            reader.fail(path + ".display", "expected a display number (a whole number, 1 or more)");
        if (step.action == Action::MoveDisplay) {
            const Json* frame = reader.field(json, "frame");
            if (!frame)
                reader.fail(path + ".frame", "missing");
            else if (reader.frame(*frame, path + ".frame", step.display.frame))
                checkNear(reader, step.display.frame, path + ".frame");
        }
        return step;
    default:
        break;
    }
    // Shared tail. The application actions need "application", SwitchToSpace needs "space", and
    // Trust needs "trusted". Every remaining action (Minimize, Unminimize, Close, Move, Retitle)
    // names its target by window title. Move also reads "position" and Retitle also reads the new
    // "title".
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
    if (step.action == Action::Move)
        readPoint("position", step.position);
    if (step.action == Action::Retitle)
        reader.string(json, path, "title", step.title, true);
    return step;
}

// What the desktop holds at each step, as far as the scenario and the steps above
// tell: a step that launches an application, opens a window or a tab or changes
// the displays is refused at its field when it names what is not there. What the
// program does (a window it closes, an application it quits) is not foreseen: a
// step that finds its target gone says so when it runs.
class DesktopAtStep {
public:
    // Without a scenario, or with one that lists no displays, tracking starts from the desktop's
    // default display alone. Every application in the scenario counts as running from the start,
    // together with its windows and tabs.
    explicit DesktopAtStep(const ScenarioLoad* scenario)
        : displays_(scenario && !scenario->displays.empty() ? scenario->displays
                                                             : std::vector<DisplaySpec>{Desktop::defaultDisplay()})
    {
        if (!scenario || !scenario->applications)
            return;
        for (const ScenarioApplication& application : *scenario->applications) {
            // emplace keeps the first description when two applications share a name.
            described_.emplace(application.spec.localizedName, application);
            started(application);
        }
    }

    // Refuses the step at its field, or takes in what it changes; a launch by
    // name takes the scenario's description of the application.
    void take(JsonFieldReader& reader, ScriptStep& step, const std::string& path)
    {
        // Only launches, window and tab openings, full-screen steps and display changes are
        // checked here. Quit and Retitle only update the tracked sets, and every other action
        // passes unchecked. Removing the name on Quit lets a later launch of the same application
        // be accepted.
        switch (step.action) {
        case Action::Quit:
            running_.erase(step.application);
            break;
        case Action::Retitle:
            // The old title stays in windows_, so later steps may name either title.
            windows_.insert(step.title);
            break;
        case Action::Launch:
            launch(reader, step, path);
            break;
        case Action::OpenWindow:
            // The application must be running at this step. A space of 0 means none was given and
            // is not checked.
            if (!running_.count(step.application))
                return reader.fail(path + ".application",
                                   "no application named " + step.application + " runs at this step");
            if (step.opened.space && !hasSpace(step.opened.space))
                return reader.fail(path + ".space", noDisplayHas(step.opened.space));
            windows_.insert(step.opened.title);
            break;
        case Action::OpenTab:
        case Action::FullScreen:
            // The window must have been known by this title at some earlier point. An opened tab
            // adds its own title for later steps.
            if (!windows_.count(step.window))
                return reader.fail(path + ".window", "no window titled \"" + step.window + "\" at this step");
            if (step.action == Action::OpenTab)
                windows_.insert(step.title);
            break;
        case Action::AddDisplay:
            addDisplay(reader, step.display, path + ".display");
            break;
        case Action::RemoveDisplay:
        case Action::MoveDisplay:
            changeDisplay(reader, step, path);
            break;
        default:
            break;
        }
    }

private:
    // Records the application's name and every window and tab title. windowTabs may be shorter
    // than windows, in which case only the listed windows' tabs are added.
    void started(const ScenarioApplication& application)
    {
        running_.insert(application.spec.localizedName);
        for (std::size_t i = 0; i < application.windows.size(); ++i) {
            windows_.insert(application.windows[i].title);
            if (i < application.windowTabs.size())
                windows_.insert(application.windowTabs[i].begin(), application.windowTabs[i].end());
        }
    }

    // Refuses a second launch of a running name. For a launch by name it copies the scenario's
    // description and clears its launchDate. Windows and tabs count together against kMaxWindows:
    // three windows with tab lists of 2 and 1 make 6. Every window's space and further spaces must
    // exist at this step. The application is recorded as started only after all these checks pass.
    void launch(JsonFieldReader& reader, ScriptStep& step, const std::string& path)
    {
        const std::string field = path + ".application";
        if (running_.count(step.application))
            return reader.fail(field, step.application + " runs already at this step");
        if (step.launched.spec.localizedName.empty()) {
            // Named only: the scenario's application, launched again now.
            auto described = described_.find(step.application);
            if (described == described_.end())
                return reader.fail(field, "the scenario lists no application named " + step.application +
                                              ": describe it as a scenario does ({\"name\", \"bundleIdentifier\", …})");
            step.launched = described->second;
            step.launched.spec.launchDate.reset();
        }
        std::size_t windows = step.launched.windows.size();
        for (const auto& tabs : step.launched.windowTabs)
            windows += tabs.size();
        // As many as a scenario may have, for the same reason.
        if (windows > Scenario::kMaxWindows)
            return reader.fail(field + ".windows", "expected at most " + std::to_string(Scenario::kMaxWindows) +
                                                       " windows, tabs included");
        for (std::size_t i = 0; i < step.launched.windows.size(); ++i) {
            const WindowSpec& window = step.launched.windows[i];
            const std::string windowPath = field + ".windows[" + std::to_string(i) + "]";
            if (window.space && !hasSpace(window.space))
                return reader.fail(windowPath + ".space", noDisplayHas(window.space));
            for (std::size_t s = 0; s < window.otherSpaces.size(); ++s)
                if (!hasSpace(window.otherSpaces[s]))
                    return reader.fail(windowPath + ".spaces[" + std::to_string(s) + "]",
                                       noDisplayHas(window.otherSpaces[s]));
        }
        started(step.launched);
    }

    void addDisplay(JsonFieldReader& reader, const DisplaySpec& display, const std::string& path)
    {
        // The identifier must be new among the displays tracked at this step.
        if (const DisplaySpec* there = displayNumbered(display.identifier))
            return reader.fail(path + ".identifier",
                               "display " + std::to_string(there->identifier) + " is there already at this step");
        // An empty UUID is never compared, so several displays without one may coexist.
        for (const DisplaySpec& other : displays_)
            if (!display.uuid.empty() && other.uuid == display.uuid)
                return reader.fail(path + ".uuid", "display " + std::to_string(other.identifier) +
                                                       " has this UUID at this step");
        std::set<SpaceId> listed;
        // Every space must be new to all displays and listed only once within this display;
        // `listed` catches a repeat inside the step.
        for (std::size_t i = 0; i < display.spaces.size(); ++i)
            if (hasSpace(display.spaces[i].id) || !listed.insert(display.spaces[i].id).second)
                return reader.fail(path + ".spaces[" + std::to_string(i) + "].id",
                                   "space " + std::to_string(display.spaces[i].id) + " is on a display already");
        // A currentSpace of 0 means none was given. Any other value must be one of the display's
        // own spaces.
        if (display.currentSpace && !listed.count(display.currentSpace))
            return reader.fail(path + ".currentSpace",
                               "the display has no space " + std::to_string(display.currentSpace));
        if (!fits(reader, display.frame, display.identifier, path + ".frame"))
            return;
        // Appended at the end, so the first display (the one with the menu bar) stays first.
        displays_.push_back(display);
    }

    // The first display holds the menu bar and can be neither unplugged nor moved. A move must
    // keep the minimum size and must not overlap another display. Removing a display also removes
    // its spaces from what hasSpace finds, so later steps that name them are refused.
    void changeDisplay(JsonFieldReader& reader, const ScriptStep& step, const std::string& path)
    {
        const DisplayId identifier = step.display.identifier;
        auto display = std::find_if(displays_.begin(), displays_.end(),
                                    [&](const DisplaySpec& each) { return each.identifier == identifier; });
        if (display == displays_.end())
            return reader.fail(path + ".display", "no display " + std::to_string(identifier) + " at this step");
        if (display == displays_.begin())
            return reader.fail(path + ".display", "display " + std::to_string(identifier) +
                                                      " has the menu bar: it stays where it is");
        if (step.action == Action::RemoveDisplay) {
            displays_.erase(display);
            return;
        }
        if (!(step.display.frame.width() >= Scenario::kMinDisplayWidth &&
              step.display.frame.height() >= Scenario::kMinDisplayHeight))
            return reader.fail(path + ".frame", "a display must be at least 640 by 480 points");
        if (fits(reader, step.display.frame, identifier, path + ".frame"))
            display->frame = step.display.frame;
    }

    // Whether a display's frame overlaps no other display's.
    bool fits(JsonFieldReader& reader, const plat::Rect& frame, DisplayId self, const std::string& path)
    {
        // The display named `self` is skipped, so a moved display is compared only with the
        // others. The first overlap found is the one reported.
        for (const DisplaySpec& other : displays_) {
            if (other.identifier != self && other.frame.intersects(frame)) {
                reader.fail(path, "overlaps display " + std::to_string(other.identifier) + " at this step");
                return false;
            }
        }
        return true;
    }

    const DisplaySpec* displayNumbered(DisplayId identifier) const
    {
        for (const DisplaySpec& display : displays_)
            if (display.identifier == identifier)
                return &display;
        return nullptr;
    }

    // Searches the spaces of every display tracked at this step.
    bool hasSpace(SpaceId space) const
    {
        for (const DisplaySpec& display : displays_)
            for (const SpaceSpec& each : display.spaces)
                if (each.id == space)
                    return true;
        return false;
    }

    static std::string noDisplayHas(SpaceId space)
    {
        return "no display has space " + std::to_string(space) +
               " at this step (a step names only spaces the scenario or an addDisplay step lists)";
    }

    // Consulted only when a launch step gives just a name.
    std::map<std::string, ScenarioApplication> described_; // the scenario's applications by name, the first of a name
    std::set<std::string> running_;                        // by name
    // Never shrinks: titles survive a quit or a retitle.
    std::set<std::string> windows_;                        // every title a window had
    // Kept in order: the first entry is the menu-bar display.
    std::vector<DisplaySpec> displays_;
};

// Returns the first application in the desktop's order with exactly this name. perform resolves
// every application name through it.
std::optional<ax::Pid> applicationNamed(const Desktop& desktop, const std::string& name)
{
    for (const auto& application : desktop.applications()) {
        if (application.localizedName == name)
            return application.pid;
    }
    return std::nullopt;
}

// With duplicate titles, the window found first (application order, then that application's window
// order) is the one acted on.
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

// Reads "updateFeed" as (build, version) pairs. The loop stops at the first failure, and a
// non-object entry ends the read at once.
std::vector<std::pair<std::string, std::string>> readUpdateFeed(JsonFieldReader& reader, const Json& feed)
{
    std::vector<std::pair<std::string, std::string>> releases;
    if (!feed.is_array()) {
        reader.fail("updateFeed", "expected an array of releases");
        return releases;
    }
    for (std::size_t i = 0; i < feed.size() && reader.ok(); ++i) {
        const std::string path = "updateFeed[" + std::to_string(i) + "]";
        if (!feed[i].is_object()) {
            reader.fail(path, "expected an object with \"build\" and \"version\"");
            break;
        }
        std::pair<std::string, std::string> release;
        reader.string(feed[i], path, "build", release.first, true);
        reader.string(feed[i], path, "version", release.second, true);
        releases.push_back(std::move(release));
    }
    return releases;
}

} // namespace

// A JSON syntax error is reported by JsonFieldReader::parse itself, before any field is read.
// "trustedAtStart", "loginItemLaunch" and "updateFeed" are read only when "steps" is present. On
// any failure no steps are returned, only the error text that reader.error builds from the file's
// text and name.
ScriptLoad Script::parse(const std::string& text, const std::string& fileName, const ScenarioLoad* desktop)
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
        // Both flags are optional, and only true or false is accepted.
        for (auto [key, flag] : {std::pair{"trustedAtStart", &result.trustedAtStart},
                                 std::pair{"loginItemLaunch", &result.loginItemLaunch}}) {
            if (const Json* value = reader.field(json, key)) {
                if (value->is_boolean())
                    *flag = value->get<bool>();
                else
                    reader.fail(key, "expected true or false");
            }
        }
        if (const Json* feed = reader.field(json, "updateFeed"))
            result.updateFeed = readUpdateFeed(reader, *feed);
        if (!list->is_array())
            reader.fail("steps", "expected an array");
        // `desktop` may be null. The steps are then checked against the default display with
        // nothing running, so a launch by name is refused.
        DesktopAtStep atStep(desktop);
        for (std::size_t i = 0; list->is_array() && i < list->size() && reader.ok(); ++i) {
            const std::string path = "steps[" + std::to_string(i) + "]";
            // Each step's time may not be earlier than the step before it, and the first step's
            // floor is 0.
            steps.push_back(readStep(reader, (*list)[i], path, steps.empty() ? 0 : steps.back().at));
            if (reader.ok())
                atStep.take(reader, steps.back(), path);
        }
    } else {
        reader.fail("steps", "missing");
    }
    if (!reader.ok()) {
        result.error = reader.error(text, fileName);
        return result;
    }
    result.steps = std::move(steps);
    return result;
}

// The file is read with kMaxFileBytes as its limit. If reading fails, result carries the reader's
// error and no steps.
ScriptLoad Script::load(const std::string& path, const ScenarioLoad* desktop)
{
    ScriptLoad result;
    auto text = JsonFieldReader::readFile(path, kMaxFileBytes, result.error);
    return text ? parse(*text, path, desktop) : result;
}

// Matching is case-sensitive, and a letter must be written in upper case: "a" is refused while "A"
// gives the A key.
std::optional<ev::KeyCode> Script::keyNamed(const std::string& name)
{
    for (auto& [candidate, key] : kNamedKeys)
        if (name == candidate)
            return key;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return kLetterKeys[static_cast<std::size_t>(name[0] - 'A')];
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return kDigitKeys[static_cast<std::size_t>(name[0] - '0')];
    return std::nullopt;
}

namespace {

// Prefixes the held keys in order: with Command and Shift, describe turns a tap of S into "tap
// Command-Shift-S" and a click into "Command-Shift-click at (…)".
std::string withModifiers(const ScriptStep& step, const std::string& what)
{
    std::string held;
    for (ev::KeyCode modifier : step.modifiers)
        held += keyName(modifier) + "-";
    return held + what;
}

// What a click says of the menu answer it dropped, having opened no menu.
std::string droppedAnswerText(const std::vector<std::string>& dropped)
{
    // With the path {"File", "Open"}, this reads "…the answer "File › Open" given for it is
    // dropped".
    return "it opened no menu, so the answer " + Script::menuAnswerText(dropped) + " given for it is dropped";
}

// What a click says of a press that nothing took: where it landed.
std::string missedText(const Press& press)
{
    // A press on nothing or on an untitled or titled program window gets a remark. Every other
    // target returns an empty string, so the click is reported without one.
    if (press.target == Press::Target::Nothing)
        return "it hit nothing";
    if (press.target != Press::Target::ProgramWindow)
        return {};
    const std::string& title = press.window->title();
    return (title.empty() ? std::string("it hit an untitled window of the program")
                          : "it hit the program's window \"" + title + "\"") +
           " where nothing takes a click";
}

std::string pointText(plat::Point point)
{
    // Appended piece by piece: a literal added to a temporary string trips a false -Wrestrict at -O3.
    std::string text = "(";
    // Coordinates are cast to long, which truncates toward zero: (10.7, -3.2) reads "(10, -3)".
    text += std::to_string(static_cast<long>(point.x));
    text += ", ";
    text += std::to_string(static_cast<long>(point.y));
    text += ")";
    return text;
}

// A point in top-left desktop coordinates in the application framework's (bottom-left).
plat::Point frameworkPoint(plat::Point topLeft)
{
    // The y axis is flipped against the height of the first screen: with a height of 900, a
    // top-left y of 100 becomes 800. Without any screen the height is 0 and y is only negated.
    const auto& screens = ui::Application::shared().screens();
    const double height = screens.empty() ? 0 : screens.front()->frame().height();
    return {topLeft.x, height - topLeft.y};
}

// Depth first: the view itself is tested before its subviews. A hidden view is skipped together
// with everything under it, and the title must match exactly.
std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& view, const std::string& title)
{
    if (!view || view->isHidden())
        return nullptr;
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->title() == title)
        return button;
    for (const auto& subview : view->subviews())
        if (auto found = buttonTitled(subview, title))
            return found;
    return nullptr;
}

std::string slide(Desktop& desktop, const ScriptStep& step)
{
    // One finger lands near the edge column and the other beside it, further in.
    const float x = step.right ? 0.9f : 0.1f;
    const float beside = step.right ? 0.85f : 0.15f;
    // One trackpad height a second down the edge, as far as the lower finger can go:
    // real fingers stop at the bottom edge and rest there for the rest of the slide.
    constexpr double kFarthest = 0.74; // the lower finger from 0.8 down to 0.06, a fingertip's half from the edge
    // The slide itself lasts at most 0.74 seconds, and any remaining time is spent resting. With a
    // duration of 2, the fingers slide for 0.74 seconds, hold for 1.26, then hold 0.1 more before
    // lifting.
    const double sliding = std::min(step.duration, kFarthest);
    std::vector<TouchStep> steps{TouchStep::land({{.identifier = 1, .posX = x, .posY = 0.99f},
                                                  {.identifier = 2, .posX = beside, .posY = 0.8f}}),
                                 TouchStep::hold(0.15), TouchStep::slide(sliding, 0, -1.0f)};
    if (step.duration > sliding)
        steps.push_back(TouchStep::hold(step.duration - sliding));
    steps.push_back(TouchStep::hold(0.1));
    steps.push_back(TouchStep::lift());
    desktop.trackpad()->play(steps);
    return Script::describe(step);
}

// A frame as the script writes it: "[x, y, width, height]".
std::string frameText(const plat::Rect& frame)
{
    // Each value is truncated to a whole number. resize removes the last ", ", and with four
    // values there is always one to remove.
    std::string text = "[";
    for (double value : {frame.minX(), frame.minY(), frame.width(), frame.height()}) {
        text += std::to_string(static_cast<long>(value));
        text += ", ";
    }
    text.resize(text.size() - 2);
    text += "]";
    return text;
}

// The windows' titles, quoted, one after the other.
std::string titlesText(const Desktop& desktop, const std::vector<WindowNumber>& windows)
{
    // A window number the desktop no longer knows still adds a pair of empty quotes, so the list
    // keeps one entry per number.
    std::string text;
    for (WindowNumber number : windows) {
        const auto window = desktop.window(number);
        text += (text.empty() ? "\"" : ", \"") + (window ? window->title : std::string()) + "\"";
    }
    return text;
}

std::string countText(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The display that holds a space: its identifier, 0 for none.
DisplayId displayWithSpace(const Desktop& desktop, SpaceId space)
{
    // Returns the first display whose spaces include `space`.
    for (const DisplaySpec& display : desktop.displays())
        for (const SpaceSpec& each : display.spaces)
            if (each.id == space)
                return display.identifier;
    return 0;
}

std::string launch(Desktop& desktop, const ScriptStep& step)
{
    // The step is skipped when an application of that name runs already.
    if (applicationNamed(desktop, step.application))
        return "skipped: " + step.application + " runs already";
    // A Dock icon is added only when the desktop has a Dock process, and the application is
    // activated only when its description says so. The report counts its windows and says whether
    // it ended up active or hidden.
    const ax::Pid pid = Scenario::launchApplication(step.launched, desktop, desktop.dockProcess().has_value());
    if (step.launched.active)
        desktop.activate(pid);
    const auto application = desktop.application(pid);
    return step.application + " is running (process " + std::to_string(pid) + ") with " +
           countText(desktop.windows(pid).size(), "window", "windows") +
           (application && application->active ? ", active" : "") + (application && application->hidden ? ", hidden" : "");
}

std::string openWindow(Desktop& desktop, const ScriptStep& step)
{
    const auto pid = applicationNamed(desktop, step.application);
    if (!pid)
        return "skipped: no application named " + step.application;
    // The window is looked up again by the number openWindow returns. If no window is found, the
    // step reports that none was opened.
    const auto window = desktop.window(desktop.openWindow(*pid, step.opened));
    if (!window)
        return "skipped: " + step.application + " opened no window";
    return step.application + " opened \"" + window->title + "\" at " + frameText(window->frame) + " on space " +
           std::to_string(window->space) + (window->onScreen ? "" : ", which no display shows");
}

std::string openTab(Desktop& desktop, const ScriptStep& step)
{
    const auto window = windowTitled(desktop, step.window);
    if (!window)
        return "skipped: no window titled \"" + step.window + "\"";
    // The user opens a tab in the window in front, as with Command-T there.
    desktop.focusWindow(*window);
    // The number returned is the new tab's, and tabs() of it lists every tab in the window's bar.
    const WindowNumber tab = desktop.addTab(*window, step.title);
    const auto tabs = desktop.tabs(tab);
    return "the tab \"" + step.title + "\" is selected in \"" + step.window + "\", whose bar has " +
           countText(tabs.size(), "tab", "tabs") + ": " + titlesText(desktop, tabs);
}

std::string fullScreen(Desktop& desktop, const ScriptStep& step)
{
    const auto window = windowTitled(desktop, step.window);
    if (!window)
        return "skipped: no window titled \"" + step.window + "\"";
    // A space of 0 is taken to mean the window is full screen already.
    const SpaceId space = desktop.enterFullScreen(*window);
    if (!space)
        return "skipped: \"" + step.window + "\" is full screen already";
    const auto info = desktop.window(*window);
    return "\"" + step.window + "\" fills display " + std::to_string(displayWithSpace(desktop, space)) + " at " +
           frameText(info ? info->frame : plat::Rect()) + " on the new full-screen space " + std::to_string(space) +
           ", which the display shows";
}

std::string addDisplay(Desktop& desktop, const ScriptStep& step)
{
    const std::string name = "display " + std::to_string(step.display.identifier);
    // A false return means the display or one of its spaces is there already.
    if (!desktop.addDisplay(step.display))
        return "skipped: " + name + ", or one of its spaces, is there already";
    return name + " is plugged in at " + frameText(step.display.frame) + ", showing space " +
           std::to_string(desktop.currentSpace(step.display.identifier));
}

std::string changeDisplay(Desktop& desktop, const ScriptStep& step)
{
    const std::string name = "display " + std::to_string(step.display.identifier);
    // Copied before the change is made. Its first entry is the menu-bar display, which the unplug
    // message names as the one that received the windows.
    const auto displays = desktop.displays();
    const bool removing = step.action == Action::RemoveDisplay;
    const auto moved = removing ? desktop.removeDisplay(step.display.identifier)
                                : desktop.setDisplayFrame(step.display.identifier, step.display.frame);
    // No result means either no display has this identifier or it is the menu-bar display.
    if (!moved)
        return "skipped: no " + name + " but the menu-bar display";
    // The moved windows' numbers come from the desktop call, and their titles are read after the
    // change.
    const std::string windows = moved->empty() ? std::string("no window") : titlesText(desktop, *moved);
    if (removing) {
        const auto first = moved->empty() ? std::nullopt : desktop.window(moved->front());
        return name + " is unplugged: " + windows + " moved onto display " +
               std::to_string(displays.front().identifier) +
               (first ? ", onto space " + std::to_string(first->space) : std::string());
    }
    return name + " lies at " + frameText(step.display.frame) + " now: " + windows + " moved with it";
}

} // namespace

// An empty path reads "(dismiss)". The path {"File", "Open"} reads "File › Open", in quotes.
std::string Script::menuAnswerText(const std::vector<std::string>& path)
{
    if (path.empty())
        return "(dismiss)";
    std::string text;
    for (const auto& title : path)
        text += (text.empty() ? "" : " › ") + title;
    return "\"" + text + "\"";
}

// Builds the text each step reports when it runs. The default case covers the window actions, e.g.
// "minimize" followed by the quoted title. perform appends the new title to a Retitle description
// itself.
std::string Script::describe(const ScriptStep& step)
{
    std::string what = actionName(step.action);
    if (actsOnApplication(step.action))
        return what + " " + step.application;
    switch (step.action) {
    case Action::SwitchToSpace:
        return what + " " + std::to_string(step.space);
    case Action::Trust:
        return step.trusted ? "grant accessibility trust" : "revoke accessibility trust";
    case Action::Press:
    case Action::Release:
        return what + " " + keyName(step.key);
    case Action::Tap:
        return what + " " + withModifiers(step, keyName(step.key));
    case Action::Type:
        return what + " \"" + step.text + "\"";
    case Action::MovePointer:
        return "move the pointer to " + pointText(step.position);
    case Action::Click:
        return withModifiers(step, what) + " at " + pointText(step.position);
    case Action::Drag:
        return what + " from " + pointText(step.position) + " to " + pointText(step.to);
    case Action::Slide:
        return "slide two fingers down the trackpad's " + std::string(step.right ? "right" : "left") + " edge";
    case Action::ClickButton:
        return "click the button \"" + step.title + "\"";
    case Action::AnswerAlert:
        return "answer the next alert with \"" + step.title + "\"";
    case Action::EndModal:
        return step.stop ? "end the program's modal run (stop)" : "end the program's modal run (abort)";
    case Action::Reopen:
        return "open the running program again";
    case Action::SecureInput:
        return "secure keyboard entry " + std::string(step.on ? "on" : "off") + " in " + step.application;
    case Action::Setting:
        return "set " + step.settingName;
    case Action::Picture:
        return "picture \"" + step.text + "\"";
    case Action::AnswerMenu:
        return step.path.empty() ? "dismiss the menu of the next click"
                                 : "answer the menu of the next click with " + Script::menuAnswerText(step.path);
    case Action::List:
        return "list what the program shows";
    case Action::Launch:
        return what + " " + step.application;
    case Action::OpenWindow:
        return "open the window \"" + step.opened.title + "\" of " + step.application;
    case Action::OpenTab:
        return "open the tab \"" + step.title + "\" in \"" + step.window + "\"";
    case Action::FullScreen:
        return "make \"" + step.window + "\" full screen";
    case Action::AddDisplay:
        return "plug in display " + std::to_string(step.display.identifier);
    case Action::RemoveDisplay:
        return "unplug display " + std::to_string(step.display.identifier);
    case Action::MoveDisplay:
        return "move display " + std::to_string(step.display.identifier) + " to " + frameText(step.display.frame);
    default:
        return what + " \"" + step.window + "\"";
    }
}

// Carries out one step and returns its outcome sentence. A target that cannot be found gives a
// "skipped: …" text instead of an action. `program` may be null, in which case the steps that need
// it are skipped.
std::string Script::perform(const ScriptStep& step, Desktop& desktop, ScriptProgram* program)
{
    if (actsOnApplication(step.action)) {
        // Every application action resolves its name first. Any action other than Activate, Hide
        // and Unhide is Quit.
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
            desktop.quit(*pid);
        return describe(step);
    }
    switch (step.action) {
    case Action::SwitchToSpace:
        // The switch counts as done only if the desktop's active space is the requested one
        // afterwards.
        desktop.switchToSpace(step.space);
        return desktop.activeSpace() == step.space ? describe(step) : "skipped: no space " + std::to_string(step.space);
    case Action::Trust:
        desktop.setTrusted(step.trusted);
        return describe(step);
    case Action::Press:
        desktop.keyboard()->press(step.key);
        return describe(step);
    case Action::Release:
        desktop.keyboard()->release(step.key);
        return describe(step);
    case Action::Tap:
        // The modifiers are pressed in order and released in reverse around the tap, as fingers
        // would lift.
        for (ev::KeyCode modifier : step.modifiers)
            desktop.keyboard()->press(modifier);
        desktop.keyboard()->tap(step.key);
        for (auto modifier = step.modifiers.rbegin(); modifier != step.modifiers.rend(); ++modifier)
            desktop.keyboard()->release(*modifier);
        return describe(step);
    case Action::Type:
        return desktop.keyboard()->type(step.text) ? describe(step) : "skipped: the layout cannot type \"" + step.text + "\"";
    case Action::MovePointer:
        desktop.pointer().moveTo(frameworkPoint(step.position));
        return describe(step);
    case Action::Click: {
        Press press;
        // The modifiers are held only while the pointer clicks, and their flags go with the click.
        // menus()->click returns a menu answer when the click opened no menu, and that answer is
        // dropped.
        const auto dropped = desktop.menus()->click([&] {
            for (ev::KeyCode modifier : step.modifiers)
                desktop.keyboard()->press(modifier);
            press = desktop.pointer().click(frameworkPoint(step.position), desktop.keyboard()->flags());
            for (auto modifier = step.modifiers.rbegin(); modifier != step.modifiers.rend(); ++modifier)
                desktop.keyboard()->release(*modifier);
        });
        // The click's report joins where it missed and any dropped answer with "; ", and stays
        // bare when neither applies.
        std::string outcome = missedText(press);
        if (dropped)
            outcome += (outcome.empty() ? "" : "; ") + droppedAnswerText(*dropped);
        return describe(step) + (outcome.empty() ? "" : ": " + outcome);
    }
    case Action::Drag: {
        const auto result = desktop.dragAndDrop().drag(frameworkPoint(step.position), frameworkPoint(step.to));
        // The drop itself is reported apart from a drag that never started.
        if (!result.started)
            return describe(step) + ": nothing to drag there";
        return describe(step) + (result.operation == ui::DragOperationNone ? ": the drop was refused" : ": dropped");
    }
    case Action::Slide:
        return slide(desktop, step);
    case Action::ClickButton:
        // The first window in this order whose content view holds a visible button with that exact
        // title receives the click.
        for (const auto& window : ui::Application::shared().orderedWindows()) {
            if (auto button = buttonTitled(window->contentView(), step.title)) {
                const auto dropped = desktop.menus()->click([&button] { button->performClick(); });
                return describe(step) + (dropped ? ": " + droppedAnswerText(*dropped) : "");
            }
        }
        return "skipped: no button titled \"" + step.title + "\" on screen";
    case Action::AnswerAlert:
        desktop.alerts()->clickNext(step.title);
        return describe(step);
    case Action::EndModal:
        // Ending a modal run needs one to be running; otherwise the step is skipped.
        if (!Context::current().mainRunLoop().isModal())
            return "skipped: the program runs nothing modally";
        Context::current().mainRunLoop().stopModal(step.stop ? RunLoop::kModalResponseStop
                                                             : RunLoop::kModalResponseAbort);
        return describe(step);
    case Action::Reopen:
        ui::Application::shared().reopen();
        return describe(step);
    case Action::SecureInput: {
        auto pid = applicationNamed(desktop, step.application);
        if (!pid)
            return "skipped: no application named " + step.application;
        desktop.secureInput()->setEnabled(*pid, step.on);
        return describe(step);
    }
    case Action::Setting:
        // Setting, Picture and List all work through the program and are skipped without one.
        return program ? program->changeSetting(step.settingName, step.value) : "skipped: no program to set it in";
    case Action::Picture:
        return program ? program->takePicture(step.text, step.window) : "skipped: no program to picture";
    case Action::AnswerMenu:
        desktop.menus()->answerNextClick(step.path);
        return describe(step);
    case Action::List:
        return program ? program->listShown() : "skipped: no program to list";
    case Action::Launch:
        return launch(desktop, step);
    case Action::OpenWindow:
        return openWindow(desktop, step);
    case Action::OpenTab:
        return openTab(desktop, step);
    case Action::FullScreen:
        return fullScreen(desktop, step);
    case Action::AddDisplay:
        return addDisplay(desktop, step);
    case Action::RemoveDisplay:
    case Action::MoveDisplay:
        return changeDisplay(desktop, step);
    default:
        break;
    }
    // The remaining actions (Minimize, Unminimize, Close, Move, Retitle) act on the window found
    // by title.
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

// Each step is copied into its callback together with `said` and the shared program, so the
// program stays alive until the last step has run. The desktop is captured only by reference.
// Steps are queued in their listed order, each with its own `at`.
void Script::schedule(const std::vector<ScriptStep>& steps, Desktop& desktop,
                      std::function<void(const ScriptStep&, const std::string&)> said,
                      std::shared_ptr<ScriptProgram> program)
{
    // The desktop outlives the run loop's turns in every caller: it is the world the script plays on.
    for (const auto& step : steps)
        Context::current().mainRunLoop().after(step.at, [&desktop, step, said, program] {
            const std::string what = perform(step, desktop, program.get());
            if (said)
                said(step, what);
        });
}

} // namespace plat::sim
