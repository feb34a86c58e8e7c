#include "base/repeated_task.h"

#include <memory>
#include <utility>

#include "base/message_loop.h"
#include "base/thread_registry.h"

namespace nbase {

namespace {

struct Repetition {
  int id;
  WeakCallback<Closure> task;
  TimeDelta delay;
  int remaining;  // negative: no limit
};

bool PostNextRun(std::shared_ptr<Repetition> repetition);

// Runs on the target thread, the only one that touches the repetition after
// the first post.
void RunOnce(const std::shared_ptr<Repetition>& repetition) {
  if (repetition->task.Expired()) return;
  repetition->task();
  if (repetition->remaining > 0 && --repetition->remaining == 0) return;
  if (repetition->task.Expired()) return;
  // Queued again after the run, so the delay counts from its end. On the
  // thread that still holds the id (every run is), the running task itself
  // goes back into the loop: a new post would be most of an idle tick's work.
  if (CurrentThreadId() == repetition->id) {
    MessageLoop* loop = MessageLoop::Current();
    if (loop != nullptr && loop->RepeatRunningTask(repetition->delay)) return;
  }
  PostNextRun(repetition);
}

bool PostNextRun(std::shared_ptr<Repetition> repetition) {
  const int id = repetition->id;
  const TimeDelta delay = repetition->delay;
  Closure next = [repetition = std::move(repetition)] { RunOnce(repetition); };
  return PostDelayedTaskToThread(id, std::move(next), delay);
}

}  // namespace

bool PostRepeatedTask(int id, const WeakCallback<Closure>& task, TimeDelta delay, int count) {
  if (count == 0) return false;
  return PostNextRun(std::make_shared<Repetition>(Repetition{id, task, delay, count}));
}

}  // namespace nbase
