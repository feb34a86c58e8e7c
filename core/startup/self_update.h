// The self-update hand-over: the launcher copies itself to
// "launcher_temp.exe" and starts that copy with the word "replace"; the
// copy waits until the launcher has ended, puts the new launcher and the
// pending web-view and font files in place, optionally starts the new
// launcher, and deletes itself. Also the one way the launcher starts a
// program from a command-line text. Run on the UI thread at exit and in
// the single-threaded helper process.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "platform/process_launcher.h"

inline const std::string kLauncherExe = JoinPath(kBaseFolder, kLauncherExeName);
inline const std::string kLauncherTempExe = JoinPath(kBaseFolder, kLauncherTempExeName);
inline const std::string kUpdatedLauncherExe = JoinPath(UpdateFolder(), kLauncherExeName);
inline constexpr const char* kLauncherInstanceLock = "_ZEB_LAUNCHER_TW";
// How long the helper waits for the launcher that started it to end.
inline constexpr std::chrono::seconds kLauncherEndWait{30};

// Starts exe with args split by the Windows rules, in folder (the caller's
// when empty); nothing happens for an empty exe. The child is reaped in the
// background; the result tells whether it started.
ProcessStart RunProcess(const std::string& exe, const std::string& args, const std::string& folder);

// Copies launcher.exe to launcher_temp.exe (executable) and starts it with
// "replace", source, target, program and this process's id as five
// arguments. Source and
// target are update/launcher.exe and launcher.exe when replaceLauncherExe
// is set, else empty. False when the copy or the start failed. One helper
// per process: once one has started, later calls start nothing and return
// true, since that helper applies every pending list after the launcher has
// ended (and so after any font removal at exit).
bool LaunchSelfUpdateHelper(const std::string& program, bool replaceLauncherExe);
bool SelfUpdateHelperStarted();

// The helper's whole run for words = {source, target, program, launcher
// id}: refuses to run unless this process is launcher_temp.exe; waits up to
// waitLimit for the launcher process to end (without a usable id, for the
// instance lock to be free); copies source over target only
// for update/launcher.exe onto launcher.exe, keeping it executable; applies
// the web-view and then the font list; starts program when it is the
// launcher; then DeleteSelfAndExit. Returns (0) only when it refused.
int RunReplaceMode(const std::vector<std::string>& words,
                   std::chrono::milliseconds waitLimit = kLauncherEndWait);

// Unlinks the running executable's own file and ends the process with 0.
[[noreturn]] void DeleteSelfAndExit();

// The running executable's path; empty when it cannot be read.
std::string OwnExecutablePath();
