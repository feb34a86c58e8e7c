#include "platform/busy_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file_holders.h"

namespace {

std::vector<pid_t> OtherPids() {
  std::vector<pid_t> pids;
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr) return pids;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long value = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && value > 0 && value != self) {
      pids.push_back(static_cast<pid_t>(value));
    }
  }
  ::closedir(dir);
  return pids;
}

std::string RealPathOf(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string text(resolved);
  std::free(resolved);
  return text;
}

}  // namespace

BusyFiles BusyFiles::Snapshot() {
  BusyFiles busy;
  auto addId = [&busy](const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      busy.ids_.insert({info.st_dev, info.st_ino});
    }
  };
  for (const pid_t pid : OtherPids()) {
    const std::string base = "/proc/" + std::to_string(pid);
    addId(base + "/exe");
    if (DIR* dir = ::opendir((base + "/fd").c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') addId(base + "/fd/" + entry->d_name);
      }
      ::closedir(dir);
    }
    // "start-end perms offset major:minor inode path", the device in hex.
    std::ifstream maps(base + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
      std::istringstream fields(line);
      std::string range, perms, offset, device;
      unsigned long long inode = 0;
      if (!(fields >> range >> perms >> offset >> device >> inode) || inode == 0) continue;
      unsigned major = 0, minor = 0;
      if (std::sscanf(device.c_str(), "%x:%x", &major, &minor) == 2) {
        busy.ids_.insert({makedev(major, minor), static_cast<ino_t>(inode)});
      }
      std::string path;
      std::getline(fields >> std::ws, path);
      if (!path.empty() && path.front() == '/') busy.paths_.insert(path);
    }
  }
  // "1: POSIX ADVISORY WRITE <pid> <major>:<minor>:<inode> ...".
  std::ifstream locks("/proc/locks");
  std::string line;
  const pid_t self = ::getpid();
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word) {
      if (word != "->") words.push_back(word);
    }
    if (words.size() < 6) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    const long pid = std::strtol(words[4].c_str(), nullptr, 10);
    if (pid > 0 && pid != self &&
        std::sscanf(words[5].c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3) {
      busy.ids_.insert({makedev(major, minor), static_cast<ino_t>(inode)});
    }
  }
  return busy;
}

bool BusyFiles::Holds(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (ids_.count({info.st_dev, info.st_ino}) != 0) return true;
  return !paths_.empty() && paths_.count(RealPathOf(path)) != 0;
}

bool IsFileBusyNow(const std::string& path) {
  const pid_t self = ::getpid();
  for (const FileHolder& holder : ListFileHolders(path)) {
    if (holder.pid != self) return true;
  }
  return false;
}
