// The `wayfold` program as a user starts it: its own files, its arguments, its
// exit status.
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using wftest::readText;

namespace {

// `wayfold` running as a child process on real threads, with the folder as its
// home and working folder; its timeline is read as it comes. Every wait is
// bounded: a run that outlasts it is killed, and the test fails.
class RunningProgram {
public:
    static constexpr int kWaitMs = 60'000;

    RunningProgram(const fs::path& folder, const std::string& script, int ignoredSignal = 0)
    {
        int output[2];
        if (pipe(output) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            setenv("HOME", folder.c_str(), 1);
            if (ignoredSignal != 0)
                std::signal(ignoredSignal, SIG_IGN); // as nohup, or a shell's background job, starts it
            execl(WAYFOLD_PROGRAM, WAYFOLD_PROGRAM, "--realtime", "--no-pictures", "--script", script.c_str(), "--out",
                  "out", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output[1]);
        output_ = output[0];
    }
    ~RunningProgram()
    {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Reads the timeline until it holds `text`; false when the program ended or
    // the wait ran out first.
    bool waitFor(const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (timeline_.find(text) == std::string::npos) {
            if (!readSome(end))
                return false;
        }
        return true;
    }
    void signal(int number) { ASSERT_EQ(kill(pid_, number), 0); }
    // The wait status once the program has ended (its output read to the end);
    // -1 when it did not end in time.
    int finish()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (readSome(end)) {
        }
        if (eof_) {
            int status = 0;
            if (waitpid(pid_, &status, 0) == pid_) {
                finished_ = true;
                return status;
            }
        }
        return -1;
    }
    const std::string& timeline() const { return timeline_; }

private:
    bool readSome(std::chrono::steady_clock::time_point end)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{output_, POLLIN, 0};
        if (eof_ || left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        timeline_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    bool eof_ = false;
    bool finished_ = false;
    std::string timeline_;
};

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

// A change, then a step a second later and one only an hour later: the run
// goes on until a signal ends it.
constexpr const char* kChangeThenWait = R"({"steps": [
        {"at": 0.1, "action": "setting", "name": "appearanceIncreaseContrast", "value": true},
        {"at": 1.5, "action": "activate", "application": "Notes"},
        {"at": 3600, "action": "activate", "application": "Mail"}]})";
constexpr const char* kChanged = "set appearanceIncreaseContrast to true\n";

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

// Quitting the program's own application is the user's quit: the run ends there.
TEST_F(ProgramTest, AQuitOfTheProgramsOwnApplicationQuitsTheProgram)
{
    std::ofstream(file("quit.json")) << R"({"steps": [
        {"at": 1, "action": "quit", "application": "Wayfold"},
        {"at": 5, "action": "activate", "application": "Safari"}]})";
    ASSERT_EQ(run("--script quit.json --out out --no-pictures"), 0) << stderrText();
    const std::string timeline = readText(file("stdout.txt"));
    EXPECT_NE(timeline.find("t=  1.00  the program quit"), std::string::npos) << timeline;
    EXPECT_EQ(timeline.find("activate Safari"), std::string::npos) << timeline;
}

// The width in pixels a PNG file's header gives; 0 when it is not there.
unsigned pngWidth(const fs::path& file)
{
    const std::string bytes = readText(file);
    if (bytes.size() < 24)
        return 0;
    unsigned width = 0;
    for (std::size_t i = 16; i < 20; ++i)
        width = width << 8 | static_cast<unsigned char>(bytes[i]);
    return width;
}

// Pictures of one session keep their size when a display is unplugged or plugged in.
TEST_F(ProgramTest, PicturesKeepTheirSizeWhenDisplaysComeAndGo)
{
    std::ofstream(file("displays.json")) << R"({"steps": [
        {"at": 1, "action": "removeDisplay", "display": 2},
        {"at": 2, "action": "addDisplay", "display": {"identifier": 2, "frame": [-1280, 0, 1280, 800]}}]})";
    ASSERT_EQ(run("--script displays.json --out out"), 0) << stderrText();
    const unsigned start = pngWidth(file("out/000001-start.png"));
    ASSERT_GT(start, 0u);
    EXPECT_EQ(pngWidth(file("out/000003-unplug-display-2.png")), start) << readText(file("stdout.txt"));
    EXPECT_EQ(pngWidth(file("out/000004-plug-in-display-2.png")), start);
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
                             "            click at (700, 450): it hit the program's window \"Wayfold\" where nothing "
                             "takes a click; it opened no menu, so the answer \"Close Window\" given for it is dropped\n",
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

