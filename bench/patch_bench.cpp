// The streaming patch applier against Debian's bspatch on the same patch
// pair, side by side in one run: bsdiff's patch is applied by bspatch, and
// the same patch converted into the launcher's container by the streaming
// (and, for reference, the in-memory) applier. Each applier runs in a
// child process of its own, so its wall time and peak memory are its own.
//
// Usage: patch_bench [size in MiB, default 200] [rounds, default 3] [work folder]
//                    [pair: little, spread or both, default both]
// The old file is noise; the new one has scattered edits, insertions and
// cuts: few in the "little" pair, all through the file in the "spread" one. bsdiff needs minutes
// and about 17 times the file in memory, so the pair and both patches are kept in the work folder
// (default $TMPDIR/patch_bench or /tmp/patch_bench) and reused by later runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/patch_maker.h"
#include "update/patch/in_memory_patcher.h"
#include "update/patch/streaming_patcher.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double seconds = 0;
  long peakKib = 0;
  bool ok = false;
};

uint64_t NextNoise(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::vector<uint8_t> ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// Copies old into a new file with cuts and insertions of up to 4 KiB at
// the given count of places spread over the file.
std::vector<uint8_t> CutAndInsert(const std::vector<uint8_t>& edited, int places, uint64_t& state) {
  const size_t size = edited.size();
  struct Change {
    size_t at;
    size_t count;
    bool insert;
  };
  std::vector<Change> changes;
  for (int i = 0; i < places; ++i) {
    changes.push_back(
        {NextNoise(state) % (size - 8192), 1 + NextNoise(state) % 4096, i < places * 2 / 3});
  }
  std::sort(changes.begin(), changes.end(),
            [](const Change& a, const Change& b) { return a.at < b.at; });
  std::vector<uint8_t> fresh;
  fresh.reserve(size + static_cast<size_t>(places) * 4096);
  size_t from = 0;
  for (const Change& change : changes) {
    if (change.at < from) continue;
    fresh.insert(fresh.end(), edited.begin() + static_cast<ptrdiff_t>(from),
                 edited.begin() + static_cast<ptrdiff_t>(change.at));
    from = change.at;
    if (change.insert) {
      for (size_t k = 0; k < change.count; ++k)
        fresh.push_back(static_cast<uint8_t>(NextNoise(state)));
    } else {
      from += change.count;
    }
  }
  fresh.insert(fresh.end(), edited.begin() + static_cast<ptrdiff_t>(from), edited.end());
  return fresh;
}

// Old: noise. New, for the "little" pair: 2000 edits of 1 to 32 bytes and
// 30 insertions or cuts of up to 4 KiB spread over the whole file. For the
// "spread" pair, the way a rebuilt program differs from the last build:
// every eighth byte on average changed, all through the file, and 3000
// insertions or cuts, so bsdiff's patch holds tens of MiB.
bool MakePair(const std::string& oldPath, const std::string& newPath, size_t size, bool spread) {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  std::vector<uint8_t> old(size);
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint64_t word = NextNoise(state);
    std::memcpy(old.data() + i, &word, 8);
  }
  std::vector<uint8_t> edited = old;
  if (spread) {
    for (size_t at = NextNoise(state) % 16; at < size; at += 1 + NextNoise(state) % 15) {
      edited[at] = static_cast<uint8_t>(NextNoise(state));
    }
  } else {
    for (int i = 0; i < 2000; ++i) {
      const size_t at = NextNoise(state) % (size - 64);
      const size_t count = 1 + NextNoise(state) % 32;
      for (size_t k = 0; k < count; ++k) edited[at + k] = static_cast<uint8_t>(NextNoise(state));
    }
  }
  const std::vector<uint8_t> fresh = CutAndInsert(edited, spread ? 3000 : 30, state);
  return WriteAllBytes(oldPath, old) && WriteAllBytes(newPath, fresh);
}

// Runs argv to its end; wall time and the child's own peak resident size.
Run Measure(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (auto& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  Run run;
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0)
    return run;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakKib = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  for (;;) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (left.gcount() != right.gcount()) return false;
    if (std::memcmp(x.data(), y.data(), static_cast<size_t>(left.gcount())) != 0) return false;
    if (left.gcount() == 0) return true;
  }
}

Run Median(std::vector<Run> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  Run middle = runs[runs.size() / 2];
  for (const Run& run : runs) {
    middle.peakKib = std::max(middle.peakKib, run.peakKib);
    middle.ok = middle.ok && run.ok;
  }
  return middle;
}

std::string PairTag(const std::string& work, long mebibytes, bool spread) {
  return work + "/" + std::to_string(mebibytes) + (spread ? "-spread" : "");
}

// Makes the pair, bsdiff's patch and its conversion, as far as they are
// missing; 0 when all are there.
int Prepare(long mebibytes, const std::string& work, bool spread) {
  const std::string tag = PairTag(work, mebibytes, spread);
  const std::string oldPath = tag + ".old";
  const std::string newPath = tag + ".new";
  const std::string bsdiffPath = tag + ".bsdiff";
  const std::string patchPath = tag + ".patch";
  if (!std::filesystem::exists(bsdiffPath)) {
    std::printf("making the %ld MiB %s pair and running bsdiff (minutes; kept in %s)\n", mebibytes,
                spread ? "spread" : "little", work.c_str());
    std::fflush(stdout);
    if (!MakePair(oldPath, newPath, static_cast<size_t>(mebibytes) << 20, spread)) {
      std::fprintf(stderr, "cannot write the pair in %s\n", work.c_str());
      return 1;
    }
    const Run diff = Measure({"bsdiff", oldPath, newPath, bsdiffPath});
    if (!diff.ok) {
      std::fprintf(stderr, "bsdiff failed\n");
      std::filesystem::remove(bsdiffPath);
      return 1;
    }
    std::printf("bsdiff: %.1f s\n", diff.seconds);
  }
  if (!std::filesystem::exists(patchPath)) {
    std::string error;
    const auto blocks = ReadBsdiff40(ReadAllBytes(bsdiffPath), error);
    const auto container = blocks ? WrapPatchContainer(BuildPatchBody(*blocks)) : std::nullopt;
    if (!container || !WriteAllBytes(patchPath, *container)) {
      std::fprintf(stderr, "cannot convert %s: %s\n", bsdiffPath.c_str(), error.c_str());
      return 1;
    }
  }

  return 0;
}

