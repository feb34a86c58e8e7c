/*
 * WorkFilePath builds the names, IsWorkFileName takes them apart again, and the sweep trusts that
 * reading to decide whose file it may delete. The two must therefore change together, or leftovers
 * would no longer be recognised. The sweep works on folder descriptors rather than joined paths,
 * one open descriptor per level of depth.
 */
#include "core/files/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>

#include "platform/process_watch.h"

namespace {

constexpr std::string_view kMark = ".tmp-";
// Long names are cut so that the work name stays within NAME_MAX.
constexpr size_t kKeptNameLength = 128;

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool WriterAlive(pid_t writer) {
  return writer == getpid() || ProcessStartTicks(writer).has_value();
}

// Takes over folderFd: after fdopendir the stream owns it and closedir closes it, and on failure
// it is closed here. Returns the count for this folder and those below it.
int SweepAt(int folderFd, bool recursive, int depth) {
  DIR* dir = fdopendir(folderFd);
  if (dir == nullptr) {
    close(folderFd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    pid_t writer = 0;
    if (IsWorkFileName(name, writer)) {
      struct stat info {};
      // The entry itself is examined, not what a link points to, so a link or folder with a
      // work-file name stays.
      if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(info.st_mode) && !WriterAlive(writer) &&
          unlinkat(dirfd(dir), entry->d_name, 0) == 0) {
        ++removed;
      }
      continue;
    }
    // A deep tree of links or a loop ends at this depth.
    if (!recursive || depth >= 32) continue;
    // Some file systems report no entry type; then the openat below decides, as O_DIRECTORY
    // refuses files and O_NOFOLLOW refuses links.
    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    const int child =
        openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) removed += SweepAt(child, recursive, depth + 1);
  }
  closedir(dir);
  return removed;
}

}  // namespace

std::string WorkFilePath(std::string_view target) {
  static std::atomic<uint64_t> counter{0};
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string path(target.substr(0, nameStart));
  path += '.';
  // At its longest the name takes 1 + 128 + 5 + 10 + 1 + 20 = 165 bytes, below the 255 of
  // NAME_MAX.
  path += target.substr(nameStart, kKeptNameLength);
  path += kMark;
  // In process 812 the first call for "/a/map.txt" gives "/a/.map.txt.tmp-812-0"; the counter
  // keeps two writers of one target apart.
  path += std::to_string(getpid()) + '-' + std::to_string(counter.fetch_add(1));
  return path;
}

bool IsWorkFileName(std::string_view name, pid_t& writer) {
  if (name.size() < 2 || name[0] != '.') return false;
  // The last mark counts, since the target's own name may hold one: ".a.tmp-1.tmp-812-0" yields
  // 812. A mark before index 2 would leave no name between the dot and the mark.
  const size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark < 2) return false;
  const std::string_view tail = name.substr(mark + kMark.size());
  const size_t dash = tail.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view pid = tail.substr(0, dash);
  if (!AllDigits(pid) || !AllDigits(tail.substr(dash + 1))) return false;
  // Digits alone are not enough: a number too large for pid_t fails the conversion, and zero names
  // no writer.
  return std::from_chars(pid.data(), pid.data() + pid.size(), writer).ec == std::errc() &&
         writer > 0;
}

bool IsWorkFileName(std::string_view name) {
  pid_t writer = 0;
  return IsWorkFileName(name, writer);
}

int SweepWorkFiles(const std::string& folder, bool recursive) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? 0 : SweepAt(fd, recursive, 0);
}
