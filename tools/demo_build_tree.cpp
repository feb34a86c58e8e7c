/*
 * Generates the demo's game and launcher versions with their maps and patches. EnsureDemoBuild
 * compares a stamp of the options with the one in the folder and, when they differ, clears the old
 * build and has WriteVersions make the versions in order, since a version's patches start from the
 * contents of the one before. Contents are first described as specs; Writer then puts them into a
 * partial folder, reusing large files across versions, and a rename gives the folder its final
 * name.
 */
#include "tools/demo_build_tree.h"

#include <fcntl.h>
#include <json/value.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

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
#include "tools/demo_build_files.h"
#include "tools/patch_maker.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;
// The launcher's version before its first update names this patch folder.
constexpr char kFirstLauncherFolder[] = "1_0_0";
constexpr char kFirstLauncherVersion[] = "1.0.0";
// Written last: the options the build in the folder was made with.
constexpr char kStampName[] = "build.txt";

// One served file: its bytes, or noise of a size made from a seed (the
// large data files, written in pieces and never held whole).
struct FileSpec {
  // noiseSize decides the kind: 0 means bytes is the content, even when empty; otherwise size and
  // seed describe it and bytes stays empty.
  std::string bytes;
  uint64_t noiseSize = 0;
  uint32_t seed = 0;
};
using FileSpecs = std::map<std::string, FileSpec>;

struct Written {
  std::string md5;
  int64_t size = 0;
};
using WrittenFiles = std::map<std::string, Written>;

// Bytes that neither pack nor repeat, the same for the same seed.
class Noise {
 public:
  // The multiplication spreads small seeds over 64 bits; setting the low bit keeps the state from
  // starting at 0, also for seed 0.
  explicit Noise(uint32_t seed) : state_((uint64_t{seed} * 0x9E3779B97F4A7C15ull) | 1u) {}
  void Fill(char* out, size_t size) {
    // One state step yields eight bytes, lowest first, whatever the machine's byte order. For size
    // 10 the second word gives two bytes and its other six are lost, so filling in pieces matches
    // one long call only if the pieces before the last are multiples of 8.
    for (size_t i = 0; i < size; i += 8) {
      state_ ^= state_ << 13;  // xorshift never leaves 0
      state_ ^= state_ >> 7;
      state_ ^= state_ << 17;
      uint64_t word = state_;
      for (size_t b = i; b < std::min(size, i + 8); ++b, word >>= 8) {
        out[b] = static_cast<char>(word & 0xff);
      }
    }
  }

 private:
  uint64_t state_;
};

std::string NoiseBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  Noise(seed).Fill(bytes.data(), size);
  return bytes;
}

FileSpec Bytes(std::string bytes) { return FileSpec{std::move(bytes), 0, 0}; }
FileSpec NoiseFile(uint64_t size, uint32_t seed) {
  // At least one byte, because a noiseSize of 0 would turn the file into an empty bytes spec; with
  // data 0 the data files are one byte long.
  return FileSpec{{}, std::max<uint64_t>(size, 1), seed};
}

// The game of version step: the fake game with a tail of its own (the
// patched file), data shared by every version, a data file renamed in the
// second version and a few files that change every time.
FileSpecs GameFiles(size_t step, const std::string& version, const std::string& gameExe,
                    uint64_t data) {
  const auto seed = static_cast<uint32_t>(step);
  // Multiplied before divided, with the rounding left to level2.pak: for 1 MiB the shares are
  // 471859, 314572 and 209715 bytes, and 52430 remain.
  const uint64_t shared = data * 45 / 100, more = data * 30 / 100, renamed = data * 20 / 100;
  // The fixed seeds 2, 3 and 4 keep those files' bytes equal in all versions, so the renamed one
  // differs in path alone. Seeds with the step added change the content, and core.dll also grows
  // from 96 to 100 to 104 KiB.
  FileSpecs files = {
      {std::string(kGameExeName), Bytes(gameExe + NoiseBytes(4 * kKiB * (step + 1), 100 + seed))},
      {"QUIL_Data/boot.config", Bytes("gfx-enable-gfx-jobs=1\nbuild=" + version + "\n")},
      {"QUIL_Data/level0.pak", NoiseFile(shared, 2)},
      {"QUIL_Data/level1.pak", NoiseFile(more, 3)},
      {step == 0 ? "QUIL_Data/sharedassets0.assets"
                 : "QUIL_Data/StreamingAssets/sharedassets0.assets",
       NoiseFile(renamed, 4)},
      {"QUIL_Data/level2.pak", NoiseFile(data - shared - more - renamed, 10 + seed)},
      {"QUIL_Data/Managed/core.dll", NoiseFile(96 * kKiB + 4 * kKiB * step, 20 + seed)},
  };
  return files;
}

