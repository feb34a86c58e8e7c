// What a second launcher does when the first one holds the instance lock:
// finds the first launcher's main window (the first window whose property
// "_ZEB_LAUNCHER_TW" holds its own handle), shows it when it is hidden
// and asks it to come to the front. Start thread, before any window of
// this process exists.
#pragma once

#include "platform/window_table/window_table.h"

// True when such a window was found.
bool ShowFirstInstance(WindowTable& table);
