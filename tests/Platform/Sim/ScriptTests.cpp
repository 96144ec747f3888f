#include "Platform/Accessibility/Interface.h"
#include "Platform/Sim/Scenario.h"
#include "Platform/Sim/Script.h"
#include "Support/DesktopWorld.h"
#include "Support/TemporaryDirectory.h"

#include <fstream>

using plat::sim::Script;
using plat::sim::ScriptStep;

using ScriptTest = wftest::DesktopTest;

TEST_F(ScriptTest, StepsActOnTheDesktopByNameAndSayWhatTheyDid)
{
    auto scenario = plat::sim::Scenario::parse(R"({"displays": [{"spaces": [{"id": 1}, {"id": 2}]}],
      "applications": [{"name": "Mail", "windows": [{"title": "Inbox", "space": 1}, {"title": "Draft", "space": 1}]},
                       {"name": "Notes", "windows": [{"title": "Groceries", "space": 1}]}]})",
                                               "desk.json");
    ASSERT_TRUE(scenario) << scenario.error;
    plat::sim::Scenario::apply(scenario, world.desktop());
    auto script = Script::parse(R"js({"steps": [
      {"at": 0.5, "action": "activate", "application": "Notes"},
      {"action": "minimize", "window": "Draft"},
      {"at": 1, "action": "move", "window": "Inbox", "position": [40, 60]},
      {"at": 1, "action": "retitle", "window": "Inbox", "title": "Inbox (2)"},
      {"at": 2, "action": "hide", "application": "Mail"},
      {"at": 2, "action": "switchToSpace", "space": 2},
      {"at": 3, "action": "close", "window": "Groceries"},
      {"at": 3, "action": "quit", "application": "Safari"},
      {"at": 3, "action": "switchToSpace", "space": 9}
    ], "later": "ignored"})js",
                                "session.json");
    ASSERT_TRUE(script) << script.error;
    ASSERT_EQ(script.steps->size(), 9u);
    EXPECT_EQ((*script.steps)[1].at, 0.5); // a step without a time follows the one above

    std::vector<std::string> said;
    for (const ScriptStep& step : *script.steps)
        said.push_back(Script::perform(step, world.desktop()));
    EXPECT_EQ(said, (std::vector<std::string>{"activate Notes", "minimize \"Draft\"", "move \"Inbox\"",
                                              "retitle \"Inbox\" to \"Inbox (2)\"", "hide Mail", "switchToSpace 2",
                                              "close \"Groceries\"", "skipped: no application named Safari",
                                              "skipped: no space 9"}));
    auto mail = world.desktop().applications()[0];
    EXPECT_TRUE(mail.hidden);
    auto windows = world.desktop().windows(mail.pid);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].title, "Inbox (2)");
    EXPECT_EQ(windows[0].frame.origin, (plat::Point{40, 60}));
    EXPECT_TRUE(windows[1].minimized);
    EXPECT_TRUE(world.desktop().windows(world.desktop().applications()[1].pid).empty());
    EXPECT_EQ(world.desktop().activeSpace(), 2u);
}

TEST_F(ScriptTest, TrustIsRevokedAndGrantedAtTheScriptedTimes)
{
    auto script = Script::parse(R"({"steps": [{"at": 2, "action": "trust", "trusted": false},
                                              {"at": 5, "action": "trust", "trusted": true}]})",
                                "trust.json");
    ASSERT_TRUE(script) << script.error;
    std::vector<std::pair<double, std::string>> said;
    const double start = world.now();
    Script::schedule(*script.steps, world.desktop(),
                     [&](const ScriptStep&, const std::string& what) { said.emplace_back(world.now() - start, what); });
    const auto trusted = [&] { return plat::ax::Interface::current().isProcessTrusted(); };

    world.advance(1.9);
    EXPECT_TRUE(trusted());
    world.advance(0.1);
    EXPECT_FALSE(trusted());
    world.advance(2.9);
    EXPECT_FALSE(trusted());
    world.advance(0.1);
    EXPECT_TRUE(trusted());
    EXPECT_EQ(said, (std::vector<std::pair<double, std::string>>{{2, "revoke accessibility trust"},
                                                                {5, "grant accessibility trust"}}));
}

TEST(ScriptErrors, AMalformedScriptIsRefusedNamingTheFileAndField)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"steps\": [\n  {\"action\": \"hide\",}\n]}", "s.json: [json.exception.parse_error.101] parse error at line 2"},
        {R"({"steps": [{"at": 1e400}]})", "s.json: [json.exception.out_of_range.406] number overflow"},
        {"[]", "s.json: line 1: field (top level): expected an object"},
        {"{}", "s.json: line 1: field steps: missing"},
        {R"({"steps": {}})", "s.json: line 1: field steps: expected an array"},
        {R"({"steps": [3]})", "s.json: line 1: field steps[0]: expected an object"},
        {R"({"steps": [{"application": "Mail"}]})", "s.json: line 1: field steps[0].action: missing"},
        {R"({"steps": [{"action": "dance"}]})", "s.json: line 1: field steps[0].action: expected one of activate"},
        {R"({"steps": [{"action": "hide"}]})", "s.json: line 1: field steps[0].application: missing"},
        {R"({"steps": [{"action": "hide", "application": 1}]})",
         "s.json: line 1: field steps[0].application: expected a string"},
        {R"({"steps": [{"action": "close"}]})", "s.json: line 1: field steps[0].window: missing"},
        {R"({"steps": [{"action": "switchToSpace", "space": -2}]})", "s.json: line 1: field steps[0].space: expected a space"},
        {R"({"steps": [{"action": "switchToSpace"}]})", "s.json: line 1: field steps[0].space: missing"},
        {R"({"steps": [{"action": "move", "window": "W", "position": [1]}]})",
         "s.json: line 1: field steps[0].position: expected [x, y]"},
        {R"({"steps": [{"action": "retitle", "window": "W"}]})", "s.json: line 1: field steps[0].title: missing"},
        {R"({"steps": [{"action": "trust"}]})", "s.json: line 1: field steps[0].trusted: missing"},
        {R"({"steps": [{"action": "trust", "trusted": "yes"}]})",
         "s.json: line 1: field steps[0].trusted: expected true or false"},
        {R"({"steps": [{"at": -1, "action": "hide", "application": "A"}]})",
         "s.json: line 1: field steps[0].at: expected seconds, 0 or more and not before the step above"},
        {R"({"steps": [{"at": 2, "action": "hide", "application": "A"}, {"at": 1, "action": "hide", "application": "A"}]})",
         "s.json: line 1: field steps[1].at: expected seconds"},
        {R"({"steps": [{"at": "soon", "action": "hide", "application": "A"}]})",
         "s.json: line 1: field steps[0].at: expected a number"},
    };
    for (const auto& [text, error] : cases) {
        auto load = Script::parse(text, "s.json");
        EXPECT_FALSE(load) << text;
        EXPECT_EQ(load.error.substr(0, error.size()), error) << load.error;
    }
}

TEST(ScriptErrors, AFileThatCannotBeReadIsNamedWithTheReason)
{
    EXPECT_EQ(Script::load("/nonexistent/s.json").error, "/nonexistent/s.json: cannot be read (No such file or directory)");
    EXPECT_EQ(Script::load("/dev/zero").error, "/dev/zero: is not a regular file");
    wftest::TemporaryDirectory folder;
    std::ofstream(folder.file("s.json")) << R"({"steps": []})";
    auto empty = Script::load(folder.file("s.json"));
    ASSERT_TRUE(empty) << empty.error;
    EXPECT_TRUE(empty.steps->empty());
}
