// Starting and reaping real programs in tests: a child with its own
// working folder and extra environment, waited for with a time-out, and
// killed when the test leaves it running.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  // argv[0] is the program's path; env entries are "NAME=value" added to
  // (or replacing in) the test's own environment.
  ChildProcess(const std::vector<std::string>& argv, const std::string& workingFolder,
               const std::vector<std::string>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }

  // The exit code, or nullopt when it is still running after timeout or died
  // from a signal (then signalled() tells which).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  bool Running();
  void Signal(int signalNumber);
  int signalled() const { return termSignal_; }
  // The child's peak resident memory in KiB, once it was reaped.
  long peakMemoryKiB() const { return peakMemoryKiB_; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int termSignal_ = 0;
  long peakMemoryKiB_ = 0;
  std::optional<int> exitCode_;
};

// Polls condition every 10 ms until it holds or timeout passes.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    struct timespec pause {
      0, 10 * 1000 * 1000
    };
    nanosleep(&pause, nullptr);
  }
  return true;
}

}  // namespace testsupport
