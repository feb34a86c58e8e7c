// An in-memory window table: windows with classes and properties, some of
// them dead, and a log of every message sent.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/window_table/window_table.h"

namespace coretest {

// One mutex guards all the state, so code under test may use the table from several threads while
// the test reads the log. Messages are recorded, not delivered.
class FakeWindowTable : public WindowTable {
 public:
  // The defaulted comparison lets a test compare the log with a list of expected messages.
  struct Sent {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const Sent&) const = default;
  };

  // Adding a handle twice lists it twice in EnumerateWindows and replaces its class.
  void AddWindow(WindowHandle window, const std::string& className) {
    std::lock_guard lock(mutex_);
    order_.push_back(window);
    classes_[window] = className;
  }
  // Marks the window dead but keeps its properties and log entries. Adding the handle again does
  // not revive it.
  void Kill(WindowHandle window) {
    std::lock_guard lock(mutex_);
    dead_.insert(window);
  }
  // Returns a copy, so the caller can go through it after the lock is released.
  std::vector<Sent> sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  int enumerations() {
    std::lock_guard lock(mutex_);
    return enumerations_;
  }

  std::vector<WindowHandle> EnumerateWindows() override {
    std::lock_guard lock(mutex_);
    ++enumerations_;
    std::vector<WindowHandle> live;
    for (WindowHandle window : order_) {
      if (!dead_.count(window)) live.push_back(window);
    }
    return live;
  }
  bool IsWindow(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    return classes_.count(window) && !dead_.count(window);
  }
  // Takes no lock itself: IsWindow does, and locking a std::mutex twice on one thread is not
  // allowed. PostMessage leaves the locking to SendMessage for the same reason.
  bool IsVisible(WindowHandle window) override { return IsWindow(window); }
  // With several live windows of one class, the one added first wins.
  WindowHandle FindWindowByClass(const std::string& className) override {
    std::lock_guard lock(mutex_);
    for (WindowHandle window : order_) {
      if (!dead_.count(window) && classes_[window] == className) return window;
    }
    return kNoWindow;
  }
  // No value means the property was never set, which differs from a stored 0. Dead windows still
  // answer.
  std::optional<uint64_t> GetProperty(WindowHandle window, const std::string& name) override {
    std::lock_guard lock(mutex_);
    auto found = properties_.find({window, name});
    if (found == properties_.end()) return std::nullopt;
    return found->second;
  }
  void SetProperty(WindowHandle window, const std::string& name, uint64_t value) override {
    std::lock_guard lock(mutex_);
    properties_[{window, name}] = value;
  }
  // Logs the message and returns 1 even for a dead or unknown window.
  intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) override {
    std::lock_guard lock(mutex_);
    sent_.push_back({window, message, wParam, lParam});
    return 1;
  }
  bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                   intptr_t lParam) override {
    return SendMessage(window, message, wParam, lParam) != 0;
  }

 private:
  std::mutex mutex_;
  std::vector<WindowHandle> order_;
  std::map<WindowHandle, std::string> classes_;
  std::map<std::tuple<WindowHandle, std::string>, uint64_t> properties_;
  std::set<WindowHandle> dead_;
  std::vector<Sent> sent_;
  int enumerations_ = 0;
};

}  // namespace coretest
