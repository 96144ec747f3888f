#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace plat::sim {

// The desktop's window stack: the order windows were raised in, front to back,
// and the order the screen shows, where higher layers stay in front and equal
// layers keep the raised order. The shown order, and which of its windows are on
// screen, are worked out once after a change and then read for free, so listing
// windows costs no more than copying them. The desktop calls `screenChanged`
// whenever what decides a window's on-screen state changes.
class WindowStack {
public:
    using WindowNumber = std::uint32_t;
    using LayerOf = std::function<int(WindowNumber)>;
    using IsOnScreen = std::function<bool(WindowNumber)>;

    WindowStack(LayerOf layerOf, IsOnScreen isOnScreen) : layerOf_(std::move(layerOf)), isOnScreen_(std::move(isOnScreen)) {}

    // Puts the window in front of the others of its layer (adding it when new).
    void putInFront(WindowNumber number);
    // Puts the window just before `before` in the raised order (at the end when absent).
    void putBefore(WindowNumber number, WindowNumber before);
    void remove(WindowNumber number);
    // A window's layer changed: its place in the shown order is worked out again.
    void layersChanged() { stale_ = true; }
    // A window's minimized or tab state, its spaces, its application's hidden
    // state, or the spaces the displays show changed.
    void screenChanged() { onScreenStale_ = true; }

    // Every window front to back as the screen shows them.
    const std::vector<WindowNumber>& frontToBack() const;
    // The window's index in `frontToBack`, or -1.
    std::ptrdiff_t indexOf(WindowNumber number) const;
    // The on-screen windows front to back, and a window's index among them (-1: not on screen).
    const std::vector<WindowNumber>& onScreenFrontToBack() const;
    std::ptrdiff_t onScreenIndexOf(WindowNumber number) const;

private:
    void refresh() const;
    void refreshOnScreen() const;

    LayerOf layerOf_;
    IsOnScreen isOnScreen_;
    std::vector<WindowNumber> raised_; // front to back, before layers are applied
    mutable std::vector<WindowNumber> shown_;
    mutable std::unordered_map<WindowNumber, std::size_t> shownIndex_;
    mutable bool stale_ = false;
    mutable std::vector<WindowNumber> onScreen_;
    mutable std::unordered_map<WindowNumber, std::size_t> onScreenIndex_;
    mutable bool onScreenStale_ = false;
};

} // namespace plat::sim