using demobuild::Fail;

bool WriteBelow(const fs::path& folder, const std::string& name, const std::string& content,
                std::string& error) {
  return demobuild::WriteWithFolders(folder / name, content, error);
}

bool WriteNoise(const fs::path& path, uint64_t size, uint32_t seed, Written& written,
                std::string& error) {
  std::error_code code;
  fs::create_directories(path.parent_path(), code);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (code || fd < 0) return Fail(error, "cannot write " + path.string());
  Noise noise(seed);
  Md5Context md5;
  // A piece is a multiple of 8 bytes, so cutting the file up does not change its noise. The digest
  // is taken from the pieces as they are written, which spares reading the file back.
  std::string piece(kMiB, '\0');
  bool ok = true;
  for (uint64_t left = size; ok && left > 0;) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
    noise.Fill(piece.data(), count);
    md5.Update(piece.data(), count);
    ok = ::write(fd, piece.data(), count) == static_cast<ssize_t>(count);
    left -= count;
  }
  // close stands first so that it runs after a failed write too; it can itself report an error
  // that the writes did not.
  ok = ::close(fd) == 0 && ok;
  written = {md5.FinishHex(), static_cast<int64_t>(size)};
  if (!ok || written.md5.empty()) return Fail(error, "cannot write " + path.string());
  return true;
}

