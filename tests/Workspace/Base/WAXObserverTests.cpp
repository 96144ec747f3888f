/*
 * Exercises WAXObserver against the simulated desktop. An observer is created for one process and
 * registered for notification names on elements. Desktop changes are queued and reach the delegate
 * only when the test turns the run loop. Known names go to typed delegate methods, and other names
 * go to didPostNotificationName. Observers are looked up by their interface reference, so
 * invalidation or destruction stops delivery even for notifications already queued.
 */
#include "Platform/Accessibility/Constants.h"
#include "Support/DesktopWorld.h"
#include "Workspace/Base/WAXApplicationElement.h"
#include "Workspace/Base/WAXObserver.h"
#include "Workspace/Base/WAXWindowElement.h"

#include <string>
#include <vector>

namespace ax = plat::ax;
using plat::sim::Fault;

namespace {

// Records each call as "method title" (the element's title, when it has one).
class RecordingDelegate : public WAXObserverDelegate {
public:
    std::vector<std::string> calls;

    // Reads AXTitle when the call arrives, so it records the title at that moment, or "?" when
    // none can be read.
    void record(const std::string& method, const WAXElement& element)
    {
        calls.push_back(method + " " + element.stringValueForAttribute("AXTitle").value_or("?"));
    }
    void didChangeTitle(const ax::ObserverRef&, const std::shared_ptr<WAXElement>& e) override { record("title", *e); }
    void didDestroyUIElement(const ax::ObserverRef&, const std::shared_ptr<WAXElement>& e) override
    {
        record("destroyed", *e);
    }
    void didCreateWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& e) override
    {
        record("created", *e);
    }
    void didChangeMainWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& e) override
    {
        record("main", *e);
    }
    void didChangeFocusedWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& e) override
    {
        record("focused", *e);
    }
    void didMoveWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& e) override
    {
        record("moved", *e);
    }
    void didResizeWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& e) override
    {
        record("resized", *e);
    }
    void didMiniaturizeWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& e) override
    {
        record("miniaturized", *e);
    }
    void didDeminiaturizeWindow(const ax::ObserverRef&, const std::shared_ptr<WAXWindowElement>& e) override
    {
        record("deminiaturized", *e);
    }
    // Catch-all for names without a dedicated method; the record is prefixed with "other" and the
    // name.
    void didPostNotificationName(const ax::ObserverRef&, const std::shared_ptr<WAXElement>& e,
                                 const std::string& name) override
    {
        record("other " + name, *e);
    }
};

// Implements nothing but the generic method.
class GenericOnlyDelegate : public WAXObserverDelegate {
public:
    // Names received by the generic method, in arrival order.
    std::vector<std::string> names;
    void didPostNotificationName(const ax::ObserverRef&, const std::shared_ptr<WAXElement>&,
                                 const std::string& name) override
    {
        names.push_back(name);
    }
};

class WAXObserverTest : public wftest::DesktopTest {
protected:
    plat::sim::Desktop& desktop() { return world.desktop(); }

    // The process declares AXExposeExit as an extra notification. The tests register and post it
    // as a name with no dedicated delegate method.
    void SetUp() override
    {
        pid = desktop().launch({.bundleIdentifier = "com.apple.dock",
                                .localizedName = "Dock",
                                .extraNotifications = {"AXExposeExit"}});
        window = desktop().openWindow(pid, {.title = "One"});
        application = std::make_shared<WAXApplicationElement>(pid);
    }

    // Creates an observer for the fixture process and registers each name on the application
    // element, recording each failed step without stopping the test. The caller must keep the
    // result alive for delivery to happen.
    std::shared_ptr<WAXObserver> observe(const std::shared_ptr<WAXObserverDelegate>& delegate,
                                         const std::vector<std::string>& names)
    {
        auto observer = WAXObserver::create(pid, delegate);
        EXPECT_TRUE(observer);
        for (const auto& name : names)
            EXPECT_TRUE(observer->startObservingElement(*application, name)) << name;
        return observer;
    }

    ax::Pid pid = 0;
    plat::sim::WindowNumber window = 0;
    std::shared_ptr<WAXApplicationElement> application;
};