// The three appliers on one pair, side by side; false when one failed.
bool BenchPair(const std::string& self, const std::string& work, long mebibytes, long rounds,
               bool spread) {
  const std::string tag = PairTag(work, mebibytes, spread);
  const std::string oldPath = tag + ".old";
  const std::string newPath = tag + ".new";
  const std::string bsdiffPath = tag + ".bsdiff";
  const std::string patchPath = tag + ".patch";
  // The pair and the patches are made in a child: a child's peak memory
  // counts the parent's, which must stay small.
  if (!std::filesystem::exists(patchPath) &&
      !Measure({self, "--prepare", std::to_string(mebibytes), work, spread ? "spread" : "little"})
           .ok) {
    return false;
  }
  const std::string out = tag + ".out";
  struct Side {
    const char* name;
    std::vector<std::string> argv;
    std::vector<Run> runs;
  } sides[] = {
      {"bspatch", {"bspatch", oldPath, out, bsdiffPath}, {}},
      {"streaming", {self, "--streaming", oldPath, out, patchPath}, {}},
      {"in-memory", {self, "--in-memory", oldPath, out, patchPath}, {}},
  };
  // One warm-up each, so every side reads from the page cache; then the
  // sides take turns.
  for (Side& side : sides) {
    if (!Measure(side.argv).ok || !SameFile(out, newPath)) {
      std::fprintf(stderr, "%s did not rebuild the new file\n", side.name);
      return false;
    }
  }
  for (long round = 0; round < rounds; ++round) {
    for (Side& side : sides) side.runs.push_back(Measure(side.argv));
  }
  std::filesystem::remove(out);

  std::printf("%s pair: old %.1f MiB, new %.1f MiB; bsdiff patch %.1f KiB, container %.1f KiB\n",
              spread ? "spread" : "little", std::filesystem::file_size(oldPath) / 1048576.0,
              std::filesystem::file_size(newPath) / 1048576.0,
              std::filesystem::file_size(bsdiffPath) / 1024.0,
              std::filesystem::file_size(patchPath) / 1024.0);
  std::printf("%-10s %10s %14s   (median of %ld rounds, peak of all)\n", "applier", "seconds",
              "peak MiB", rounds);
  Run results[3];
  for (int i = 0; i < 3; ++i) {
    results[i] = Median(sides[i].runs);
    std::printf("%-10s %10.3f %14.1f%s\n", sides[i].name, results[i].seconds,
                results[i].peakKib / 1024.0, results[i].ok ? "" : "  FAILED");
  }
  std::printf("time ratio streaming/bspatch: %.2f (goal <= %s)\n",
              results[1].seconds / results[0].seconds, spread ? "0.8" : "1.0");
  std::printf("streaming peak %.1f MiB against two %zu MiB buffers (goal: bounded by them)\n\n",
              results[1].peakKib / 1024.0, kPatchPieceSize >> 20);
  return results[0].ok && results[1].ok && results[2].ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: patch_bench [size MiB] [rounds] [work folder] [pair: little, spread or "
               "both]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The child side: one applier on one file.
  if (argc == 5 && (std::strcmp(argv[1], "--streaming") == 0)) {
    uint32_t detail = 0;
    const int rc = ApplyPatchStreaming(argv[2], argv[3], argv[4], detail);
    if (rc != 0)
      std::fprintf(stderr, "streaming applier: %d, detail %d\n", rc, static_cast<int>(detail));
    return rc == 0 ? 0 : 1;
  }
  if (argc == 5 && (std::strcmp(argv[1], "--in-memory") == 0)) {
    return ApplyPatchInMemory(argv[2], argv[3], argv[4]) == 0 ? 0 : 1;
  }
  if (argc == 5 && (std::strcmp(argv[1], "--prepare") == 0)) {
    return Prepare(std::atol(argv[2]), argv[3], std::strcmp(argv[4], "spread") == 0);
  }

  const long mebibytes = argc > 1 ? std::atol(argv[1]) : 200;
  const long rounds = argc > 2 ? std::atol(argv[2]) : 3;
  const std::string pairs = argc > 4 ? argv[4] : "both";
  if (mebibytes < 1 || mebibytes > 2000 || rounds < 1) return Usage();
  if (pairs != "little" && pairs != "spread" && pairs != "both") return Usage();
  const char* tmp = std::getenv("TMPDIR");
  const std::string work =
      argc > 3 ? argv[3]
               : std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/patch_bench";
  std::filesystem::create_directories(work);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  bool ok = true;
  if (pairs != "spread") ok = BenchPair(self, work, mebibytes, rounds, false) && ok;
  if (pairs != "little") ok = BenchPair(self, work, mebibytes, rounds, true) && ok;
  return ok ? 0 : 1;
}
