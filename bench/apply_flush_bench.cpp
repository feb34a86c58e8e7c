// What making placed files durable costs the game apply: 2000 small files
// and one large one are placed from the update folder into the game folder
// as the apply places them (a rename each), then flushed as one slice
// flushes them (one syncfs, then the folders), or not at all, or with one
// fdatasync per file for comparison.
//
// Usage: apply_flush_bench [large file in MiB, default 256] [rounds, default 3] [work folder]
// The work folder (default $TMPDIR/apply_flush_bench or /tmp/...) must lie
// on the disk the game would: a tmpfs has nothing to flush. Two cases:
// the files written just before the apply (all still in memory, the worst
// case) and written back already (as after a download of minutes, whose
// bytes the kernel writes out within half a minute).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "update/durable_files.h"
#include "update/file_placing.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSmallFiles = 2000;

enum class Flush { None, Apply, PerFile };
const char* NameOf(Flush flush) {
  switch (flush) {
    case Flush::None:
      return "no flush";
    case Flush::Apply:
      return "syncfs + fsync per folder (the apply's)";
    case Flush::PerFile:
      return "fdatasync per file + fsync per folder";
  }
  return "";
}

bool WriteBytes(const std::string& path, size_t size, unsigned seed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + seed) & 0xff);
  bool ok = true;
  for (size_t done = 0; ok && done < size;) {
    const size_t part = std::min(block.size(), size - done);
    ok = ::write(fd, block.data(), part) == static_cast<ssize_t>(part);
    done += part;
  }
  return ::close(fd) == 0 && ok;
}

// The update folder as a finished download leaves it: 2000 files of 1 to
// 64 KiB in 40 folders, and the large one.
std::vector<std::string> StageUpdate(const std::string& update, size_t largeBytes) {
  std::vector<std::string> names;
  for (int i = 0; i < kSmallFiles; ++i) {
    const std::string name = "Data/part" + std::to_string(i % 40) + "/f" + std::to_string(i);
    names.push_back(name);
  }
  names.push_back("Data/big.pak");
  for (size_t i = 0; i < names.size(); ++i) {
    std::filesystem::create_directories(
        std::filesystem::path(update + "/" + names[i]).parent_path());
    const size_t size = i < kSmallFiles ? 1024 + (i * 7919) % (63 * 1024) : largeBytes;
    if (!WriteBytes(update + "/" + names[i], size, static_cast<unsigned>(i))) return {};
  }
  return names;
}

// Seconds to place every file and make it durable the given way.
double ApplyOnce(const std::string& work, size_t largeBytes, Flush flush, bool writtenBack) {
  const std::string update = work + "/update";
  const std::string game = work + "/game";
  std::filesystem::remove_all(update);
  std::filesystem::remove_all(game);
  const std::vector<std::string> names = StageUpdate(update, largeBytes);
  if (names.empty()) return -1;
  for (const std::string& name : names) {
    std::filesystem::create_directories(std::filesystem::path(game + "/" + name).parent_path());
  }
  ::sync();  // the folders, and the rest of the machine's writes, out of the way
  if (!writtenBack) {
    // The data again, dirty as a download just finished leaves it.
    for (size_t i = 0; i < names.size(); ++i) {
      const size_t size = i < kSmallFiles ? 1024 + (i * 7919) % (63 * 1024) : largeBytes;
      WriteBytes(update + "/" + names[i], size, static_cast<unsigned>(i + 1));
    }
  }

  const auto start = Clock::now();
  std::vector<std::string> placed;
  for (const std::string& name : names) {
    const std::string target = game + "/" + name;
    if (!PlaceFile(update + "/" + name, target).placed()) return -1;
    placed.push_back(target);
  }
  if (flush == Flush::Apply && FlushPlacedFiles(placed) != 0) return -1;
  if (flush == Flush::PerFile) {
    std::vector<std::string> folders;
    for (const std::string& file : placed) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::fdatasync(fd) != 0) return -1;
      ::close(fd);
      folders.push_back(file.substr(0, file.rfind('/')));
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) {
      const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0 || ::fsync(dir) != 0) return -1;
      ::close(dir);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long mebibytes = argc > 1 ? std::atol(argv[1]) : 256;
  const long rounds = argc > 2 ? std::atol(argv[2]) : 3;
  if (mebibytes < 1 || mebibytes > 4096 || rounds < 1) {
    std::fprintf(stderr, "usage: %s [large file MiB] [rounds] [work folder]\n", argv[0]);
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string work =
      argc > 3 ? argv[3]
               : std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/apply_flush_bench";
  std::filesystem::create_directories(work);
  const size_t largeBytes = static_cast<size_t>(mebibytes) << 20;

  std::printf("apply of %d small files (1-64 KiB) and one of %ld MiB, median of %ld, in %s\n",
              kSmallFiles, mebibytes, rounds, work.c_str());
  for (const bool writtenBack : {false, true}) {
    std::printf("%s:\n", writtenBack ? "data written back already (after a long download)"
                                     : "data still in memory (written just before)");
    double none = 0;
    for (const Flush flush : {Flush::None, Flush::Apply, Flush::PerFile}) {
      std::vector<double> times;
      for (long round = 0; round < rounds; ++round) {
        const double seconds = ApplyOnce(work, largeBytes, flush, writtenBack);
        if (seconds < 0) {
          std::fprintf(stderr, "a round failed\n");
          return 1;
        }
        times.push_back(seconds);
      }
      const double median = Median(times);
      if (flush == Flush::None) none = median;
      std::printf("  %-40s %8.3f s  (+%.3f s)\n", NameOf(flush), median, median - none);
    }
  }
  std::filesystem::remove_all(work);
  return 0;
}
