// Who keeps a file busy: the processes that run from it, map it, hold it
// open or hold a lock on it, found in /proc; and ending such processes.
// Any thread; the answers are a snapshot and may be stale a moment later.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct FileHolder {
  pid_t pid = 0;
  uid_t uid = 0;
  std::string exePath;  // empty when /proc does not tell
  std::string name;     // the executable's file name, else the process name
};

// Every process found holding the file (each once, in pid order). Processes
// whose /proc entries cannot be read are not seen; as a normal user that
// means other users' processes. Empty when the file does not exist.
std::vector<FileHolder> ListFileHolders(const std::string& file);

// True when the process runs an executable that lies below folder: its
// image path continues the folder (trailing "/" ignored, compared byte for
// byte, as Linux names are) with a "/". False for pid 0, an empty folder or
// an image path that cannot be read.
bool IsProcessInFolder(uint32_t processId, const std::string& folder);

// The folder is "/" or the top of a mounted file system; ending programs
// that run from such a folder could reach far beyond one game.
bool IsFileSystemRoot(const std::string& folder);

// Sends SIGTERM to each process and waits up to wait for all of them to be
// gone (a zombie counts as gone). True when every one ended in time.
bool EndProcesses(const std::vector<pid_t>& pids, std::chrono::milliseconds wait);