// The built-in skin package with a note of the version added, packed the
// way the build packs it, so the launcher can reload it as its skin.
bool SkinPackage(const std::string& version, const fs::path& scratch, std::string& zip,
                 std::string& error) {
  constexpr std::string_view kPrefix = "resources/";
  const auto builtin = ZipArchive::OpenMemory(BuiltinPackage());
  if (!builtin) return Fail(error, "cannot open the built-in skin package");
  // Files left by an earlier run that stopped midway would otherwise be packed along.
  DeleteDirectoryTree(scratch.string());
  for (const std::string& name : builtin->Names()) {
    std::string content;
    // The names become paths on disk, so they are checked before anything is written. The prefix
    // is cut off below and handed to PackFolder as an argument of its own.
    if (!name.starts_with(kPrefix) || !IsSafeRelativePath(name) || !builtin->Read(name, content)) {
      return Fail(error, "unexpected entry in the built-in skin package: " + name);
    }
    if (!WriteBelow(scratch, name.substr(kPrefix.size()), content, error)) return false;
  }
  if (!WriteBelow(scratch, "demo_build.txt", "demo skin package " + version + "\n", error)) {
    return false;
  }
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
std::string MapText(const std::string& version, const WrittenFiles& files) {
  // A map with no files still carries its version. File names share the root with the version
  // member, so no file may be called version.
  Json::Value root(Json::objectValue);
  root["version"]["md5"] = version;
  for (const auto& [name, file] : files) {
    root[name]["md5"] = file.md5;
    root[name]["size"] = static_cast<Json::Int64>(file.size);
  }
  return JsonToStyledText(root);
}

Written Describe(const std::string& bytes) {
  return {Md5Hex(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size())};
}

// A patch that turns from into to.
std::string MakePatch(const std::string& from, const std::string& to) {
  // An empty string stands for failure; AddPatches tests for it.
  const auto container = MakeWholeFilePatch(from, to);
  return container ? std::string(container->begin(), container->end()) : std::string();
}

std::string PatchFolderOf(std::string launcherVersion) {
  std::replace(launcherVersion.begin(), launcherVersion.end(), '.', '_');
  return launcherVersion;
}

// "patchs/<from>/patch_list.txt" and a ".patch" beside it for each named
// file that both versions have.
bool AddPatches(const std::string& folder, const std::string& fromVersion, const FileSpecs& from,
                const FileSpecs& to, std::initializer_list<std::string_view> names, FileSpecs& out,
                std::string& error) {
  // The names must be in both maps, as at() throws otherwise, and must belong to bytes specs, as a
  // noise spec has nothing in bytes to patch.
  WrittenFiles patches;
  const std::string base = std::string(kPatchFolderName) + "/" + folder + "/";
  for (const std::string_view view : names) {
    const std::string name(view);
    const std::string patch = MakePatch(from.at(name).bytes, to.at(name).bytes);
    if (patch.empty()) return Fail(error, "cannot make the patch of " + name);
    // The list gives the patch's own digest and size, under the name of the file it applies to,
    // without .patch.
    patches[name] = Describe(patch);
    out[base + name + ".patch"] = Bytes(patch);
  }
  out[base + std::string(kPatchListName)] = Bytes(MapText(fromVersion, patches));
  return true;
}

// Puts specs on disk and remembers noise files across versions. SetVersion has to come before a
// version's Write calls, because the remembered paths are built from it.
class Writer {
 public:
  explicit Writer(const fs::path& folder) : folder_(folder) {}

  // Writes every file below partial; a noise file already written for an
  // earlier version is linked, not written again.
  bool Write(const fs::path& partial, const FileSpecs& files, WrittenFiles& written,
             std::string& error) {
    for (const auto& [name, spec] : files) {
      if (spec.noiseSize == 0) {
        if (!WriteBelow(partial, name, spec.bytes, error)) return false;
        written[name] = Describe(spec.bytes);
        continue;
      }
      // Equal size and seed mean equal bytes, whatever the file is called, so the renamed data
      // file is found here too.
      const std::pair<uint64_t, uint32_t> key{spec.noiseSize, spec.seed};
      const fs::path path = partial / name;
      const auto known = noise_.find(key);
      // The remembered path exists once its version's folder has been renamed. If linking and
      // copying both fail, the file is generated again.
      if (known != noise_.end() && Link(known->second.first, path)) {
        written[name] = known->second.second;
        continue;
      }
      Written file;
      if (!WriteNoise(path, spec.noiseSize, spec.seed, file, error)) return false;
      written[name] = file;
      // The partial folder is renamed: remember where the file ends up.
      noise_[key] = {folder_ / current_ / name, file};
    }
    return true;
  }
  void SetVersion(const std::string& version) { current_ = version; }

 private:
  // Hard links share one set of bytes: writing into such a file in place would change it in the
  // other versions as well. The copy serves file systems that cannot link.
  static bool Link(const fs::path& from, const fs::path& to) {
    std::error_code code;
    fs::create_directories(to.parent_path(), code);
    if (code) return false;
    fs::create_hard_link(from, to, code);
    if (!code) return true;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, code) && !code;
  }

  fs::path folder_;
  std::string current_;
  std::map<std::pair<uint64_t, uint32_t>, std::pair<fs::path, Written>> noise_;
};

