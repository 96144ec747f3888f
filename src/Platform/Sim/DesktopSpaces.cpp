// The window-server half of the simulated desktop: displays, spaces, z-order, the
// window list and the cursor.
#include "Platform/Sim/Desktop.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"

#include <algorithm>
#include <span>
#include <sstream>

namespace plat::sim {

namespace {

// When this bit is set in the mask given to spaces() or spacesForWindows(), only a space that is
// its display's current space and is not hidden gets listed; without the bit, every space is
// listed.
constexpr int kVisibleSpacesBit = 0x10000;
// The one name used for all displays while they share their spaces; managedDisplayLocked maps it
// to the first display.
constexpr const char* kSharedDisplayName = "Main";

// A window's spaces. Most windows are on one, which the record holds itself: the
// list, kept apart on the heap, is read only for the others.
std::span<const SpaceId> spacesOf(const WindowInfo& info)
{
    // setSpacesLocked keeps info.space equal to the lowest entry of info.spaces, so with exactly
    // one space the span can point at that field. With none or several, the span views the vector,
    // and it stays valid only until the window's spaces are set again.
    if (info.spaces.size() == 1)
        return {&info.space, 1};
    return info.spaces;
}

// True only when this display lists the space with the full-screen raw type; a space that belongs
// to another display gives false.
bool isFullScreenSpace(const DisplaySpec& display, SpaceId space)
{
    return std::any_of(display.spaces.begin(), display.spaces.end(), [&](const SpaceSpec& each) {
        return each.id == space && each.rawType == ws::kRawSpaceTypeFullScreen;
    });
}

// Keeps the vector ascending and free of duplicates. For example, inserting 3 into {2,5} gives
// {2,3,5}, and inserting 5 leaves it unchanged.
void insertSorted(std::vector<SpaceId>& spaces, SpaceId space)
{
    auto at = std::lower_bound(spaces.begin(), spaces.end(), space);
    if (at == spaces.end() || *at != space)
        spaces.insert(at, space);
}

} // namespace

// Displays and spaces -------------------------------------------------------------

void Desktop::setDisplays(std::vector<DisplaySpec> displays)
{
    // An empty list is ignored: much of the code below reads displays_.front() without checking.
    if (displays.empty())
        return;
    {
        std::lock_guard lock(mutex_);
        setDisplaysLocked(std::move(displays));
    }
    // publishScreens and publishCursor take mutex_ themselves, so they run only after the block
    // above has released it.
    publishScreens();
    publishCursor();
}

void Desktop::setDisplaysLocked(std::vector<DisplaySpec> displays)
{
    for (DisplaySpec& display : displays) {
        // A display whose current space is not among its own spaces shows its first space instead,
        // or 0 if it has none. For example, spaces {4,7} with current space 9 becomes 4.
        bool shows = std::any_of(display.spaces.begin(), display.spaces.end(),
                                 [&](const SpaceSpec& space) { return space.id == display.currentSpace; });
        if (!shows)
            display.currentSpace = display.spaces.empty() ? 0 : display.spaces.front().id;
    }
    displays_ = std::move(displays);
    stack_.screenChanged();
    // The first display becomes the active one, and spaces hidden before the swap stop being
    // hidden.
    activeDisplay_ = displays_.front().identifier;
    hiddenSpaces_.clear();
    recordShownSpacesLocked();
}

std::vector<DisplaySpec> Desktop::displays() const
{
    std::lock_guard lock(mutex_);
    return displays_;
}

void Desktop::setDisplaysHaveSeparateSpaces(bool separate)
{
    {
        std::lock_guard lock(mutex_);
        separateSpaces_ = separate;
    }
    publishScreens();
}

bool Desktop::displaysHaveSeparateSpaces() const
{
    std::lock_guard lock(mutex_);
    return separateSpaces_;
}

// Returns 0 for an unknown display. A space with id 0 gets a fresh id. A space whose id already
// belongs to any display is not added, and its id is returned as it is.
SpaceId Desktop::addSpace(DisplayId displayId, SpaceSpec space)
{
    std::lock_guard lock(mutex_);
    DisplaySpec* display = mutableDisplay(displayLocked(displayId));
    if (!display)
        return 0;
    if (!space.id) {
        space.id = nextFreeSpaceLocked();
    } else if (displayOfSpaceLocked(space.id)) {
        return space.id;
    }
    display->spaces.push_back(space);
    stack_.screenChanged();
    // A display that showed no space until now shows the new one.
    if (!display->currentSpace) {
        display->currentSpace = space.id;
        recordShownSpacesLocked();
    }
    return space.id;
}

// Refuses a display whose identifier is already known, or any of whose spaces is already owned. A
// display with no spaces gets one desktop space with a fresh id. The active space is captured
// before the append, so a change can be announced.
bool Desktop::addDisplay(DisplaySpec display)
{
    {
        std::lock_guard lock(mutex_);
        if (displayLocked(display.identifier))
            return false;
        for (const SpaceSpec& space : display.spaces)
            if (displayOfSpaceLocked(space.id))
                return false;
        if (display.spaces.empty())
            display.spaces.push_back(SpaceSpec{nextFreeSpaceLocked(), ws::kRawSpaceTypeDesktop});
        const bool shows = std::any_of(display.spaces.begin(), display.spaces.end(),
                                       [&](const SpaceSpec& space) { return space.id == display.currentSpace; });
        if (!shows)
            display.currentSpace = display.spaces.front().id;
        const SpaceId before = activeSpaceLocked();
        displays_.push_back(std::move(display));
        displaysChangedLocked(before);
    }
    publishScreens();
    return true;
}

// The first display, which draws the menu bar, can't be removed, and neither can an unknown
// display; both give nullopt. Otherwise the result lists each window that was moved or had spaces
// taken away, once each.
std::optional<std::vector<WindowNumber>> Desktop::removeDisplay(DisplayId identifier)
{
    std::vector<WindowNumber> moved;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(displays_.begin(), displays_.end(),
                                        [&](const DisplaySpec& display) { return display.identifier == identifier; });
        if (found == displays_.end() || found == displays_.begin())
            return std::nullopt;
        const SpaceId before = activeSpaceLocked();
        const DisplaySpec& main = displays_.front();
        // Windows lying mostly on the display that goes keep their offset, now within the first
        // display, clamped inside it by carryWindowsLocked.
        moved = windowsOnDisplayLocked(identifier);
        carryWindowsLocked(moved, topLeftFrameLocked(*found), topLeftFrameLocked(main));
        // Every window left on its spaces alone joins the desktop the menu-bar display shows.
        const SpaceId joined = desktopShownByLocked(main);
        std::set<SpaceId> going;
        for (const SpaceSpec& space : found->spaces)
            going.insert(space.id);
        // The program's own windows are skipped, as in windowsOnDisplayLocked.
        for (auto& [number, window] : windows_) {
            if (currentProcess_ && window.info.pid == *currentProcess_)
                continue;
            std::vector<SpaceId> kept;
            for (SpaceId space : window.info.spaces)
                if (!going.count(space))
                    kept.push_back(space);
            // A window with none of the removed display's spaces is left alone.
            if (kept.size() == window.info.spaces.size())
                continue;
            // For example, a window on {3,8} where 8 goes away keeps {3}, while a window on {8}
            // alone is moved to the joined space.
            if (kept.empty())
                kept.push_back(joined);
            setSpacesLocked(window, std::move(kept));
            // A window both carried and stripped of spaces is listed only once.
            if (std::find(moved.begin(), moved.end(), number) == moved.end())
                moved.push_back(number);
        }
        for (SpaceId space : going) {
            hiddenSpaces_.erase(space);
            frontProcesses_.erase(space);
        }
        if (activeDisplay_ == identifier)
            activeDisplay_ = main.identifier;
        // The erase comes after every use of found; main is read before it, and erasing a later
        // element leaves it valid.
        displays_.erase(found);
        displaysChangedLocked(before);
    }
    publishScreens();
    publishCursor();
    return moved;
}

