// Start-up of the launcher against a minimal GTK program that maps one
// window, side by side in one run on a private Xvfb: the time from the
// start of the process to its first window mapped (the X server's
// MapNotify, waited for as an event), and the resident memory a few
// seconds later with the window shown and the program idle.
//
// Usage: start_bench [rounds, default 5] [work folder]
// The launcher runs from a folder of its own whose save/setting.json points
// every address at a closed port on 127.0.0.1, so nothing leaves the
// machine; the start-up check then ends at once with its error.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kSettle = 3s;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + 5s;
  while (Clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A private X server; its display number comes back through -displayfd.
struct Xvfb {
  pid_t pid = -1;
  std::string display;
};

Xvfb StartXvfb() {
  int pipeFds[2];
  Xvfb server;
  if (pipe(pipeFds) != 0) return server;
  const std::string fd = std::to_string(pipeFds[1]);
  std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                   "1920x1080x24",  "-nolisten",  "tcp"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&server.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    server.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  // The number comes once the server is ready, ended by a newline.
  std::string number;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (!number.empty()) server.display = ":" + number;
  return server;
}

// Seconds until the first ordinary top-level window is mapped, or nullopt
// after 60 s. Windows of an earlier child were all unmapped with it.
std::optional<double> WaitForMap(Display* display, Clock::time_point start) {
  const int fd = ConnectionNumber(display);
  while (Clock::now() - start < 60s) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        return std::chrono::duration<double>(Clock::now() - start).count();
      }
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval wait{0, 100000};
    select(fd + 1, &readable, nullptr, nullptr, &wait);
  }
  return std::nullopt;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct Program {
  const char* name;
  std::vector<std::string> argv;
  std::string folder;
  std::vector<double> mapSeconds;
  std::vector<long> residentKiB;
};

void Drain(Display* display) {
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

bool RunOnce(Display* display, Program& program, const std::vector<std::string>& environment) {
  Drain(display);
  const auto start = Clock::now();
  const pid_t pid = Spawn(program.argv, environment, program.folder);
  if (pid < 0) return false;
  const std::optional<double> mapped = WaitForMap(display, start);
  if (mapped) {
    program.mapSeconds.push_back(*mapped);
    std::this_thread::sleep_for(kSettle);
    program.residentKiB.push_back(ResidentKiB(pid));
  }
  EndChild(pid);
  return mapped.has_value();
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path work = argc > 2 ? fs::path(argv[2])
                                 : fs::path(tmp != nullptr && *tmp ? tmp : "/tmp") / "start_bench";
  if (rounds < 1) {
    std::fprintf(stderr, "usage: start_bench [rounds] [work folder]\n");
    return 2;
  }
  const fs::path launcherFolder = work / "launcher";
  fs::create_directories(launcherFolder / "save");
  fs::create_directories(work / "home");
  fs::create_directories(work / "runtime");
  chmod((work / "runtime").c_str(), 0700);
  fs::copy_file(LAUNCHER_EXE, launcherFolder / "launcher.exe",
                fs::copy_options::overwrite_existing);
  {
    const std::string closed = "http://127.0.0.1:9/";
    std::ofstream(launcherFolder / "save/setting.json")
        << "{\"GateURLs\": \"" << closed << "gate/\", \"DlcURLs\": \"" << closed
        << "cdn/\", \"TrackURL\": \"" << closed << "track/json_track?token=t\", "
        << "\"AttributionURL\": \"" << closed << "v1/adjust\", \"PublicIpURL\": \"" << closed
        << "ip\"}";
  }

  const Xvfb server = StartXvfb();
  Display* display = server.display.empty() ? nullptr : XOpenDisplay(server.display.c_str());
  if (display == nullptr) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    if (server.pid > 0) EndChild(server.pid);
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const std::vector<std::string> environment = {
      "DISPLAY=" + server.display, "HOME=" + (work / "home").string(),
      "XDG_RUNTIME_DIR=" + (work / "runtime").string(), "PATH=/usr/bin:/bin", "NO_AT_BRIDGE=1"};

  Program programs[] = {
      {"launcher", {(launcherFolder / "launcher.exe").string()}, launcherFolder.string(), {}, {}},
      {"minimal GTK", {MINIMAL_GTK_WINDOW}, work.string(), {}, {}},
  };
  bool ok = true;
  // The sides take turns, after one warm-up each that fills the page cache.
  for (int round = 0; round <= rounds && ok; ++round) {
    for (Program& program : programs) {
      ok = RunOnce(display, program, environment) && ok;
      if (round == 0) {
        program.mapSeconds.clear();
        program.residentKiB.clear();
      }
    }
  }
  XCloseDisplay(display);
  EndChild(server.pid);
  if (!ok) {
    std::fprintf(stderr, "a program mapped no window within 60 s\n");
    return 1;
  }
  std::printf("%-12s %14s %16s   (median of %d rounds)\n", "program", "mapped after s",
              "idle RSS MiB", rounds);
  for (const Program& program : programs) {
    std::printf("%-12s %14.3f %16.1f\n", program.name, Median(program.mapSeconds),
                static_cast<double>(Median(program.residentKiB)) / 1024.0);
  }
  std::printf("start ratio launcher / minimal GTK window: %.2f (goal <= 2)\n",
              Median(programs[0].mapSeconds) / Median(programs[1].mapSeconds));
  return 0;
}
