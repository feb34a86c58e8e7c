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
  // Posted now, after the run, so the delay counts from its end.
  PostNextRun(repetition);
}

bool PostNextRun(std::shared_ptr<Repetition> repetition) {
  const int id = repetition->id;
  const TimeDelta delay = repetition->delay;
  Closure next = [repetition = std::move(repetition)] { RunOnce(repetition); };
  // From a run on the thread that still holds the id (every post but the
  // first), straight into its own loop: the registry's lock and lookup
  // would be most of an idle tick's work.
  if (CurrentThreadId() == id) {
    if (MessageLoop* loop = MessageLoop::Current())
      return loop->PostDelayedTask(std::move(next), delay);
  }
  return PostDelayedTaskToThread(id, std::move(next), delay);
}

}  // namespace

bool PostRepeatedTask(int id, const WeakCallback<Closure>& task, TimeDelta delay, int count) {
  if (count == 0) return false;
  return PostNextRun(std::make_shared<Repetition>(Repetition{id, task, delay, count}));
}

}  // namespace nbase