// Returns nullopt for an unknown display or for the first display, whose height is what every flip
// in topLeftFrameLocked and displayOfFrameLocked measures from.
std::optional<std::vector<WindowNumber>> Desktop::setDisplayFrame(DisplayId identifier, plat::Rect frame)
{
    std::vector<WindowNumber> moved;
    {
        std::lock_guard lock(mutex_);
        DisplaySpec* display = mutableDisplay(displayLocked(identifier));
        if (!display || display == &displays_.front())
            return std::nullopt;
        // The old frame and the windows on it are taken before the frame changes; the windows keep
        // their offset, now within the new frame.
        const plat::Rect from = topLeftFrameLocked(*display);
        moved = windowsOnDisplayLocked(identifier);
        display->frame = frame;
        carryWindowsLocked(moved, from, topLeftFrameLocked(*display));
        displaysChangedLocked(activeSpaceLocked());
    }
    publishScreens();
    return moved;
}

// Returns the new full-screen space's id, or 0 when the window is unknown or its space is already
// full screen. The space goes on the display that most overlaps the window, or else on the display
// holding its space, or else on the first display.
SpaceId Desktop::enterFullScreen(WindowNumber number)
{
    SpaceId space = 0;
    {
        std::lock_guard lock(mutex_);
        Window* window = windowLocked(number);
        if (!window || isFullScreenLocked(*window))
            return 0;
        const DisplaySpec* shown = displayOfFrameLocked(window->info.frame);
        if (!shown)
            shown = displayOfSpaceLocked(window->info.space);
        DisplaySpec& display = *mutableDisplay(shown ? shown : &displays_.front());
        space = nextFreeSpaceLocked();
        display.spaces.push_back(SpaceSpec{space, ws::kRawSpaceTypeFullScreen});
        // A minimized window is restored before it is moved and sized to fill the display.
        if (window->info.minimized)
            setMinimizedLocked(*window, false);
        const plat::Rect filled = topLeftFrameLocked(display);
        setPositionLocked(*window, filled.origin);
        setSizeLocked(*window, filled.size);
        // Every tab of the window goes with it (their frames followed the one moved),
        // onto the new space alone, whatever space a move put them on.
        std::vector<WindowNumber> tabs{number};
        if (auto set = tabSets_.find(window->tabSet); set != tabSets_.end())
            tabs = set->second.tabs;
        for (WindowNumber tab : tabs) {
            // joinsAllSpaces is cleared so that joinDisplayOfFrameLocked, seeing a full-screen
            // tab, does not spread it over all of a display's spaces.
            windows_.at(tab).joinsAllSpaces = false;
            setSpacesLocked(windows_.at(tab), {space});
        }
        raiseWindowLocked(*window);
        switchToSpaceLocked(space);
        makeActiveLocked(applications_.at(window->info.pid));
    }
    // This runs after the lock is released.
    setTabBarInFullScreenToolbar(number, true);
    return space;
}

