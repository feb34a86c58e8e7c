// Control events: what happened, to which control (the sender), and the
// handlers that forms attach. An event goes to the sender's own handlers,
// then bubbles up the event parents (the layout parent unless another one
// was set) to the root, until a handler returns false. UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/kit/geometry.h"
#include "ui/kit/kit_input.h"

namespace ui {

class Control;

enum class EventType {
  Click,
  Select,
  Unselect,
  TextChange,
  Return,
  SetFocus,
  KillFocus,
  MouseEnter,
  MouseLeave,
  ButtonDown,
  ButtonUp,
  ScrollChange,
  ValueChange,
};

struct EventArgs {
  EventType type = EventType::Click;
  Control* sender = nullptr;
  Point point;                // mouse events, client coordinates
  KitKey key = KitKey::None;  // a click from the keyboard
  uintptr_t wParam = 0;       // kind-specific (kSelect: the old index)
  intptr_t lParam = 0;
};

// True lets the event go on bubbling; false stops it here.
using EventHandler = std::function<bool(const EventArgs&)>;

}  // namespace ui
