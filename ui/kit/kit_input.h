// The input vocabulary the host hands to kit windows: key codes, modifier
// bits, mouse buttons and cursor kinds, plus the kit's window-message ids.
// Plain constants, any thread.
#pragma once

#include <cstdint>

namespace ui {

enum class KitKey {
  None,
  Escape,
  Return,
  Space,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Backspace,
  Delete,
  Home,
  End,
};

inline constexpr uint32_t kModShift = 1u << 0;
inline constexpr uint32_t kModControl = 1u << 1;
inline constexpr uint32_t kModAlt = 1u << 2;

enum class MouseButton { Left, Middle, Right };

enum class CursorKind { Arrow, Hand, IBeam };

// The system-command message and its close command, as a host or a form
// sends them to a kit window (HandleMessage).
inline constexpr uint32_t kWmSysCommand = 0x0112;
inline constexpr uintptr_t kScClose = 0xF060;

}  // namespace ui
