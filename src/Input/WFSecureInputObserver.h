#pragma once

// Watches whether another application holds secure keyboard entry (which hides
// every keystroke from the program) and then shows a menu-bar item whose panel
// names the holder.
//
// Only the interface is declared so far; the observer comes with its own work.
class WFSecureInputObserver {
public:
    WFSecureInputObserver() = default;
};
