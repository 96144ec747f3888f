/*
 * Names the accessibility attributes, roles, subroles, actions and notifications as the strings
 * the interface takes: attribute names go to copyAttributeValue and the other attribute calls,
 * action names go to performAction, and notification names go to addNotification and
 * removeNotification and come back through an observer's callback. Each is an inline constexpr
 * pointer, so every translation unit shares one definition.
 */
#pragma once

// The names of the accessibility interface's roles, attributes, actions and
// notifications, spelled as the platform spells its constants.
namespace plat::ax {

// Attribute names for reading and setting an element's values; some, such as Children and Windows,
// answer arrays of elements.
inline constexpr const char* NSAccessibilityRoleAttribute = "AXRole";
inline constexpr const char* NSAccessibilitySubroleAttribute = "AXSubrole";
inline constexpr const char* NSAccessibilityTitleAttribute = "AXTitle";
inline constexpr const char* NSAccessibilityPositionAttribute = "AXPosition";
inline constexpr const char* NSAccessibilitySizeAttribute = "AXSize";
inline constexpr const char* NSAccessibilityMinimizedAttribute = "AXMinimized";
inline constexpr const char* NSAccessibilityMainAttribute = "AXMain";
inline constexpr const char* NSAccessibilityFocusedAttribute = "AXFocused";
inline constexpr const char* NSAccessibilityChildrenAttribute = "AXChildren";
inline constexpr const char* NSAccessibilityParentAttribute = "AXParent";
inline constexpr const char* NSAccessibilityWindowsAttribute = "AXWindows";
inline constexpr const char* NSAccessibilityMainWindowAttribute = "AXMainWindow";
inline constexpr const char* NSAccessibilityFocusedWindowAttribute = "AXFocusedWindow";
inline constexpr const char* NSAccessibilityCloseButtonAttribute = "AXCloseButton";
inline constexpr const char* NSAccessibilityFrontmostAttribute = "AXFrontmost";
// The strings are matched exactly as spelled, so a changed spelling names a different attribute.
inline constexpr const char* NSAccessibilityHiddenAttribute = "AXHidden";
inline constexpr const char* NSAccessibilityURLAttribute = "AXURL";
inline constexpr const char* NSAccessibilityWindowAttribute = "AXWindow";
inline constexpr const char* NSAccessibilityFullScreenButtonAttribute = "AXFullScreenButton";
inline constexpr const char* NSAccessibilityDescriptionAttribute = "AXDescription";
inline constexpr const char* NSAccessibilityValueAttribute = "AXValue";
inline constexpr const char* NSAccessibilityTabsAttribute = "AXTabs";
inline constexpr const char* NSAccessibilityChildrenInNavigationOrderAttribute = "AXChildrenInNavigationOrder";

// Role names, compared against the value that the role attribute answers.
inline constexpr const char* NSAccessibilityApplicationRole = "AXApplication";
// The window role and the window attribute share one spelling, so the string alone does not tell
// which is meant.
inline constexpr const char* NSAccessibilityWindowRole = "AXWindow";
inline constexpr const char* NSAccessibilityButtonRole = "AXButton";
inline constexpr const char* NSAccessibilityRadioButtonRole = "AXRadioButton";
inline constexpr const char* NSAccessibilityTabGroupRole = "AXTabGroup";
inline constexpr const char* NSAccessibilityListRole = "AXList";
inline constexpr const char* NSAccessibilityGroupRole = "AXGroup";
// Subroles, read through the subrole attribute; the full-screen and close button subroles are
// spelled like the attributes that lead to those buttons.
inline constexpr const char* NSAccessibilityTabButtonSubrole = "AXTabButton";
inline constexpr const char* NSAccessibilityFullScreenButtonSubrole = "AXFullScreenButton";
inline constexpr const char* NSAccessibilityStandardWindowSubrole = "AXStandardWindow";
inline constexpr const char* NSAccessibilityDialogSubrole = "AXDialog";
inline constexpr const char* NSAccessibilitySystemDialogSubrole = "AXSystemDialog";
inline constexpr const char* NSAccessibilityUnknownSubrole = "AXUnknown";
inline constexpr const char* NSAccessibilityCloseButtonSubrole = "AXCloseButton";

// Action names for performAction.
inline constexpr const char* NSAccessibilityRaiseAction = "AXRaise";
inline constexpr const char* NSAccessibilityPressAction = "AXPress";

// Notification names that an observer registers for element by element; the destroyed notification
// tells when an element goes away.
inline constexpr const char* NSAccessibilityTitleChangedNotification = "AXTitleChanged";
inline constexpr const char* NSAccessibilityUIElementDestroyedNotification = "AXUIElementDestroyed";
inline constexpr const char* NSAccessibilityWindowCreatedNotification = "AXWindowCreated";
inline constexpr const char* NSAccessibilityMainWindowChangedNotification = "AXMainWindowChanged";
inline constexpr const char* NSAccessibilityFocusedWindowChangedNotification = "AXFocusedWindowChanged";
inline constexpr const char* NSAccessibilityWindowMovedNotification = "AXWindowMoved";
inline constexpr const char* NSAccessibilityWindowResizedNotification = "AXWindowResized";
inline constexpr const char* NSAccessibilityWindowMiniaturizedNotification = "AXWindowMiniaturized";
inline constexpr const char* NSAccessibilityWindowDeminiaturizedNotification = "AXWindowDeminiaturized";

} // namespace plat::ax
