/*
 * Exercises WFSWorkspaceRulesManager against simulated processes and windows launched through the
 * ItemsTest fixture. It covers exclude rules per application with optional title patterns,
 * ignore-key-event rules, storage of both rule lists in user defaults, and the built-in heuristics
 * that decide whether a window is tracked. Every test reads the result back through
 * shouldTrackProcess, shouldTrackWindow or the rule lists. A fixture counter checks how many
 * change notifications each step posts.
 */
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include "ItemsWorld.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <gtest/gtest.h>

#include <algorithm>

using wftest::ItemsTest;

namespace {

using Manager = WFSWorkspaceRulesManager;

// Each test gets a fresh manager and an observer that counts that manager's rule-change
// notifications.
class RulesManager : public ItemsTest {
protected:
    // Declared before the observer because the observer's initializer uses manager.get() as its
    // object filter; reordering the members would register against a null manager.
    std::shared_ptr<Manager> manager = Manager::create({});
    // Tests compare this exactly: one add gives 1, and an add followed by setTitlePattern gives 2.
    int rulesChanged = 0;
    // Filters on this manager only, so notifications from other managers created inside a test are
    // not counted.
    plat::ObserverToken observer = plat::Context::current().workspaceCenter().addObserver(
        WFSWorkspaceDidChangeRulesNotification, manager.get(), [this](const plat::Notification& notification) {
            // Each post must carry the manager itself as object and nothing in userInfo.
            EXPECT_EQ(notification.objectAs<Manager>(), manager);
            EXPECT_TRUE(notification.userInfo.empty());
            ++rulesChanged;
        });

    // Opens a window whose only configured property is its title.
    std::shared_ptr<WFSOtherProcessWindowItem> windowTitled(const std::shared_ptr<WFSProcessItem>& process,
                                                            const std::string& title)
    {
        return openWindow(process, {.title = title});
    }

