// A FrameworkThread whose Init and Cleanup are given by the test, and a
// bounded wait for what another thread signals, so a fault fails the test
// instead of hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <utility>

#include "base/framework_thread.h"

class HookThread : public nbase::FrameworkThread {
 public:
  explicit HookThread(std::function<void()> init, std::function<void()> cleanup = nullptr)
      : FrameworkThread("HookThread"), init_(std::move(init)), cleanup_(std::move(cleanup)) {}
  ~HookThread() override { Stop(); }

 protected:
  void Init() override {
    if (init_) init_();
  }
  void Cleanup() override {
    if (cleanup_) cleanup_();
  }

 private:
  std::function<void()> init_;
  std::function<void()> cleanup_;
};

template <typename T>
bool Arrives(std::future<T>& future) {
  return future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}
