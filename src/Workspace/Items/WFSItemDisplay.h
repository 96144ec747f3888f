#pragma once

// How a switcher shows a kind of item; the values equal their names.
inline constexpr const char* WFItemDisplayNormal = "WFItemDisplayNormal";
inline constexpr const char* WFItemDisplayInSeparateGroup = "WFItemDisplayInSeparateGroup";
inline constexpr const char* WFItemDisplayHidden = "WFItemDisplayHidden";

// The grouping modes of the groups lists; the values equal their names.
inline constexpr const char* WFWorkspaceGroupingCustom = "WFWorkspaceGroupingCustom";
inline constexpr const char* WFWorkspaceGroupingBySpace = "WFWorkspaceGroupingBySpace";
inline constexpr const char* WFWorkspaceGroupingOne = "WFWorkspaceGroupingOne";

// Which spaces a switcher shows windows of; the values equal their names.
inline constexpr const char* WFSpacesOptionAll = "WFSpacesOptionAll";
inline constexpr const char* WFSpacesOptionVisibleAndFullScreen = "WFSpacesOptionVisibleAndFullScreen";
inline constexpr const char* WFSpacesOptionVisible = "WFSpacesOptionVisible";
inline constexpr const char* WFSpacesOptionAllOnScreen = "WFSpacesOptionAllOnScreen";
inline constexpr const char* WFSpacesOptionVisibleOnScreen = "WFSpacesOptionVisibleOnScreen";
