#include "platform/window_table/window_queries.h"

std::vector<WindowHandle> WindowsMarkedWithOwnHandle(WindowTable& table,
                                                     const std::string& property) {
  std::vector<WindowHandle> marked;
  for (const WindowHandle window : table.EnumerateWindows()) {
    const auto value = table.GetProperty(window, property);
    if (value && *value == window) marked.push_back(window);
  }
  return marked;
}

WindowHandle FirstWindowMarkedWithOwnHandle(WindowTable& table, const std::string& property) {
  for (const WindowHandle window : table.EnumerateWindows()) {
    const auto value = table.GetProperty(window, property);
    if (value && *value == window) return window;
  }
  return kNoWindow;
}