    // Writes raw bytes under a defaults key so a test can plant a stored rule list before a
    // manager reads it.
    static void storeData(const char* key, plat::Value::Data data)
    {
        plat::UserDefaults::standard()->set(key, std::move(data));
    }
};

TEST_F(RulesManager, ExcludingAnApplicationHidesItAndAllItsWindows)
{
    auto mail = launch("Mail");
    auto inbox = windowTitled(mail, "Inbox");
    EXPECT_TRUE(manager->shouldTrackProcess(*mail));
    EXPECT_TRUE(manager->shouldTrackWindow(*inbox));

    // Builds one exclude rule from the process's application name and bundle identifier, with no
    // title pattern.
    manager->addExcludeRuleForApplicationOfProcess(*mail);

    ASSERT_EQ(manager->rules().size(), 1u);
    const WFSWorkspaceRule rule = manager->rules()[0];
    EXPECT_EQ(rule.applicationName, "Mail");
    EXPECT_EQ(rule.bundleIdentifier, "com.example.Mail");
    EXPECT_EQ(rule.type, "WFWorkspaceRuleExclude");
    // An absent pattern means the rule covers the whole application rather than matching windows.
    EXPECT_FALSE(rule.titlePattern);
    EXPECT_EQ(rulesChanged, 1);
    // Excluding the process also untracks every one of its windows.
    EXPECT_TRUE(manager->shouldExcludeProcess(*mail));
    EXPECT_FALSE(manager->shouldTrackProcess(*mail));
    EXPECT_FALSE(manager->shouldTrackWindow(*inbox));

    // Another application is untouched.
    auto notes = launch("Notes");
    // Rules are tied to the application, so another process with a same-titled window stays
    // tracked.
    EXPECT_TRUE(manager->shouldTrackProcess(*notes));
    EXPECT_TRUE(manager->shouldTrackWindow(*windowTitled(notes, "Inbox")));
}

TEST_F(RulesManager, ATitlePatternHidesOnlyMatchingWindowsAndAnEmptyOneTheWholeApplication)
{
    auto mail = launch("Mail");
    auto secret = windowTitled(mail, "My SECRET plan");
    auto inbox = windowTitled(mail, "Inbox");
    manager->addExcludeRuleForApplicationOfProcess(*mail);

    // The rule passed in only identifies which stored rule to change; the change posts a second
    // notification.
    manager->setTitlePattern("secret", manager->rules()[0]);
    EXPECT_EQ(rulesChanged, 2);
    EXPECT_EQ(manager->rules()[0].titlePattern, "secret");
    // With a pattern set, the process itself is tracked again and only windows whose titles match
    // are hidden.
    EXPECT_TRUE(manager->shouldTrackProcess(*mail));
    EXPECT_FALSE(manager->shouldTrackWindow(*secret));
    EXPECT_TRUE(manager->shouldTrackWindow(*inbox));

    // An empty pattern acts like no pattern: the whole application is hidden again.
    manager->setTitlePattern("", manager->rules()[0]);
    EXPECT_FALSE(manager->shouldTrackProcess(*mail));
    EXPECT_FALSE(manager->shouldTrackWindow(*inbox));

    manager->setTitlePattern("secret", manager->rules()[0]);
    // nullopt removes the stored pattern rather than storing an empty one.
    manager->setTitlePattern(std::nullopt, manager->rules()[0]);
    EXPECT_FALSE(manager->rules()[0].titlePattern);
    EXPECT_FALSE(manager->shouldTrackProcess(*mail));
}

// Each row gives a pattern, a window title and whether that window ends up hidden.
TEST_F(RulesManager, TitlePatternsMatchAnywhereIgnoringCaseLiterallyWhenInvalidAndComposedAgainstDecomposed)
{
    struct Case {
        const char* pattern;
        const char* title;
        bool hidden;
    };
    const Case cases[] = {
        {"draft", "Re: DRAFT notes", true},
        {"^draft$", "Re: draft notes", false},
        {"(draft", "Re: (Draft) notes", true}, // not a valid expression: taken literally
        {"(draft", "Re: Draft notes", false},
        {"caf\xC3\xA9", "Le Cafe\xCC\x81 du coin", true},   // composed pattern, decomposed title
        {"caf\xC3\xA9", "Le Cafe du coin", false},
        {"Mail", "", true}, // an untitled window is matched against its application's name
    };
    // Each case builds its own manager so patterns from earlier rows cannot match.
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.pattern) + " / " + testCase.title);
        auto mail = launch("Mail");
        auto window = windowTitled(mail, testCase.title);
        auto local = Manager::create({});
        // A new manager starts from whatever list is stored, so clearing it makes rules()[0] this
        // case's rule.
        local->setRules({});
        local->addExcludeRuleForApplicationOfProcess(*mail);
        local->setTitlePattern(testCase.pattern, local->rules()[0]);
        // Hidden means not tracked, so the expectation is the negation.
        EXPECT_EQ(local->shouldTrackWindow(*window), !testCase.hidden);
    }
}

// With 40 'a's followed by '!', the nested quantifier backtracks exponentially before failing.
// This is the input the work limit is meant to cut short.
TEST_F(RulesManager, APathologicalPatternDoesNotHang)
{
    auto mail = launch("Mail");
    auto window = windowTitled(mail, std::string(40, 'a') + "!");
    manager->addExcludeRuleForApplicationOfProcess(*mail);
    // Collects any log output from the aborted match so it does not reach the test output.
    plat::ScopedLogCapture capture;
    manager->setTitlePattern("(a+)+$", manager->rules()[0]);
    // The match gives up at the work limit and counts as no match.
    EXPECT_TRUE(manager->shouldTrackWindow(*window));
}

// Two exclude rules for one application apply independently, each through its own pattern.
TEST_F(RulesManager, TwoRulesForOneApplicationBothApplyAndRemovingOneLeavesTheOther)
{
    auto mail = launch("Mail");
    auto draft = windowTitled(mail, "Draft");
    auto spam = windowTitled(mail, "Spam");
    auto inbox = windowTitled(mail, "Inbox");
    manager->addExcludeRuleForApplicationOfProcess(*mail);
    // Adding a second rule for the same application is not deduplicated; each rule gets its own
    // UUID.
    manager->addExcludeRuleForApplicationOfProcess(*mail);
    auto rules = manager->rules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_NE(rules[0].uuid, rules[1].uuid);
    // A copy taken before later changes still finds its rule, because the stored rule is located
    // by UUID.
    manager->setTitlePattern("draft", rules[0]);
    manager->setTitlePattern("spam", manager->rules()[1]);
    EXPECT_FALSE(manager->shouldTrackWindow(*draft));
    EXPECT_FALSE(manager->shouldTrackWindow(*spam));
    EXPECT_TRUE(manager->shouldTrackWindow(*inbox));

    // Removing the first rule leaves the second rule and its "spam" pattern intact.
    manager->removeRule(manager->rules()[0]);
    ASSERT_EQ(manager->rules().size(), 1u);
    EXPECT_EQ(manager->rules()[0].titlePattern, "spam");
    EXPECT_TRUE(manager->shouldTrackWindow(*draft));
    EXPECT_FALSE(manager->shouldTrackWindow(*spam));
}

