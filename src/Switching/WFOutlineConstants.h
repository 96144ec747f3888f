#pragma once

#include <cstdint>

// What an outline shows (`WFOutlineDataSource::mode`). An integer: any other
// value is kept and shows no groups.
using WFOutlineMode = std::int64_t;
inline constexpr WFOutlineMode WFOutlineModeCustomGroups = 0;
inline constexpr WFOutlineMode WFOutlineModeSpaceGroups = 1;
inline constexpr WFOutlineMode WFOutlineModeRecentItems = 2;
inline constexpr WFOutlineMode WFOutlineModeSearch = 3;

// Which key hint an item row shows; the values equal their names and are stored as settings.
inline constexpr const char* WFItemKeyTypeNone = "WFItemKeyTypeNone";
inline constexpr const char* WFItemKeyTypeNumber = "WFItemKeyTypeNumber";
inline constexpr const char* WFItemKeyTypeSearch = "WFItemKeyTypeSearch";

// On which screens panels or sidebars appear; the values equal their names and
// are stored as settings. The active screen is for panels only, none for sidebars only.
inline constexpr const char* WFDisplayModeAllScreens = "WFDisplayModeAllScreens";
inline constexpr const char* WFDisplayModeMenubarScreen = "WFDisplayModeMenubarScreen";
inline constexpr const char* WFDisplayModeActiveScreen = "WFDisplayModeActiveScreen";
inline constexpr const char* WFDisplayModeNone = "WFDisplayModeNone";