void Desktop::switchToSpace(SpaceId space)
{
    std::lock_guard lock(mutex_);
    switchToSpaceLocked(space);
}

// An unknown space is ignored. Otherwise its display becomes the active one, shows the space, and
// stops hiding it, and a change of the active space is announced.
void Desktop::switchToSpaceLocked(SpaceId space)
{
    DisplaySpec* display = mutableDisplay(displayOfSpaceLocked(space));
    if (!display)
        return;
    SpaceId before = activeSpaceLocked();
    activeDisplay_ = display->identifier;
    display->currentSpace = space;
    hiddenSpaces_.erase(space);
    stack_.screenChanged();
    recordShownSpacesLocked();
    announceIfActiveSpaceChangedLocked(before);
}

// With no delay set, activation does not switch spaces. A delay of zero or less, or no current
// context, switches at once. Otherwise the switch runs on the main run loop after the delay,
// through the public switchToSpace, which takes the lock itself; the weak pointer skips it if the
// desktop is gone by then.
void Desktop::switchForActivationLocked(SpaceId space)
{
    auto* context = Context::currentOrNull();
    if (!activationSwitchDelay_)
        return;
    if (*activationSwitchDelay_ <= 0 || !context) {
        switchToSpaceLocked(space);
        return;
    }
    std::weak_ptr<Desktop> weakSelf = weak_from_this();
    context->mainRunLoop().after(*activationSwitchDelay_, [weakSelf, space] {
        if (auto self = weakSelf.lock())
            self->switchToSpace(space);
    });
}

// Changing only the active display can still change the active space: for example, displays
// showing spaces 1 and 4 give 1 or 4 depending on which display is active.
void Desktop::makeDisplayActiveLocked(DisplayId display)
{
    SpaceId before = activeSpaceLocked();
    activeDisplay_ = display;
    announceIfActiveSpaceChangedLocked(before);
}

void Desktop::setActivationSpaceSwitchDelay(std::optional<double> seconds)
{
    std::lock_guard lock(mutex_);
    activationSwitchDelay_ = seconds;
}

SpaceId Desktop::activeSpace() const
{
    std::lock_guard lock(mutex_);
    return activeSpaceLocked();
}

// Returns 0 for an unknown display.
SpaceId Desktop::currentSpace(DisplayId display) const
{
    std::lock_guard lock(mutex_);
    const DisplaySpec* found = displayLocked(display);
    return found ? found->currentSpace : 0;
}

// Spaces not yet known are first created as desktop spaces on the first display; an id of 0 is
// skipped there and dropped by setSpacesLocked.
void Desktop::setWindowSpaces(WindowNumber number, std::vector<SpaceId> spaces)
{
    std::lock_guard lock(mutex_);
    if (Window* window = windowLocked(number)) {
        for (SpaceId space : spaces)
            ensureSpaceLocked(space);
        setSpacesLocked(*window, std::move(spaces));
    }
}

// nullopt until setFrontProcess has stored a process for this space; removing the space's display
// forgets it again.
std::optional<ax::Pid> Desktop::frontProcess(SpaceId space) const
{
    std::lock_guard lock(mutex_);
    auto found = frontProcesses_.find(space);
    if (found == frontProcesses_.end())
        return std::nullopt;
    return found->second;
}

// nullopt turns announcements of active-space changes off altogether; a value delays each one on
// the main run loop.
void Desktop::setActiveSpaceAnnouncementDelay(std::optional<double> seconds)
{
    std::lock_guard lock(mutex_);
    announcementDelay_ = seconds;
}

// Z-order -------------------------------------------------------------------------

std::vector<WindowNumber> Desktop::windowOrder() const
{
    std::lock_guard lock(mutex_);
    return windowOrderLocked();
}

// Walks the list back to front, so the first entry ends up frontmost. For example, {A,B,C} puts C,
// then B, then A in front, leaving A, B, C from the front. Unknown numbers are skipped.
void Desktop::orderFront(const std::vector<WindowNumber>& frontToBack)
{
    std::lock_guard lock(mutex_);
    for (auto number = frontToBack.rbegin(); number != frontToBack.rend(); ++number) {
        if (!windows_.count(*number))
            continue;
        stack_.putInFront(*number);
    }
}

// Unknown windows are ignored. stack_ is told, since the layer can change the window's place in
// the order.
void Desktop::setWindowLayer(WindowNumber number, int layer)
{
    std::lock_guard lock(mutex_);
    if (Window* window = windowLocked(number)) {
        window->info.layer = layer;
        stack_.layersChanged();
    }
}

// Cursor --------------------------------------------------------------------------

plat::Point Desktop::cursorLocation() const
{
    std::lock_guard lock(mutex_);
    return cursor_;
}

