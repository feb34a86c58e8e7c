#include "base/plain_message_pump.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>

namespace nbase {

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free,
              "the futex word is the atomic itself");

uint32_t* FutexWord(std::atomic<uint32_t>& word) { return reinterpret_cast<uint32_t*>(&word); }

// Sleeps while the word still holds seen, until wakeAt (steady clock, that
// is CLOCK_MONOTONIC) when given. A wake, a signal or a changed word end it
// early; the caller looks again in every case.
void WaitWhile(std::atomic<uint32_t>& word, uint32_t seen,
               const std::optional<std::chrono::steady_clock::time_point>& wakeAt) {
  timespec until{};
  timespec* timeout = nullptr;
  if (wakeAt) {
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::max(wakeAt->time_since_epoch(), std::chrono::steady_clock::duration::zero()));
    until.tv_sec = static_cast<time_t>(since.count() / 1000000000);
    until.tv_nsec = static_cast<long>(since.count() % 1000000000);
    timeout = &until;
  }
  // The bitset form takes an absolute time on the monotonic clock.
  syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_BITSET_PRIVATE, seen, timeout, nullptr,
          FUTEX_BITSET_MATCH_ANY);
}

}  // namespace

void PlainMessagePump::Run(Delegate& delegate) {
  while (!quit_.load()) {
    // Read before DoWork: work scheduled while it runs changes the word, so
    // the sleep below does not begin (or ends at once).
    const uint32_t seen = schedules_.load();
    const NextWork next = delegate.DoWork();
    if (next.didWork || quit_.load()) continue;
    // Sequentially consistent with ScheduleWork's increment and load: either
    // the waker sees sleeping_ and wakes, or this thread sees its increment.
    sleeping_.store(true);
    if (schedules_.load() == seen && !quit_.load()) WaitWhile(schedules_, seen, next.wakeAt);
    sleeping_.store(false);
  }
}

void PlainMessagePump::Quit() {
  quit_.store(true);
  Wake();
}

void PlainMessagePump::ScheduleWork() { Wake(); }

void PlainMessagePump::Wake() {
  schedules_.fetch_add(1);
  if (sleeping_.load()) syscall(SYS_futex, FutexWord(schedules_), FUTEX_WAKE_PRIVATE, INT_MAX);
}

}  // namespace nbase
