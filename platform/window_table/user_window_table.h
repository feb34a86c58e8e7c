// The window table of this user's processes: windows hosted by WindowHost
// in any process, found through the records in the runtime folder and
// reached through their endpoints. Reads never talk to a window, so a hung
// program cannot slow them; a send waits at most the time-out (so a send
// to a window whose handler runs on the sending thread times out). Any
// thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_table/window_table.h"

inline constexpr std::chrono::milliseconds kDefaultWindowSendTimeout{2000};

class UserWindowTable : public WindowTable {
 public:
  explicit UserWindowTable(std::chrono::milliseconds sendTimeout = kDefaultWindowSendTimeout)
      : sendTimeout_(sendTimeout) {}

  std::vector<WindowHandle> EnumerateWindows() override;
  bool IsWindow(WindowHandle window) override;
  bool IsVisible(WindowHandle window) override;
  WindowHandle FindWindowByClass(const std::string& className) override;
  std::optional<uint64_t> GetProperty(WindowHandle window, const std::string& name) override;
  // Only windows this process hosts take a property.
  void SetProperty(WindowHandle window, const std::string& name, uint64_t value) override;
  intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) override;
  bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                   intptr_t lParam) override;
  intptr_t SendCopyData(WindowHandle window, WindowHandle sender, intptr_t tag,
                        const std::vector<uint8_t>& data) override;

  // The handler's result, or nothing when the window is gone, refused the
  // message, or did not answer within the time-out.
  std::optional<intptr_t> TrySend(WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam, const std::vector<uint8_t>& data = {});

  std::chrono::milliseconds sendTimeout() const { return sendTimeout_; }

 private:
  std::optional<intptr_t> Deliver(bool send, WindowHandle window, uint32_t message,
                                  uintptr_t wParam, intptr_t lParam,
                                  const std::vector<uint8_t>& data);

  std::chrono::milliseconds sendTimeout_;
};
