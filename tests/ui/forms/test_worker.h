// The worker thread (id 1) of the form tests that post to it.
#pragma once

#include <future>

#include "base/framework_thread.h"
#include "base/thread_registry.h"
#include "core/startup/thread_ids.h"

namespace formstest {

class TestWorker : public nbase::FrameworkThread {
 public:
  TestWorker() : FrameworkThread("test worker") {}
  ~TestWorker() override { Stop(); }

  // Returns once every task posted to the worker before the call has run.
  static void Drain() {
    std::promise<void> done;
    if (!nbase::PostTaskToThread(kWorkerThread, [&done] { done.set_value(); })) return;
    done.get_future().wait();
  }

 protected:
  void Init() override { nbase::RegisterThread(kWorkerThread); }
};

}  // namespace formstest
