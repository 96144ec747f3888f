/*
 * Tests platform services in a simulated world: autostart entries written as desktop files, a
 * polling file-system watcher, deciding from a mount table whether a path lies on an image mount,
 * URL opening through the context's registered service or a spawned helper program, the terminate
 * handshake with the application delegate, and image lookup by name with a fallback provider. Each
 * test uses the WorldTest fixture's `world` for a home folder, a service context and simulated
 * time that `advance` moves forward. Fakes are registered into that context before the static
 * entry points that read it are called.
 */
#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/DiskImage.h"
#include "Platform/UI/FileSystemWatcher.h"
#include "Platform/UI/LoginItems.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/UrlOpener.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace plat;
using namespace plat::ui;
namespace fs = std::filesystem;

namespace {

class ApplicationServicesTests : public wftest::WorldTest {
protected:
    // Returns a folder under the world's home, creating it and any missing parents first; an
    // existing folder is left as it is.
    fs::path folder(const std::string& name) const
    {
        const fs::path path = world.home().path() / name;
        fs::create_directories(path);
        return path;
    }
    // Reads the whole file into a string; a file that cannot be opened yields an empty string,
    // because the stream iterator starts at its end.
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

} // namespace

TEST_F(ApplicationServicesTests, AutostartEntryKeepsAPathWithSpacesQuotesAndShellCharacters)
{
    // The default folder is derived from the world's config home, so the check does not depend on
    // the real user's settings.
    EXPECT_EQ(LoginItems::userAutostartFolder(), (world.home().configHome() / "autostart").string());
    LoginItems items(folder("autostart").string());
    // The two paths hold spaces, embedded double quotes, an apostrophe, a dollar sign, backticks,
    // a backslash and a percent sign; each must come back unchanged through add, contains,
    // programPaths and remove.
    for (const std::string& path : {std::string("/opt/My Apps/Way\"fold\"/wayfold"), std::string("/opt/it's $HOME/`x`/a\\b/100%/w")}) {
        ASSERT_TRUE(items.add(path, "Wayfold", "wayfold")) << path;
        EXPECT_TRUE(items.contains(path)) << path;
        // Only the path just added is listed, because the previous iteration's entry was removed
        // at the end of that iteration.
        EXPECT_EQ(items.programPaths(), std::vector<std::string>{path}) << "a second add replaces the entry";
        // remove answers how many entries named that program, here exactly one.
        EXPECT_EQ(items.remove(path), 1);
        EXPECT_FALSE(items.contains(path));
    }
    ASSERT_TRUE(items.add("/opt/My Apps/Way\"fold\"/wayfold", "Wayfold", "wayfold"));
    // The file name comes from the id passed to add ("wayfold") plus the .desktop suffix.
    const std::string entry = read(world.home().path() / "autostart" / "wayfold.desktop");
    // In the file the path is wrapped in quotes because it has spaces, and each embedded quote is
    // written as two backslashes followed by the quote.
    EXPECT_NE(entry.find("Exec=\"/opt/My Apps/Way\\\\\"fold\\\\\"/wayfold\"\n"), std::string::npos) << entry;
    // execValue and arguments are inverses: a path with a space and a percent sign plus a second
    // argument split back into the same two strings.
    EXPECT_EQ(LoginItems::arguments(LoginItems::execValue({"/a b/%c", "d"})), (std::vector<std::string>{"/a b/%c", "d"}));
    // An entry that runs another program is left alone.
    ASSERT_TRUE(items.add("/usr/bin/other", "Other", "other"));
    // Removal matches by program path, so the entry for /usr/bin/other stays.
    EXPECT_EQ(items.remove("/opt/My Apps/Way\"fold\"/wayfold"), 1);
    EXPECT_EQ(items.programPaths(), std::vector<std::string>{"/usr/bin/other"});
}

TEST_F(ApplicationServicesTests, AutostartRefusesWhatAnEntryCannotHold)
{
    ScopedLogCapture log;
    LoginItems items(folder("autostart").string());
    // A newline in the path is refused, since an entry value cannot span lines.
    EXPECT_FALSE(items.add("/opt/two\nlines", "Wayfold", "wayfold"));
    // An id containing a parent-folder step and a slash is refused rather than written as a file
    // name.
    EXPECT_FALSE(items.add("/opt/wayfold", "Wayfold", "../escape"));
    EXPECT_TRUE(items.programPaths().empty());
    // Both refusals leave no entries and are logged under the same message.
    EXPECT_TRUE(log.sink().contains("Login item not written"));
    // A LoginItems over a folder that does not exist reads as empty instead of failing.
    LoginItems missing((world.home().path() / "none").string());
    EXPECT_FALSE(missing.contains("/opt/wayfold")) << "an unreadable list contains nothing";
}

TEST_F(ApplicationServicesTests, WatcherSeesAFolderMovedOutOfAWatchedFolder)
{
    const fs::path applications = folder("Applications");
    fs::create_directories(applications / "Wayfold.app");
    int changes = 0;
    // The callback only counts calls, so the test can check how many changes were reported per
    // move.
    FileSystemWatcher watcher({applications.string()}, [&] { ++changes; });
    ASSERT_TRUE(watcher.start());
    // Two poll intervals with nothing changed must produce no call.
    world.advance(FileSystemWatcher::kPollInterval * 2);
    EXPECT_EQ(changes, 0);
    fs::rename(applications / "Wayfold.app", world.home().path() / "Wayfold.app");
    // One poll interval after the move, the folder's disappearance is reported.
    world.advance(FileSystemWatcher::kPollInterval);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(fs::exists(applications / "Wayfold.app"));
    // Later polls see no new difference, so the count stays at one.
    world.advance(FileSystemWatcher::kPollInterval * 2);
    EXPECT_EQ(changes, 1) << "one move, one call";
    watcher.stop();
    // A folder created after stop must not be reported.
    fs::create_directories(applications / "Later");
    world.advance(FileSystemWatcher::kPollInterval * 2);
    EXPECT_EQ(changes, 1) << "a stopped watcher is silent";

    // start fails when a watched folder does not exist.
    FileSystemWatcher nothing({(world.home().path() / "missing").string()}, [] {});
    EXPECT_FALSE(nothing.start());
}

TEST_F(ApplicationServicesTests, DiskImageTestReadsTheMountThatHoldsThePath)
{
    const fs::path table = world.home().path() / "mounts";
    // Each line gives device, mount point, type and options; a space in a mount point is written
    // as \040, which is why the cases below use "Way fold".
    std::ofstream(table) << "/dev/sda1 / ext4 rw 0 0\n"
                            "/dev/loop3 /media/Way\\040fold squashfs ro 0 0\n"
                            "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                            "/dev/sdb1 /media/Way\\040fold/inner ext4 rw 0 0\n";
    struct Case {
        const char* path;
        bool onImage;
    };
    // The deepest mount holding the path decides. /opt lies on the ext4 root, so it is false. The
    // squashfs and iso9660 mounts count as images. /media/cdrom is not under /media/cd, because
    // the prefix must end at a path component. The ext4 mount nested at /media/Way fold/inner
    // overrides the squashfs mount around it.
    for (const Case c : {Case{"/opt/wayfold", false}, Case{"/media/Way fold/Wayfold.app", true},
                         Case{"/media/cd/x", true}, Case{"/media/cdrom/x", false},
                         Case{"/media/Way fold/inner/Wayfold.app", false}})
        EXPECT_EQ(isOnDiskImage(c.path, table.string()), c.onImage) << c.path;
    // With an unreadable table no path counts as being on an image.
    EXPECT_FALSE(isOnDiskImage("/opt/wayfold", (world.home().path() / "no-table").string()));
}

TEST_F(ApplicationServicesTests, AddressesGoToTheContextsOpenerAndOptionsAreRefused)
{
    // Fake opener that records each address and reports success.
    struct Journal : UrlOpener {
        std::vector<std::string> opened;
        bool openURL(const std::string& url) override
        {
            opened.push_back(url);
            return true;
        }
    };
    auto journal = std::make_shared<Journal>();
    // Registering the fake in the world's context is what routes the static UrlOpener::open to it.
    world.context().setService<UrlOpener>(journal);
    EXPECT_TRUE(UrlOpener::open("https://wayfold.org/changes"));
    EXPECT_EQ(journal->opened, std::vector<std::string>{"https://wayfold.org/changes"});
    ScopedLogCapture log;
    // An address starting with a dash is refused and logged, so the spawned program can never read
    // it as an option.
    EXPECT_FALSE(SystemUrlOpener().openURL("--help"));
    EXPECT_TRUE(log.sink().contains("Not opened"));
}

TEST_F(ApplicationServicesTests, TheSystemOpenerRunsItsProgramWithTheAddressAsOneArgument)
{
    // The helper program records its arguments; no shell stands between, so
    // spaces, quotes and shell syntax reach it untouched as one argument.
    const fs::path record = folder("opener") / "arguments";
    ::setenv("WF_RECORDED_ARGUMENTS", record.c_str(), 1);
    SystemUrlOpener opener(WF_RECORD_ARGUMENTS_PROGRAM);
    const std::string address = "file:///tmp/it's a \"test\"; $(touch x) `id` > y";
    EXPECT_TRUE(opener.openURL(address));
    // The record holds the address followed by one NUL terminator, so the whole string arrived as
    // exactly one argument.
    EXPECT_EQ(read(record), address + '\0');

    // The program's failure is the opener's.
    ::setenv("WF_RECORDED_STATUS", "4", 1);
    EXPECT_FALSE(opener.openURL("https://wayfold.org"));
    ::unsetenv("WF_RECORDED_STATUS");
    ::unsetenv("WF_RECORDED_ARGUMENTS");

    ScopedLogCapture log;
    // A program path that does not exist makes openURL fail and log "Cannot run".
    EXPECT_FALSE(SystemUrlOpener((world.home().path() / "no-such-program").string()).openURL("https://wayfold.org"));
    EXPECT_TRUE(log.sink().contains("Cannot run"));
}

TEST_F(ApplicationServicesTests, TerminateAsksTheDelegateWhichCanCancelOrAnswerLater)
{
    struct Delegate : ApplicationDelegate {
        // Starts as Cancel, so the first terminate is refused.
        TerminateReply reply = TerminateReply::Cancel;
        int asked = 0;
        TerminateReply applicationShouldTerminate(Application&) override
        {
            ++asked;
            return reply;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto& application = Application::shared();
    application.setDelegate(delegate);
    int announced = 0;
    auto token = world.context().defaultCenter().addObserver(ApplicationWillTerminateNotification, nullptr,
                                                             [&](const Notification&) { ++announced; });
    // Cancel leaves the application running and posts no will-terminate notification.
    application.terminate();
    EXPECT_FALSE(application.isTerminated());
    // Later makes terminate wait for replyToApplicationShouldTerminate instead of finishing.
    delegate->reply = TerminateReply::Later;
    application.terminate();
    application.terminate(); // already waiting for the answer: not asked again
    EXPECT_EQ(delegate->asked, 2);
    EXPECT_FALSE(application.isTerminated());
    // A positive reply completes the pending termination.
    application.replyToApplicationShouldTerminate(true);
    EXPECT_TRUE(application.isTerminated());
    // Once terminated, another terminate neither asks the delegate nor announces again; the single
    // announcement comes only from the termination that went ahead.
    application.terminate();
    EXPECT_EQ(announced, 1);
}

TEST_F(ApplicationServicesTests, NamedImagesComeFromResourcesThenTheProviderOnce)
{
    auto& images = NamedImages::shared();
    auto resource = gfx::Image::withSize({36, 36}, false, [](const Rect&, gfx::GraphicsContext&) { return true; });
    // An image registered by name wins over the provider.
    images.setImage("PreferencesIconGeneral", resource);
    int made = 0;
    // The provider counts every call and answers only names that start with "icon:" (rfind at
    // position 0 tests the prefix).
    images.setProvider([&](const std::string& name) -> std::shared_ptr<const gfx::Image> {
        ++made;
        if (name.rfind("icon:", 0) != 0)
            return nullptr;
        return gfx::Image::withSize({32, 32}, false, [](const Rect&, gfx::GraphicsContext&) { return true; });
    });
    EXPECT_EQ(NamedImages::imageNamed("PreferencesIconGeneral"), resource);
    const auto icon = NamedImages::imageNamed("icon:com.example.mail");
    ASSERT_NE(icon, nullptr);
    // The second lookup returns the same pointer without calling the provider again, so provided
    // images are kept.
    EXPECT_EQ(NamedImages::imageNamed("icon:com.example.mail"), icon);
    EXPECT_EQ(NamedImages::imageNamed("Missing"), nullptr);
    EXPECT_EQ(NamedImages::imageNamed(""), nullptr);
    // Two calls reach the provider: the first "icon:" lookup and "Missing". The registered name
    // and the empty name never reach it.
    EXPECT_EQ(made, 2);
}