// The nine names that have dedicated methods in RecordingDelegate.
const std::vector<std::string> kAllNine{
    ax::NSAccessibilityUIElementDestroyedNotification,   ax::NSAccessibilityTitleChangedNotification,
    ax::NSAccessibilityFocusedWindowChangedNotification, ax::NSAccessibilityMainWindowChangedNotification,
    ax::NSAccessibilityWindowCreatedNotification,        ax::NSAccessibilityWindowMiniaturizedNotification,
    ax::NSAccessibilityWindowDeminiaturizedNotification, ax::NSAccessibilityWindowMovedNotification,
    ax::NSAccessibilityWindowResizedNotification,
};

} // namespace

TEST_F(WAXObserverTest, DesktopChangesReachTheMatchingDelegateMethodsOnTheMainRunLoop)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto observer = observe(delegate, kAllNine);
    ASSERT_TRUE(observer->startObservingElement(*application, "AXExposeExit"));

    auto two = desktop().openWindow(pid, {.title = "Two"});
    EXPECT_TRUE(delegate->calls.empty()); // nothing arrives until the run loop turns
    world.runUntilIdle();
    // Each change is delivered before the next, so the delegate reads the titles of the moment.
    auto step = [&](auto change) {
        change();
        world.runUntilIdle();
    };
    step([&] { desktop().moveWindow(two, {5, 5}); });
    step([&] { desktop().resizeWindow(two, {100, 100}); });
    step([&] { desktop().setTitle(two, "Second"); });
    step([&] { desktop().setMinimized(two, true); });
    step([&] { desktop().setMinimized(two, false); });
    step([&] { desktop().postNotification(desktop().applicationElement(pid), "AXExposeExit"); });
    step([&] { desktop().closeWindow(window); }); // a destroyed element has no title to read

    // Opening Two yields created, main and focused in that order. Minimizing Second hands main and
    // focus back to One, and restoring it takes them again. AXExposeExit is posted on the
    // application element, whose title is Dock.
    const std::vector<std::string> expected{
        "created Two",    "main Two",       "focused Two",         "moved Two",      "resized Two",
        "title Second",   "miniaturized Second", "main One",       "focused One",    "deminiaturized Second",
        "main Second",    "focused Second", "other AXExposeExit Dock", "destroyed ?",
    };
    EXPECT_EQ(delegate->calls, expected);
}

// Registration is per element and name. Only moves of window One are registered, so Two's move and
// One's resize never arrive.
TEST_F(WAXObserverTest, OnlyRegisteredPairsAreDelivered)
{
    auto two = desktop().openWindow(pid, {.title = "Two"});
    auto delegate = std::make_shared<RecordingDelegate>();
    auto observer = WAXObserver::create(pid, delegate);
    WAXWindowElement one(desktop().elementRef(desktop().windowElement(window)));
    ASSERT_TRUE(observer->startObservingElement(one, ax::NSAccessibilityWindowMovedNotification));

    desktop().moveWindow(two, {1, 1});
    desktop().resizeWindow(window, {1, 1});
    desktop().moveWindow(window, {2, 2});
    world.runUntilIdle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"moved One"});

    // After the pair is unregistered, a further move of One adds no call.
    ASSERT_TRUE(observer->stopObservingElement(one, ax::NSAccessibilityWindowMovedNotification));
    desktop().moveWindow(window, {3, 3});
    world.runUntilIdle();
    EXPECT_EQ(delegate->calls.size(), 1u);
}

