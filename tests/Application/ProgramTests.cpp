// The `wayfold` program as a user starts it: its own files, its arguments, its
// exit status.
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using wftest::readText;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    // Runs wayfold in the temporary folder with it as the user's home (no XDG
    // variables set, as in a plain login); answers the exit status.
    int run(const std::string& arguments)
    {
        const std::string command = "cd '" + folder.path().string() +
                                    "' && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME='" +
                                    folder.path().string() + "' '" WAYFOLD_PROGRAM "' " + arguments +
                                    " >stdout.txt 2>stderr.txt";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string stderrText() const { return readText(folder.path() / "stderr.txt"); }
    fs::path file(const std::string& name) const { return folder.path() / name; }

    wftest::TemporaryDirectory folder;
};

TEST_F(ProgramTest, ARunLeavesTheUsersOwnSettingsAndDataAlone)
{
    const fs::path settings = file(".config/wayfold/defaults.json");
    fs::create_directories(settings.parent_path());
    const std::string own = R"({"version": 1, "values": {"WFPreferenceWorkspaceGroupsListReservations": {"$data": "AAEC"}}})";
    std::ofstream(settings) << own;

    ASSERT_EQ(run("--out out"), 0) << stderrText();
    EXPECT_EQ(readText(settings), own);
    EXPECT_FALSE(fs::exists(file(".local/share/wayfold")));
    EXPECT_FALSE(fs::exists(file(".local/state/wayfold")));
    EXPECT_TRUE(fs::exists(file("out/home/config/wayfold/defaults.json")));
    EXPECT_NE(readText(file("stdout.txt")).find("Settings, data and logs of this run: " + file("out/home").string()),
              std::string::npos);
}

TEST_F(ProgramTest, AnInputFileThatCannotBeUsedEndsTheRunWithStatus2NamingIt)
{
    std::ofstream(file("huge.json")).close();
    fs::resize_file(file("huge.json"), (8u << 20) + 1);
    std::ofstream(file("overflow.json")) << R"({"applications": [{"name": "A", "launchDate": 1e400}]})";
    std::ofstream(file("layer.json")) << R"({"applications": [{"name": "A", "windows": [{"layer": 1e300}]}]})";
    std::ofstream(file("script.json")) << R"({"steps": [{"action": "fly"}]})";
    std::ofstream(file("late.json")) << R"({"steps": [{"at": 1e300, "action": "activate", "application": "Mail"}]})";
    std::ofstream(file("far.json")) << R"({"steps": [{"action": "click", "point": [1e300, 10]}]})";
    std::ofstream(file("tiny.json")) << R"({"displays": [{"frame": [0, 0, 0, 0]}], "applications": []})";
    // Checked against the desktop the script plays on: the built-in one has no Xcode.
    std::ofstream(file("xcode.json")) << "{\"steps\": [\n  {\"action\": \"openWindow\", \"application\": \"Xcode\", "
                                         "\"title\": \"Project\"}]}";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--script missing.json", "wayfold: missing.json: cannot be read (No such file or directory)"},
        {"--script script.json", "wayfold: script.json: line 1: field steps[0].action: expected one of"},
        {"--scenario /dev/zero", "wayfold: /dev/zero: is not a regular file"},
        {"--scenario huge.json", "wayfold: huge.json: is larger than 8 MiB"},
        {"--scenario overflow.json", "wayfold: overflow.json: line 1: number overflow parsing '1e400'"},
        {"--scenario layer.json", "wayfold: layer.json: line 1: field applications[0].windows[0].layer: expected a window layer"},
        {"--script late.json", "wayfold: late.json: line 1: field steps[0].at: expected seconds, from 0 to 86400 (a day)"},
        {"--script far.json", "wayfold: far.json: line 1: field steps[0].point: expected [x, y], each from -100000 to 100000"},
        {"--scenario tiny.json",
         "wayfold: tiny.json: line 1: field displays[0].frame: a display must be at least 640 by 480 points"},
        {"--script xcode.json",
         "wayfold: xcode.json: line 2: field steps[0].application: no application named Xcode runs at this step\n"},
    };
    for (const auto& [arguments, error] : cases) {
        EXPECT_EQ(run(arguments + " --out out"), 2) << arguments;
        EXPECT_EQ(stderrText().substr(0, error.size()), error) << stderrText();
    }
    // An output folder that is a file, or cannot be made, would take no picture.
    std::ofstream(file("taken")) << "a file of the user's";
    EXPECT_EQ(run("--out taken"), 2);
    EXPECT_EQ(stderrText(), "wayfold: taken: is not a folder\n");
    EXPECT_EQ(run("--out taken/pictures"), 2);
    EXPECT_EQ(stderrText().substr(0, 37), "wayfold: taken/pictures: cannot be ma");
    EXPECT_EQ(readText(file("taken")), "a file of the user's");
}

