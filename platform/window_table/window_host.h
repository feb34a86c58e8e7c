// A window of this process in the window table: its record (class,
// properties, visibility) for every process of the user to read, and its
// endpoint, whose messages go to a handler. A thread of the host accepts
// connections and never runs owner code unless no task runner is given;
// with one, each message becomes a task on the owner's thread, in arrival
// order. Create, change and destroy from any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_table/window_handle.h"

struct WindowMessage {
  WindowHandle window = kNoWindow;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  std::vector<uint8_t> data;  // the copy-data payload; empty for others
  bool sent = false;          // a sender waits for the result
  pid_t senderPid = 0;
};

// The result goes back to a sender that waits; posts drop it.
using WindowMessageHandler = std::function<intptr_t(const WindowMessage&)>;
// Queues a task on the thread that handles the window's messages; false
// when that thread is gone (the task is then dropped and a waiting sender
// gets no result).
using WindowTaskRunner = std::function<bool(std::function<void()>)>;

class WindowHost {
 public:
  // Nothing when the table's folder, the record or the endpoint cannot be
  // made, or className breaks IsWindowRecordName. Without runner, the
  // handler runs on the host's own thread.
  static std::unique_ptr<WindowHost> Create(const std::string& className,
                                            WindowMessageHandler handler,
                                            WindowTaskRunner runner = {}, bool visible = true);

  // Takes the window out of the table. Once this returns no handler call
  // runs or starts. A handler that runs on the owner's thread (through the
  // runner) may destroy its host; one on the host's own thread must not.
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  WindowHandle handle() const;
  bool SetProperty(const std::string& name, uint64_t value);
  bool RemoveProperty(const std::string& name);
  bool SetVisible(bool visible);

  // SetProperty on a window hosted by this process; false for others.
  static bool SetLocalProperty(WindowHandle window, const std::string& name, uint64_t value);

  class Impl;

 private:
  explicit WindowHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
