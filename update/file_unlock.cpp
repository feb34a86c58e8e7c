#include "update/file_unlock.h"

#include <unistd.h>

#include <vector>

#include "base/thread_registry.h"
#include "core/startup/thread_ids.h"
#include "platform/file_holders.h"

bool UnlockByRestartManager(const std::string& file, const std::string& folder,
                            std::string& lockerNames, std::chrono::milliseconds wait) {
  nbase::AssertOnThread(kWorkerThread);
  const std::vector<FileHolder> holders = ListFileHolders(file);
  // An empty list counts as blocked, so the result cannot be true when there was nothing to end.
  bool blocked = holders.empty() || IsFileSystemRoot(folder);
  std::vector<pid_t> pids;
  for (const FileHolder& holder : holders) {
    if (!holder.name.empty()) {
      if (!lockerNames.empty()) lockerNames += ", ";
      lockerNames += holder.name;
    }
    if (holder.pid == ::getpid() || holder.uid != ::getuid() ||
        !IsProcessInFolder(static_cast<uint32_t>(holder.pid), folder)) {
      // No early exit: later holders must still add their names to lockerNames.
      blocked = true;
    }
    pids.push_back(holder.pid);
  }
  if (blocked) return false;
  return EndProcesses(pids, wait);
}
