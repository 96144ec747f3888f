#pragma once

// The pane icons of the source list, among the program's named image resources:
// "PreferencesIcon" followed by the pane's name ("PreferencesIconGeneral"),
// 32 × 32 points, drawn in code.
class WFPreferencesIcons {
public:
    // Puts the icons among the named images of the current context.
    static void registerImages();
};
