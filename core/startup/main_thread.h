// The UI thread (id 0), run on the process's start thread: loads the
// configuration, starts the worker and waits for it, brings up the window
// side and ticks every 500 ms; at the end it stops the worker and starts the
// self-update hand-over when an update waits.
#pragma once

#include <memory>

#include "base/framework_thread.h"
#include "core/startup/misc_thread.h"

class MainThread : public nbase::FrameworkThread {
 public:
  explicit MainThread(PumpFactory makePump = nullptr);
  ~MainThread() override;

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  void UiTickTask();

  std::unique_ptr<MiscThread> miscThread_;
};
