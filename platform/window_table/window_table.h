// The launcher's view of the top-level windows of this user's programs
// (the game's windows, a running launcher). The real table talks to other
// processes; tests install a fake. Any thread; Send never blocks longer
// than the table's time-out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_table/window_handle.h"

class WindowTable {
 public:
  virtual ~WindowTable() = default;

  // Every reachable top-level window, in a stable order.
  virtual std::vector<WindowHandle> EnumerateWindows() = 0;
  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool IsVisible(WindowHandle window) = 0;
  // The first window of that class, or kNoWindow.
  virtual WindowHandle FindWindowByClass(const std::string& className) = 0;
  virtual std::optional<uint64_t> GetProperty(WindowHandle window, const std::string& name) = 0;
  virtual void SetProperty(WindowHandle window, const std::string& name, uint64_t value) = 0;
  // Delivers and waits for the answer; 0 when the peer is gone or hung.
  virtual intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) = 0;
  virtual bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam) = 0;
  // Hands bytes to the window with a tag it checks (the copy-data message,
  // from sender); the handler's result, 0 when the peer is gone or hung.
  virtual intptr_t SendCopyData(WindowHandle /*window*/, WindowHandle /*sender*/, intptr_t /*tag*/,
                                const std::vector<uint8_t>& /*data*/) {
    return 0;
  }
};
