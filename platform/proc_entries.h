// Readers of /proc for the files-in-use checks: the process ids, each
// process's executable, open descriptors and mappings, and the file locks.
// Snapshots of a moving system; any thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A file's identity: device and inode.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  auto operator<=>(const FileId&) const = default;
};

// stat of path (links followed); false when it cannot be read.
bool FileIdOf(const std::string& path, FileId& id);
// The resolved absolute path, or empty.
std::string RealPathOf(const std::string& path);

// Every process id in /proc, the caller's own included.
std::vector<pid_t> ListProcessIds();
// The process's executable; a replaced or deleted one without " (deleted)".
std::string ExePathOf(pid_t pid);
// The files behind the process's open descriptors.
void ForEachOpenFile(pid_t pid, const std::function<void(const FileId&)>& visit);
// The process's file mappings with their paths (overlay file systems show a
// layer's device, so callers may need the path too).
void ForEachMapping(pid_t pid, const std::function<void(const FileId&, const std::string&)>& visit);
// The processes named in /proc/locks, waiting ones included.
void ForEachLock(const std::function<void(pid_t, const FileId&)>& visit);