TEST_F(ProgramTest, TheBuiltInSessionSwitchesEveryWayAndPicturesEachStep)
{
    ASSERT_EQ(run("--out out"), 0) << stderrText();
    const std::string timeline = readText(file("stdout.txt"));
    for (const char* line : {"the program starts, without the accessibility permission",
                             "the program shows: sidebar ×2, accessibility alert",
                             "the program activated an item (switch mode Recent)",
                             "the program activated an item (switch mode Search)",
                             "the program activated an item (switch mode Sidebar)",
                             "the program activated an item (switch mode Number)",
                             "the program activated an item (switch mode Gesture)",
                             "drag from (1330, 327) to (1330, 441): dropped", "the program shows: secure input info, status item",
                             "t= 62.50  log: The accessibility permission is missing",
                             "log: Update available: 0.2.0 (build 100)", "\"Software Update\" · picture",
                             "Usage Count    8", "Recent Count   3", "Search Count   2", "Sidebar Count  1"})
        EXPECT_NE(timeline.find(line), std::string::npos) << line << "\n" << timeline;
    // A row's menu and the sidebar's menu, each pictured open and answered; their effects show in
    // what the program lists after a Command-Tab and in what it shows.
    const auto after = [&](const std::string& line) {
        const auto at = timeline.find(line);
        return at == std::string::npos ? std::string() : timeline.substr(at, timeline.find("\n  t=", at + 1) - at);
    };
    EXPECT_NE(after("t= 71.00  Control-click at (1330, 413)").find("menu: Close Window · Quit Notes"), std::string::npos);
    EXPECT_NE(after("t= 71.00").find("chose \"Close Window\""), std::string::npos) << after("t= 71.00");
    // A menu's picture is named after the menu that opened.
    EXPECT_NE(after("t= 71.00").find("-menu-close-window-quit-notes.png"), std::string::npos) << after("t= 71.00");
    EXPECT_NE(after("t= 73.00").find("chose \"Do Not Show Mail Windows\""), std::string::npos);
    const std::string listed = after("t= 76.60  list what the program shows");
    EXPECT_NE(listed.find("panel on display 1:\n              Visible\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\n            >   Terminal \"~ — zsh\"\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("sidebar on display 2:"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Groceries"), std::string::npos) << "closed from the menu";
    EXPECT_EQ(listed.find("Mail"), std::string::npos) << "excluded from the menu";
    // Paused while Safari is active: Command-Tab opens no panel until the pause is taken back.
    EXPECT_NE(after("t= 81.00").find("chose \"Pause Wayfold Keyboard Shortcuts\""), std::string::npos);
    EXPECT_NE(after("t= 83.20  tap Tab").find("the program shows: sidebar ×2 ·"), std::string::npos);
    EXPECT_EQ(after("t= 83.60").find("panel"), std::string::npos) << after("t= 83.60");
    EXPECT_NE(after("t= 87.00").find("chose \"Pause Wayfold Keyboard Shortcuts\""), std::string::npos);
    EXPECT_NE(after("t= 89.00  click at (1429, 346)").find("menu: Hide For Now · Swiping right with cursor"),
              std::string::npos);
    EXPECT_NE(after("t= 89.00").find("chose \"Hide For Now\""), std::string::npos);
    EXPECT_NE(after("t= 90.00").find("the program shows: sidebar ·"), std::string::npos) << after("t= 90.00");
    EXPECT_NE(after("t= 92.00").find("the program shows: sidebar ×2 ·"), std::string::npos) << after("t= 92.00");
    // A click on the program's icon where the picture draws the Dock brings the preferences back.
    EXPECT_NE(after("t=104.00  click at (888, 864)").find("front: Wayfold · the program shows: sidebar ×2, \"Wayfold\" ·"),
              std::string::npos)
        << after("t=104.00");
    // The preferences closed, Command-Tab from Safari preselects the program's own row; its Dock
    // icon, pressed on release, brings them back.
    EXPECT_NE(after("t=106.60").find("\n            >   Wayfold\n"), std::string::npos) << after("t=106.60");
    EXPECT_NE(after("t=107.00  release Command").find("the program shows: sidebar ×2, \"Wayfold\" ·"),
              std::string::npos)
        << after("t=107.00");
    // Safari's window on desktop 2, chosen in search while its other window is on the desktop
    // shown, comes forward on its own desktop: the helper window's space change takes effect.
    const auto chosen = timeline.find("t=112.00  tap Return");
    ASSERT_NE(chosen, std::string::npos) << timeline;
    EXPECT_NE(timeline.find("front: Safari \"Wayfold — Documentation\" · the program shows: sidebar ×2 ·", chosen),
              std::string::npos)
        << timeline.substr(chosen);
    // A day at the desk: the Parts react to an application launched and quit, a window and a
    // tab opened, a window made full screen and the displays changing.
    for (const char* line :
         {"t=115.00  launch Calculator\n            Calculator is running (process ",
          "t=116.00  open the window \"Calculator\" of Calculator\n            Calculator opened \"Calculator\" at "
          "[560, 240, 232, 400] on space 2\n            front: Calculator \"Calculator\" ·",
          "the tab \"Wayfold — Issues\" is selected in \"Wayfold — Documentation\", whose bar has 2 tabs: "
          "\"Wayfold — Documentation\", \"Wayfold — Issues\"\n            front: Safari \"Wayfold — Issues\" ·",
          "\"Wayfold — Start Page\" fills display 1 at [0, 0, 1440, 900] on the new full-screen space 5, which the "
          "display shows",
          "display 3 is plugged in at [-1280, 0, 1280, 800], showing space 6",
          "display 2 is unplugged: \"~ — zsh\", \"Music\", \"~ — top\" moved onto display 1, onto space 1",
          "display 3 lies at [-1280, 100, 1280, 800] now: no window moved with it"})
        EXPECT_NE(timeline.find(line), std::string::npos) << line << "\n" << timeline;
    // The program lists what was launched and opened, and forgets what quit.
    EXPECT_NE(after("t=118.00  list").find("Calculator \"Calculator\""), std::string::npos) << after("t=118.00");
    EXPECT_NE(after("t=118.00  list").find("Safari \"Wayfold — Issues\""), std::string::npos) << after("t=118.00");
    EXPECT_EQ(after("t=132.00  list").find("Calculator"), std::string::npos) << after("t=132.00");
    // The window the unplugged display left under the sidebar is moved clear of it, once the
    // displays have been still for 5 seconds; and the list names the remaining displays.
    EXPECT_NE(after("t=126.00  switchToSpace 1").find("the program resized \"~ — top\" to 1068×500"), std::string::npos)
        << after("t=126.00");
    EXPECT_NE(after("t=132.00  list").find("sidebar on display 3:"), std::string::npos) << after("t=132.00");
    EXPECT_TRUE(fs::exists(file("out/000193-plug-in-display-3-display3.png")));
    EXPECT_TRUE(fs::exists(file("out/000001-start.png")));
    EXPECT_TRUE(fs::exists(file("out/000005-click-the-button-continue.png")));
    EXPECT_TRUE(fs::exists(file("out/000006-click-the-button-continue-display2.png")));
    EXPECT_TRUE(fs::exists(file("out/preferences.png")));
    // The program put itself among the login items of the run's own home.
    EXPECT_TRUE(fs::exists(file("out/home/config/autostart/wayfold.desktop")));
}