void Desktop::setCursorLocation(plat::Point location)
{
    {
        std::lock_guard lock(mutex_);
        cursor_ = location;
    }
    publishCursor();
}

void Desktop::publishScreens()
{
    if (!Context::currentOrNull())
        return;
    std::vector<plat::ui::ScreenRef> screens;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < displays_.size(); ++i) {
            // With separate spaces every display draws a menu bar, else only the first.
            double menuBar = (i == 0 || separateSpaces_) ? kMenuBarHeight : 0;
            screens.push_back(plat::ui::Screen::create(displays_[i].frame, menuBar, displays_[i].identifier));
        }
    }
    // The screens are built under the lock and handed to the application after it is released.
    plat::ui::Application::shared().setScreens(std::move(screens));
}

void Desktop::publishCursor()
{
    if (!Context::currentOrNull())
        return;
    plat::Point location;
    {
        std::lock_guard lock(mutex_);
        // The cursor is stored in one coordinate system and flipped by the first display's height
        // before it is handed to the application.
        location = plat::flipPoint(cursor_, displays_.front().frame.size.height);
    }
    plat::ui::Application::shared().setMouseLocation(location);
}

// Private space functions ------------------------------------------------------------

void Desktop::setSpaceFrameworkAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    spaceFrameworkAvailable_ = available;
}

bool Desktop::isSpaceFrameworkAvailable() const
{
    std::lock_guard lock(mutex_);
    return spaceFrameworkAvailable_;
}

// Replaces the whole set; isSpaceFunctionMissing answers by exact name.
void Desktop::setMissingSpaceFunctions(std::set<std::string> names)
{
    std::lock_guard lock(mutex_);
    missingSpaceFunctions_ = std::move(names);
}

bool Desktop::isSpaceFunctionMissing(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return missingSpaceFunctions_.count(name) > 0;
}

// While a display is listed here, managedDisplayCurrentSpace answers 0 for it.
void Desktop::setCurrentSpaceUnreadable(DisplayId display, bool unreadable)
{
    std::lock_guard lock(mutex_);
    if (unreadable)
        unreadableCurrentSpaces_.insert(display);
    else
        unreadableCurrentSpaces_.erase(display);
}

// While displays share their spaces, the result has one entry under the shared name, listing every
// display's spaces and the first display's current space. With separate spaces, it has one entry
// per display, named by its uuid.
plat::Value Desktop::managedDisplaySpaces() const
{
    std::lock_guard lock(mutex_);
    // Displays that share their spaces are described as one display.
    auto describe = [](const std::string& name, SpaceId current, const std::vector<const DisplaySpec*>& displays) {
        plat::Value::Array spaces;
        for (const DisplaySpec* display : displays) {
            for (const SpaceSpec& space : display->spaces) {
                plat::Value::Dictionary entry;
                entry["id64"] = static_cast<std::int64_t>(space.id);
                entry["type"] = space.rawType;
                spaces.emplace_back(std::move(entry));
            }
        }
        plat::Value::Dictionary currentSpace;
        currentSpace["id64"] = static_cast<std::int64_t>(current);
        plat::Value::Dictionary description;
        description["Display Identifier"] = name;
        description["Current Space"] = std::move(currentSpace);
        description["Spaces"] = std::move(spaces);
        return plat::Value(std::move(description));
    };
    plat::Value::Array result;
    if (!separateSpaces_) {
        std::vector<const DisplaySpec*> all;
        for (const DisplaySpec& display : displays_)
            all.push_back(&display);
        result.push_back(describe(kSharedDisplayName, displays_.front().currentSpace, all));
    } else {
        for (const DisplaySpec& display : displays_)
            result.push_back(describe(display.uuid, display.currentSpace, {&display}));
    }
    return result;
}

// Returns 0 for an unknown name or for a display marked unreadable.
SpaceId Desktop::managedDisplayCurrentSpace(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const DisplaySpec* display = managedDisplayLocked(name);
    if (!display || unreadableCurrentSpaces_.count(display->identifier))
        return 0;
    return display->currentSpace;
}

void Desktop::setManagedDisplayCurrentSpace(const std::string& name, SpaceId space)
{
    std::lock_guard lock(mutex_);
    // The call is journaled before it is checked, so refused calls also show up in the journal.
    recordSpaceCallLocked("CGSManagedDisplaySetCurrentSpace", "display '" + name + "' to space " + std::to_string(space));
    const DisplaySpec* display = managedDisplayLocked(name);
    // Only a space on that same display is applied. For example, while displays share spaces, a
    // space on the second display is refused for the shared name, since the name maps to the first
    // display.
    if (display && displayOfSpaceLocked(space) == display)
        setCurrentSpaceLocked(*mutableDisplay(display), space);
}

// Returns 0 for a space on no display.
int Desktop::spaceRawType(SpaceId space) const
{
    std::lock_guard lock(mutex_);
    if (const DisplaySpec* display = displayOfSpaceLocked(space)) {
        for (const SpaceSpec& each : display->spaces)
            if (each.id == space)
                return each.rawType;
    }
    return 0;
}

