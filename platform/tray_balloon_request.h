// The tray-balloon request another program hands the launcher's main
// window as copy data (tag 0): a fixed record of 2696 bytes, little-endian,
// with the texts in UTF-16. Pure functions, any thread.
//
//   offset  bytes  field
//        0    128  title, 64 UTF-16 units, null-terminated
//      128    512  text, 256 units, null-terminated
//      640   2048  sound file path, 1024 units, null-terminated, empty: none
//     2688      8  window to flash in the task bar
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_table/window_handle.h"

inline constexpr size_t kTrayBalloonRequestSize = 2696;
inline constexpr size_t kTrayBalloonTitleOffset = 0;
inline constexpr size_t kTrayBalloonTitleUnits = 64;
inline constexpr size_t kTrayBalloonTextOffset = 128;
inline constexpr size_t kTrayBalloonTextUnits = 256;
inline constexpr size_t kTrayBalloonSoundOffset = 640;
inline constexpr size_t kTrayBalloonSoundUnits = 1024;
inline constexpr size_t kTrayBalloonFlashOffset = 2688;

struct TrayBalloonRequest {
  std::string title;      // UTF-8
  std::string text;       // UTF-8
  std::string soundPath;  // UTF-8
  WindowHandle flashWindow = kNoWindow;
};

// The record's bytes. A text too long for its field is cut, never inside a
// surrogate pair, so that the terminator fits; ill-formed UTF-8 becomes
// U+FFFD.
std::vector<uint8_t> EncodeTrayBalloonRequest(const TrayBalloonRequest& request);

// The request in a record: each text up to its first null or the end of
// its field, at most the field less its terminator (63, 255 and 1023
// units). Nothing when the record is shorter than kTrayBalloonRequestSize.
std::optional<TrayBalloonRequest> DecodeTrayBalloonRequest(const std::vector<uint8_t>& record);

// UTF-16 code units to UTF-8, a lone surrogate as U+FFFD.
std::string Utf16ToUtf8(const std::u16string& wide);

// UTF-8 to UTF-16 code units, ill-formed sequences as U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