// Requests that name no stored rule leave the list and the notification count unchanged.
TEST_F(RulesManager, ChangesToAnUnknownRuleDoNothing)
{
    auto mail = launch("Mail");
    manager->addExcludeRuleForApplicationOfProcess(*mail);
    WFSWorkspaceRule stranger = manager->rules()[0];
    // Every other field still matches the stored rule, so rules are identified by UUID alone.
    stranger.uuid = plat::UUID::random();
    // Resets the counter so only the two calls below are measured.
    rulesChanged = 0;
    manager->removeRule(stranger);
    manager->setTitlePattern("x", stranger);
    EXPECT_EQ(rulesChanged, 0);
    ASSERT_EQ(manager->rules().size(), 1u);
    EXPECT_FALSE(manager->rules()[0].titlePattern);
}

TEST_F(RulesManager, AnApplicationWithoutBundleIdentifierGetsNoRule)
{
    auto nameless = launch("Tool");
    // The fixture fills in an identifier when none is given; clear it on the item.
    nameless->setProcess(nullptr);
    // Both refused requests are expected to log, and this capture collects those entries.
    plat::ScopedLogCapture capture;
    manager->addExcludeRuleForApplicationOfProcess(*nameless);
    manager->setIgnoreKeyEvents(true, *nameless);
    EXPECT_TRUE(manager->rules().empty());
    EXPECT_TRUE(manager->eventRules().empty());
    EXPECT_EQ(rulesChanged, 0);
    // With no rule stored, the process is not excluded.
    EXPECT_FALSE(manager->shouldExcludeProcess(*nameless));
    EXPECT_FALSE(capture.sink().entries().empty());
}

TEST_F(RulesManager, OnlyOpenRegularApplicationsAreTracked)
{
    // A process with the accessory activation policy is never tracked, even with no rules at all.
    auto agent = launch("Agent", {.activationPolicy = plat::sim::ActivationPolicy::Accessory});
    EXPECT_FALSE(manager->shouldTrackProcess(*agent));
    auto mail = launch("Mail");
    auto window = windowTitled(mail, "Inbox");
    // A closed window is not tracked even though its process is a regular application.
    window->setOpen(false);
    EXPECT_FALSE(manager->shouldTrackWindow(*window));
    // After termination the process is no longer tracked.
    mail->terminate();
    EXPECT_FALSE(manager->shouldTrackProcess(*mail));
}

TEST_F(RulesManager, IgnoreKeyEventRulesAreStoredOnceAndRemoved)
{
    auto terminal = launch("Terminal");
    EXPECT_FALSE(manager->ignoreKeyEventsWhenProcessActive(*terminal));
    manager->setIgnoreKeyEvents(true, *terminal);
    // Setting the same value twice still leaves a single event rule.
    manager->setIgnoreKeyEvents(true, *terminal);
    ASSERT_EQ(manager->eventRules().size(), 1u);
    EXPECT_EQ(manager->eventRules()[0].type, "WFSRuleIgnoreKeyEvents");
    EXPECT_TRUE(manager->ignoreKeyEventsWhenProcessActive(*terminal));
    // The setting is also pushed onto the process item itself, not only kept in the list.
    EXPECT_TRUE(terminal->ignoreKeyEventsWhenActive());
    EXPECT_EQ(rulesChanged, 0); // event rules post nothing

    // Turning it off removes the rule and clears the flag on the item.
    manager->setIgnoreKeyEvents(false, *terminal);
    EXPECT_TRUE(manager->eventRules().empty());
    EXPECT_FALSE(manager->ignoreKeyEventsWhenProcessActive(*terminal));
    EXPECT_FALSE(terminal->ignoreKeyEventsWhenActive());
}

