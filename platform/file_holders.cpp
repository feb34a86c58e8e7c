/*
 * Finds the processes that keep a file busy by matching its device and inode, and its resolved
 * path, against what /proc shows. ListFileHolders settles the file's identity and the lock holders
 * first, then tests the listed processes one by one. The folder checks work on resolved paths, so
 * links do not change their answers. EndProcesses stands apart: it acts on the pids as given and
 * polls until they are gone.
 */
#include "platform/file_holders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <set>
#include <thread>

#include "platform/proc_entries.h"

namespace {

bool OpenFilesHold(pid_t pid, const FileId& id) {
  bool held = false;
  ForEachOpenFile(pid, [&](const FileId& open) { held = held || open == id; });
  return held;
}

bool MappingsHold(pid_t pid, const FileId& id, const std::string& realPath) {
  bool held = false;
  ForEachMapping(pid, [&](const FileId& mapped, const std::string& path) {
    // Overlay file systems show the layer's device; the path still tells.
    held = held || mapped == id || (!realPath.empty() && path == realPath);
  });
  return held;
}

std::set<pid_t> LockHolders(const FileId& id) {
  std::set<pid_t> pids;
  ForEachLock([&](pid_t pid, const FileId& locked) {
    if (locked == id) pids.insert(pid);
  });
  return pids;
}

// Signal 0 only probes. ESRCH settles it, but a zombie still answers, so the state letter in /proc
// decides the rest.
bool IsGone(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The state follows the command name, which ends at the last ")".
  const size_t close = text.rfind(')');
  // A command name may itself contain ")": in "812 (a) b) Z 1" the last one is followed by a space
  // and then the state Z. Text too short to hold a state counts as still running.
  if (close == std::string::npos || close + 2 >= text.size()) return false;
  const char state = text[close + 2];
  return state == 'Z' || state == 'X';
}

std::string ProcessName(pid_t pid, const std::string& exePath) {
  if (!exePath.empty()) return exePath.substr(exePath.rfind('/') + 1);
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

std::string WithoutTrailingSlashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::vector<FileHolder> ListFileHolders(const std::string& file) {
  std::vector<FileHolder> holders;
  FileId id;
  if (file.empty() || !FileIdOf(file, id)) return holders;
  const std::string realPath = RealPathOf(file);
  const std::set<pid_t> lockers = LockHolders(id);
  for (const pid_t pid : ListProcessIds()) {
    FileId exe;
    const std::string exePath = ExePathOf(pid);
    // The exe id finds the program under another name, such as a hard link. The path comparison
    // finds a process still running an older file that was replaced at this path. The descriptor
    // and mapping scans come last because they read the most.
    const bool held = (FileIdOf("/proc/" + std::to_string(pid) + "/exe", exe) && exe == id) ||
                      (!realPath.empty() && exePath == realPath) || lockers.count(pid) != 0 ||
                      OpenFilesHold(pid, id) || MappingsHold(pid, id, realPath);
    if (!held) continue;
    struct stat info {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0) continue;  // gone
    holders.push_back({pid, info.st_uid, exePath, ProcessName(pid, exePath)});
  }
  return holders;
}

bool IsProcessInFolder(uint32_t processId, const std::string& folder) {
  if (processId == 0 || folder.empty()) return false;
  const std::string image = ExePathOf(static_cast<pid_t>(processId));
  if (image.empty()) return false;
  // /proc gives the resolved image path; compare against the resolved
  // folder so a link or "./" in the setting does not hide a match.
  const std::string resolved = RealPathOf(folder);
  const std::string prefix = WithoutTrailingSlashes(resolved.empty() ? folder : resolved);
  // With prefix "/opt/game", "/opt/game/bin/x" matches, but "/opt/game2/x" has "2" at index 9 and
  // does not. A folder of "/" leaves an empty prefix, which any absolute path continues.
  return image.size() > prefix.size() && image.compare(0, prefix.size(), prefix) == 0 &&
         image[prefix.size()] == '/';
}

bool IsFileSystemRoot(const std::string& folder) {
  const std::string resolved = RealPathOf(folder);
  if (resolved.empty()) return false;
  if (resolved == "/") return true;
  struct stat self {};
  struct stat parent {};
  if (::stat(resolved.c_str(), &self) != 0 || ::stat((resolved + "/..").c_str(), &parent) != 0) {
    return false;
  }
  // A mount point lies on another device than its parent; a root directory is its own parent.
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool EndProcesses(const std::vector<pid_t>& pids, std::chrono::milliseconds wait) {
  for (const pid_t pid : pids) {
    // kill treats 0 and negative pids as process groups or as everything it may signal, so they
    // are skipped here and counted as gone below.
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    bool allGone = true;
    for (const pid_t pid : pids) allGone = allGone && (pid <= 0 || IsGone(pid));
    if (allGone) return true;
    // Checked after the probe, so even a zero wait looks once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
