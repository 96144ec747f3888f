#pragma once

#include "Platform/Foundation/FlatHashMap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace plat::sim {

// The desktop's window stack: the order windows were raised in, and the order the
// screen shows, where higher layers stay in front and equal layers keep the raised
// order. The shown order, and which of its windows are on screen, are kept up to
// date as windows are raised, opened and closed, and read for free; only a change
// of layers or of what puts windows on screen works them out again from scratch.
// The desktop calls `screenChanged` whenever what decides a window's on-screen
// state changes. Orders are stored back to front, so the usual change, a window
// opened or raised in front, appends to them rather than moving every window.
class WindowStack {
public:
    using WindowNumber = std::uint32_t;
    using LayerOf = std::function<int(WindowNumber)>;
    using IsOnScreen = std::function<bool(WindowNumber)>;

    WindowStack(LayerOf layerOf, IsOnScreen isOnScreen) : layerOf_(std::move(layerOf)), isOnScreen_(std::move(isOnScreen)) {}

    // Puts a new window in front of the others of its layer.
    void add(WindowNumber number) { putInFront(number, IsNew::Yes); }
    // Puts the window in front of the others of its layer (adding it when new).
    void putInFront(WindowNumber number) { putInFront(number, IsNew::No); }
    // Puts the window just before `before` in the raised order (at the end when absent).
    void putBefore(WindowNumber number, WindowNumber before);
    void remove(WindowNumber number);
    // A window's layer changed: its place in the shown order is worked out again.
    void layersChanged() { stale_ = true; }
    // A window's minimized or tab state, its spaces, its application's hidden
    // state, or the spaces the displays show changed.
    void screenChanged() { onScreenStale_ = true; }
    // The same for one window alone (its spaces, say).
    void windowChanged(WindowNumber number);

    // Every window as the screen shows them, back to front (the front window last),
    // and a window's index there (-1: none).
    const std::vector<WindowNumber>& backToFront() const { return shown().numbers(); }
    std::ptrdiff_t indexOf(WindowNumber number) const { return shown().indexOf(number); }
    // The same for the on-screen windows alone.
    const std::vector<WindowNumber>& onScreenBackToFront() const { return onScreen().numbers(); }
    std::ptrdiff_t onScreenIndexOf(WindowNumber number) const { return onScreen().indexOf(number); }

private:
    enum class IsNew { No, Yes };
    void putInFront(WindowNumber number, IsNew isNew);

    // Window numbers back to front. A search from the front finds the windows
    // changed lately at once; a window deeper down is found through an index of
    // where each window was, which stays right below the deepest change since it
    // was made and is brought up to date only when a search has to go deep.
    class IndexedOrder {
    public:
        const std::vector<WindowNumber>& numbers() const { return numbers_; }
        std::ptrdiff_t indexOf(WindowNumber number) const;
        void pushFront(WindowNumber number) { numbers_.push_back(number); }
        void insert(std::size_t index, WindowNumber number);
        void erase(WindowNumber number);
        void clear();

    private:
        std::vector<WindowNumber> numbers_;
        mutable plat::FlatHashMap<WindowNumber, std::size_t> indexes_;
        mutable std::size_t indexed_ = 0; // the windows at the back whose index is right
    };
    const IndexedOrder& shown() const;
    const IndexedOrder& onScreen() const;

    LayerOf layerOf_;
    IsOnScreen isOnScreen_;
    IndexedOrder raised_; // before layers are applied
    // Windows put in front of the shown order (`raised`) or changed since the
    // on-screen order was last read, oldest first: whether they are on screen is
    // asked when it is read. A window's entries before `firstChange_` of it are
    // passed over (it was raised or closed since), so no change searches the list.
    struct Change {
        WindowNumber number;
        bool raised;
    };
    void forgetChanges(WindowNumber number) const { firstChange_[number] = changesSinceRead_.size(); }
    mutable std::vector<Change> changesSinceRead_;
    mutable std::unordered_map<WindowNumber, std::size_t> firstChange_;
    mutable IndexedOrder shown_;
    mutable bool stale_ = false;
    mutable IndexedOrder onScreen_;
    mutable bool onScreenStale_ = false;
};

} // namespace plat::sim