TEST_F(ProgramTest, ALoginItemLaunchOpensNoWindowAndAnAbortedPermissionAlertQuits)
{
    std::ofstream(file("quit.json")) << R"({"loginItemLaunch": true, "steps": [
        {"at": 1, "action": "trust", "trusted": false},
        {"at": 70, "action": "endModal", "response": "abort"},
        {"at": 80, "action": "activate", "application": "Safari"}]})";
    ASSERT_EQ(run("--script quit.json --out out"), 0) << stderrText();
    const std::string timeline = readText(file("stdout.txt"));
    // From the login items with the permission: no window at the start.
    EXPECT_NE(timeline.find("the program starts from the login items, with the accessibility permission"),
              std::string::npos);
    EXPECT_NE(timeline.find("front: Safari \"Wayfold — Start Page\" · the program shows: nothing · picture 000001-start.png"),
              std::string::npos)
        << timeline;
    EXPECT_NE(timeline.find("t= 70.00  the program quit"), std::string::npos) << timeline;
    EXPECT_EQ(timeline.find("activate Safari"), std::string::npos) << timeline;
}

TEST_F(ProgramTest, CheckNowAgainstTheRunsOwnFeedAnswersInAnAlert)
{
    std::ofstream(file("check.json")) << R"({"updateFeed": [{"build": "1", "version": "0.1.0"}], "steps": [
        {"at": 2, "action": "clickButton", "title": "Check Now"},
        {"at": 4, "action": "answerAlert", "button": "OK"}]})";
    ASSERT_EQ(run("--script check.json --out out"), 0) << stderrText();
    const std::string timeline = readText(file("stdout.txt"));
    EXPECT_NE(timeline.find("the update feed of this run lists 1 release(s) at http://127.0.0.1:"), std::string::npos)
        << timeline;
    EXPECT_NE(timeline.find("alert \"You\u2019re up-to-date!\" · picture 000003-you-re-up-to-date.png"), std::string::npos)
        << timeline;
}

