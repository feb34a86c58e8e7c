/*
 * Turns /proc's links and text tables into process ids, paths and FileId values that callers can
 * compare with a stat result. Entries can vanish while being read, so anything that cannot be
 * opened or parsed is skipped, and the visitors simply see fewer items. The visitors run
 * synchronously, inside the loop that reads the entries.
 */
#include "platform/proc_entries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string ProcFolder(pid_t pid) { return "/proc/" + std::to_string(pid); }

}  // namespace

bool FileIdOf(const std::string& path, FileId& id) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

std::string RealPathOf(const std::string& path) {
  // With a null buffer realpath allocates the result, which has to be freed here.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string text(resolved);
  std::free(resolved);
  return text;
}

std::vector<pid_t> ListProcessIds() {
  std::vector<pid_t> pids;
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr) return pids;
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long value = std::strtol(entry->d_name, &end, 10);
    // The whole name must be a number: "812" passes, "self" does not.
    if (end != entry->d_name && *end == '\0' && value > 0) pids.push_back(static_cast<pid_t>(value));
  }
  ::closedir(dir);
  return pids;
}

std::string ExePathOf(pid_t pid) {
  char buffer[4096];
  const std::string link = ProcFolder(pid) + "/exe";
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof(buffer) - 1);
  if (length <= 0) return std::string();
  // readlink writes no terminating NUL, so the length bounds the text.
  std::string path(buffer, static_cast<size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
    // "/opt/game (deleted)" has 19 characters; dropping 10 leaves "/opt/game".
    path.resize(path.size() - kDeleted.size());
  }
  return path;
}

void ForEachOpenFile(pid_t pid, const std::function<void(const FileId&)>& visit) {
  const std::string folder = ProcFolder(pid) + "/fd";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    FileId id;
    // stat follows the descriptor's link to the open file itself, so a deleted file still has its
    // id. It fails if the descriptor was closed meanwhile.
    if (FileIdOf(folder + "/" + entry->d_name, id)) visit(id);
  }
  ::closedir(dir);
}

// "start-end perms offset major:minor inode path", the device in hex.
void ForEachMapping(pid_t pid,
                    const std::function<void(const FileId&, const std::string&)>& visit) {
  std::ifstream maps(ProcFolder(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device;
    unsigned long long inode = 0;
    // Inode 0 marks memory with no file behind it, such as heap and stack.
    if (!(fields >> range >> perms >> offset >> device >> inode) || inode == 0) continue;
    std::string path;
    // Reads the rest of the line, since paths may contain spaces: "08:01 1234   /opt/My Game/x"
    // yields "/opt/My Game/x".
    std::getline(fields >> std::ws, path);
    unsigned major = 0, minor = 0;
    if (std::sscanf(device.c_str(), "%x:%x", &major, &minor) != 2) continue;
    visit({makedev(major, minor), static_cast<ino_t>(inode)}, path);
  }
}

// "1: POSIX ADVISORY WRITE <pid> <major>:<minor>:<inode> ..." with the
// device in hex; blocked waiters carry "->" after the number.
void ForEachLock(const std::function<void(pid_t, const FileId&)>& visit) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, word;
    fields >> number;
    std::vector<std::string> rest;
    while (fields >> word) {
      // Dropping the arrow gives waiting and granted locks the same field positions.
      if (word != "->") rest.push_back(word);
    }
    if (rest.size() < 5) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    const long pid = std::strtol(rest[3].c_str(), nullptr, 10);
    // In "1: POSIX ADVISORY WRITE 812 08:01:1234 0 EOF", rest[3] is 812 and rest[4] is device 8:1,
    // inode 1234. Open-file-description locks show pid -1 and are passed over.
    if (pid > 0 && std::sscanf(rest[4].c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3) {
      visit(static_cast<pid_t>(pid), {makedev(major, minor), static_cast<ino_t>(inode)});
    }
  }
}