// Both lists are written to the defaults file, and a new manager loads them back.
TEST_F(RulesManager, RulesSurviveARestartThroughTheDefaultsFile)
{
    auto mail = launch("Mail");
    auto terminal = launch("Terminal");
    manager->addExcludeRuleForApplicationOfProcess(*mail);
    manager->setTitlePattern("secret", manager->rules()[0]);
    manager->setIgnoreKeyEvents(true, *terminal);
    // Flushes the defaults to disk so an independent reader of the same file sees the writes.
    plat::UserDefaults::standard()->synchronize();

    // The file alone holds both lists, in the stored format.
    auto reread = plat::UserDefaults::create(plat::UserDefaults::standard()->filePath());
    auto itemsData = reread->dataForKey(Manager::kItemsRulesDefaultsKey);
    ASSERT_TRUE(itemsData);
    auto root = plat::KeyedUnarchiver::unarchivedObject(*itemsData);
    // The exclude list is a keyed archive holding an array with one dictionary per rule.
    ASSERT_TRUE(root && root->asArray() && root->asArray()->size() == 1);
    const plat::ArchiveObject& stored = root->asArray()->front();
    EXPECT_EQ(*stored.objectForKey("ApplicationName")->asString(), "Mail");
    EXPECT_EQ(*stored.objectForKey("BundleIdentifier")->asString(), "com.example.Mail");
    EXPECT_EQ(*stored.objectForKey("Type")->asString(), "WFWorkspaceRuleExclude");
    EXPECT_EQ(*stored.objectForKey("TitlePattern")->asString(), "secret");
    EXPECT_EQ(*stored.objectForKey("UUID")->as<plat::UUID>(), manager->rules()[0].uuid);
    // Exactly the five keys checked above, so no extra fields are written.
    EXPECT_EQ(stored.asDictionary()->size(), 5u);
    auto eventData = reread->dataForKey(Manager::kEventRulesDefaultsKey);
    ASSERT_TRUE(eventData);
    // The event list uses the same archive format and decodes to the same rules.
    EXPECT_EQ(WFSWorkspaceRule::rulesFromArchivedData(*eventData, "test"), manager->eventRules());

    // A new manager starts from the stored lists, compiled patterns included.
    auto restarted = Manager::create({});
    // The new manager reads the stored lists without any further calls.
    EXPECT_EQ(restarted->rules(), manager->rules());
    // "Secret" is hidden by the stored pattern "secret", so the pattern is compiled and
    // case-insensitive after loading.
    EXPECT_FALSE(restarted->shouldTrackWindow(*windowTitled(mail, "Secret")));
    EXPECT_TRUE(restarted->shouldTrackWindow(*windowTitled(mail, "Inbox")));
    EXPECT_TRUE(restarted->ignoreKeyEventsWhenProcessActive(*terminal));
}

// A change made before the first read must add to the stored list, not replace it.
TEST_F(RulesManager, ChangesBeforeTheFirstReadStartFromTheStoredList)
{
    auto mail = launch("Mail");
    auto notes = launch("Notes");
    manager->addExcludeRuleForApplicationOfProcess(*mail);
    // Created after the first manager stored its rule, so its first operation must load that rule
    // first.
    auto restarted = Manager::create({});
    restarted->addExcludeRuleForApplicationOfProcess(*notes);
    // The result is the stored rule followed by the new one; skipping the load would leave one
    // rule.
    ASSERT_EQ(restarted->rules().size(), 2u);
    EXPECT_EQ(restarted->rules()[0], manager->rules()[0]);
}

