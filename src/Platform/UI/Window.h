#pragma once

#include "Platform/Foundation/Executor.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/WindowDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat::ui {

class Application;
class Button;
class TitleBarView;
class Toolbar;
class View;
class WindowController;

inline constexpr char WindowDidBecomeKeyNotification[] = "NSWindowDidBecomeKeyNotification";
inline constexpr char WindowDidResignKeyNotification[] = "NSWindowDidResignKeyNotification";
inline constexpr char WindowDidBecomeMainNotification[] = "NSWindowDidBecomeMainNotification";
inline constexpr char WindowDidResignMainNotification[] = "NSWindowDidResignMainNotification";
inline constexpr char WindowWillCloseNotification[] = "NSWindowWillCloseNotification";
inline constexpr char WindowDidMiniaturizeNotification[] = "NSWindowDidMiniaturizeNotification";
inline constexpr char WindowDidDeminiaturizeNotification[] = "NSWindowDidDeminiaturizeNotification";
inline constexpr char WindowDidMoveNotification[] = "NSWindowDidMoveNotification";
inline constexpr char WindowDidResizeNotification[] = "NSWindowDidResizeNotification";
inline constexpr char WindowDidChangeOcclusionStateNotification[] = "NSWindowDidChangeOcclusionStateNotification";

// Style mask bits.
enum WindowStyle : unsigned {
    WindowStyleBorderless = 0,
    WindowStyleTitled = 1u << 0,
    WindowStyleClosable = 1u << 1,
    WindowStyleMiniaturizable = 1u << 2,
    WindowStyleResizable = 1u << 3,
    WindowStyleNonactivatingPanel = 1u << 7,
    WindowStyleFullSizeContentView = 1u << 15,
};

// Window levels: higher levels are always in front of lower ones.
enum WindowLevel : int {
    WindowLevelNormal = 0,
    WindowLevelFloating = 3,
    WindowLevelDock = 20,
    WindowLevelMainMenu = 24,
    WindowLevelStatus = 25,
    WindowLevelPopUpMenu = 101,
};

// How a window takes part in spaces and the window cycle (bits).
enum WindowCollectionBehavior : unsigned {
    CollectionBehaviorDefault = 0,
    CollectionBehaviorCanJoinAllSpaces = 1u << 0,
    CollectionBehaviorMoveToActiveSpace = 1u << 1,
    CollectionBehaviorManaged = 1u << 2,
    CollectionBehaviorTransient = 1u << 3,
    CollectionBehaviorStationary = 1u << 4,
    CollectionBehaviorParticipatesInCycle = 1u << 5,
    CollectionBehaviorIgnoresCycle = 1u << 6,
};

enum class WindowAnimationBehavior { Default, None, DocumentWindow, UtilityWindow, AlertPanel };
enum class WindowTitleVisibility { Visible, Hidden };

