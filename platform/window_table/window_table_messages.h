// Messages of the window table itself, which any hosted window may get,
// below the ranges the launcher and the game use for their own.
#pragma once

#include <cstdint>

// Show the window (restore it when minimised) and bring it, or its newest
// popup, to the front. wParam 0, lParam 0.
inline constexpr uint32_t kActivateWindowMessage = 0x0006;
// Close the window; a program whose only window it is ends.
inline constexpr uint32_t kCloseWindowMessage = 0x0010;
// Data for the window: wParam the sender's window (or 0), lParam a tag
// the receiver checks (0 for a tray-balloon request), the bytes as the
// message's payload.
inline constexpr uint32_t kCopyDataMessage = 0x004A;
