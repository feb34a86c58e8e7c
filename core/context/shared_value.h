// A value both threads read and write: every access copies under a lock,
// so no reader ever sees a half-written text or record. Any thread.
#pragma once

#include <mutex>
#include <utility>

template <typename T>
class SharedValue {
 public:
  SharedValue() = default;
  explicit SharedValue(T initial) : value_(std::move(initial)) {}
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T Get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void Set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

  // Runs fn(T&) under the lock; for read-modify-write steps.
  template <typename Fn>
  auto Update(Fn&& fn) {
    std::lock_guard lock(mutex_);
    return fn(value_);
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};
