#include "core/startup/self_update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <thread>

#include "core/files/file_copy.h"
#include "core/startup/pending_updates.h"
#include "platform/named_lock.h"
#include "platform/process_watch.h"
#include "platform/system_error.h"

namespace {

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "./launcher.exe" and "launcher.exe" name the same file.
bool Names(std::string_view word, std::string_view path) {
  return word == path || (path.substr(0, 2) == "./" && word == path.substr(2));
}

// Readable means runnable: a copy made from a downloaded file gets the
// execute bits its read bits allow.
void MakeExecutable(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return;
  const mode_t mode = info.st_mode & 07777;
  const mode_t wanted = mode | ((mode & 0444) >> 2);
  if (wanted != mode) chmod(path.c_str(), wanted);
}

// A launcher process id other than our own, or nothing.
std::optional<pid_t> LauncherPid(const std::string& word) {
  pid_t pid = 0;
  const char* end = word.data() + word.size();
  const auto [at, error] = std::from_chars(word.data(), end, pid);
  if (error != std::errc() || at != end || pid <= 1 || pid == getpid()) return std::nullopt;
  return pid;
}

// The launcher gives up its instance lock during its clean-up and then
// still runs for a while, so its process is what is waited for. A helper
// started without the launcher's id can only wait for the lock.
void WaitForLauncherEnd(std::optional<pid_t> launcher, std::chrono::milliseconds limit) {
  if (launcher) {
    WaitForEarlierProcessEnd(*launcher, limit);
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (NamedLock::IsHeld(kLauncherInstanceLock) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::atomic<bool> helperStarted{false};

}  // namespace

ProcessStart RunProcess(const std::string& exe, const std::string& args,
                        const std::string& folder) {
  if (exe.empty()) return ProcessStart{-1, syserr::kFileNotFound};
  return StartProcess(exe, SplitCommandLineArguments(args), folder, ChildReaping::Background);
}

bool LaunchSelfUpdateHelper(const std::string& program, bool replaceLauncherExe) {
  if (helperStarted) return true;
  if (CopyFileReplacing(kLauncherExe, kLauncherTempExe) != 0) return false;
  // A copy left from an earlier run may have lost its execute bits.
  MakeExecutable(kLauncherTempExe);
  const std::string source = replaceLauncherExe ? kUpdatedLauncherExe : std::string();
  const std::string target = replaceLauncherExe ? kLauncherExe : std::string();
  // The helper learns whom to wait for from its arguments rather than from
  // its parent: once this process ends the helper gets a new parent, and
  // it may end before the helper first looks.
  if (!StartProcess(kLauncherTempExe,
                    {"replace", source, target, program, std::to_string(getpid())}, "",
                    ChildReaping::Background)
           .ok()) {
    return false;
  }
  helperStarted = true;
  return true;
}

bool SelfUpdateHelperStarted() { return helperStarted; }

int RunReplaceMode(const std::vector<std::string>& words, std::chrono::milliseconds waitLimit) {
  // Deleting itself at the end is only right for the temporary copy; the
  // launcher itself started with these words must not remove its own file.
  if ((words.size() != 3 && words.size() != 4) ||
      BaseName(OwnExecutablePath()) != BaseName(kLauncherTempExe)) {
    return 0;
  }
  const std::string& source = words[0];
  const std::string& target = words[1];
  const std::string& program = words[2];

  WaitForLauncherEnd(words.size() == 4 ? LauncherPid(words[3]) : std::nullopt, waitLimit);

  if (Names(source, kUpdatedLauncherExe) && Names(target, kLauncherExe)) {
    if (CopyFileReplacing(kUpdatedLauncherExe, kLauncherExe) == 0) MakeExecutable(kLauncherExe);
  }
  ApplyPendingCefUpdate();
  ApplyPendingFontUpdate();
  if (Names(program, kLauncherExe)) RunProcess(kLauncherExe, "", "");
  DeleteSelfAndExit();
}

void DeleteSelfAndExit() {
  const std::string self = OwnExecutablePath();
  if (!self.empty()) unlink(self.c_str());
  std::exit(0);
}

std::string OwnExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path;
}
