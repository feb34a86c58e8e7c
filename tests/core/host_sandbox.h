// Runs a piece of a test in a child process that has a host name of its
// own (and, when asked, a network namespace with nothing but loopback), so
// code that reads the machine's name or adapters meets a fixed machine.
// Namespaces are taken as root, else through a user namespace; nothing
// when neither is allowed, and the caller skips.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace coretest {

inline std::optional<std::string> OnFixedHost(const std::string& hostName,
                                              const std::function<std::string()>& work,
                                              bool withoutAdapters = false) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    const int flags = CLONE_NEWUTS | (withoutAdapters ? CLONE_NEWNET : 0);
    if (unshare(flags) != 0 && unshare(flags | CLONE_NEWUSER) != 0) _exit(77);
    if (sethostname(hostName.data(), hostName.size()) != 0) _exit(78);
    const std::string result = work();
    size_t done = 0;
    while (done < result.size()) {
      const ssize_t wrote = write(pipeEnds[1], result.data() + done, result.size() - done);
      if (wrote <= 0) _exit(79);
      done += static_cast<size_t>(wrote);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return result;
}

}  // namespace coretest
