/*
 * Builds each demo version in memory as a map from relative path to file bytes, then writes it out
 * below the root. EnsureDemoBuild leaves a full set of version folders alone; otherwise it clears
 * them and runs WriteVersions, which walks the versions oldest first. Each step makes the game's
 * and the launcher's files, derives the version maps and patches from those same bytes, and hands
 * both sets to the next step as the source of its patches. Nothing here takes a lock, and the
 * scratch and partial folders have fixed names, so two calls on one root must not overlap.
 */
#include "tools/demo_server_build.h"

#include <json/value.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string_view>
#include <system_error>

#include "core/files/file_read.h"
#include "core/files/file_write.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_files.h"
#include "core/files/md5.h"
#include "core/files/safe_names.h"
#include "core/skin/builtin_package.h"
#include "core/skin/package_writer.h"
#include "core/skin/zip_archive.h"
#include "core/text/json_text.h"
#include "core/versions/version_file_names.h"
#include "tools/patch_maker.h"

namespace {

namespace fs = std::filesystem;
using FileSet = std::map<std::string, std::string>;

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;
// The launcher's version before its first update names this patch folder.
constexpr char kFirstLauncherFolder[] = "1_0_0";
// The same version as the folder name above, in the dotted form that goes inside the map.
constexpr char kFirstLauncherVersion[] = "1.0.0";

// Bytes that neither pack nor repeat, the same for the same seed.
std::string NoiseBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  // The product wraps at 32 bits; setting the lowest bit guarantees a start other than 0.
  uint32_t state = (seed * 2654435761u) | 1u;  // xorshift never leaves 0
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Step 0 returns its own set early; later steps vary it through seeds of 10 * step plus a small
// number. Step 1 uses 11, 13, 14 and 15, clear of the 1 to 4 used at step 0, so its replaced files
// really differ. The executable starts from seed 1 at every step, which keeps it close to its
// predecessor.
FileSet GameFiles(size_t step, const std::string& version) {
  std::string exe = NoiseBytes(512 * kKiB, 1);
  FileSet files = {
      {"QUIL_Data/level0.pak", NoiseBytes(6 * kMiB, 2)},  // the same in every version
      {"QUIL_Data/boot.config", "gfx-enable-gfx-jobs=1\nbuild=" + version + "\n"},
  };
  if (step == 0) {
    files[std::string(kGameExeName)] = exe;
    files["QUIL_Data/level1.pak"] = NoiseBytes(kMiB, 3);
    files["QUIL_Data/Managed/core.dll"] = NoiseBytes(96 * kKiB, 4);
    return files;
  }
  // A few bytes changed in place and a tail added: a patch carries little.
  for (size_t at = 4096; at < exe.size(); at += 64 * kKiB) exe[at] = static_cast<char>(~exe[at]);
  const uint32_t seed = 10 * static_cast<uint32_t>(step);
  files[std::string(kGameExeName)] = exe + NoiseBytes(8 * kKiB, seed + 1);
  files["QUIL_Data/level1.pak"] = NoiseBytes(kMiB, seed + 3);
  files["QUIL_Data/Managed/core.dll"] = NoiseBytes(100 * kKiB, seed + 4);
  files["QUIL_Data/level2.pak"] = NoiseBytes(256 * kKiB, seed + 5);
  return files;
}

// Names may hold subfolders, so the parent is created first; one that exists already is no error.
// The name must be relative, since joining an absolute path would drop the folder.
bool WriteBelow(const fs::path& folder, const std::string& name, const std::string& content,
                std::string& error) {
  const fs::path path = folder / name;
  std::error_code code;
  fs::create_directories(path.parent_path(), code);
  if (code || !WriteTextFile(path.string(), content)) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// The built-in skin package with a note of the version added, packed the
// way the build packs it, so the launcher can reload it as its skin.
bool SkinPackage(const std::string& version, const fs::path& scratch, std::string& zip,
                 std::string& error) {
  constexpr std::string_view kPrefix = "resources/";
  const auto builtin = ZipArchive::OpenMemory(BuiltinPackage());
  if (!builtin) {
    error = "cannot open the built-in skin package";
    return false;
  }
  // Starts from an empty folder, or files left by an interrupted run would be packed as well.
  DeleteDirectoryTree(scratch.string());
  for (const std::string& name : builtin->Names()) {
    std::string content;
    if (!name.starts_with(kPrefix) || !IsSafeRelativePath(name) || !builtin->Read(name, content)) {
      error = "unexpected entry in the built-in skin package: " + name;
      return false;
    }
    // The prefix is cut off here because PackFolder is given "resources" separately below.
    if (!WriteBelow(scratch, name.substr(kPrefix.size()), content, error)) return false;
  }
  if (!WriteBelow(scratch, "demo_build.txt", "demo skin package " + version + "\n", error)) {
    return false;
  }
  // The archive lies beside the scratch folder, not in it, so it can't become part of its own
  // input.
  const std::string packed = scratch.string() + ".zip";
  const bool ok =
      PackFolder(scratch.string(), "resources", packed, error) && ReadTextFile(packed, zip);
  if (!ok && error.empty()) error = "cannot read " + packed;
  DeleteDirectoryTree(scratch.string());
  std::error_code ignored;
  fs::remove(packed, ignored);
  return ok;
}

// The root form of a version map: the version as {"md5": text}, each file
// a member of the root.
std::string MapText(const std::string& version, const FileSet& files) {
  // File names share the root object with "version", so no file may have that name. Sizes go in as
  // Json::Int, ample for the largest file here, 6291456 bytes.
  Json::Value root(Json::objectValue);
  root["version"]["md5"] = version;
  for (const auto& [name, content] : files) {
    root[name]["md5"] = Md5Hex(content.data(), content.size());
    root[name]["size"] = static_cast<Json::Int>(content.size());
  }
  return JsonToStyledText(root);
}

// A patch that turns from into to: the common length as a diff block (zero
// where the bytes agree, so it packs to almost nothing), the rest of to as
// extra bytes.
std::string MakePatch(const std::string& from, const std::string& to) {
  // If the new file is the shorter one, the common length is its whole size and the extra block is
  // empty. An empty result means that wrapping failed, which AddPatches checks for.
  const size_t common = std::min(from.size(), to.size());
  PatchBlocks blocks;
  blocks.newSize = static_cast<int64_t>(to.size());
  blocks.diff.resize(common);
  for (size_t i = 0; i < common; ++i) {
    // Unsigned subtraction wraps modulo 256: from 0xFA to 0x05 gives 0x0B, and adding that back
    // gives 0x05 again.
    blocks.diff[i] =
        static_cast<uint8_t>(static_cast<uint8_t>(to[i]) - static_cast<uint8_t>(from[i]));
  }
  blocks.extra.assign(to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
  // One control entry of three 8-byte numbers: diff length, extra length and a final 0, as no
  // further block follows. For the step 1 executable they are 524288, 8192 and 0.
  blocks.control.resize(24);
  EncodePatchNumber(static_cast<int64_t>(common), &blocks.control[0]);
  EncodePatchNumber(static_cast<int64_t>(to.size() - common), &blocks.control[8]);
  EncodePatchNumber(0, &blocks.control[16]);
  const auto container = WrapPatchContainer(BuildPatchBody(blocks));
  return container ? std::string(container->begin(), container->end()) : std::string();
}

// Turns "1.0.1" into "1_0_1". Game versions have underscores already and are used as they are.
std::string PatchFolderOf(std::string launcherVersion) {
  std::replace(launcherVersion.begin(), launcherVersion.end(), '.', '_');
  return launcherVersion;
}

// "patchs/<from>/patch_list.txt" and a ".patch" beside it for each named
// file that both versions have.
bool AddPatches(const std::string& folder, const std::string& fromVersion, const FileSet& from,
                const FileSet& to, std::initializer_list<std::string_view> names, FileSet& out,
                std::string& error) {
  FileSet patches;
  for (const std::string_view view : names) {
    const std::string name(view);
    // at() throws when a name is absent, so each one passed in must exist in both sets.
    const std::string patch = MakePatch(from.at(name), to.at(name));
    if (patch.empty()) {
      error = "cannot make the patch of " + name;
      return false;
    }
    patches[name] = patch;
  }
  const std::string base = std::string(kPatchFolderName) + "/" + folder + "/";
  // The list carries the version the patches start from, and the MD5 and size of the patch, not of
  // the patched file. Its keys are the plain file names; only the files on disk get the ".patch"
  // ending.
  out[base + std::string(kPatchListName)] = MapText(fromVersion, patches);
  for (const auto& [name, patch] : patches) out[base + name + ".patch"] = patch;
  return true;
}

bool WriteVersions(const fs::path& root, std::string& error) {
  const std::vector<DemoVersion>& versions = DemoVersions();
  FileSet previousGame;
  FileSet previousLauncher;
  for (size_t step = 0; step < versions.size(); ++step) {
    const DemoVersion& version = versions[step];
    FileSet game = GameFiles(step, version.game);
    FileSet launcher = {
        {"release_notes.txt", "Launcher " + version.launcher + ", game " + version.game + "\n"},
        {"launcher_data/banner.pak", NoiseBytes(3 * kMiB, 21)},
    };
    // The subscript adds an empty entry and SkinPackage fills it in place, so the package is in
    // the launcher's set before its map and patches are made.
    if (!SkinPackage(version.launcher, root / ".skin", launcher[std::string(kSkinPackageName)],
                     error)) {
      return false;
    }

    // A copy, because the plain game set is still needed for its map, its patch and the next step.
    // insert keeps the existing entry on a duplicate, so game and launcher names must not overlap.
    FileSet out = game;
    out.insert(launcher.begin(), launcher.end());
    out[std::string(kGameMapName)] = MapText(version.game, game);
    out[std::string(kLauncherMapName)] = MapText(version.launcher, launcher);
    if (step == 0) {
      // A launcher that never updated asks here; nothing leads from there.
      out[std::string(kPatchFolderName) + "/" + kFirstLauncherFolder + "/" +
          std::string(kPatchListName)] = MapText(kFirstLauncherVersion, {});
    } else {
      const DemoVersion& before = versions[step - 1];
      // At step 1 the launcher's patches go under 1_0_1 and the game's under 10077_0_1. The
      // folders have to differ, since both lists have the same file name.
      if (!AddPatches(PatchFolderOf(before.launcher), before.launcher, previousLauncher, launcher,
                      {kSkinPackageName}, out, error) ||
          !AddPatches(before.game, before.game, previousGame, game, {kGameExeName}, out, error)) {
        return false;
      }
    }

    // Everything is written under a temporary name and renamed last, so a folder with the final
    // name holds a fully written version. EnsureDemoBuild relies on this when it tests only for
    // existence.
    const fs::path partial = root / (version.game + ".partial");
    DeleteDirectoryTree(partial.string());
    for (const auto& [name, content] : out) {
      if (!WriteBelow(partial, name, content, error)) return false;
    }
    std::error_code code;
    fs::rename(partial, root / version.game, code);
    if (code) {
      error = "cannot rename " + partial.string() + ": " + code.message();
      return false;
    }
    // Moved only now, after the maps and patches have read them.
    previousGame = std::move(game);
    previousLauncher = std::move(launcher);
  }
  return true;
}

}  // namespace

// The order matters: WriteVersions patches each entry from the one before it. The static local is
// built on the first call, so the returned reference stays valid while the program runs.
const std::vector<DemoVersion>& DemoVersions() {
  static const std::vector<DemoVersion> versions = {{"10077_0_1", "1.0.1"}, {"10077_0_2", "1.0.2"}};
  return versions;
}

bool EnsureDemoBuild(const std::string& root, bool& generated, std::string& error) {
  generated = false;
  const std::vector<DemoVersion>& versions = DemoVersions();
  // Contents aren't compared, so after a change to the generator existing folders must be deleted
  // before the new build appears. If even one is absent, all are made again.
  const bool complete =
      std::all_of(versions.begin(), versions.end(), [&root](const DemoVersion& v) {
        return DirectoryExists((fs::path(root) / v.game).string());
      });
  if (complete) return true;
  // Patches lead from the previous version's bytes: all versions are
  // written together, never one beside an older generation of another.
  const auto removeAll = [&root, &versions] {
    // Touches just the version folders and their partial forms; other files in the root, such as
    // the server's served_version, stay.
    for (const DemoVersion& version : versions) {
      DeleteDirectoryTree((fs::path(root) / version.game).string());
      DeleteDirectoryTree((fs::path(root) / (version.game + ".partial")).string());
    }
  };
  removeAll();
  CreateDirectoryTree(root);
  if (!WriteVersions(root, error)) {
    // A failure at step 1 comes after step 0 was renamed into place, so the finished folder goes
    // too.
    removeAll();
    return false;
  }
  generated = true;
  return true;
}