// Spaces are listed display by display, each in the display's own order.
std::vector<SpaceId> Desktop::spaces(int mask) const
{
    std::lock_guard lock(mutex_);
    std::vector<SpaceId> result;
    for (const DisplaySpec& display : displays_) {
        for (const SpaceSpec& space : display.spaces) {
            bool shown = space.id == display.currentSpace && !hiddenSpaces_.count(space.id);
            if (!(mask & kVisibleSpacesBit) || shown)
                result.push_back(space.id);
        }
    }
    return result;
}

// Unknown windows are skipped. A space shared by several windows is listed once, where it first
// appears.
std::vector<SpaceId> Desktop::spacesForWindows(int mask, const std::vector<WindowNumber>& windows) const
{
    std::lock_guard lock(mutex_);
    std::vector<SpaceId> result;
    for (WindowNumber number : windows) {
        auto found = windows_.find(number);
        if (found == windows_.end())
            continue;
        for (SpaceId space : spacesOf(found->second.info)) {
            const DisplaySpec* display = displayOfSpaceLocked(space);
            bool shown = display && display->currentSpace == space && !hiddenSpaces_.count(space);
            if ((!(mask & kVisibleSpacesBit) || shown) && std::find(result.begin(), result.end(), space) == result.end())
                result.push_back(space);
        }
    }
    return result;
}

// Showing only stops hiding the spaces; it does not change any display's current space.
void Desktop::showSpaces(const std::vector<SpaceId>& spaces)
{
    std::lock_guard lock(mutex_);
    recordSpaceCallLocked("CGSShowSpaces", describeSpacesLocked(spaces));
    for (SpaceId space : spaces)
        hiddenSpaces_.erase(space);
    stack_.screenChanged();
}

void Desktop::hideSpaces(const std::vector<SpaceId>& spaces)
{
    std::lock_guard lock(mutex_);
    recordSpaceCallLocked("CGSHideSpaces", describeSpacesLocked(spaces));
    // Only spaces that belong to a display can be hidden.
    for (SpaceId space : spaces)
        if (displayOfSpaceLocked(space))
            hiddenSpaces_.insert(space);
    stack_.screenChanged();
}

// The call is journaled once per window, unknown windows included. Unknown spaces are dropped, and
// setSpacesLocked sorts the result and removes duplicates.
void Desktop::addWindowsToSpaces(const std::vector<WindowNumber>& windows, const std::vector<SpaceId>& spaces)
{
    std::lock_guard lock(mutex_);
    for (WindowNumber number : windows) {
        recordSpaceCallLocked("CGSAddWindowsToSpaces", "window " + std::to_string(number) + " to " +
                                                            describeSpacesLocked(spaces));
        Window* window = windowLocked(number);
        if (!window)
            continue;
        std::vector<SpaceId> now = window->info.spaces;
        for (SpaceId space : spaces)
            if (displayOfSpaceLocked(space))
                now.push_back(space);
        setSpacesLocked(*window, std::move(now));
    }
}

// Spaces the window is not on are simply not found; a window left with no spaces gets space 0.
void Desktop::removeWindowsFromSpaces(const std::vector<WindowNumber>& windows, const std::vector<SpaceId>& spaces)
{
    std::lock_guard lock(mutex_);
    for (WindowNumber number : windows) {
        recordSpaceCallLocked("CGSRemoveWindowsFromSpaces", "window " + std::to_string(number) + " from " +
                                                                 describeSpacesLocked(spaces));
        Window* window = windowLocked(number);
        if (!window)
            continue;
        std::vector<SpaceId> now = window->info.spaces;
        std::erase_if(now, [&](SpaceId space) { return std::find(spaces.begin(), spaces.end(), space) != spaces.end(); });
        setSpacesLocked(*window, std::move(now));
    }
}

// Journaled first, then stored only for a space that belongs to a display.
void Desktop::setFrontProcess(SpaceId space, ax::Pid pid)
{
    std::lock_guard lock(mutex_);
    recordSpaceCallLocked("CGSSpaceSetFrontPSN", "process " + std::to_string(pid) + " on space " + std::to_string(space));
    if (displayOfSpaceLocked(space))
        frontProcesses_[space] = pid;
}

// Descriptions come in the order windowNumbersLocked gives.
plat::Value::Array Desktop::windowList(unsigned options, WindowNumber relativeToWindow) const
{
    std::lock_guard lock(mutex_);
    std::vector<WindowNumber> numbers;
    windowNumbersLocked(options, relativeToWindow, numbers);
    plat::Value::Array result;
    for (WindowNumber number : numbers)
        result.push_back(describeWindowLocked(windows_.at(number)));
    return result;
}

// Copies numbers out with the default limit.
std::vector<WindowNumber> Desktop::windowNumbers(unsigned options, WindowNumber relativeToWindow) const
{
    std::vector<WindowNumber> numbers;
    windowNumbers(options, relativeToWindow, numbers);
    return numbers;
}

void Desktop::windowNumbers(unsigned options, WindowNumber relativeToWindow, std::vector<WindowNumber>& into,
                            std::size_t limit) const
{
    std::lock_guard lock(mutex_);
    windowNumbersLocked(options, relativeToWindow, into, limit);
}