bool WriteVersions(const fs::path& folder, const DemoBuildOptions& options, std::string& error) {
  std::string gameExe;
  if (!ReadTextFile(options.gameExe, gameExe) || gameExe.empty()) {
    return Fail(error, "cannot read the game's program " + options.gameExe);
  }
  const std::vector<DemoVersion>& versions = DemoVersions();
  Writer writer(folder);
  // Kept for the next step's patches. Noise specs carry no content, so the large data files take
  // no memory here.
  FileSpecs previousGame;
  FileSpecs previousLauncher;
  for (size_t step = 0; step < versions.size(); ++step) {
    const DemoVersion& version = versions[step];
    FileSpecs game = GameFiles(step, version.game, gameExe, options.dataBytes);
    // The skin package's spec starts empty and is filled in place by SkinPackage, which has to
    // happen before AddPatches reads it.
    FileSpecs launcher = {
        {"release_notes.txt",
         Bytes("Launcher " + version.launcher + ", game " + version.game + "\n")},
        {"launcher_data/banner.pak", NoiseFile(kMiB, 21)},
        {std::string(kSkinPackageName), {}},
    };
    if (!SkinPackage(version.launcher, folder / ".skin",
                     launcher[std::string(kSkinPackageName)].bytes, error)) {
      return false;
    }

    FileSpecs extra;
    if (step == 0) {
      // A launcher that never updated asks here; nothing leads from there.
      extra[std::string(kPatchFolderName) + "/" + kFirstLauncherFolder + "/" +
            std::string(kPatchListName)] = Bytes(MapText(kFirstLauncherVersion, {}));
    } else {
      const DemoVersion& before = versions[step - 1];
      // For the second version the skin's patch goes under 1_0_1 and the game program's under
      // 10077_0_1, so the two lists do not collide in extra.
      if (!AddPatches(PatchFolderOf(before.launcher), before.launcher, previousLauncher, launcher,
                      {kSkinPackageName}, extra, error) ||
          !AddPatches(before.game, before.game, previousGame, game, {kGameExeName}, extra, error)) {
        return false;
      }
    }

    const fs::path partial = folder / (version.game + ".partial");
    DeleteDirectoryTree(partial.string());
    writer.SetVersion(version.game);
    WrittenFiles gameWritten, launcherWritten, extraWritten;
    // The maps come last because the Write calls fill in the digests and sizes they list. The
    // patches' entries in extraWritten go into neither map.
    if (!writer.Write(partial, game, gameWritten, error) ||
        !writer.Write(partial, launcher, launcherWritten, error) ||
        !writer.Write(partial, extra, extraWritten, error) ||
        !WriteBelow(partial, std::string(kGameMapName), MapText(version.game, gameWritten),
                    error) ||
        !WriteBelow(partial, std::string(kLauncherMapName),
                    MapText(version.launcher, launcherWritten), error)) {
      return false;
    }
    std::error_code code;
    // A folder appears under its final name once its files and maps are written. The rename would
    // fail on a filled folder of that name, so EnsureDemoBuild clears old ones first.
    fs::rename(partial, folder / version.game, code);
    if (code) return Fail(error, "cannot rename " + partial.string() + ": " + code.message());
    previousGame = std::move(game);
    previousLauncher = std::move(launcher);
  }
  return true;
}

std::string StampOf(const DemoBuildOptions& options) {
  std::string md5;
  int64_t size = 0;
  FileMd5Hex(options.gameExe, md5, size);
  // For 64 MiB the first line is "data 67108864". The program counts by its content, not its path.
  // Nothing here reflects the generating code, so after a change to that an old build stays until
  // its stamp is removed.
  return "data " + std::to_string(options.dataBytes) + "\ngame " + md5 + "\n";
}

}  // namespace

const std::vector<DemoVersion>& DemoVersions() {
  // The order is the update path: a version is patched from the one before it and offers the one
  // after it as next; the first is served by default.
  static const std::vector<DemoVersion> versions = {
      {"10077_0_1", "1.0.1"}, {"10077_0_2", "1.0.2"}, {"10077_0_3", "1.0.3"}};
  return versions;
}

int DemoVersionIndex(const std::string& game) {
  const std::vector<DemoVersion>& versions = DemoVersions();
  for (size_t i = 0; i < versions.size(); ++i) {
    if (versions[i].game == game) return static_cast<int>(i);
  }
  return -1;
}

bool EnsureDemoBuild(const std::string& folder, const DemoBuildOptions& options, bool& generated,
                     std::string& error) {
  generated = false;
  const fs::path root(folder);
  const std::string stamp = StampOf(options);
  std::string existing;
  // The stamp is written after the last version, so a match means that generating ran to its end.
  if (ReadTextFile((root / kStampName).string(), existing) && existing == stamp) return true;
  // Patches lead from the previous version's bytes: all versions are
  // written together, never one beside an older generation of another.
  const auto removeAll = [&root] {
    std::error_code ignored;
    // The stamp goes first: if deleting is cut short after it, a later run finds no match and
    // starts over instead of accepting a half-removed build.
    fs::remove(root / kStampName, ignored);
    for (const DemoVersion& version : DemoVersions()) {
      DeleteDirectoryTree((root / version.game).string());
      DeleteDirectoryTree((root / (version.game + ".partial")).string());
    }
  };
  removeAll();
  CreateDirectoryTree(folder);
  if (!WriteVersions(root, options, error) || !WriteTextFile((root / kStampName).string(), stamp)) {
    // WriteVersions names its own failures; an error still empty here means that the stamp could
    // not be written.
    if (error.empty()) error = "cannot write " + (root / kStampName).string();
    removeAll();
    return false;
  }
  generated = true;
  return true;
}