TEST_F(ProgramTest, AMenuAnswerIsForTheNextClickAndOneNeverUsedIsToldAtTheEnd)
{
    std::ofstream(file("answers.json")) << R"({"steps": [
        {"at": 1, "action": "answerMenu", "path": ["Close Window"]},
        {"at": 2, "action": "click", "point": [700, 450]},
        {"at": 3, "action": "answerMenu", "path": ["Quit Notes"]},
        {"at": 4, "action": "answerMenu", "path": []}]})";
    ASSERT_EQ(run("--script answers.json --out out"), 0) << stderrText();
    const std::string timeline = readText(file("stdout.txt"));
    for (const char* line : {"t=  2.00  click at (700, 450)\n"
                             "            click at (700, 450): it opened no menu, so the answer \"Close Window\" given "
                             "for it is dropped\n",
                             "never used: the menu answer \"Quit Notes\" (no click came after it)\n",
                             "never used: the menu answer (dismiss) (no click came after it)\n"})
        EXPECT_NE(timeline.find(line), std::string::npos) << line << "\n" << timeline;
}

TEST_F(ProgramTest, ARunWithoutPicturesKeepsItsWholeTimeline)
{
    std::ofstream(file("quiet.json")) << R"({"steps": [
        {"at": 1, "action": "activate", "application": "Notes"},
        {"at": 2, "action": "picture", "name": "notes"}]})";
    ASSERT_EQ(run("--script quiet.json --out out --no-pictures"), 0) << stderrText();
    const std::string timeline = readText(file("stdout.txt"));
    for (const char* line : {"front: Wayfold · the program shows: \"Wayfold\"\n", "t=  1.00  activate Notes\n",
                             "t=  2.00  picture \"notes\"\n            skipped: the run writes no pictures\n"
                             "            front: Notes \"Groceries\" · the program shows: sidebar ×2\n",
                             "After the session:"})
        EXPECT_NE(timeline.find(line), std::string::npos) << line << "\n" << timeline;
    for (const auto& entry : fs::recursive_directory_iterator(file("out")))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

