// Questions about the window table that several programs ask: the
// windows that carry a property holding their own handle, the way the
// launcher's main window ("_ZEB_LAUNCHER_TW") and the game's windows
// ("_ZEB_GAME_TW") identify themselves. Any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/window_table/window_table.h"

// In the table's order.
std::vector<WindowHandle> WindowsMarkedWithOwnHandle(WindowTable& table,
                                                     const std::string& property);

// The first of them, or kNoWindow.
WindowHandle FirstWindowMarkedWithOwnHandle(WindowTable& table, const std::string& property);
