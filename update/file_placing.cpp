#include "update/file_placing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "core/files/file_copy.h"
#include "core/files/launcher_files.h"
#include "core/files/path_text.h"
#include "platform/system_error.h"

namespace {

constexpr mode_t kProgramMode = 0755;

bool IsGameExecutable(const std::string& target) {
  std::string folder;
  std::string name;
  if (!SplitPath(target, folder, name)) name = target;
  return name == kGameExeName;
}

// The mode the placed file must have, when it is not the source's own.
std::optional<mode_t> WantedMode(const std::string& target) {
  struct stat replaced {};
  if (::lstat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
    return replaced.st_mode & 07777;
  }
  if (IsGameExecutable(target)) return kProgramMode;
  return std::nullopt;
}

// The source takes the wanted mode before it moves, so the target never
// shows the wrong one, not even for a moment; a copy then takes it along.
void GiveMode(const std::string& file, std::optional<mode_t> mode) {
  if (mode) ::chmod(file.c_str(), *mode);
}

}  // namespace

PlaceOutcome PlaceFile(const std::string& source, const std::string& target, bool targetBusy) {
  PlaceOutcome outcome;
  if (targetBusy) {
    outcome.moveError = outcome.copyError = syserr::kSharingViolation;
    return outcome;
  }
  GiveMode(source, WantedMode(target));
  if (::rename(source.c_str(), target.c_str()) == 0) return outcome;
  outcome.moveError = syserr::LastError();
  if (outcome.moveError == 0) outcome.moveError = syserr::kGenFailure;
  outcome.copyError = CopyFileReplacing(source, target);
  if (outcome.copyError == 0) ::unlink(source.c_str());
  return outcome;
}

uint32_t CopyPlacing(const std::string& source, const std::string& target, bool targetBusy) {
  if (targetBusy) return syserr::kSharingViolation;
  const std::optional<mode_t> mode = WantedMode(target);
  const uint32_t error = CopyFileReplacing(source, target);
  // The copy keeps a replaced file's mode itself; only a new game program
  // differs from the source.
  if (error == 0 && mode) GiveMode(target, mode);
  return error;
}
