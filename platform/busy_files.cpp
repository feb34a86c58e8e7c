/*
 * Collects device and inode pairs from each process's program, open files, mappings and locks, so
 * that Holds needs one stat and set look-ups per file. Mapped paths are kept as a second key.
 */
#include "platform/busy_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_holders.h"
#include "platform/proc_entries.h"

BusyFiles BusyFiles::Snapshot() {
  BusyFiles busy;
  const pid_t self = ::getpid();
  for (const pid_t pid : ListProcessIds()) {
    if (pid == self) continue;
    const std::string base = "/proc/" + std::to_string(pid);
    struct stat info {};
    // stat follows the exe link to the program file; when that fails, the process's other files
    // are still collected.
    if (::stat((base + "/exe").c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      busy.ids_.insert({info.st_dev, info.st_ino});
    }
    ForEachOpenFile(pid, [&busy](const FileId& id) { busy.ids_.insert({id.dev, id.ino}); });
    ForEachMapping(pid, [&busy](const FileId& id, const std::string& path) {
      busy.ids_.insert({id.dev, id.ino});
      if (!path.empty() && path.front() == '/') busy.paths_.insert(path);
    });
  }
  // Locks are listed for the whole system, so the own process is filtered here again.
  ForEachLock([&busy, self](pid_t pid, const FileId& id) {
    if (pid != self) busy.ids_.insert({id.dev, id.ino});
  });
  return busy;
}

bool BusyFiles::Holds(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (ids_.count({info.st_dev, info.st_ino}) != 0) return true;
  // Reached only when the ids miss; the path is resolved before it is compared with the mapped
  // ones.
  return !paths_.empty() && paths_.count(RealPathOf(path)) != 0;
}

bool IsFileBusyNow(const std::string& path) {
  const pid_t self = ::getpid();
  for (const FileHolder& holder : ListFileHolders(path)) {
    if (holder.pid != self) return true;
  }
  return false;
}