// Fills into front to back, with at most limit numbers. Without any on-screen option it gives the
// whole order. With only the on-screen option it gives the on-screen windows. With above or below,
// it gives the windows on that side of relativeToWindow.
void Desktop::windowNumbersLocked(unsigned options, WindowNumber relativeToWindow, std::vector<WindowNumber>& into,
                                  std::size_t limit) const
{
    into.clear();
    const bool above = options & ws::kCGWindowListOptionOnScreenAboveWindow;
    const bool below = options & ws::kCGWindowListOptionOnScreenBelowWindow;
    const bool including = options & ws::kCGWindowListOptionIncludingWindow;
    const bool onScreenOnly = above || below || (options & ws::kCGWindowListOptionOnScreenOnly);
    if (!onScreenOnly) {
        into = windowOrderLocked();
        if (into.size() > limit)
            into.resize(limit);
        return;
    }
    if (!above && !below) {
        const auto& onScreen = stack_.onScreenBackToFront();
        // The front limit on-screen windows, front first.
        into.assign(onScreen.rbegin(), onScreen.rbegin() + static_cast<std::ptrdiff_t>(std::min(limit, onScreen.size())));
        return;
    }
    // An on-screen relative window has its place among the on-screen windows; an
    // off-screen one only in the whole stack, whose windows are then filtered.
    // Indices count from the back: the windows below one come before it.
    const std::ptrdiff_t onScreenIndex = stack_.onScreenIndexOf(relativeToWindow);
    const bool relativeOnScreen = onScreenIndex >= 0;
    const std::ptrdiff_t index = relativeOnScreen ? onScreenIndex : stack_.indexOf(relativeToWindow);
    // A relative window the stack doesn't know gives an empty result.
    if (index < 0)
        return;
    const std::vector<WindowNumber>& order = relativeOnScreen ? stack_.onScreenBackToFront() : stack_.backToFront();
    const auto relative = static_cast<std::size_t>(index);
    std::size_t begin = 0, end = order.size(); // back to front
    // begin and end bound the listed slice of order, counted from the back. With both above and
    // below set, the whole order is kept.
    if (below && !above)
        end = relative + (including ? 1 : 0);
    else if (above && !below)
        begin = relative + (including ? 0 : 1);
    const auto at = [&](std::size_t index) { return order.begin() + static_cast<std::ptrdiff_t>(index); };
    if (relativeOnScreen) {
        // A slice of the on-screen windows, front to back, without the window itself unless asked.
        if (!including && relative >= begin && relative < end) {
            into.assign(std::make_reverse_iterator(at(end)), std::make_reverse_iterator(at(begin)));
            // For example, on-screen W1..W4 back to front, W3 at index 2, both above and below
            // without including: the slice W4,W3,W2,W1 loses position 4-1-2 = 1, giving W4,W2,W1.
            into.erase(into.begin() + static_cast<std::ptrdiff_t>(end - 1 - relative));
            if (into.size() > limit)
                into.resize(limit);
        } else {
            // For example, limit 2, begin 0 and end 3 give last 1, so order[2] then order[1] are
            // listed.
            const std::size_t last = end - std::min(limit, end - begin); // the backmost one listed
            into.assign(std::make_reverse_iterator(at(end)), std::make_reverse_iterator(at(last)));
        }
        return;
    }
    // i runs from end-1 down to begin, skipping the relative window and every window not on
    // screen.
    for (std::size_t i = end; i-- > begin && into.size() < limit;) { // front to back
        if (i != relative && isOnScreenLocked(windows_.at(order[i])))
            into.push_back(order[i]);
    }
}

// Unknown windows are skipped, so the result can be shorter than the input.
plat::Value::Array Desktop::windowDescriptions(const std::vector<WindowNumber>& windows) const
{
    std::lock_guard lock(mutex_);
    plat::Value::Array result;
    for (WindowNumber number : windows) {
        auto found = windows_.find(number);
        if (found != windows_.end())
            result.push_back(describeWindowLocked(found->second));
    }
    return result;
}

// Helpers (mutex_ held) ------------------------------------------------------------

const DisplaySpec* Desktop::displayLocked(DisplayId display) const
{
    // Returns a pointer into displays_, which any push_back or erase on displays_ can invalidate.
    for (const DisplaySpec& each : displays_)
        if (each.identifier == display)
            return &each;
    return nullptr;
}

// The first display listing the space; addDisplay and addSpace refuse ids that another display
// already owns.
const DisplaySpec* Desktop::displayOfSpaceLocked(SpaceId space) const
{
    for (const DisplaySpec& display : displays_)
        for (const SpaceSpec& each : display.spaces)
            if (each.id == space)
                return &display;
    return nullptr;
}

