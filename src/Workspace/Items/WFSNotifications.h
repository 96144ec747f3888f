/*
 * Names the workspace model's notifications as string constants, so the code that posts a
 * notification and the code that listens for it share one identifier. A misspelt identifier then
 * fails to compile, rather than silently never matching.
 */
#pragma once

// The workspace model's notifications, posted on the workspace notification
// centre (`WFSWorkspace::notificationCenter()`), and their user-info keys: item
// notifications carry the item under `WFSItemKey`, group notifications the group
// under `WFSGroupKey`. Names are spelled as their identifiers.

inline constexpr const char* WFSItemKey = "WFSItemKey";
// Listeners look up the carried object under one of these two keys, depending on which kind of
// notification arrived.
inline constexpr const char* WFSGroupKey = "WFSGroupKey";

// Changes to the groups themselves: a group was added, removed, or moved to another index path.
inline constexpr const char* WFSWorkspaceDidAddGroupNotification = "WFSWorkspaceDidAddGroupNotification";
inline constexpr const char* WFSWorkspaceDidRemoveGroupNotification = "WFSWorkspaceDidRemoveGroupNotification";
inline constexpr const char* WFSWorkspaceDidChangeGroupIndexPathNotification = "WFSWorkspaceDidChangeGroupIndexPathNotification";
// Changes to an item's place in the groups lists: it was added, removed, replaced by another item,
// or moved to another index path.
inline constexpr const char* WFSWorkspaceDidAddItemInGroupsNotification = "WFSWorkspaceDidAddItemInGroupsNotification";
inline constexpr const char* WFSWorkspaceDidRemoveItemInGroupsNotification = "WFSWorkspaceDidRemoveItemInGroupsNotification";
inline constexpr const char* WFSWorkspaceDidReplaceItemInGroupsNotification = "WFSWorkspaceDidReplaceItemInGroupsNotification";
inline constexpr const char* WFSWorkspaceDidChangeItemIndexPathInGroupsNotification = "WFSWorkspaceDidChangeItemIndexPathInGroupsNotification";
// Workspace-wide changes: an item's status, which window is main or focused, and the rules.
inline constexpr const char* WFSWorkspaceDidChangeItemStatusNotification = "WFSWorkspaceDidChangeItemStatusNotification";
inline constexpr const char* WFSWorkspaceDidChangeMainWindowNotification = "WFSWorkspaceDidChangeMainWindowNotification";
inline constexpr const char* WFSWorkspaceDidChangeFocusedWindowNotification = "WFSWorkspaceDidChangeFocusedWindowNotification";
inline constexpr const char* WFSWorkspaceDidChangeRulesNotification = "WFSWorkspaceDidChangeRulesNotification";
// Changes in one item's own state. Names that begin with WFSWindowItem concern only window items,
// such as minimising, moving, resizing and tab changes. Names that begin with WFSItem concern any
// item.
inline constexpr const char* WFSItemDidHideNotification = "WFSItemDidHideNotification";
inline constexpr const char* WFSItemDidUnhideNotification = "WFSItemDidUnhideNotification";
inline constexpr const char* WFSItemTitleDidChangeNotification = "WFSItemTitleDidChangeNotification";
inline constexpr const char* WFSWindowItemDidMinimizeNotification = "WFSWindowItemDidMinimizeNotification";
inline constexpr const char* WFSWindowItemDidUnminimizeNotification = "WFSWindowItemDidUnminimizeNotification";
inline constexpr const char* WFSWindowItemDidMoveNotification = "WFSWindowItemDidMoveNotification";
inline constexpr const char* WFSWindowItemDidResizeNotification = "WFSWindowItemDidResizeNotification";
inline constexpr const char* WFSWindowItemTabsDidChangeNotification = "WFSWindowItemTabsDidChangeNotification";
inline constexpr const char* WFSItemDidOpenNotification = "WFSItemDidOpenNotification";
inline constexpr const char* WFSItemDidCloseNotification = "WFSItemDidCloseNotification";
inline constexpr const char* WFSItemDidBecomeActiveNotification = "WFSItemDidBecomeActiveNotification";
// Kept apart from WFSItemDidBecomeActiveNotification: the observer sets a window's focused state
// and its active (main) state through separate state-manager calls.
inline constexpr const char* WFSWindowItemDidBecomeFocusedNotification = "WFSWindowItemDidBecomeFocusedNotification";