TEST_F(RulesManager, MalformedStoredRulesLoadAsNoRulesPlusTheValidOnes)
{
    auto mail = launch("Mail");
    auto terminal = launch("Terminal");
    // Fields in order: application name, bundle identifier, type, UUID and an empty title pattern.
    WFSWorkspaceRule valid{"Mail", "com.example.Mail", WFSWorkspaceRule::kExcludeType, plat::UUID::random(), {}};
    WFSWorkspaceRule event{"Terminal", "com.example.Terminal", WFSWorkspaceRule::kIgnoreKeyEventsType,
                           plat::UUID::random(), {}};

    // Not an archive at all.
    storeData(Manager::kItemsRulesDefaultsKey, plat::Value::Data{'n', 'o', 'p', 'e'});
    // The event list is stored correctly, so a corrupt exclude list must not affect it.
    storeData(Manager::kEventRulesDefaultsKey, WFSWorkspaceRule::archivedData({event}));
    plat::ScopedLogCapture capture;
    // Bytes that are not an archive load as an empty list, and the process stays tracked.
    EXPECT_TRUE(manager->rules().empty());
    EXPECT_TRUE(manager->shouldTrackProcess(*mail));
    // The valid event list still loads beside the broken exclude list.
    EXPECT_TRUE(manager->ignoreKeyEventsWhenProcessActive(*terminal));

    // An archive whose entries are partly of the wrong shape.
    plat::ArchiveObject::Dictionary withoutUUID{{"ApplicationName", "X"}, {"BundleIdentifier", "x"}, {"Type", "t"}};
    // Of the four array entries below (a plain string, a rule missing its UUID, a valid rule, and
    // a rule with a numeric name), only the valid one should survive.
    plat::ArchiveObject::Dictionary numberName{{"ApplicationName", 3}, {"BundleIdentifier", "y"}, {"Type", "t"},
                                               {"UUID", std::make_shared<const plat::UUID>(plat::UUID::random())}};
    storeData(Manager::kItemsRulesDefaultsKey,
              plat::KeyedArchiver::archivedData(plat::ArchiveObject::Array{
                  "a string", withoutUUID, valid.archiveObject(), numberName}));
    // An archive of something other than a list.
    storeData(Manager::kEventRulesDefaultsKey, plat::KeyedArchiver::archivedData("a string"));
    // A new manager rereads both keys, which now hold the malformed archives.
    auto restarted = Manager::create({});
    EXPECT_EQ(restarted->rules(), std::vector{valid});
    EXPECT_FALSE(restarted->shouldTrackProcess(*mail));
    // An archive of a single string instead of an array gives an empty event list.
    EXPECT_TRUE(restarted->eventRules().empty());
    // Five rejects are expected at minimum: the non-archive bytes, the string entry, the entry
    // without UUID, the numeric name, and the non-array event archive.
    EXPECT_GE(capture.sink().entries().size(), 5u);
}

// The built-in heuristics: for each rule a window it keeps and one it drops.
struct HeuristicCase {
    // A label for the heuristic this row exercises, shown in failure traces.
    const char* rule;
    const char* bundle;
    const char* title;
    const char* subrole;
    // Used as both width and height of the window frame.
    double width;
    bool tracked;
    // Stored as the process's CFBundleVersion.
    const char* version = "16.0";
    // When set, the process is made the current process, meaning the program running the tests.
    bool programItself = false;
    // Sets whether displays have separate spaces for this row.
    bool separateSpaces = true;
    // When set, a second window reuses this window's id and becomes the process's only tracked
    // window.
    bool sharesWindowNumber = false;
    const char* previousSubrole = nullptr; // a subrole the window had before
};

