/*
 * Makes numbered builds in memory from seeded noise, then counts or writes out what an update
 * between two of them involves. MakeVersion fills a BuildVersion, which UpdateBytes,
 * WriteServedTree and InstallVersion only read. The first two of those need a target that was made
 * with the source passed as its from, since the patches are stored in the target. Writing to disk
 * goes through WriteBelow, which throws on failure.
 */
#include "kill/kill_build.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tools/patch_maker.h"
#include "update/version_map_text.h"

namespace killtest {
namespace {

using updtest::VersionMapText;

constexpr size_t kKiB = 1024;
constexpr size_t kBlock = 64 * kKiB;
// The share of each block of the patched file that changes per version.
constexpr size_t kChangedPerBlock = kBlock / 10;

// Bytes that do not pack, the same for the same seed (splitmix64).
std::string Noise(size_t size, uint64_t seed) {
  std::string bytes(size, '\0');
  uint64_t state = seed * 0x9e3779b97f4a7c15ull + 1;
  for (size_t at = 0; at < size; at += 8) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The last word may be cut short: with size 10 the second pass starts at 8 and copies 2 bytes,
    // which keeps the write inside the string.
    std::memcpy(&bytes[at], &z, std::min<size_t>(8, size - at));
  }
  return bytes;
}

// The same bytes in every version but a tenth of each block.
std::string PatchedFile(size_t size, int number) {
  std::string bytes = Noise(size, 7);
  // One slice of 6553 bytes per block, plus one for a partial last block: 24 MiB is 384 blocks, so
  // 385 slices are drawn and the last stays unused.
  const std::string changed = Noise((size / kBlock + 1) * kChangedPerBlock, 1000 + number);
  for (size_t block = 0, at = 0; at < size; ++block, at += kBlock) {
    const size_t length = std::min(kChangedPerBlock, size - at);
    std::memcpy(&bytes[at], &changed[block * kChangedPerBlock], length);
  }
  return bytes;
}

// The program with a few bytes changed in place, a version's tail after it.
std::string GameProgram(int number) {
  std::string exe = Noise(512 * kKiB, 1);
  // This touches 8 bytes, at 4096, 69632 and so on, and leaves the length alone. The cast keeps
  // the low 8 bits of number.
  for (size_t at = 4096; at < exe.size(); at += kBlock) exe[at] = static_cast<char>(number);
  return exe + Noise(8 * kKiB, 10 + number);
}

// A patch that turns from into to.
std::string MakePatch(const std::string& from, const std::string& to) {
  const auto container = MakeWholeFilePatch(from, to);
  if (!container) throw std::runtime_error("cannot make a patch");
  return std::string(container->begin(), container->end());
}

void WriteBelow(const fs::path& folder, const std::string& name, const std::string& content) {
  const fs::path path = folder / name;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A failed open or write leaves the stream in a failed state, and flushing here brings out
  // errors that the destructor would swallow.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string Underscored(std::string version) {
  for (char& c : version) {
    if (c == '.') c = '_';
  }
  return version;
}

}  // namespace

const std::map<std::string, std::string>& RenamedGameFiles() {
  // The key is the name used in the version maps, the value the name on disk. The map sorts by
  // key, so the Plugins entry comes first whatever the order written here, and MakeVersion depends
  // on there being two entries.
  static const std::map<std::string, std::string> renamed = {
      {"QUIL_Data/Resources/unity_default_resources",
       "QUIL_Data/Resources/unity default resources"},
      {"QUIL_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex_WebView.vuplex",
       "QUIL_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex WebView.vuplex"},
  };
  return renamed;
}

