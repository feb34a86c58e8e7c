// The worker thread (id 1): update states, downloads, telemetry building.
// Created, started and stopped by the UI thread's MainThread.
#pragma once

#include "base/framework_thread.h"

class MiscThread : public nbase::FrameworkThread {
 public:
  MiscThread();
  ~MiscThread() override;

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  void WorkerTickTask();
};