TEST_F(ProgramTest, HelpPrintsTheUsageAndAnUnknownArgumentIsRefusedWithIt)
{
    for (const char* arguments : {"--help", "-h", "--no-pictures -h"}) {
        EXPECT_EQ(run(arguments), 0) << arguments;
        const std::string printed = readText(file("stdout.txt"));
        EXPECT_EQ(printed.rfind("usage: wayfold [--scenario FILE]", 0), 0u) << printed;
        EXPECT_NE(printed.find("  --help, -h "), std::string::npos) << printed;
        EXPECT_EQ(stderrText(), "") << arguments;
        EXPECT_FALSE(fs::exists(file("out"))) << "help runs no session";
    }
    EXPECT_EQ(run("--helpme"), 2);
    EXPECT_EQ(stderrText().rfind("wayfold: unknown argument --helpme\nusage: wayfold [", 0), 0u) << stderrText();
}

TEST_F(ProgramTest, AProblemInAScriptNamesItsLine)
{
    std::ofstream(file("script.json")) << "{\"steps\": [\n  {\"action\": \"activate\", \"application\": \"Mail\"},\n"
                                          "  {\"action\": \"tap\", \"key\": \"Hyper\"}\n]}";
    EXPECT_EQ(run("--script script.json --out out"), 2);
    EXPECT_EQ(stderrText().substr(0, 51), "wayfold: script.json: line 3: field steps[1].key: e");
}

// Ended by SIGTERM, as at logout, the program quits as on Quit: a change made
// just before, which the defaults would have written a second later, is in the
// file, and the exit status tells a shell that the signal ended the run.
TEST_F(ProgramTest, SigtermQuitsAsAQuitAndWritesTheLastChange)
{
    std::ofstream(file("change.json")) << R"({"steps": [
        {"at": 0.1, "action": "setting", "name": "appearanceIncreaseContrast", "value": true},
        {"at": 3600, "action": "activate", "application": "Notes"}]})";
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        if (chdir(folder.path().c_str()) != 0)
            _exit(127);
        setenv("HOME", folder.path().c_str(), 1);
        execl(WAYFOLD_PROGRAM, WAYFOLD_PROGRAM, "--realtime", "--no-pictures", "--script", "change.json", "--out", "out",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    // Ready once the timeline says the setting changed.
    std::string timeline;
    const std::string changed = "set appearanceIncreaseContrast to true\n";
    char buffer[4096];
    bool signalled = false;
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
        timeline.append(buffer, static_cast<std::size_t>(n));
        if (!signalled && timeline.find(changed) != std::string::npos) {
            ASSERT_EQ(kill(child, SIGTERM), 0);
            signalled = true;
        }
    }
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(signalled) << timeline;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_NE(timeline.find("log: Received SIGTERM: quitting"), std::string::npos) << timeline;
    EXPECT_NE(timeline.find("the program quit on SIGTERM"), std::string::npos) << timeline;
    EXPECT_NE(timeline.find("After the session:"), std::string::npos) << timeline;
    EXPECT_NE(readText(file("out/home/config/wayfold/defaults.json")).find("\"WFPreferenceAppearanceContrastLevel\": 1"),
              std::string::npos)
        << readText(file("out/home/config/wayfold/defaults.json"));
}

} // namespace
