#include "platform/window_table/window_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <set>
#include <string_view>

#include "platform/fd_io.h"
#include "platform/runtime_folder.h"
#include "platform/unique_fd.h"

namespace {

constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kSocketSuffix = ".sock";
constexpr std::string_view kRecordSuffix = ".rec";
constexpr size_t kHandleDigits = 16;
// A record is a few hundred bytes; anything far larger is not one of ours.
constexpr size_t kMaxRecordBytes = 64 * 1024;

std::optional<WindowHandle> HandleOfFileName(std::string_view name) {
  if (name.size() <= kHandleDigits) return std::nullopt;
  const std::string_view suffix = name.substr(kHandleDigits);
  if (suffix != kLockSuffix && suffix != kSocketSuffix && suffix != kRecordSuffix) {
    return std::nullopt;
  }
  WindowHandle handle = kNoWindow;
  const char* begin = name.data();
  const auto [end, error] = std::from_chars(begin, begin + kHandleDigits, handle, 16);
  if (error != std::errc() || end != begin + kHandleDigits || handle == kNoWindow) {
    return std::nullopt;
  }
  return handle;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ReadSome(fd.get(), buffer, sizeof(buffer));
    if (got == 0) return text;
    if (got < 0 || text.size() + static_cast<size_t>(got) > kMaxRecordBytes) return std::nullopt;
    text.append(buffer, static_cast<size_t>(got));
  }
}

std::optional<WindowRecord> ReadRecordIfAlive(const std::string& folder, WindowHandle window) {
  if (!IsWindowLockHeld(folder, window)) {
    RemoveWindowFiles(folder, window);
    return std::nullopt;
  }
  const auto text = ReadSmallFile(WindowFilePath(folder, window, kRecordSuffix));
  if (!text) return std::nullopt;
  auto record = ParseWindowRecord(*text);
  if (!record || record->handle != window) return std::nullopt;
  return record;
}

}  // namespace

std::string WindowTableFolder() {
  const std::string runtime = RuntimeFolder();
  if (runtime.empty()) return {};
  const std::string folder = runtime + "/windows";
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    return {};
  }
  if ((info.st_mode & 0077) != 0 && chmod(folder.c_str(), 0700) != 0) return {};
  return folder;
}

std::string WindowFilePath(const std::string& folder, WindowHandle window,
                           std::string_view suffix) {
  char digits[kHandleDigits + 1];
  std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(window));
  std::string path = folder + "/" + digits;
  path += suffix;
  return path;
}

bool IsWindowLockHeld(const std::string& folder, WindowHandle window) {
  const std::string path = WindowFilePath(folder, window, kLockSuffix);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}

void RemoveWindowFiles(const std::string& folder, WindowHandle window) {
  unlink(WindowFilePath(folder, window, kRecordSuffix).c_str());
  unlink(WindowFilePath(folder, window, kSocketSuffix).c_str());
  unlink(WindowFilePath(folder, window, kLockSuffix).c_str());
}

// A writer killed between its write and its rename leaves
// "<record>.<pid>.tmp"; the next write in the folder removes those of
// processes that have ended.
static void RemoveOrphanedRecordWrites(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.ends_with(".tmp")) continue;
    const std::string_view stem = name.substr(0, name.size() - 4);
    const size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos) continue;
    int pid = 0;
    const auto [end, error] =
        std::from_chars(stem.data() + dot + 1, stem.data() + stem.size(), pid);
    if (error != std::errc() || end != stem.data() + stem.size() || pid <= 0) continue;
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

bool WriteWindowRecord(const std::string& folder, const WindowRecord& record) {
  RemoveOrphanedRecordWrites(folder);
  const std::string target = WindowFilePath(folder, record.handle, kRecordSuffix);
  const std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const std::string text = FormatWindowRecord(record);
  const bool wrote = WriteAll(fd, text.data(), text.size());
  const bool closed = close(fd) == 0;
  if (!wrote || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::vector<WindowRecord> ReadLiveWindowRecords() {
  const std::string folder = WindowTableFolder();
  if (folder.empty()) return {};
  std::set<WindowHandle> handles;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (const auto handle = HandleOfFileName(entry->d_name)) handles.insert(*handle);
    }
    closedir(dir);
  }
  std::vector<WindowRecord> records;
  for (const WindowHandle handle : handles) {
    if (auto record = ReadRecordIfAlive(folder, handle)) records.push_back(std::move(*record));
  }
  std::sort(records.begin(), records.end(), [](const WindowRecord& a, const WindowRecord& b) {
    return a.created != b.created ? a.created < b.created : a.handle < b.handle;
  });
  return records;
}

std::optional<WindowRecord> ReadLiveWindowRecord(WindowHandle window) {
  if (window == kNoWindow) return std::nullopt;
  const std::string folder = WindowTableFolder();
  if (folder.empty()) return std::nullopt;
  return ReadRecordIfAlive(folder, window);
}
