/*
 * Passes signals through a pipe: OnSignal writes the signal number as one byte, and Watch blocks
 * on the other end and calls the handler. Pipe, handler and thread are process-wide, and a
 * joinable watcher marks them as installed.
 */
#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/fd_io.h"

namespace {

int wakeFds[2] = {-1, -1};
std::thread watcher;
std::function<void()> quitHandler;

void OnSignal(int signalNumber) {
  // write may change errno under the code that the signal interrupted.
  const int savedErrno = errno;
  const char byte = static_cast<char>(signalNumber);
  (void)!write(wakeFds[1], &byte, 1);
  errno = savedErrno;
}

void Watch() {
  for (;;) {
    char byte = 0;
    const ssize_t got = ReadSome(wakeFds[0], &byte, 1);
    if (got <= 0 || byte == 0) return;  // 0: Stop asked us to end
    if (quitHandler) quitHandler();
  }
}

}  // namespace

bool QuitSignals::Install(std::function<void()> onQuit) {
  if (watcher.joinable()) return false;
  if (pipe2(wakeFds, O_CLOEXEC) != 0) return false;
  quitHandler = std::move(onQuit);
  watcher = std::thread(Watch);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return true;
}

void QuitSignals::Stop() {
  if (!watcher.joinable()) return;
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  const char stop = 0;
  (void)!write(wakeFds[1], &stop, 1);
  // Joined before the pipe closes, as Watch still reads it. Stop must therefore not be called from
  // onQuit, which runs on the watcher itself.
  watcher.join();
  close(wakeFds[0]);
  close(wakeFds[1]);
  wakeFds[0] = wakeFds[1] = -1;
  quitHandler = nullptr;
}