// A window of the application. Its frame is in screen coordinates (bottom-left
// origin). A titled window has a title bar at the top of its frame (taller with
// a toolbar) and its content view fills the rest, or the whole frame with the
// full-size-content style; other windows' content fills the frame. Frames can
// be set at once or animated on the run loop's clock, and `frame()` answers the
// presented frame meanwhile.
class Window : public Responder {
public:
    // `contentRect`: where the content goes; a title bar is added above it.
    Window(const Rect& contentRect, unsigned styleMask);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    unsigned styleMask() const { return styleMask_; }
    void setStyleMask(unsigned mask) { styleMask_ = mask; }
    int level() const { return level_; }
    void setLevel(int level) { level_ = level; }
    unsigned collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(unsigned behavior) { collectionBehavior_ = behavior; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    WindowTitleVisibility titleVisibility() const { return titleVisibility_; }
    void setTitleVisibility(WindowTitleVisibility visibility);
    // The title bar draws no background (the content shows through with the full-size-content style).
    bool titlebarAppearsTransparent() const { return titlebarTransparent_; }
    void setTitlebarAppearsTransparent(bool transparent) { titlebarTransparent_ = transparent; }
    // Giving a window a toolbar keeps its content size: the frame grows downwards.
    std::shared_ptr<Toolbar> toolbar() const { return toolbar_; }
    void setToolbar(std::shared_ptr<Toolbar> toolbar);
    // The title bar's height at the top of the frame (0 for untitled windows).
    double titleBarHeight() const;
    // The part of the frame below the title bar, in window coordinates.
    Rect contentLayoutRect() const;
    // The title bar's view (nullptr for untitled windows); it holds the toolbar's item views.
    std::shared_ptr<TitleBarView> titleBarView();
    // The presented alpha: mid-animation, what the screen shows now.
    double alphaValue() const;
    void setAlphaValue(double alpha);
    // Fades to `alpha` over `duration` seconds on the run loop's clock;
    // `completion` runs when the duration is over.
    void setAlphaValueAnimated(double alpha, double duration, std::function<void()> completion = nullptr);
    const gfx::Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const gfx::Color& color) { backgroundColor_ = color; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Whether the window is drawn standing out from what lies below it, with a
    // thin border and a drop shadow, as the platform draws its alerts and panels.
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool hasShadow) { hasShadow_ = hasShadow; }
    bool isMovable() const { return movable_; }
    void setMovable(bool movable) { movable_ = movable; }
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool ignores) { ignoresMouseEvents_ = ignores; }
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }
    WindowAnimationBehavior animationBehavior() const { return animationBehavior_; }
    void setAnimationBehavior(WindowAnimationBehavior behavior) { animationBehavior_ = behavior; }

    // The presented frame: mid-animation, where the window is on screen now.
    Rect frame() const;
    void setFrame(const Rect& frame, bool display = true);
    // The frame the content is laid out for: mid-animation, the one the window is headed for.
    Rect targetFrame() const { return frame_; }
    // Moves the window to `frame` over `duration` seconds; `completion` runs when
    // the duration is over, also when a later frame change took over meanwhile.
    void setFrameAnimated(const Rect& frame, double duration, std::function<void()> completion = nullptr);
    bool isAnimating() const;
    // The content below the title bar: a new content size keeps the top edge in place.
    void setContentSize(Size size);
    // The largest content size a user may resize the window to (none: no limit).
    std::optional<Size> contentMaxSize() const { return contentMaxSize_; }
    void setContentMaxSize(std::optional<Size> size) { contentMaxSize_ = size; }
    // Centred across its screen's visible area (else the main screen's), a little above
    // the middle: two thirds of the free height below it, one third above. One that
    // does not fit keeps its title bar inside that area: its top at the area's top,
    // its left edge at the area's left. A window made with an empty content rectangle
    // and only resized since has no screen of its own, wherever its growing took it:
    // it is centred on the screen with the menu bar.
    void center();

    std::shared_ptr<View> contentView() const { return contentView_; }
    void setContentView(const std::shared_ptr<View>& view);
    // Lays out the content and title bar views that need it. The window does so
    // before it routes an event to its views and before it is drawn, so that
    // what a click hits never depends on whether anyone has looked.
    void layoutIfNeeded();
    std::shared_ptr<Responder> firstResponder() const;
    // Moves the focus: the current first responder must resign and the new one
    // accept and become; nullptr (or the window) takes the focus to the window.
    // Answers false when the focus could not move where it was asked.
    bool makeFirstResponder(const std::shared_ptr<Responder>& responder);
    // The button that Return clicks (its key equivalent becomes Return).
    std::shared_ptr<Button> defaultButton() const { return defaultButton_.lock(); }
    void setDefaultButton(const std::shared_ptr<Button>& button);

    // Delivers an event (location in window coordinates), after laying out the
    // views: mouse downs to the view the content view's hit test finds (making
    // it first responder when it accepts), mouse ups to the view that had the
    // down, key downs with Command first as key equivalents down the view tree,
    // then to the first responder.
    void sendEvent(const Event& event);
    // Whether the last mouse down found a view that took it: one that handles
    // presses or took the focus. A press no view takes ends at the window.
    bool lastMouseDownWasTaken() const { return lastMouseDownTaken_; }
    // The end of the views' chain for presses.
    void mouseDown(const Event& event) override;
    void rightMouseDown(const Event& event) override;
    // The end of the responder chain for keys: key equivalents without Command
    // (Return for the default button, Escape for a cancel button), then Escape
    // as `cancelOperation`.
    void keyDown(const Event& event) override;

    // Follows the rest of the scroll gesture `event` belongs to as a swipe: the
    // gesture's further scroll events go to `handler` instead of the views, with
    // the amount swiped so far (the sum of the horizontal deltas in hundreds of
    // points, its sign the deltas', held between `minAmount` and `maxAmount`),
    // the event's phase and, with the ended or cancelled phase, complete. A
    // handler that sets `stop` ends the tracking early. Answers false for an
    // event outside a gesture.
    using SwipeHandler = std::function<void(double gestureAmount, ev::ScrollPhase phase, bool isComplete, bool& stop)>;
    bool trackSwipeEvent(const Event& event, double minAmount, double maxAmount, SwipeHandler handler);
    bool isTrackingSwipe() const { return swipe_.has_value(); }

    int windowNumber() const { return windowNumber_; }
    // The accessibility subrole: the standard-window subrole for titled windows
    // unless set otherwise.
    std::string subrole() const;
    void setSubrole(std::string subrole) { subrole_ = std::move(subrole); }

    // As if the close button were clicked: a window without one refuses and stays.
    bool performClose();
    void close(); // announces the close and orders the window out
    bool isClosed() const { return closed_; }
    // As if the minimize button were clicked: a window without one refuses.
    bool performMiniaturize();
    void deminiaturize();
    bool isMiniaturized() const { return miniaturized_; }
    // The screen holding the largest part of the window; nullptr when off every screen.
    ScreenRef screen() const;

    void orderFront();
    // Orders the window front whether or not the application is active.
    void orderFrontRegardless() { orderFront(); }
    void orderOut();
    void makeKeyWindow();
    void makeKeyAndOrderFront();
    bool isVisible() const { return visible_; }
    // A visible window may lie on a space that no display shows: it is then
    // off screen until its space comes up again.
    bool isOnActiveSpace() const;
    bool isKeyWindow() const;
    bool isMainWindow() const;
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;

    // The shape of the window's corners: the alpha of this image, stretched over
    // the window with its cap insets. nullptr: a plain rectangle.
    virtual std::shared_ptr<const gfx::Image> cornerMask() const { return nullptr; }

    std::shared_ptr<WindowDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WindowDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<WindowController> windowController() const;
    void setWindowController(const std::shared_ptr<WindowController>& controller);

    std::optional<gfx::Appearance> appearance() const { return appearance_; }
    void setAppearance(std::optional<gfx::Appearance> appearance);
    gfx::Appearance effectiveAppearance() const;

    Point convertPointFromScreen(Point point) const;
    Point convertPointToScreen(Point point) const;
    Rect convertRectToScreen(const Rect& rect) const;
    Rect convertRectFromScreen(const Rect& rect) const;

    std::shared_ptr<Responder> nextResponder() const override;

    // Sent by the application when key or main status moves.
    void becomeKey();
    void resignKey();
    void becomeMain();
    void resignMain();

