// How many message boxes that hold back the automatic update are open.
// Counted per box, so closing one of two never clears it early. Any thread.
#pragma once

#include <atomic>

class OpenBoxCount {
 public:
  // A box was asked for: counted at once, before it exists.
  void Open() { count_.fetch_add(1); }
  // That box closed or was dropped; never below zero.
  void Close() {
    int count = count_.load();
    while (count > 0 && !count_.compare_exchange_weak(count, count - 1)) {
    }
  }
  bool load() const { return count_.load() > 0; }
  explicit operator bool() const { return load(); }

 private:
  std::atomic<int> count_{0};
};
