// The result codes and callback types of the download engine. The update
// states pass their type id as the 32-bit user value and get it back with
// every answer. Callbacks run on the worker thread, never while the
// engine's running flag is clear.
#pragma once

#include <cstdint>
#include <string>

enum class DownloadResult : int32_t {
  Ok = 0,
  Error = -1,           // no base address, a short range, an exception
  RequestFailed = -2,   // a start that failed everywhere; a failed request
  TransferFailed = -3,  // a range that failed on every base address
  Md5Mismatch = -4,     // the file kept failing its md5
};

constexpr int ToCode(DownloadResult result) { return static_cast<int>(result); }

// Completion of one DownloadFile, with the task's relative url.
using FileDoneCallback = void (*)(uint32_t userData, int code, const std::string& url,
                                  const std::string& message);
// libcurl's average download speed of one transfer, in bytes per second.
using SpeedCallback = void (*)(uint32_t userData, double bytesPerSecond);
// Whether a remote file exists.
using ProbeCallback = void (*)(uint32_t userData, int code, const std::string& url, bool exists,
                               const std::string& message);
// A received body, followed by a zero byte that size does not count; valid
// only during the call.
using ResponseCallback = void (*)(uint32_t userData, int code, const std::string& url,
                                  const uint8_t* data, int size, const std::string& message);
