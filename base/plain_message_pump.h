// The pump of a thread without windows: sleeps on a condition variable until
// work is scheduled or the next due time comes. Run on the loop's thread;
// Quit and ScheduleWork from any thread.
#pragma once

#include <condition_variable>
#include <mutex>

#include "base/message_pump.h"

namespace nbase {

class PlainMessagePump final : public MessagePump {
 public:
  void Run(Delegate& delegate) override;
  void Quit() override;
  void ScheduleWork() override;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool workScheduled_ = false;
  bool quit_ = false;
};

}  // namespace nbase