// Clicks at points on the program's own windows (the welcome screen's Continue,
// preference rows and controls, an alert's button, a sidebar row, the
// secure-input panel's button, Quit) do the same whether or not the run draws
// pictures: the windows are laid out for the clicks, not for the pictures. A
// click that nothing takes says so.
TEST_F(ProgramTest, ClicksOnTheProgramsWindowsDoTheSameWithAndWithoutPictures)
{
    std::ofstream(file("desk.json")) << R"({"displays": [{"identifier": 1, "frame": [0, 0, 1440, 900], "spaces": [{"id": 1}]}],
        "dock": true, "applications": [
        {"name": "Finder", "bundleIdentifier": "com.apple.finder", "windows": [{"title": "Downloads", "frame": [80, 120, 900, 560]}]},
        {"name": "Notes", "bundleIdentifier": "com.apple.Notes", "active": true,
         "windows": [{"title": "Groceries", "frame": [600, 300, 500, 400]}]},
        {"name": "Terminal", "bundleIdentifier": "com.apple.Terminal", "windows": [{"title": "~ — zsh", "frame": [200, 200, 800, 520]}]}]})";
    std::ofstream(file("clicks.json")) << R"({"trustedAtStart": false, "updateFeed": [{"build": "1", "version": "0.1.0"}], "steps": [
        {"at": 1, "action": "trust", "trusted": true},
        {"at": 2, "action": "click", "point": [720, 697]},
        {"at": 3, "action": "reopen"},
        {"at": 4, "action": "click", "point": [368, 191]},
        {"at": 5, "action": "click", "point": [641, 231]},
        {"at": 6, "action": "click", "point": [711, 318]},
        {"at": 7, "action": "click", "point": [393, 389]},
        {"at": 8, "action": "click", "point": [641, 184]},
        {"at": 9, "action": "click", "point": [1000, 650]},
        {"at": 10, "action": "click", "point": [360, 167]},
        {"at": 11, "action": "click", "point": [681, 412]},
        {"at": 12, "action": "click", "point": [869, 381]},
        {"at": 13, "action": "activate", "application": "Terminal"},
        {"at": 14, "action": "movePointer", "point": [1430, 450]},
        {"at": 15, "action": "click", "point": [1311, 499]},
        {"at": 16, "action": "click", "point": [1200, 750]},
        {"at": 17, "action": "secureInput", "application": "Terminal", "on": true},
        {"at": 30, "action": "click", "point": [1421, 11]},
        {"at": 31, "action": "click", "point": [1260, 133]},
        {"at": 32, "action": "click", "point": [1421, 11]},
        {"at": 33, "action": "activate", "application": "Terminal"},
        {"at": 34, "action": "reopen"},
        {"at": 35, "action": "click", "point": [685, 313]}]})";
    // The timeline without its pictures, and the settings file without the run's random identifier.
    const auto session = [&](const std::string& out, const std::string& options) {
        EXPECT_EQ(run("--scenario desk.json --script clicks.json --out " + out + options), 0) << stderrText();
        std::string timeline;
        std::istringstream lines(readText(file("stdout.txt")));
        for (std::string line; std::getline(lines, line);) {
            line = line.substr(0, line.find(" · picture "));
            // The run's own folders and feed address differ from run to run.
            if (line.find(folder.path().string()) == std::string::npos && line.find("127.0.0.1") == std::string::npos &&
                line.find(": picture of the window") == std::string::npos)
                timeline += line + "\n";
        }
        std::string settings;
        std::istringstream entries(readText(file(out + "/home/config/wayfold/defaults.json")));
        for (std::string line; std::getline(entries, line);)
            if (line.find("\"WFAppInstanceId\": \"") == std::string::npos)
                settings += line + "\n";
        return std::pair{timeline, settings};
    };
    const auto [drawn, drawnSettings] = session("drawn", "");
    const auto [undrawn, undrawnSettings] = session("undrawn", " --no-pictures");
    EXPECT_EQ(undrawn, drawn);
    EXPECT_EQ(undrawnSettings, drawnSettings);

    for (const char* line : {
             "t=  3.00  open the running program again\n            front: Wayfold · the program shows: \"Wayfold\"\n",
             "click at (1000, 650): it hit the program's window \"Wayfold\" where nothing takes a click\n",
             "alert \"You\u2019re up-to-date!\"",
             "t= 12.00  click at (869, 381)\n            front: Wayfold · the program shows: sidebar, \"Wayfold\"\n",
             "t= 15.00  click at (1311, 499)\n            the program activated an item (switch mode Sidebar)\n"
             "            front: Notes \"Groceries\"",
             "click at (1200, 750): it hit nothing\n",
             "t= 30.00  click at (1421, 11)\n            front: Notes \"Groceries\" · the program shows: secure input info",
             "t= 33.00  activate Terminal\n            skipped: no application named Terminal\n",
             "t= 35.00  the program quit\n"})
        EXPECT_NE(undrawn.find(line), std::string::npos) << line << "\n" << undrawn;
    for (const char* setting : {"\"WFAppearanceTheme\": \"WFAppearanceNamedVibrantDark\"",
                                "\"WFPreferenceAppearanceContentSizeCategory\": 3",
                                "\"WFKeyboardEventLeftCommandNumberActive\": true"})
        EXPECT_NE(undrawnSettings.find(setting), std::string::npos) << setting << "\n" << undrawnSettings;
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
    std::ofstream(file("change.json")) << kChangeThenWait;
    RunningProgram program(folder.path(), "change.json");
    ASSERT_TRUE(program.waitFor(kChanged)) << program.timeline();
    program.signal(SIGTERM);
    const int status = program.finish();
    const std::string& timeline = program.timeline();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_NE(timeline.find("log: Received SIGTERM: quitting"), std::string::npos) << timeline;
    EXPECT_NE(timeline.find("the program quit on SIGTERM"), std::string::npos) << timeline;
    EXPECT_NE(timeline.find("After the session:"), std::string::npos) << timeline;
    EXPECT_NE(readText(file("out/home/config/wayfold/defaults.json")).find("\"WFPreferenceAppearanceContrastLevel\": 1"),
              std::string::npos)
        << readText(file("out/home/config/wayfold/defaults.json"));
}