BuildVersion MakeVersion(int number, const KillBuildSizes& sizes, const std::string& program,
                         const BuildVersion* from) {
  BuildVersion version;
  version.number = number;
  version.game = "20001_0_" + std::to_string(number);
  version.launcher = "2.0." + std::to_string(number);
  // Version 2 draws from seeds 201 to 208; the offsets below must stay under 100 to keep out of
  // the next version's range.
  const auto seed = static_cast<uint64_t>(number) * 100;
  auto renamed = RenamedGameFiles().begin();
  version.gameFiles = {
      {"QUIL.exe", GameProgram(number)},
      {"QUIL_Data/big.pak", PatchedFile(sizes.patched, number)},
      {"QUIL_Data/level0.pak", Noise(2 << 20, 3)},  // the same in every version
      {"QUIL_Data/level1.pak", Noise(sizes.whole, seed + 1)},
      {"QUIL_Data/Managed/core.dll", Noise(96 * kKiB + number, seed + 2)},
      {"QUIL_Data/boot.config", "build=" + version.game + "\n"},
      {renamed->first, Noise(300 * kKiB, seed + 3)},
      {std::next(renamed)->first, Noise(700 * kKiB, seed + 4)},
  };
  version.launcherFiles = {
      {"launcher.exe", program + "\nversion " + std::to_string(number) + "\n"},
      {"launcher_data/big.pak", Noise(4 << 20, seed + 5)},
      {"cef/libcef.so", Noise(900 * kKiB, seed + 6)},
      {"cef/locales/zh-TW.pak", Noise(40 * kKiB, seed + 7)},
      {"LomaN.ttf", Noise(300 * kKiB, seed + 8)},
  };
  if (from != nullptr) {
    // The game's program and large file come as patches.
    for (const char* name : {"QUIL.exe", "QUIL_Data/big.pak"}) {
      version.gamePatches[name] = MakePatch(from->gameFiles.at(name), version.gameFiles.at(name));
    }
  }
  return version;
}

size_t UpdateBytes(const BuildVersion& from, const BuildVersion& to) {
  const FileSet& patches = to.gamePatches;
  // These are the same four texts that WriteServedTree writes, so a change to one function needs
  // the same change in the other.
  size_t bytes = VersionMapText(to.game, to.gameFiles).size() +
                 VersionMapText(to.launcher, to.launcherFiles).size() +
                 VersionMapText(from.game, patches).size() +
                 VersionMapText(from.launcher, {}).size();
  for (const auto& [name, content] : to.gameFiles) {
    // An unchanged file such as level0.pak costs nothing. A name that from lacks makes at() throw.
    if (from.gameFiles.at(name) == content) continue;
    const auto patch = patches.find(name);
    bytes += patch != patches.end() ? patch->second.size() : content.size();
  }
  for (const auto& [name, content] : to.launcherFiles) {
    if (from.launcherFiles.at(name) != content) bytes += content.size();
  }
  return bytes;
}

void WriteServedTree(const BuildVersion& from, const BuildVersion& to, const fs::path& folder) {
  const fs::path cdn = folder / "cdn";
  for (const auto& [name, content] : to.gameFiles) WriteBelow(cdn, name, content);
  for (const auto& [name, content] : to.launcherFiles) WriteBelow(cdn, name, content);
  WriteBelow(cdn, "version_map.txt", VersionMapText(to.game, to.gameFiles));
  WriteBelow(cdn, "launcher_version_map.txt", VersionMapText(to.launcher, to.launcherFiles));
  const FileSet& patches = to.gamePatches;
  // Patches sit under the version being left, as in patchs/20001_0_1/QUIL_Data/big.pak.patch for
  // an update from 1 to 2. The list names files without the .patch ending.
  const std::string gamePatches = "patchs/" + from.game + "/";
  WriteBelow(cdn, gamePatches + "patch_list.txt", VersionMapText(from.game, patches));
  for (const auto& [name, patch] : patches) WriteBelow(cdn, gamePatches + name + ".patch", patch);
  // The launcher's files come whole.
  WriteBelow(cdn, "patchs/" + Underscored(from.launcher) + "/patch_list.txt",
             VersionMapText(from.launcher, {}));
}

void InstallVersion(const BuildVersion& version, const fs::path& launcher, const fs::path& game) {
  for (const auto& [name, content] : version.launcherFiles) WriteBelow(launcher, name, content);
  WriteBelow(launcher, "launcher_version_map.txt",
             VersionMapText(version.launcher, version.launcherFiles));
  for (const auto& [name, content] : version.gameFiles) WriteBelow(game, name, content);
  // These files end up on disk twice, under the map name from the loop above and under the disk
  // name.
  for (const auto& [name, diskName] : RenamedGameFiles()) {
    WriteBelow(game, diskName, version.gameFiles.at(name));
  }
  WriteBelow(game, "version_map.txt", VersionMapText(version.game, version.gameFiles));
  // A file newly created through a stream gets no execute bit, so it is added once launcher.exe
  // exists, keeping the other permission bits.
  fs::permissions(launcher / "launcher.exe", fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace killtest