// Registering the same pair twice fails with -25209 (AXErrorNotificationAlreadyRegistered). An
// unknown name and the removal of a pair never registered each return their own interface code.
TEST_F(WAXObserverTest, RegistrationErrorsCarryTheInterfaceCodes)
{
    auto observer = WAXObserver::create(pid, std::make_shared<RecordingDelegate>());
    std::shared_ptr<WAXError> error;
    ASSERT_TRUE(observer->startObservingElement(*application, ax::NSAccessibilityTitleChangedNotification));
    EXPECT_FALSE(observer->startObservingElement(*application, ax::NSAccessibilityTitleChangedNotification, &error));
    EXPECT_EQ(error->code(), -25209);
    EXPECT_FALSE(observer->startObservingElement(*application, "AXNothingLikeIt", &error));
    EXPECT_EQ(error->code(), -25207);
    EXPECT_FALSE(observer->stopObservingElement(*application, ax::NSAccessibilityWindowMovedNotification, &error));
    EXPECT_EQ(error->code(), -25210);

    desktop().setTrusted(false);
    // With the trust flag cleared, creating an observer fails with -25211.
    EXPECT_FALSE(WAXObserver::create(pid, std::make_shared<RecordingDelegate>(), &error));
    EXPECT_EQ(error->code(), -25211);
    desktop().setTrusted(true);

    // A one-shot creation fault makes exactly one create fail with -25200, and the next create
    // succeeds.
    desktop().addFault({.pid = pid, .operation = Fault::Operation::CreateObserver, .error = ax::Error::Failure,
                        .times = 1});
    EXPECT_FALSE(WAXObserver::create(pid, std::make_shared<RecordingDelegate>(), &error));
    EXPECT_EQ(error->code(), -25200);
    EXPECT_TRUE(WAXObserver::create(pid, std::make_shared<RecordingDelegate>(), &error));
}

TEST_F(WAXObserverTest, InvalidatedAndUnknownObserversHearNothing)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto observer = observe(delegate, {ax::NSAccessibilityWindowMovedNotification});
    desktop().moveWindow(window, {1, 1});
    observer->invalidate(); // after the notification was queued, before it arrives
    EXPECT_FALSE(observer->isValid());
    world.runUntilIdle();
    EXPECT_TRUE(delegate->calls.empty());
    // Invalidation also removes the observer from the registry, so its reference no longer
    // resolves.
    EXPECT_FALSE(WAXObserver::registeredObserver(observer->observerRef()));

    // A callback for an interface observer that no WAXObserver owns.
    ax::ObserverRef stranger;
    // An interface observer created directly has no WAXObserver registered for it, so feeding the
    // callback by hand reaches no delegate.
    ASSERT_EQ(ax::Interface::current().createObserver(pid, WAXObserverCallback, stranger), ax::Error::Success);
    WAXObserverCallback(stranger, application->elementRef(), ax::NSAccessibilityWindowMovedNotification);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(WAXObserverTest, ADestroyedObserverLeavesTheRegistryAndItsQueuedNotificationsAreDropped)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto observer = observe(delegate, {ax::NSAccessibilityWindowMovedNotification});
    ax::ObserverRef observerRef = observer->observerRef();
    desktop().moveWindow(window, {1, 1});
    // Dropping the last shared_ptr destroys the observer, which leaves the registry before the
    // queued move is delivered.
    observer.reset();
    EXPECT_FALSE(WAXObserver::registeredObserver(observerRef));
    world.runUntilIdle();
    EXPECT_TRUE(delegate->calls.empty());

    // The delegate is weak: an observer whose delegate is gone drops everything.
    auto shortLived = std::make_shared<RecordingDelegate>();
    auto orphan = observe(shortLived, {ax::NSAccessibilityWindowMovedNotification});
    shortLived.reset();
    desktop().moveWindow(window, {2, 2});
    world.runUntilIdle();
    // Losing the delegate does not invalidate the observer.
    EXPECT_TRUE(orphan->isValid());
}

// GenericOnlyDelegate overrides only the generic method. The move, which has its own method, is
// dropped rather than rerouted, while AXExposeExit, which has none, reaches the generic method.
TEST_F(WAXObserverTest, UnimplementedMethodsDropTheirNotificationAndUnlistedNamesReachTheGenericOne)
{
    auto delegate = std::make_shared<GenericOnlyDelegate>();
    auto observer = observe(delegate, {ax::NSAccessibilityWindowMovedNotification, "AXExposeExit"});
    desktop().moveWindow(window, {1, 1});
    desktop().postNotification(desktop().applicationElement(pid), "AXExposeExit");
    world.runUntilIdle();
    EXPECT_EQ(delegate->names, std::vector<std::string>{"AXExposeExit"});
}
