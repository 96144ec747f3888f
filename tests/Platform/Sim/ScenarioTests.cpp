#include "Platform/Sim/Scenario.h"
#include "Support/DesktopWorld.h"

#include <cstdio>
#include <fstream>

using plat::sim::Scenario;

using ScenarioTest = wftest::DesktopTest;

TEST_F(ScenarioTest, AScenarioBuildsItsApplicationsAndWindows)
{
    auto load = Scenario::parse(R"({
      "applications": [
        {"name": "Mail", "bundleIdentifier": "com.apple.mail", "bundleURL": "file:///Applications/Mail.app",
         "bundleInfo": {"CFBundleVersion": "3774"}, "icon": "mail", "launchDate": 1000, "active": true,
         "futureKey": {"ignored": true},
         "windows": [{"title": "Inbox", "frame": [10, 20, 800, 600], "space": 2},
                     {"title": "Draft", "minimized": true, "subrole": "AXDialog"}]},
        {"name": "Notes", "activationPolicy": "accessory", "hidden": true}
      ]
    })",
                                "test.json");
    ASSERT_TRUE(load) << load.error;
    Scenario::apply(load, world.desktop());

    auto applications = world.desktop().applications();
    ASSERT_EQ(applications.size(), 2u);
    EXPECT_EQ(applications[0].localizedName, "Mail");
    EXPECT_EQ(applications[0].launchDate, 1000);
    EXPECT_TRUE(applications[0].active);
    EXPECT_EQ(applications[0].bundleInfo.at("CFBundleVersion"), "3774");
    EXPECT_TRUE(applications[1].hidden);
    EXPECT_EQ(applications[1].activationPolicy, plat::sim::ActivationPolicy::Accessory);

    auto windows = world.desktop().windows(applications[0].pid);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].title, "Inbox");
    EXPECT_EQ(windows[0].frame, plat::Rect(10, 20, 800, 600));
    EXPECT_EQ(windows[0].space, 2u);
    EXPECT_TRUE(windows[0].isMain);
    EXPECT_TRUE(windows[1].minimized);
    EXPECT_EQ(windows[1].subrole, "AXDialog");
}

TEST(ScenarioErrors, AMalformedScenarioIsRefusedNamingTheFileAndField)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"applications\": [\n  {\"name\": \"A\",}\n]}", "bad.json: [json.exception.parse_error.101] parse error at line 2"},
        {"[]", "bad.json: field (top level): expected an object"},
        {R"({"applications": {}})", "bad.json: field applications: expected an array"},
        {R"({"applications": [{"bundleIdentifier": "x"}]})", "bad.json: field applications[0].name: missing"},
        {R"({"applications": [{"name": 3}]})", "bad.json: field applications[0].name: expected a string"},
        {R"({"applications": [{"name": "A", "activationPolicy": "sometimes"}]})",
         "bad.json: field applications[0].activationPolicy: expected \"regular\", \"accessory\" or \"prohibited\""},
        {R"({"applications": [{"name": "A", "windows": [{"title": "W", "frame": [1, 2, 3]}]}]})",
         "bad.json: field applications[0].windows[0].frame: expected [x, y, width, height]"},
        {R"({"applications": [{"name": "A", "windows": [{"frame": [1, 2, -3, 4]}]}]})",
         "bad.json: field applications[0].windows[0].frame: width and height must not be negative"},
        {R"({"applications": [{"name": "A", "windows": [{"space": -1}]}]})",
         "bad.json: field applications[0].windows[0].space: expected a space number (a whole number, 0 or more)"},
        {R"({"applications": [{"name": "A", "windows": [{"minimized": "yes"}]}]})",
         "bad.json: field applications[0].windows[0].minimized: expected true or false"},
        {R"({"applications": [{"name": "A", "bundleInfo": {"CFBundleVersion": 3}}]})",
         "bad.json: field applications[0].bundleInfo.CFBundleVersion: expected a string"},
    };
    for (const auto& [text, error] : cases) {
        auto load = Scenario::parse(text, "bad.json");
        EXPECT_FALSE(load) << text;
        EXPECT_EQ(load.error.substr(0, error.size()), error) << load.error;
    }
}

TEST(ScenarioErrors, AMissingFileIsNamed)
{
    auto load = Scenario::load("/nonexistent/desk.json");
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error, "/nonexistent/desk.json: cannot be read");
}
