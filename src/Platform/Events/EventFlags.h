#pragma once

#include <cstdint>

// The 64-bit modifier flags of an event. The high bits say which modifiers are
// held whatever the key; the low device bits say which physical key holds them.
// Shortcut values store these numbers, so they never change.
namespace plat::ev {

using EventFlags = std::uint64_t;

namespace Flag {
inline constexpr EventFlags CapsLock = 0x10000;
inline constexpr EventFlags Shift = 0x20000;
inline constexpr EventFlags Control = 0x40000;
inline constexpr EventFlags Option = 0x80000;
inline constexpr EventFlags Command = 0x100000;
inline constexpr EventFlags NumericPad = 0x200000;
inline constexpr EventFlags Help = 0x400000;
inline constexpr EventFlags Function = 0x800000;
// Set on every event a program posted, never on the devices' own.
inline constexpr EventFlags Posted = 0x20000000;

inline constexpr EventFlags LeftControlDevice = 0x01;
inline constexpr EventFlags LeftShiftDevice = 0x02;
inline constexpr EventFlags RightShiftDevice = 0x04;
inline constexpr EventFlags LeftCommandDevice = 0x08;
inline constexpr EventFlags RightCommandDevice = 0x10;
inline constexpr EventFlags LeftOptionDevice = 0x20;
inline constexpr EventFlags RightOptionDevice = 0x40;
inline constexpr EventFlags RightControlDevice = 0x2000;
// Set on events that the window server must not merge with others.
inline constexpr EventFlags NonCoalesced = 0x100;

// Every device-independent bit.
inline constexpr EventFlags DeviceIndependentMask = 0xFFFF0000;
} // namespace Flag

} // namespace plat::ev