private:
    struct Animation {
        Rect from;
        Rect to;
        double start;
        double duration;
    };

    struct SwipeTracking {
        double amount;
        double minAmount;
        double maxAmount;
        SwipeHandler handler;
    };

    // Sets the frame without giving the window a place of its own (a new size
    // that keeps an edge where it is).
    void applyFrame(const Rect& frame, bool display);
    void resizeContentView();
    void post(const char* name);
    double titleBarHeightFor(const Toolbar* toolbar) const;
    // Gives a scroll event to the swipe being tracked; false when none is.
    bool feedSwipe(const Event& event);

    std::weak_ptr<Application> application_;
    unsigned styleMask_;
    int level_ = WindowLevelNormal;
    unsigned collectionBehavior_ = CollectionBehaviorDefault;
    std::string title_;
    WindowTitleVisibility titleVisibility_ = WindowTitleVisibility::Visible;
    bool titlebarTransparent_ = false;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<TitleBarView> titleBarView_;
    double alpha_ = 1;
    std::optional<PropertyAnimation> alphaAnimation_;
    gfx::Color backgroundColor_ = gfx::Color::system(gfx::SystemColor::WindowBackground);
    bool opaque_ = true;
    bool hasShadow_ = false;
    bool movable_ = true;
    bool hidesOnDeactivate_ = false;
    bool ignoresMouseEvents_ = false;
    WindowAnimationBehavior animationBehavior_ = WindowAnimationBehavior::Default;
    Rect frame_;
    // Whether the window was made at, or moved to, a place of its own: one made
    // with an empty content rectangle lies nowhere in particular until it is.
    bool placed_;
    std::optional<Size> contentMaxSize_;
    std::optional<Animation> animation_;
    std::optional<SwipeTracking> swipe_;
    std::uint64_t animationSerial_ = 0;
    std::shared_ptr<View> contentView_;
    std::weak_ptr<Responder> firstResponder_;
    std::weak_ptr<Responder> mouseDownTarget_;
    bool pressReachedWindow_ = false;
    bool lastMouseDownTaken_ = false;
    std::weak_ptr<Button> defaultButton_;
    int windowNumber_;
    bool visible_ = false;
    bool closed_ = false;
    bool miniaturized_ = false;
    std::optional<std::string> subrole_;
    std::weak_ptr<WindowDelegate> delegate_;
    std::weak_ptr<WindowController> windowController_;
    std::optional<gfx::Appearance> appearance_;
};

} // namespace plat::ui