// Rows fill fields by position: after tracked come version, program-itself, separate spaces,
// shared window number and previous subrole. A row ending in "14.7", false, true, true therefore
// has version 14.7, is not the program itself, has separate spaces and shares its window number.
const HeuristicCase kHeuristicCases[] = {
    {"program itself: standard", "com.google.Chrome", "", "AXStandardWindow", 800, true, "1", true},
    {"program itself: dialog", "com.example.Wayfold", "Settings", "AXDialog", 800, false, "1", true},
    {"untitled helper", "at.obdev.LaunchBar", "", "AXStandardWindow", 800, false},
    {"untitled helper", "com.adobe.Reader", "", "AXStandardWindow", 800, false},
    {"untitled helper", "com.google.Chrome", "", "AXStandardWindow", 800, false},
    {"untitled helper", "com.valvesoftware.steam", "", "AXStandardWindow", 800, false},
    {"titled window", "at.obdev.LaunchBar", "Results", "AXStandardWindow", 800, true},
    {"Beyond Compare searching", "com.ScooterSoftware.BeyondCompare", "Searching", "AXStandardWindow", 800, false},
    {"Beyond Compare untitled", "com.ScooterSoftware.BeyondCompare", "", "AXStandardWindow", 800, false},
    {"Beyond Compare session", "com.ScooterSoftware.BeyondCompare", "a.txt", "AXStandardWindow", 800, true},
    {"Creative Cloud speck", "com.adobe.acc.AdobeCreativeCloud", "CC", "AXStandardWindow", 1, false},
    {"Creative Cloud window", "com.adobe.acc.AdobeCreativeCloud", "CC", "AXStandardWindow", 400, true},
    {"Office 2011 untitled", "com.microsoft.Word", "", "AXStandardWindow", 800, false, "14.7"},
    {"Office 2011 document", "com.microsoft.Excel", "Book1", "AXStandardWindow", 800, true, "14.7"},
    {"Office 2011 shared number", "com.microsoft.Powerpoint", "Deck", "AXStandardWindow", 800, false, "14.7",
     false, true, true},
    {"Office later untitled", "com.microsoft.Word", "", "AXStandardWindow", 800, true, "16.1"},
    {"Outlook 2011 untitled", "com.microsoft.Outlook", "", "AXStandardWindow", 800, true, "14.7"},
    {"Office dialog", "com.microsoft.Word", "Doc", "AXDialog", 800, false},
    {"dialog kept", "com.apple.ActivityMonitor", "CPU", "AXDialog", 800, true},
    {"dialog kept", "edu.berkeley.boinc", "Tasks", "AXDialog", 800, true},
    {"floating dropped", "com.apple.ActivityMonitor", "CPU", "AXFloatingWindow", 800, false},
    {"Mathematica notebook", "com.wolfram.Mathematica", "x.nb", "AXStandardWindow", 800, false},
    {"Mathematica debug notebook", "com.wolfram.Mathematica", "x.nb (Debug)", "AXStandardWindow", 800, false},
    {"Mathematica untitled", "com.wolfram.Mathematica", "", "AXStandardWindow", 800, false},
    {"Mathematica palette", "com.wolfram.Mathematica", "Palette", "AXStandardWindow", 800, true},
    {"Steam friends", "com.valvesoftware.steam", "Friends", "AXStandardWindow", 800, false},
    {"Steam store", "com.valvesoftware.steam", "Store", "AXStandardWindow", 800, true},
    {"Safari dialog", "com.apple.Safari", "Safari", "AXDialog", 800, true},
    {"Safari other dialog", "com.apple.Safari", "Downloads", "AXDialog", 800, false},
    {"Parallels dialog", "com.parallels.winapp.notepad", "Notepad", "AXDialog", 800, true},
    {"iCam dialog", "com.skjm.icamsourcepro", "Cam", "AXDialog", 800, true},
    {"Drobo standard", "com.datarobotics.drobo", "Dashboard", "AXStandardWindow", 800, false},
    {"Drobo once standard", "com.datarobotics.drobo", "Dashboard", "AXUnknown", 800, true, "1", false, true, false,
     "AXStandardWindow"},
    {"join.me system dialog", "com.logmein.join.me", "Meeting", "AXSystemDialog", 800, true},
    {"other system dialog", "com.example.Other", "Meeting", "AXSystemDialog", 800, false},
    {"VMware proxy", "com.vmware.proxyApp.1234", "Windows", "AXUnknown", 800, true},
    {"iTerm titled", "com.googlecode.iterm2", "zsh", "AXUnknown", 800, true},
    {"iTerm untitled", "com.googlecode.iterm2", "", "AXUnknown", 800, false},
    {"Emacs wide", "org.gnu.Emacs", "init.el", "AXUnknown", 1200, true},
    {"Emacs narrow", "org.gnu.Emacs", "init.el", "AXUnknown", 800, false},
    {"VLC", "org.videolan.vlc", "Movie", "AXUnknown", 800, true},
    {"Chrome wide, shared spaces", "com.google.Chrome", "Tab", "AXUnknown", 1200, true, "1", false, false},
    {"Chrome wide, separate spaces", "com.google.Chrome", "Tab", "AXUnknown", 1200, false},
    {"other standard", "com.example.Other", "Doc", "AXStandardWindow", 800, true},
    {"other unknown", "com.example.Other", "Doc", "AXUnknown", 800, false},
};

