#include "platform/window_table/user_window_table.h"

#include <unistd.h>

#include "platform/window_table/local_socket.h"
#include "platform/window_table/window_directory.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "platform/window_table/window_wire.h"

std::vector<WindowHandle> UserWindowTable::EnumerateWindows() {
  std::vector<WindowHandle> windows;
  for (const WindowRecord& record : ReadLiveWindowRecords()) windows.push_back(record.handle);
  return windows;
}

bool UserWindowTable::IsWindow(WindowHandle window) {
  return ReadLiveWindowRecord(window).has_value();
}

bool UserWindowTable::IsVisible(WindowHandle window) {
  const auto record = ReadLiveWindowRecord(window);
  return record && record->visible;
}

WindowHandle UserWindowTable::FindWindowByClass(const std::string& className) {
  for (const WindowRecord& record : ReadLiveWindowRecords()) {
    if (record.className == className) return record.handle;
  }
  return kNoWindow;
}

std::optional<uint64_t> UserWindowTable::GetProperty(WindowHandle window, const std::string& name) {
  const auto record = ReadLiveWindowRecord(window);
  if (!record) return std::nullopt;
  const auto found = record->properties.find(name);
  if (found == record->properties.end()) return std::nullopt;
  return found->second;
}

void UserWindowTable::SetProperty(WindowHandle window, const std::string& name, uint64_t value) {
  WindowHost::SetLocalProperty(window, name, value);
}

intptr_t UserWindowTable::SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam) {
  return TrySend(window, message, wParam, lParam).value_or(0);
}

bool UserWindowTable::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) {
  return Deliver(false, window, message, wParam, lParam, {}).has_value();
}

intptr_t UserWindowTable::SendCopyData(WindowHandle window, WindowHandle sender, intptr_t tag,
                                       const std::vector<uint8_t>& data) {
  return TrySend(window, kCopyDataMessage, sender, tag, data).value_or(0);
}

std::optional<intptr_t> UserWindowTable::TrySend(WindowHandle window, uint32_t message,
                                                 uintptr_t wParam, intptr_t lParam,
                                                 const std::vector<uint8_t>& data) {
  return Deliver(true, window, message, wParam, lParam, data);
}

std::optional<intptr_t> UserWindowTable::Deliver(bool send, WindowHandle window, uint32_t message,
                                                 uintptr_t wParam, intptr_t lParam,
                                                 const std::vector<uint8_t>& data) {
  if (window == kNoWindow) return std::nullopt;
  const std::string folder = WindowTableFolder();
  if (folder.empty() || !IsWindowLockHeld(folder, window)) return std::nullopt;
  WireRequest request;
  request.kind = send ? WireKind::Send : WireKind::Post;
  request.target = window;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  request.payload = data;
  const std::vector<uint8_t> bytes = EncodeWireRequest(request);
  if (bytes.empty()) return std::nullopt;

  const SocketDeadline deadline = std::chrono::steady_clock::now() + sendTimeout_;
  const int fd = ConnectLocalSocket(WindowFilePath(folder, window, ".sock"), deadline);
  if (fd < 0) return std::nullopt;
  std::optional<intptr_t> result;
  if (WriteAllUntil(fd, bytes.data(), bytes.size(), deadline)) {
    if (!send) {
      result = 0;
    } else {
      uint8_t replyBytes[kWireReplySize];
      if (ReadExactUntil(fd, replyBytes, sizeof(replyBytes), deadline)) {
        const auto reply = DecodeWireReply(replyBytes);
        if (reply && reply->status == WireStatus::Handled) result = reply->result;
      }
    }
  }
  close(fd);
  return result;
}
