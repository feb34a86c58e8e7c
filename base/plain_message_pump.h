// The pump of a thread without windows: sleeps until work is scheduled or
// the next due time comes. Run on the loop's thread; Quit and ScheduleWork
// from any thread.
//
// It sleeps on a futex word of its own rather than a condition variable: a
// timed wait on one costs a second system call at every wake-up (the mutex
// it takes back is marked contended), which doubles the cost of the
// worker's 2 ms tick; and work scheduled from the pump's own thread, as a
// repeated task's next post is, costs no system call at all.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/message_pump.h"

namespace nbase {

class PlainMessagePump final : public MessagePump {
 public:
  void Run(Delegate& delegate) override;
  void Quit() override;
  void ScheduleWork() override;

 private:
  void Wake();

  // Moves on at every ScheduleWork and Quit; the sleeper waits on it.
  std::atomic<uint32_t> schedules_{0};
  // Set while Run is about to sleep or sleeps: only then does a waker make
  // the system call.
  std::atomic<bool> sleeping_{false};
  std::atomic<bool> quit_{false};
};

}  // namespace nbase