TEST_F(RulesManager, BuiltInHeuristicsKeepAndDropWindows)
{
    int index = 0;
    for (const HeuristicCase& testCase : kHeuristicCases) {
        SCOPED_TRACE(std::string(testCase.rule) + " / " + testCase.bundle);
        // Set on every row because rows differ, and the desktop keeps the value between rows.
        desktop().setDisplaysHaveSeparateSpaces(testCase.separateSpaces);
        // A distinct name for each row keeps processes from earlier rows apart.
        const std::string name = "App" + std::to_string(index++);
        auto process = launch(name, {.bundleIdentifier = testCase.bundle,
                                     .bundleUrl = "/Applications/" + name + ".app",
                                     .bundleInfo = {{"CFBundleVersion", testCase.version}}});
        if (testCase.programItself)
            desktop().setCurrentProcess(process->processIdentifier());
        // Opens with the previous subrole when one is given, then switches to the row's subrole,
        // so the window's subrole history is recorded.
        auto window = openWindow(process, {.title = testCase.title,
                                           .frame = {0, 0, testCase.width, testCase.width},
                                           .subrole = testCase.previousSubrole ? testCase.previousSubrole
                                                                               : testCase.subrole});
        window->setSubrole(testCase.subrole);
        // The twin takes the same window id and replaces the process's tracked windows, giving two
        // windows one number.
        if (testCase.sharesWindowNumber) {
            auto twin = openWindow(process, {.title = "Deck"});
            twin->setWindowId(window->windowId());
            process->setTrackedWindows({twin});
        }
        EXPECT_EQ(manager->shouldTrackWindow(*window), testCase.tracked);
    }
}

} // namespace

namespace {

// Runs through the shared workspace so the rule reaches the workspace's own process items.
TEST_F(RulesManager, IgnoringKeyEventsReachesEveryRunningCopyOfTheApplication)
{
    // Two running copies share one bundle identifier; a third process has a different one.
    desktop().launch({.bundleIdentifier = "com.example.Terminal", .localizedName = "Terminal"});
    desktop().launch({.bundleIdentifier = "com.example.Terminal", .localizedName = "Terminal"});
    desktop().launch({.bundleIdentifier = "com.example.Mail", .localizedName = "Mail"});
    auto workspace = WFSWorkspace::sharedWorkspace();
    // Lets the workspace pick up the launches before its process list is read.
    world.runUntilIdle();
    auto processes = workspace->processes();
    // Collects the workspace's process items that carry the given bundle identifier.
    auto copiesOf = [&](const std::string& bundle) {
        std::vector<WFSProcessItemRef> copies;
        for (const auto& process : processes)
            if (process->bundleIdentifier() == bundle)
                copies.push_back(process);
        return copies;
    };
    auto terminals = copiesOf("com.example.Terminal");
    auto mails = copiesOf("com.example.Mail");
    ASSERT_EQ(terminals.size(), 2u);
    ASSERT_EQ(mails.size(), 1u);
    // Uses the workspace's own manager; a separately created one would not update these items.
    auto rules = workspace->rulesManager();

    // Setting the rule on one copy marks both copies and leaves the other application alone.
    rules->setIgnoreKeyEvents(true, *terminals[0]);
    EXPECT_TRUE(terminals[0]->ignoreKeyEventsWhenActive());
    EXPECT_TRUE(terminals[1]->ignoreKeyEventsWhenActive());
    EXPECT_FALSE(mails[0]->ignoreKeyEventsWhenActive());

    // Clearing through the other copy removes the one rule, so the rule is keyed by bundle
    // identifier and not by process.
    rules->setIgnoreKeyEvents(false, *terminals[1]);
    EXPECT_TRUE(rules->eventRules().empty());
    EXPECT_FALSE(terminals[0]->ignoreKeyEventsWhenActive());
    EXPECT_FALSE(terminals[1]->ignoreKeyEventsWhenActive());
}

} // namespace
