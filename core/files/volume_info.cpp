/*
 * Both functions first climb from the given path to the nearest ancestor that stat accepts, then
 * question the system about that one. DriveOfPath goes on climbing by device number, while
 * GetDiskSpace reads the file system's block counts. A standard exception on the way ends in the
 * same empty or false answer as a failed lookup.
 */
#include "core/files/volume_info.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The deepest existing folder or file along the path, made absolute.
bool NearestExisting(std::string_view text, fs::path& found, struct stat& info) {
  if (text.empty()) return false;
  std::error_code error;
  fs::path path = fs::absolute(fs::path(text), error);
  if (error) return false;
  for (;;) {
    if (stat(path.c_str(), &info) == 0) {
      found = path;
      return true;
    }
    fs::path parent = path.parent_path();
    // The root is its own parent, so the climb ends here when even "/" cannot be examined.
    if (parent == path) return false;
    path = std::move(parent);
  }
}

}  // namespace

std::string DriveOfPath(std::string_view path) {
  try {
    fs::path existing;
    struct stat info {};
    if (!NearestExisting(path, existing, info)) return {};
    // Links are resolved first because the climb below cuts the path's text; the textual parents
    // of a link may lie on another device than its target.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(existing.c_str(), nullptr),
                                                     &std::free);
    if (!real) return {};
    // Climb while the parent is on the same device: the last folder
    // before the device changes is the mount point.
    fs::path mount(real.get());
    for (;;) {
      fs::path parent = mount.parent_path();
      struct stat parentInfo {};
      // With /home on its own device, "/home/a" climbs to "/home" and stops there, since "/"
      // reports another st_dev.
      if (parent == mount || stat(parent.c_str(), &parentInfo) != 0 ||
          parentInfo.st_dev != info.st_dev) {
        break;
      }
      mount = std::move(parent);
    }
    return mount.string();
  } catch (const std::exception&) {
    return {};
  }
}

bool GetDiskSpace(std::string_view path, uint64_t& total, uint64_t& available) {
  try {
    fs::path existing;
    struct stat info {};
    if (!NearestExisting(path, existing, info)) return false;
    struct statvfs space {};
    if (statvfs(existing.c_str(), &space) != 0) return false;
    // The block counts are in units of f_frsize; widening before the product keeps it in 64 bits.
    total = static_cast<uint64_t>(space.f_blocks) * space.f_frsize;
    available = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
