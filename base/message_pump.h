// Where a task loop sleeps, so that thread 0's loop can later live inside
// the window host's event loop. Run on the loop's thread; Quit and
// ScheduleWork from any thread.
#pragma once

#include <chrono>
#include <optional>

namespace nbase {

// The loop says when work is ready; the pump calls the loop to run it and
// waits until the next due time in between.
class MessagePump {
 public:
  // What is left to do after one DoWork call.
  struct NextWork {
    // A task ran, so another may be ready: call DoWork again at once.
    bool didWork = false;
    // Otherwise the earliest delayed task comes then; nullopt: sleep until
    // ScheduleWork (nothing is due, or the clock only moves by steps).
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
  };

  // The task loop, as its pump sees it.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // Runs at most one task that is due now.
    virtual NextWork DoWork() = 0;
  };

  virtual ~MessagePump() = default;

  // Calls delegate.DoWork and waits in between until Quit. A pump runs once.
  virtual void Run(Delegate& delegate) = 0;
  // Makes Run return once the DoWork in progress has returned; also before
  // Run has started.
  virtual void Quit() = 0;
  // Work may have become ready, or the next due time earlier: make Run call
  // DoWork soon. Never lost when it comes between DoWork and the wait.
  virtual void ScheduleWork() = 0;
};

}  // namespace nbase
