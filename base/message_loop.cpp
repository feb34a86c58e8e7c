#include "base/message_loop.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "base/plain_message_pump.h"
#include "base/thread_registry.h"

namespace nbase {

namespace {

thread_local MessageLoop* currentLoop = nullptr;

// std::push_heap keeps the greatest first; "greatest" here is the earliest.
constexpr auto runsLater = [](const auto& a, const auto& b) {
  // With equal due times the lower sequence counts as earlier: posts 4 and 5 due at the same
  // moment run as 4, then 5.
  return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
};

}  // namespace

MessageLoop::MessageLoop(std::unique_ptr<MessagePump> pump, Clock* clock)
    : clock_(clock != nullptr ? *clock : GetClock()),
      pump_(pump ? std::move(pump) : std::make_unique<PlainMessagePump>()) {
  assert(currentLoop == nullptr && "one task loop per thread");
  currentLoop = this;
  clock_.AddObserver(this);
}

MessageLoop::~MessageLoop() {
  UnregisterThread();
  clock_.RemoveObserver(this);
  {
    std::lock_guard lock(mutex_);
    // Set before the queue is dropped, so a task whose destructor posts again is refused.
    quit_ = true;
  }
  DropPendingTasks();
  currentLoop = nullptr;
}

MessageLoop* MessageLoop::Current() { return currentLoop; }

bool MessageLoop::PostTask(Closure task) { return Enqueue(task, TimeDelta()); }

bool MessageLoop::PostDelayedTask(Closure task, TimeDelta delay) { return Enqueue(task, delay); }

bool MessageLoop::Enqueue(Closure& task, TimeDelta delay) {
  if (!task) return false;
  {
    std::lock_guard lock(mutex_);
    if (quit_) return false;
    // Read under the lock, so a later sequence never carries an earlier due time.
    const TimeTicks due = clock_.Now() + std::max(delay, TimeDelta());
    tasks_.push_back({due, nextSequence_++, std::move(task)});
    std::push_heap(tasks_.begin(), tasks_.end(), runsLater);
  }
  pump_->ScheduleWork();
  return true;
}

void MessageLoop::Run() {
  assert(currentLoop == this);
  pump_->Run(*this);
  DropPendingTasks();
}

void MessageLoop::RunUntilIdle() {
  assert(currentLoop == this);
  while (DoWork().didWork) {
  }
}

void MessageLoop::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  pump_->Quit();
}

MessagePump::NextWork MessageLoop::DoWork() {
  Closure task;
  {
    std::lock_guard lock(mutex_);
    if (quit_ || tasks_.empty()) return {};
    const TimeTicks due = tasks_.front().due;
    if (due > clock_.Now()) return {false, clock_.SteadyTimeOf(due)};
    std::pop_heap(tasks_.begin(), tasks_.end(), runsLater);
    task = std::move(tasks_.back().task);
    tasks_.pop_back();
  }
  // Saved and put back: a task may step the loop itself (RunUntilIdle).
  const bool outerRunning = std::exchange(runningTask_, true);
  const std::optional<TimeDelta> outerRepeat = std::exchange(repeat_, std::nullopt);
  task();
  const std::optional<TimeDelta> repeat = std::exchange(repeat_, outerRepeat);
  runningTask_ = outerRunning;
  if (repeat) Enqueue(task, *repeat);
  return {true, std::nullopt};
}

bool MessageLoop::RepeatRunningTask(TimeDelta delay) {
  if (currentLoop != this || !runningTask_) return false;
  repeat_ = delay;
  return true;
}

void MessageLoop::OnClockAdvanced() { pump_->ScheduleWork(); }

void MessageLoop::DropPendingTasks() {
  std::vector<PendingTask> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
  }
}

}  // namespace nbase
