// A scratch folder on another file system than a given folder, where a
// rename from there fails and a copy must take over; removed at the end.
// /dev/shm is a tmpfs on most Linux machines; without one nothing is made
// and the test says why it skips.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class OtherFileSystemFolder {
 public:
  // runnable: programs must be able to run from it (no "noexec" mount).
  explicit OtherFileSystemFolder(const std::string& near, bool runnable = false) {
    struct stat nearInfo {};
    if (::stat(near.c_str(), &nearInfo) != 0) return;
    const char* const candidates[] = {"/dev/shm", std::getenv("XDG_RUNTIME_DIR")};
    for (const char* candidate : candidates) {
      if (candidate == nullptr || *candidate == '\0') continue;
      struct stat info {};
      struct statvfs volume {};
      if (::stat(candidate, &info) != 0 || info.st_dev == nearInfo.st_dev ||
          ::statvfs(candidate, &volume) != 0 || (runnable && (volume.f_flag & ST_NOEXEC) != 0)) {
        continue;
      }
      std::string pattern = std::string(candidate) + "/other_fs_XXXXXX";
      if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
        return;
      }
    }
  }
  ~OtherFileSystemFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  OtherFileSystemFolder(const OtherFileSystemFolder&) = delete;
  OtherFileSystemFolder& operator=(const OtherFileSystemFolder&) = delete;

  bool available() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  static constexpr const char* kSkipReason =
      "no second writable file system here (tried /dev/shm and $XDG_RUNTIME_DIR)";

 private:
  std::string path_;
};

}  // namespace testsupport
