// The idle worker against a bare program that sleeps 2 ms in a loop, side
// by side in one run: both run at the same time as children, and each
// reports the CPU time (user + system) and the wake-ups (voluntary context
// switches) it spent over the same measured window, after a warm-up that
// leaves start-up costs out.
//
// Usage: idle_bench [seconds per round, default 10] [rounds, default 3]
// The worker is the launcher's own: the worker thread with its 2 ms tick,
// the download engine wired in as the launcher wires it, no update state
// (the launcher between checks). It runs in a scratch folder, where the
// engine keeps its trace.
//   idle_bench --worker <seconds> | --sleeper <seconds>
// are the children's modes; each prints "cpu_s wakeups".
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/startup/misc_thread.h"
#include "download/download_engine_install.h"

extern char** environ;

namespace {

constexpr auto kWarmUp = std::chrono::seconds(1);

struct Usage {
  double cpu = 0;
  long wakeups = 0;
};

Usage Now() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6,
          usage.ru_nvcsw};
}

void Report(const Usage& from, const Usage& to) {
  std::printf("%.6f %ld\n", to.cpu - from.cpu, to.wakeups - from.wakeups);
}

int SleeperMain(int seconds) {
  const auto end = std::chrono::steady_clock::now() + kWarmUp + std::chrono::seconds(seconds);
  const auto measured = std::chrono::steady_clock::now() + kWarmUp;
  bool started = false;
  Usage from;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (!started && now >= measured) {
      from = Now();
      started = true;
    }
    if (now >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Report(from, Now());
  return 0;
}

int WorkerMain(int seconds) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("idle_bench." + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(folder + "/save");
  std::filesystem::current_path(folder);
  LauncherContext& context = LauncherContext::Instance();
  InstallDownloadEngine(context);
  {
    MiscThread worker;
    worker.Start();
    // This thread sleeps through the window; only the worker wakes.
    std::this_thread::sleep_for(kWarmUp);
    const Usage from = Now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Usage to = Now();
    worker.Stop();
    Report(from, to);
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Child Spawn(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  Child child;
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    child.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  child.out = fdopen(pipeFds[0], "r");
  return child;
}

bool Collect(Child& child, Usage& usage) {
  const bool read =
      child.out != nullptr && std::fscanf(child.out, "%lf %ld", &usage.cpu, &usage.wakeups) == 2;
  if (child.out != nullptr) std::fclose(child.out);
  int status = 0;
  const bool ended = child.pid > 0 && waitpid(child.pid, &status, 0) == child.pid;
  return read && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--worker") == 0) return WorkerMain(std::atoi(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "--sleeper") == 0) return SleeperMain(std::atoi(argv[2]));
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  if (seconds < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: idle_bench [seconds per round] [rounds]\n");
    return 2;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<double> ratios;
  std::printf("%-6s %12s %12s %10s %10s %8s\n", "round", "worker cpu", "sleeper cpu", "worker/s",
              "sleeper/s", "ratio");
  for (int round = 1; round <= rounds; ++round) {
    Child worker = Spawn({self, "--worker", std::to_string(seconds)});
    Child sleeper = Spawn({self, "--sleeper", std::to_string(seconds)});
    Usage workerUsage, sleeperUsage;
    const bool workerOk = Collect(worker, workerUsage);
    const bool sleeperOk = Collect(sleeper, sleeperUsage);
    if (!workerOk || !sleeperOk || sleeperUsage.cpu <= 0) {
      std::fprintf(stderr, "round %d: a child failed\n", round);
      return 1;
    }
    ratios.push_back(workerUsage.cpu / sleeperUsage.cpu);
    std::printf("%-6d %10.1f ms %10.1f ms %10.0f %10.0f %8.2f\n", round, workerUsage.cpu * 1e3,
                sleeperUsage.cpu * 1e3, static_cast<double>(workerUsage.wakeups) / seconds,
                static_cast<double>(sleeperUsage.wakeups) / seconds, ratios.back());
  }
  std::printf("cpu: worker / bare 2 ms sleeper, median of %d rounds of %d s: %.2f (goal <= 1.25)\n",
              rounds, seconds, Median(ratios));
  return 0;
}
