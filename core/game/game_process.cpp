/*
 * Answers whether the game runs by probing its instance lock, and starts it from the configured
 * folder. StartGame gathers the path, the local version and the command line's platform word,
 * turns them into arguments and hands them to StartProcess. Looking for the executable and
 * deleting files share one test, which opens the file for reading and turns folders away.
 */
#include "core/game/game_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/context/launcher_context.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/game/game_arguments.h"
#include "core/settings/save_file_names.h"
#include "core/startup/command_line_values.h"
#include "platform/named_lock.h"
#include "platform/process_launcher.h"

namespace {

constexpr char kGameInstanceLock[] = "_Quil_Instance_";
constexpr int kGameInstanceLimit = 1;

// O_NONBLOCK: a FIFO planted under the name must not hang the caller.
bool CanOpenFileForReading(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // Opening a folder read-only succeeds, so only its mode tells it from a file.
  const bool isFolder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  close(fd);
  return !isFolder;
}

void QueueRunGameEvent() {
  const auto& send = LauncherContext::Instance().workerServices.sendLauncherEvent;
  // The sender may be unset; the event is then dropped.
  if (send) send("rungame", "", "", "", "pre_install", false);
}

}  // namespace

bool IsGameRunning() { return NamedLock::IsHeld(kGameInstanceLock); }

int CountGameInstances(std::vector<int>& freeSlots) {
  int free = 0;
  // With the limit of 1, a held lock returns 1 and appends nothing, and a free one appends slot 0
  // and returns 0. The lock's name does not depend on the slot, so a higher limit would also need
  // a name for each slot. The caller's list is not cleared first.
  for (int slot = 0; slot < kGameInstanceLimit; ++slot) {
    if (!NamedLock::IsHeld(kGameInstanceLock)) {
      freeSlots.push_back(slot);
      ++free;
    }
  }
  return kGameInstanceLimit - free;
}

void DeleteFileIfExists(const std::string& path) {
  // The open follows a symbolic link while unlink does not, so a link whose target is missing
  // stays.
  if (CanOpenFileForReading(path)) unlink(path.c_str());
}

bool LauncherContext::HasGameExecutable(const std::string& folder) {
  // An empty folder stands for the configured game path, which may be empty as well.
  const std::string base = folder.empty() ? settings.Get().gamePath : folder;
  if (base.empty()) return false;
  return CanOpenFileForReading(JoinPath(base, kGameExeName));
}

bool LauncherContext::StartGame(const std::string& argument, int slot) {
  if (slot != 0) return false;
  // Copied once, so that the executable, the log's path and the folder given to StartProcess agree
  // even if the setting changes meanwhile.
  const std::string gamePath = settings.Get().gamePath;
  // Without a folder the path would name the file system root.
  if (gamePath.empty()) {
    std::fputs("launcher: no game folder, the game is not started\n", stderr);
    return false;
  }
  const std::string executable = JoinPath(gamePath, kGameExeName);
  // Done before the start, so that a log written by the new process is not the one deleted.
  if (deleteLogTxt)
    DeleteFileIfExists(JoinPath(JoinPath(gamePath, kSaveFolderName), kGameLogFileName));

  const CommandLineValues& commandLine = CommandLine();
  const std::vector<std::string> args =
      GameArguments(argument, slot, localGameVersion.Get(),
                    commandLine.hasPlatform ? commandLine.platform : std::string());
  const ProcessStart started = StartProcess(executable, args, gamePath);
  if (!started.ok()) {
    std::fprintf(stderr, "launcher: cannot start %s (error %u)\n", executable.c_str(),
                 started.error);
  }
  QueueRunGameEvent();
  return started.ok();
}
