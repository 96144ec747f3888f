#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/Screen.h"

#include <memory>
#include <optional>
#include <vector>

namespace plat::ui {

class Window;

inline constexpr char ApplicationDidChangeScreenParametersNotification[] =
    "NSApplicationDidChangeScreenParametersNotification";
inline constexpr char ApplicationDidBecomeActiveNotification[] = "NSApplicationDidBecomeActiveNotification";
inline constexpr char ApplicationDidResignActiveNotification[] = "NSApplicationDidResignActiveNotification";
inline constexpr char ApplicationWillTerminateNotification[] = "NSApplicationWillTerminateNotification";

class Application;

enum class TerminateReply { Now, Cancel, Later };

// What the application asks its delegate.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Whether to end now, not at all, or later (then the delegate answers with
    // `replyToApplicationShouldTerminate`).
    virtual TerminateReply applicationShouldTerminate(Application&) { return TerminateReply::Now; }
    // Launch: before and after the application is ready to run its loop.
    virtual void applicationWillFinishLaunching(Application&) {}
    virtual void applicationDidFinishLaunching(Application&) {}
    // The user opened the application again while it runs; false: do nothing more.
    virtual bool applicationShouldHandleReopen(Application&, bool /*hasVisibleWindows*/) { return true; }
};

// The application object of the current context: its screens, the pointer, the
// appearance, activation, and the windows with key and main status.
class Application : public std::enable_shared_from_this<Application> {
public:
    static Application& shared();
    static std::shared_ptr<Application> sharedPointer();

    // Screens, the first being the one with the menu bar. Whoever models the
    // desktop sets them; a change posts the screen-parameters notification.
    const std::vector<ScreenRef>& screens() const { return screens_; }
    void setScreens(std::vector<ScreenRef> screens);
    // The screen of the key window, else the first screen.
    ScreenRef mainScreen() const;

    // The height of the main menu's bar (0 without a main menu).
    bool hasMainMenu() const { return hasMainMenu_; }
    void setHasMainMenu(bool has) { hasMainMenu_ = has; }
    double mainMenuBarHeight() const;

    // The pointer in screen coordinates. Moving it updates tracking areas; only
    // a pointer that really moves reports mouse moves, as a real mouse does.
    Point mouseLocation() const { return mouseLocation_; }
    void setMouseLocation(Point location);

    // Routes a mouse event at a screen point (its type, click count and
    // modifier flags are kept): a down goes to the front visible window under
    // the point that takes mouse events, an up to the window that had the down.
    // Answers the window that took it (nullptr: none did).
    std::shared_ptr<Window> sendMouseEvent(Event event, Point screenLocation);
    // A key event goes to the key window; false without one.
    bool sendKeyEvent(const Event& event);

    // Appearance: the application's own (nullopt follows the system's).
    std::optional<gfx::Appearance> appearance() const { return appearance_; }
    void setAppearance(std::optional<gfx::Appearance> appearance);
    gfx::Appearance systemAppearance() const { return systemAppearance_; }
    void setSystemAppearance(gfx::Appearance appearance);
    gfx::Appearance effectiveAppearance() const { return appearance_.value_or(systemAppearance_); }

    bool isActive() const { return active_; }
    // Records the activation state the desktop reports.
    void activate();
    void deactivate();
    // Asks the desktop to make the application the active one (ignoring that
    // another application is in front), then becomes active.
    void activateIgnoringOtherApps(bool flag);

    // The system beep that tells the user an input was refused; the simulated
    // desktop has no speaker and counts them.
    void beep() { ++beepCount_; }
    int beepCount() const { return beepCount_; }

    // Shows the window in front and runs the main queue modally until
    // `stopModal`, `stopModalWithCode` or `abortModal`; answers the response.
    long runModalForWindow(const std::shared_ptr<Window>& window);
    void stopModal();
    void stopModalWithCode(long code);
    void abortModal();

    // Tells the delegate the launch is finishing, then finished. `isLoginItemLaunch`
    // says whether the session started the program from the user's login items.
    void finishLaunching();
    bool isLoginItemLaunch() const { return loginItemLaunch_; }
    void setLoginItemLaunch(bool loginItemLaunch) { loginItemLaunch_ = loginItemLaunch; }
    // The user opens the running application again (its icon, its launcher).
    void reopen();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ApplicationDelegate>& delegate) { delegate_ = delegate; }
    // Asks the delegate; unless it cancels or defers, posts the will-terminate
    // notification and marks the application terminated, which ends the
    // program's loop.
    void terminate();
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    bool isTerminated() const { return terminated_; }

    std::shared_ptr<Window> keyWindow() const;
    std::shared_ptr<Window> mainWindow() const;
    // Every live window, in order of creation.
    std::vector<std::shared_ptr<Window>> windows() const;
    // Visible windows from front to back (level first, then order).
    std::vector<std::shared_ptr<Window>> orderedWindows() const;
    std::shared_ptr<Window> windowWithNumber(int number) const;

    // Called by windows.
    int registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void windowOrderedFront(Window* window);
    void windowOrderedOut(Window* window);
    void makeKey(Window* window);
    void windowAppearanceMayHaveChanged(Window* window);
    // A window on screen took a new frame: the pointer may now be in or out of its tracking areas.
    void windowFrameDidChange(Window* window);

private:
    enum class PointerMotion { Moved, Still };

    void updateTrackingAreas(PointerMotion motion);
    void propagateAppearance();

    std::vector<ScreenRef> screens_;
    bool hasMainMenu_ = true;
    Point mouseLocation_;
    std::weak_ptr<Window> mouseDownWindow_;
    std::optional<gfx::Appearance> appearance_;
    gfx::Appearance systemAppearance_ = gfx::Appearance::Light;
    std::weak_ptr<ApplicationDelegate> delegate_;
    bool active_ = false;
    bool terminated_ = false;
    bool terminationPending_ = false;
    bool loginItemLaunch_ = false;
    std::vector<Window*> windows_;  // creation order; windows remove themselves
    std::vector<Window*> ordering_; // visible windows, back to front
    Window* keyWindow_ = nullptr;
    Window* mainWindow_ = nullptr;
    int nextWindowNumber_ = 1;
    int beepCount_ = 0;
};

} // namespace plat::ui
