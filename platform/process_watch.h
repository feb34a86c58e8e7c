// Waiting for another process to end when it is not our child, as the
// self-update helper waits for the launcher that started it. A process id
// alone may be reused once its process has ended, so a process counts as
// the awaited one only while it started no later than the caller: any
// process that takes over the id starts after us. Any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>

// The process's start time in clock ticks since boot; nothing when there
// is no such process or it has ended (a zombie has ended too).
std::optional<uint64_t> ProcessStartTicks(pid_t pid);

// Waits until the process pid, started no later than this process, has
// ended, or limit has passed. False only at the limit.
bool WaitForEarlierProcessEnd(pid_t pid, std::chrono::milliseconds limit);
