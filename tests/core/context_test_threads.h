// The two registered threads for tests of the context's bridges: the test's
// own thread holds id 0 and is stepped with RunUntilIdle; a real thread
// holds id 1 and runs its loop. Each test starts with a fresh context.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"

namespace coretest {

class ContextThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    LauncherContext::ResetForTesting();
    uiLoop_ = std::make_unique<nbase::MessageLoop>();
    ASSERT_TRUE(nbase::RegisterThread(kUiThread));
    std::promise<void> ready;
    worker_ = std::thread([this, &ready] {
      nbase::MessageLoop loop;
      workerLoop_ = &loop;
      nbase::RegisterThread(kWorkerThread);
      ready.set_value();
      loop.Run();
      workerLoop_ = nullptr;
    });
    ready.get_future().wait();
  }

  void TearDown() override {
    StopWorker();
    uiLoop_.reset();
    LauncherContext::ResetForTesting();
  }

  // Returns once every task posted to the worker before the call has run.
  void DrainWorker() {
    std::promise<void> done;
    ASSERT_TRUE(nbase::PostTaskToThread(kWorkerThread, [&done] { done.set_value(); }));
    done.get_future().wait();
  }

  void RunUi() { uiLoop_->RunUntilIdle(); }

  void StopWorker() {
    if (!worker_.joinable()) return;
    DrainWorker();
    nbase::PostTaskToThread(kWorkerThread, [this] { workerLoop_->Quit(); });
    worker_.join();
  }

  LauncherContext& context() { return LauncherContext::Instance(); }

 private:
  std::unique_ptr<nbase::MessageLoop> uiLoop_;
  nbase::MessageLoop* workerLoop_ = nullptr;
  std::thread worker_;
};

}  // namespace coretest