// Another process holds the defaults' lock from the change on, so the last
// write at exit waits for it (a second) and then keeps the change in a pending
// file. A signal meanwhile (also the first, after a run that ended on its own),
// or one right behind the first (SIGHUP after SIGTERM, as at logout), is taken
// by the quit under way: the change is kept, and the first signal is the one
// reported and in the status. A second Ctrl-C ends the program at once.
TEST_F(ProgramTest, ALaterSignalIsTakenByTheQuitUnderWayUnlessItIsASecondSigint)
{
    struct Case {
        int first; // 0: the run ends on its own
        int second;
        bool atOnce; // else once the session's loop has ended and the last write waits
    };
    for (const Case& c : {Case{SIGTERM, SIGHUP, true}, Case{SIGTERM, SIGTERM, false}, Case{SIGHUP, SIGTERM, false},
                          Case{0, SIGTERM, false}, Case{SIGINT, SIGINT, false}}) {
        const int reported = c.first != 0 ? c.first : c.second;
        const std::string first = c.first == SIGTERM ? "SIGTERM" : c.first == SIGHUP ? "SIGHUP" : "SIGINT";
        SCOPED_TRACE((c.first != 0 ? first : "the end of the run") +
                     (c.atOnce ? " and a signal at once" : " and a signal during the last write"));
        std::ofstream(file("change.json")) << (c.first != 0 ? kChangeThenWait : R"({"steps": [
            {"at": 0.1, "action": "setting", "name": "appearanceIncreaseContrast", "value": true}]})");
        RunningProgram program(folder.path(), "change.json");
        ASSERT_TRUE(program.waitFor(kChanged)) << program.timeline();
        // Taken before the change is written (a second later); a write under way holds it for moments.
        const fs::path settings = file("out/home/config/wayfold");
        const int lock = open((settings / "defaults.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        bool locked = false;
        for (int tries = 0; !locked && tries < 5000; ++tries)
            locked = flock(lock, LOCK_EX | LOCK_NB) == 0 || poll(nullptr, 0, 1) < 0;
        ASSERT_TRUE(locked);
        if (c.first != 0)
            program.signal(c.first);
        if (!c.atOnce) {
            ASSERT_TRUE(program.waitFor("  Logs in ")) << program.timeline();
        }
        program.signal(c.second);
        const int status = program.finish();
        close(lock);
        const std::string& timeline = program.timeline();
        if (c.first != 0)
            EXPECT_NE(timeline.find("the program quit on " + first + "\n"), std::string::npos) << timeline;
        else
            EXPECT_EQ(timeline.find("the program quit"), std::string::npos) << timeline;
        if (c.first == SIGINT && c.second == SIGINT) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "ended with status " << status;
            EXPECT_EQ(WTERMSIG(status), SIGINT);
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 128 + reported);
        std::string pending;
        for (const auto& entry : fs::directory_iterator(settings)) {
            if (entry.path().filename().string().rfind("defaults.json.pending-", 0) == 0)
                pending += readText(entry.path());
        }
        EXPECT_NE(pending.find("\"WFPreferenceAppearanceContrastLevel\""), std::string::npos)
            << "the change is neither written nor kept pending";
    }
}

// Started with SIGHUP ignored (nohup, a shell's background job), the program goes
// on when the terminal closes; SIGTERM still quits it.
TEST_F(ProgramTest, StartedWithSighupIgnoredTheProgramGoesOnAfterSighup)
{
    std::ofstream(file("change.json")) << kChangeThenWait;
    RunningProgram program(folder.path(), "change.json", SIGHUP);
    ASSERT_TRUE(program.waitFor(kChanged)) << program.timeline();
    program.signal(SIGHUP);
    EXPECT_TRUE(program.waitFor("activate Notes\n")) << program.timeline();
    program.signal(SIGTERM);
    const int status = program.finish();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_NE(program.timeline().find("the program quit on SIGTERM"), std::string::npos) << program.timeline();
}

} // namespace
