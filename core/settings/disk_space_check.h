// The 4 GiB free-space check of a game download or an installation, one
// drive at a time, with its notice or question posted to thread 0. Runs on
// the caller's thread: the worker for a download, the UI for an install.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

inline constexpr uint64_t kRequiredFreeBytes = 4294967296;  // 4 GiB

// Bytes available to the user on the file system holding a path; nothing
// when that cannot be found out.
using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& path)>;

// The query the checks use: GetDiskSpace's available bytes unless replaced.
// Replace it only while no check can run (at start-up, in tests).
FreeSpaceQuery& DiskSpaceQuery();

// DiskSpaceQuery()'s answer for path; nothing when no query is set.
std::optional<uint64_t> QueryFreeSpace(const std::string& path);

// Checks one drive. Unknown space: posts the notice
// STRING_ERROR_INVALID_DISKSPACE (no callback) and returns true. Below
// kRequiredFreeBytes: posts a question with text as its literal content and
// the given button keys, whose answer goes to callback, and returns false.
// Otherwise true with nothing shown.
bool ConfirmDiskSpace(const std::string& path, const std::string& text, const std::string& noKey,
                      const std::string& yesKey, std::function<void(int)> callback);
