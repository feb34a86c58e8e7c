#include "platform/file_holders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(const std::string& path, FileId& id) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

std::string RealPathOf(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string text(resolved);
  std::free(resolved);
  return text;
}

// A replaced or deleted executable reads as "<path> (deleted)".
std::string ExePathOf(pid_t pid) {
  char buffer[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof(buffer) - 1);
  if (length <= 0) return std::string();
  std::string path(buffer, static_cast<size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
    path.resize(path.size() - kDeleted.size());
  }
  return path;
}

std::vector<pid_t> ListPids() {
  std::vector<pid_t> pids;
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr) return pids;
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long value = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && value > 0)
      pids.push_back(static_cast<pid_t>(value));
  }
  ::closedir(dir);
  return pids;
}

// "start-end perms offset major:minor inode path": the device in hex.
bool MapsHold(pid_t pid, const FileId& id, const std::string& realPath) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device;
    unsigned long long inode = 0;
    if (!(fields >> range >> perms >> offset >> device >> inode) || inode == 0) continue;
    std::string path;
    std::getline(fields >> std::ws, path);
    unsigned major = 0, minor = 0;
    if (std::sscanf(device.c_str(), "%x:%x", &major, &minor) == 2 &&
        makedev(major, minor) == id.dev && inode == id.ino) {
      return true;
    }
    // Overlay file systems show the layer's device; the path still tells.
    if (!realPath.empty() && path == realPath) return true;
  }
  return false;
}

bool FdsHold(pid_t pid, const FileId& id) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool held = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    FileId open;
    if (IdOf(folder + "/" + entry->d_name, open) && open == id) {
      held = true;
      break;
    }
  }
  ::closedir(dir);
  return held;
}

// "/proc/locks": "1: POSIX ADVISORY WRITE <pid> <major>:<minor>:<inode> ..."
// with the device in hex; blocked waiters carry "->" after the number.
std::set<pid_t> LockHolders(const FileId& id) {
  std::set<pid_t> pids;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, word;
    fields >> number;
    std::vector<std::string> rest;
    while (fields >> word) {
      if (word != "->") rest.push_back(word);
    }
    if (rest.size() < 5) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    const long pid = std::strtol(rest[3].c_str(), nullptr, 10);
    if (pid > 0 && std::sscanf(rest[4].c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 &&
        makedev(major, minor) == id.dev && inode == id.ino) {
      pids.insert(static_cast<pid_t>(pid));
    }
  }
  return pids;
}

bool IsGone(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The state follows the command name, which ends at the last ")".
  const size_t close = text.rfind(')');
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
  if (file.empty() || !IdOf(file, id)) return holders;
  const std::string realPath = RealPathOf(file);
  const std::set<pid_t> lockers = LockHolders(id);
  for (const pid_t pid : ListPids()) {
    FileId exe;
    const std::string exePath = ExePathOf(pid);
    const bool held = (IdOf("/proc/" + std::to_string(pid) + "/exe", exe) && exe == id) ||
                      (!realPath.empty() && exePath == realPath) || lockers.count(pid) != 0 ||
                      FdsHold(pid, id) || MapsHold(pid, id, realPath);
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
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool EndProcesses(const std::vector<pid_t>& pids, std::chrono::milliseconds wait) {
  for (const pid_t pid : pids) {
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    bool allGone = true;
    for (const pid_t pid : pids) allGone = allGone && (pid <= 0 || IsGone(pid));
    if (allGone) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
