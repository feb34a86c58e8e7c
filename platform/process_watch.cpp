/*
 * Tells processes apart by pid plus start time, taken from the process's stat line in /proc.
 * WaitForEarlierProcessEnd polls ProcessStartTicks every 20 ms and compares the result with the
 * caller's own start.
 */
#include "platform/process_watch.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

std::optional<uint64_t> ProcessStartTicks(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  // The command name in parentheses may hold blanks; the fields after its
  // last ")" are the state (field 3) and, nineteen later, the start time.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  std::string state;
  fields >> state;
  if (state.empty() || state == "Z" || state == "X" || state == "x") return std::nullopt;
  std::string skipped;
  // Skips fields 4 to 21, eighteen words, so the next read is field 22, the start time.
  for (int field = 4; field < 22; ++field) fields >> skipped;
  uint64_t ticks = 0;
  if (!(fields >> ticks)) return std::nullopt;
  return ticks;
}

bool WaitForEarlierProcessEnd(pid_t pid, std::chrono::milliseconds limit) {
  const std::optional<uint64_t> own = ProcessStartTicks(getpid());
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::optional<uint64_t> started = ProcessStartTicks(pid);
    // Strictly later only: a process that started in the same tick as this one is still waited
    // for. Without an own start time, only the end of pid counts.
    if (!started || (own && *started > *own)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
