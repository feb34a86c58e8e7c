// The window table's folder, RuntimeFolder()/windows, and the three files
// of each window in it: "<handle>.lock", held by the hosting process for
// the window's whole life so the kernel tells when that process died;
// "<handle>.sock", its endpoint; "<handle>.rec", its record. A window is
// alive exactly while its lock is held; whoever finds a dead one removes
// its files. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_table/window_handle.h"
#include "platform/window_table/window_record.h"

// Created mode 0700 on demand; empty when it cannot be made safe.
std::string WindowTableFolder();

// folder/<16 hex digits of the handle><suffix>.
std::string WindowFilePath(const std::string& folder, WindowHandle window, std::string_view suffix);

bool IsWindowLockHeld(const std::string& folder, WindowHandle window);

// Removes the record, endpoint and lock file, record first, so that a
// reader never finds a record without its lock.
void RemoveWindowFiles(const std::string& folder, WindowHandle window);

// Replaces the record file in one step (a temporary file renamed over it).
bool WriteWindowRecord(const std::string& folder, const WindowRecord& record);

// The records of the live windows, oldest first (handle breaks ties); the
// files of dead windows are removed on the way.
std::vector<WindowRecord> ReadLiveWindowRecords();

// One live window's record; a dead window's files are removed.
std::optional<WindowRecord> ReadLiveWindowRecord(WindowHandle window);
