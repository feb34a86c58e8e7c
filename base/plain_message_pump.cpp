/*
 * Alternates between DoWork and a wait on wake_; two flags under mutex_ remember a quit or new
 * work that arrives while the lock is released.
 */
#include "base/plain_message_pump.h"

namespace nbase {

void PlainMessagePump::Run(Delegate& delegate) {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    lock.unlock();
    const NextWork next = delegate.DoWork();
    lock.lock();
    if (quit_ || next.didWork) continue;
    const auto woken = [this] { return workScheduled_ || quit_; };
    if (next.wakeAt) {
      wake_.wait_until(lock, *next.wakeAt, woken);
    } else {
      wake_.wait(lock, woken);
    }
    // Cleared just before the next DoWork, which looks at the queue afresh.
    workScheduled_ = false;
  }
}

void PlainMessagePump::Quit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  wake_.notify_one();
}

void PlainMessagePump::ScheduleWork() {
  std::lock_guard lock(mutex_);
  workScheduled_ = true;
  wake_.notify_one();
}

}  // namespace nbase
