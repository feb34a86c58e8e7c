// Version maps and patch lists as the content servers send them, with the
// diff against a local map and the version texts they carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/versions/pre_download_folder.h"
#include "core/versions/version_map_io.h"
#include "core/versions/version_text.h"
#include "fuzz_files.h"

namespace {

const VersionMap& LocalMap() {
  static const VersionMap local = {
      {"version", {"1_2_3", 0}},
      {"Game.exe", {"0123456789abcdef0123456789abcdef", 1024}},
      {"data/a.pak", {"fedcba9876543210fedcba9876543210", 4096}},
      {"data/b.pak", {"d41d8cd98f00b204e9800998ecf8427e", 0}},
  };
  return local;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string errors;
  IsValidJsonBuffer(text.data(), text.size(), errors);

  VersionMap remote;
  if (ParseVersionMap(text, remote, errors)) {
    VersionMap local = LocalMap();
    VersionMap toFetch;
    std::vector<std::string> toDelete;
    DiffVersionMaps(local, remote, toFetch, toDelete);
    // What is fetched comes from the remote map, as it stands there.
    for (const auto& [name, entry] : toFetch) {
      const auto found = remote.find(name);
      if (found == remote.end() || found->second != entry || name == kVersionEntryName) {
        std::abort();
      }
    }
    const std::string version = VersionOfMap(remote);
    int32_t major = 0;
    int32_t middle = 0;
    int32_t minor = 0;
    ParseVersion(version, major, middle, minor);
    CompareVersions(version, "1_2_3", "1_3_3");
    FormatDisplayVersion(version);
    std::string folder;
    PreDownloadFolderOf(version, folder);
  }

  // The same bytes as a map file on disk, read for its version field.
  static const std::string path = fuzzfiles::Scratch() + "/version.json";
  fuzzfiles::WriteInput(path, data, size);
  VersionMap loaded;
  LoadVersionMapFile(path, loaded, errors);
  ReadVersionField(path, "fallback");
  return 0;
}