// The frame is flipped by the first display's height into the displays' coordinates. The display
// with the largest overlap wins, and a tie goes to the earlier display, since only a strictly
// larger area replaces it. A frame overlapping no display gives nullptr.
const DisplaySpec* Desktop::displayOfFrameLocked(const plat::Rect& frame) const
{
    if (displays_.empty())
        return nullptr;
    const plat::Rect flipped = plat::flipRect(frame, displays_.front().frame.size.height);
    const DisplaySpec* best = nullptr;
    double bestArea = 0;
    for (const DisplaySpec& display : displays_) {
        const plat::Rect overlap = display.frame.intersection(flipped);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        if (area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    return best;
}

// Falls back to the active space when the frame is on no display, or its display shows no space.
SpaceId Desktop::shownSpaceForFrameLocked(const plat::Rect& frame) const
{
    const DisplaySpec* display = displayOfFrameLocked(frame);
    return display && display->currentSpace ? display->currentSpace : activeSpaceLocked();
}

// With shared spaces, only the shared name matches, and it maps to the first display. With
// separate spaces, a display matches by uuid, and one with an empty uuid never matches.
const DisplaySpec* Desktop::managedDisplayLocked(const std::string& name) const
{
    if (!separateSpaces_)
        return name == kSharedDisplayName ? &displays_.front() : nullptr;
    for (const DisplaySpec& display : displays_)
        if (!display.uuid.empty() && display.uuid == name)
            return &display;
    return nullptr;
}

// Returns 0 when the active display is unknown.
SpaceId Desktop::activeSpaceLocked() const
{
    const DisplaySpec* display = displayLocked(activeDisplay_);
    return display ? display->currentSpace : 0;
}

// A space that is unknown and nonzero is created as a desktop space on the first display, and
// becomes that display's current space if it had none.
void Desktop::ensureSpaceLocked(SpaceId space)
{
    if (!space || displayOfSpaceLocked(space))
        return;
    DisplaySpec& first = displays_.front();
    first.spaces.push_back(SpaceSpec{space, ws::kRawSpaceTypeDesktop});
    stack_.screenChanged();
    if (!first.currentSpace) {
        first.currentSpace = space;
        recordShownSpacesLocked();
    }
}

// Judged by the window's lowest space only.
bool Desktop::isFullScreenLocked(const Window& window) const
{
    const DisplaySpec* display = displayOfSpaceLocked(window.info.space);
    return display && isFullScreenSpace(*display, window.info.space);
}

// One above the highest id on any display, starting from 1: for example, {1,2,9} gives 10. Ids of
// a removed display can be handed out again.
SpaceId Desktop::nextFreeSpaceLocked() const
{
    SpaceId next = 1;
    for (const DisplaySpec& display : displays_)
        for (const SpaceSpec& space : display.spaces)
            next = std::max(next, space.id + 1);
    return next;
}

plat::Rect Desktop::topLeftFrameLocked(const DisplaySpec& display) const
{
    return plat::flipRect(display.frame, displays_.front().frame.size.height);
}

// A window counts as on the display it most overlaps; hidden tabs and the program's own windows
// are left out.
std::vector<WindowNumber> Desktop::windowsOnDisplayLocked(DisplayId display) const
{
    std::vector<WindowNumber> on;
    for (const auto& [number, window] : windows_) {
        // A tab moves with its window; the program moves its own windows.
        if (window.info.hiddenTab || (currentProcess_ && window.info.pid == *currentProcess_))
            continue;
        const DisplaySpec* holder = displayOfFrameLocked(window.info.frame);
        if (holder && holder->identifier == display)
            on.push_back(number);
    }
    return on;
}

// Each window keeps its offset from the old frame's origin and is then clamped inside the new one.
// For example, a new frame from x 0 to 1000 and a window 300 wide at offset 900 end at x 700. A
// window wider than the frame ends at its left edge.
void Desktop::carryWindowsLocked(const std::vector<WindowNumber>& windows, const plat::Rect& from, const plat::Rect& to)
{
    for (WindowNumber number : windows) {
        Window& window = windows_.at(number);
        const plat::Rect& frame = window.info.frame;
        plat::Point origin{to.minX() + (frame.minX() - from.minX()), to.minY() + (frame.minY() - from.minY())};
        origin.x = std::max(to.minX(), std::min(origin.x, to.maxX() - frame.width()));
        origin.y = std::max(to.minY(), std::min(origin.y, to.maxY() - frame.height()));
        setPositionLocked(window, origin);
    }
}

// The shared tail of every display change: tell stack_, record the shown spaces, and announce if
// the active space moved.
void Desktop::displaysChangedLocked(SpaceId activeBefore)
{
    stack_.screenChanged();
    recordShownSpacesLocked();
    announceIfActiveSpaceChangedLocked(activeBefore);
}

// Sorts the spaces, drops zeros and duplicates, and sets info.space to the lowest one, or to 0.
// For example, {5,0,2,5} becomes {2,5} with space 2.
void Desktop::setSpacesLocked(Window& window, std::vector<SpaceId> spaces)
{
    std::vector<SpaceId> sorted;
    for (SpaceId space : spaces)
        if (space)
            insertSorted(sorted, space);
    window.info.spaces = std::move(sorted);
    stack_.windowChanged(window.info.number);
    window.info.space = window.info.spaces.empty() ? 0 : window.info.spaces.front();
}

void Desktop::joinDisplayOfFrameLocked(Window& window)
{
    const DisplaySpec* display = displayOfFrameLocked(window.info.frame);
    const auto spaces = spacesOf(window.info);
    // A window on no space, or on no display, stays as it is; so does every window
    // while the displays share their spaces.
    if (!display || !separateSpaces_ || spaces.empty() ||
        std::any_of(spaces.begin(), spaces.end(), [&](SpaceId space) { return displayOfSpaceLocked(space) == display; }))
        return;
    // A window on all spaces takes every space of its new display; any other window takes the
    // desktop that display shows, if any.
    std::vector<SpaceId> joined;
    if (window.joinsAllSpaces) {
        for (const SpaceSpec& space : display->spaces)
            joined.push_back(space.id);
    } else if (const SpaceId shown = desktopShownByLocked(*display)) {
        joined.push_back(shown);
    }
    if (joined.empty())
        return;
    // The tabs of a window stand where it stands.
    auto set = tabSets_.find(window.tabSet);
    if (set == tabSets_.end()) {
        setSpacesLocked(window, std::move(joined));
        return;
    }
    // Every tab in the window's tab set gets the same list, so the window itself is moved through
    // its set.
    for (WindowNumber tab : set->second.tabs)
        setSpacesLocked(windows_.at(tab), joined);
}

// False for an unknown display.
bool Desktop::showsFullScreen(DisplayId identifier) const
{
    std::lock_guard lock(mutex_);
    const DisplaySpec* display = displayLocked(identifier);
    return display && showsFullScreenLocked(*display);
}

bool Desktop::showsFullScreenLocked(const DisplaySpec& display) const
{
    return isFullScreenSpace(display, display.currentSpace);
}

// While a full-screen space is shown, this gives the display's first desktop space; it gives the
// full-screen space only if the display has no desktop space.
SpaceId Desktop::desktopShownByLocked(const DisplaySpec& display) const
{
    if (!showsFullScreenLocked(display))
        return display.currentSpace;
    const auto isDesktop = [](const SpaceSpec& space) { return space.rawType == ws::kRawSpaceTypeDesktop; };
    const auto firstDesktop = std::find_if(display.spaces.begin(), display.spaces.end(), isDesktop);
    return firstDesktop == display.spaces.end() ? display.currentSpace : firstDesktop->id;
}

// Callers pass a display that lists the space; the active space is compared before and after, for
// the announcement.
void Desktop::setCurrentSpaceLocked(DisplaySpec& display, SpaceId space)
{
    SpaceId before = activeSpaceLocked();
    display.currentSpace = space;
    stack_.screenChanged();
    recordShownSpacesLocked();
    announceIfActiveSpaceChangedLocked(before);
}

// Announces only when the active space really changed, a context exists and a delay is set. The
// notification is posted on the main run loop after that delay.
void Desktop::announceIfActiveSpaceChangedLocked(SpaceId before)
{
    auto* context = Context::currentOrNull();
    if (activeSpaceLocked() == before || !context || !announcementDelay_)
        return;
    context->mainRunLoop().after(*announcementDelay_, [context] {
        context->workspaceCenter().post(ws::WorkspaceActiveSpaceDidChangeNotification);
    });
}

// A window is on screen only when it is not minimized, not a hidden tab and not ordered out, when
// its application exists and is neither hidden nor terminated, and when one of its spaces is shown
// and not hidden.
bool Desktop::isOnScreenLocked(const Window& window) const
{
    const WindowInfo& info = window.info;
    if (info.minimized || info.hiddenTab || info.orderedOut)
        return false;
    if (!window.application || window.application->info.hidden || window.application->info.terminated)
        return false;
    const auto spaces = spacesOf(info);
    return std::any_of(spaces.begin(), spaces.end(), [&](SpaceId space) {
        const DisplaySpec* display = displayOfSpaceLocked(space);
        return display && display->currentSpace == space && !hiddenSpaces_.count(space);
    });
}

// onScreen is worked out when the copy is made and is not kept in the stored record.
WindowInfo Desktop::infoLocked(const Window& window) const
{
    WindowInfo info = window.info;
    info.onScreen = isOnScreenLocked(window);
    return info;
}

// Each description holds exactly these seven entries; the owner name is empty for a window without
// an application.
plat::Value Desktop::describeWindowLocked(const Window& window) const
{
    const WindowInfo& info = window.info;
    std::string owner = window.application ? window.application->info.localizedName : std::string();
    // Built entry by entry: a list of entries would be copied into the dictionary.
    plat::Value::Dictionary description;
    description.emplace(ws::kCGWindowNumber, static_cast<std::int64_t>(info.number));
    description.emplace(ws::kCGWindowOwnerPID, info.pid);
    description.emplace(ws::kCGWindowOwnerName, std::move(owner));
    description.emplace(ws::kCGWindowName, info.title);
    description.emplace(ws::kCGWindowBounds, ws::rectDictionary(info.frame));
    description.emplace(ws::kCGWindowIsOnscreen, isOnScreenLocked(window));
    description.emplace(ws::kCGWindowLayer, info.layer);
    return description;
}

// Space calls are journaled as window-server entries, with the call's name and what it was applied
// to.
void Desktop::recordSpaceCallLocked(const std::string& function, std::string target)
{
    JournalEntry entry;
    entry.kind = JournalEntry::Kind::WindowServer;
    entry.name = function;
    entry.target = std::move(target);
    journal_.push_back(std::move(entry));
}

// For example, {3} gives "space 3", {3,4} gives "spaces 3, 4", and an empty list gives just
// "spaces".
std::string Desktop::describeSpacesLocked(const std::vector<SpaceId>& spaces) const
{
    std::ostringstream out;
    out << (spaces.size() == 1 ? "space" : "spaces");
    for (std::size_t i = 0; i < spaces.size(); ++i)
        out << (i ? ", " : " ") << spaces[i];
    return out.str();
}

} // namespace plat::sim
