/*
 * Starts a program with fork and execve and collects its end by polling wait4. The reaped flag
 * steers the rest: once the child is collected its pid may belong to another process, so no signal
 * is sent and later waits answer from the stored result.
 */
#include "support/child_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace testsupport {

namespace {

// An inherited variable is left out when extra names it too, so PATH=/a gives way to PATH=/b
// instead of both being passed.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& add : extra) {
      if (add.substr(0, add.find('=')) == name) replaced = true;
    }
    if (!replaced) merged.push_back(text);
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

// The pointers lead into texts, which must stay alive and unchanged while they are used; execve
// needs the closing null.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& workingFolder,
                           const std::vector<std::string>& env) {
  // Copies and pointer arrays are built before the fork, leaving the child only system calls to
  // make.
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = MergedEnvironment(env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(environment);
  pid_ = fork();
  if (pid_ == 0) {
    // A failed chdir shows up as exit code 126 and a failed execve as 127, like codes of the
    // program itself.
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (started() && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (!started()) return std::nullopt;
  if (reaped_) return exitCode_;
  const bool ended = WaitUntil(
      [this] {
        int status = 0;
        struct rusage usage {};
        const pid_t got = wait4(pid_, &status, WNOHANG, &usage);
        if (got != pid_) return false;
        reaped_ = true;
        peakMemoryKiB_ = usage.ru_maxrss;
        if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) termSignal_ = WTERMSIG(status);
        return true;
      },
      timeout);
  return ended ? exitCode_ : std::nullopt;
}

bool ChildProcess::Running() {
  // WaitForExit also gives nullopt for a child killed by a signal, hence the second look at
  // reaped_.
  return started() && !reaped_ && !WaitForExit(std::chrono::milliseconds(0)) && !reaped_;
}

void ChildProcess::Signal(int signalNumber) {
  if (started() && !reaped_) kill(pid_, signalNumber);
}

}  // namespace testsupport
