// FileMd5Hex against md5sum over the same file, side by side in one run.
// Usage: md5_bench [size in MiB, default 1024] [rounds, default 5]
// The file lives in a temporary folder under $TMPDIR (or /tmp) and is read
// once by each side before timing, so both hash from a warm page cache.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/files/md5.h"

// Writes one noise file, hashes it in turn with FileMd5Hex in this process and with md5sum as a
// child, and compares the times. Both sides are wrapped to return the digest as text, empty on
// failure, so one timing helper serves both and each timed run is checked against the digest of
// the warm-up. Any failure or mismatch ends up in the exit status, after the file and its folder
// are removed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool CreateNoiseFile(const std::string& path, uint64_t mebibytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<uint64_t> chunk((1 << 20) / sizeof(uint64_t));
  // Any nonzero start will do; from zero the shifts would yield nothing but zeros. Being fixed, it
  // gives the same file, and so the same digest, for the same size.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  bool ok = true;
  for (uint64_t i = 0; i < mebibytes && ok; ++i) {
    for (uint64_t& word : chunk) {  // xorshift64: cheap, incompressible enough
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const size_t bytes = chunk.size() * sizeof(uint64_t);
    ok = write(fd, chunk.data(), bytes) == static_cast<ssize_t>(bytes);
  }
  return close(fd) == 0 && ok;
}

// Runs md5sum on the file and returns the digest it printed.
std::string RunMd5sum(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The child has no use for the read end; its stdout is the write end.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = "md5sum";
  std::string argument = path;
  // The argument array takes char* without const, hence the two local strings.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "md5sum", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before reading, or the loop below would never see
  // the end of the output.
  close(out[1]);
  std::string printed;
  char buffer[256];
  ssize_t got = 0;
  // Reads to the end first and waits for the child after that, so the child cannot get stuck on a
  // full pipe.
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
    printed.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  // Checked only here so that both pipe ends are closed either way. Without a child there is no
  // writer left, and the loop has ended at once.
  if (spawned != 0) return {};
  int status = 0;
  waitpid(child, &status, 0);
  // An MD5 digest is 32 hex digits; md5sum prints it first and the file name after it.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || printed.size() < 32) return {};
  return printed.substr(0, 32);
}

std::string RunOurs(const std::string& path) {
  std::string md5;
  int64_t size = 0;
  return FileMd5Hex(path, md5, size) ? md5 : std::string();
}

// Hands the digest out besides the time, so the caller can check the work that was timed. For
// md5sum the time includes starting the process and reading its output.
template <typename Fn>
double TimeSeconds(Fn&& fn, std::string& digest) {
  const auto start = Clock::now();
  digest = fn();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes a copy to sort, leaving the caller's order alone. Of an even count it returns the upper
// middle value: index 2 of 4.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const char* base = std::getenv("TMPDIR");
  std::string folder =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/md5_bench_XXXXXX";
  // Replaces the X characters in place, so folder holds the real name only from here on.
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string file = folder + "/noise.bin";
  int result = 0;
  if (!CreateNoiseFile(file, mebibytes)) {
    std::fprintf(stderr, "cannot create %s\n", file.c_str());
    result = 1;
  } else {
    // Warm-up: fills the page cache and checks that both sides agree.
    const std::string ours = RunOurs(file);
    const std::string theirs = RunMd5sum(file);
    // The test for empty matters: if both sides failed, two empty strings would compare as equal.
    if (ours.empty() || ours != theirs) {
      std::fprintf(stderr, "digests differ: FileMd5Hex %s, md5sum %s\n", ours.c_str(),
                   theirs.c_str());
      result = 1;
    } else {
      std::vector<double> oursTimes;
      std::vector<double> theirTimes;
      std::string digest;
      for (int i = 0; i < rounds; ++i) {
        oursTimes.push_back(TimeSeconds([&] { return RunOurs(file); }, digest));
        // A wrong digest fails the run but does not stop it; the remaining rounds and the figures
        // still follow.
        if (digest != ours) result = 1;
        theirTimes.push_back(TimeSeconds([&] { return RunMd5sum(file); }, digest));
        if (digest != ours) result = 1;
      }
      const double mib = static_cast<double>(mebibytes);
      // The best round is the one least disturbed by other load on the machine; the median shows
      // the usual one.
      const double bestOurs = *std::min_element(oursTimes.begin(), oursTimes.end());
      const double bestTheirs = *std::min_element(theirTimes.begin(), theirTimes.end());
      std::printf("file: %llu MiB, %d rounds, digest %s\n",
                  static_cast<unsigned long long>(mebibytes), rounds, ours.c_str());
      std::printf("FileMd5Hex: best %.3f s (%.0f MiB/s), median %.3f s\n", bestOurs, mib / bestOurs,
                  Median(oursTimes));
      std::printf("md5sum:     best %.3f s (%.0f MiB/s), median %.3f s\n", bestTheirs,
                  mib / bestTheirs, Median(theirTimes));
      // Below 1 FileMd5Hex is faster: 1.9 s against 2.0 s gives 0.950.
      std::printf("ratio FileMd5Hex / md5sum: best %.3f, median %.3f (goal <= 1.05)\n",
                  bestOurs / bestTheirs, Median(oursTimes) / Median(theirTimes));
    }
  }
  // Reached after failures too, since those only set result. The file goes first because rmdir
  // takes only an empty folder.
  unlink(file.c_str());
  rmdir(folder.c_str());
  return result;
}
