// The version-map model: every installation the launcher manages (its own
// files, the game folder, a pre-download folder) as path -> {md5, size}.
// Pure values; callers decide the thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct VersionEntry {
  std::string md5;  // 32 lowercase hex digits; the version text for "version"
  int32_t size = 0;

  bool operator==(const VersionEntry&) const = default;
};

using VersionMap = std::map<std::string, VersionEntry>;

// Interrupted game applies resume from this record ("update/apply_list.txt").
struct ApplyList {
  std::string version;
  std::vector<std::string> fileList;
};

// The twelve keys under which the context keeps its maps, in creation order.
inline constexpr const char* kVersionKeys[] = {
    "_launcher_patch_version_",    "_local_launcher_version_",     "_remote_launcher_version_",
    "_update_launcher_version_",   "_game_patch_version_",         "_local_game_version_",
    "_remote_game_version_",       "_update_game_version_",        "_predownload_patch_version_",
    "_local_predownload_version_", "_remote_predownload_version_", "_update_predownload_version_",
};
