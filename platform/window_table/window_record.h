// The record of one window in the window table: what any process of the
// user may learn about a window without talking to it. Its text form is
// one file per window, written only by the process that hosts the window.
// Pure values and functions, any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_table/window_handle.h"

struct WindowRecord {
  WindowHandle handle = kNoWindow;
  pid_t pid = 0;
  std::string className;
  bool visible = false;
  // Creation time in nanoseconds; enumeration runs oldest first.
  uint64_t created = 0;
  std::map<std::string, uint64_t> properties;

  bool operator==(const WindowRecord&) const = default;
};

// Class and property names travel as single lines: non-empty, printable
// ASCII, no "=" (names of the table are ours, such as "_ZEB_GAME_TW").
bool IsWindowRecordName(std::string_view name);

// "key=value" lines; properties as "property <name>=<value>".
std::string FormatWindowRecord(const WindowRecord& record);

// Nothing when a required line is missing, a number does not parse or a
// name breaks the rule above; unknown lines are skipped.
std::optional<WindowRecord> ParseWindowRecord(std::string_view text);
