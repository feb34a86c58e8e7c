// A thread's task queue: tasks run one at a time on the thread that created
// the loop, by due time, ties in post order. Create, run and destroy it on
// that thread; post and Quit from any thread while it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/closure.h"
#include "base/message_pump.h"
#include "base/time_delta.h"

namespace nbase {

class MessageLoop final : private MessagePump::Delegate, private Clock::Observer {
 public:
  // A null pump is the plain one; a null clock is the current clock.
  explicit MessageLoop(std::unique_ptr<MessagePump> pump = nullptr, Clock* clock = nullptr);
  // Releases the thread id this thread holds and drops the tasks not run.
  ~MessageLoop() override;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The calling thread's loop, or nullptr.
  static MessageLoop* Current();

  // False, and the task dropped, once the loop has quit or for an empty task.
  bool PostTask(Closure task);
  // A negative delay counts as none.
  bool PostDelayedTask(Closure task, TimeDelta delay);

  // Runs tasks as they come due until Quit.
  void Run();
  // Runs every task that is due now, and those they post that are due now,
  // then returns. Tests step a loop with this and a manual clock, without a
  // thread of its own; a task that keeps re-posting itself at once, or a
  // repeated one on a clock that moves by itself, keeps it from returning.
  void RunUntilIdle();
  // From inside a task this loop runs: once the task returns, the same task
  // is queued again, delay after its end (a negative delay counts as none),
  // without a new allocation; the repeated tick's way. False outside a task
  // of this loop; a loop that has quit drops the task.
  bool RepeatRunningTask(TimeDelta delay);
  // Ends Run after the task running now. From then on nothing more runs:
  // tasks still queued are dropped and new posts are refused.
  void Quit();

  Clock& clock() const { return clock_; }

 private:
  friend bool PostDelayedTaskToThread(int id, Closure task, TimeDelta delay);

  struct PendingTask {
    TimeTicks due;
    uint64_t sequence;
    Closure task;
  };

  // Takes the task only when it accepts it, so that a refused one is freed by
  // the caller once every lock is released.
  bool Enqueue(Closure& task, TimeDelta delay);
  MessagePump::NextWork DoWork() override;
  void OnClockAdvanced() override;
  // Destroys queued tasks here on the loop's thread and outside the lock:
  // their captures may post again.
  void DropPendingTasks();

  Clock& clock_;
  const std::unique_ptr<MessagePump> pump_;
  std::mutex mutex_;
  std::vector<PendingTask> tasks_;  // a heap, earliest (due, sequence) first
  uint64_t nextSequence_ = 0;
  bool quit_ = false;
  // The loop's own thread only: a task runs, and the repeat it asked for.
  bool runningTask_ = false;
  std::optional<TimeDelta> repeat_;
};

}  // namespace nbase
