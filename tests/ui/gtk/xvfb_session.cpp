/*
 * Starts one Xvfb for the test process, points the environment at it and opens GTK there, all on
 * the first call that needs the server. The result is kept in a function-local static, so a failed
 * start is not tried again and the server and its folder go when the process exits. The waiting
 * helpers keep the GLib context turning while they check a condition, and the pointer and
 * screenshot helpers run outside tools through the same pump.
 */
#include "ui/gtk/xvfb_session.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/startup/thread_ids.h"
#include "support/child_process.h"
#include "ui/kit/gtk/glib_message_pump.h"

namespace gtktest {

namespace {

namespace fs = std::filesystem;

struct Server {
  pid_t pid = -1;
  std::string display;
  std::string scratch;
  bool ready = false;

  // Asks the server to end and waits for it, so no zombie stays behind, then removes the folder.
  // Each part is skipped if the start never got that far.
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!scratch.empty()) {
      std::error_code ignored;
      fs::remove_all(scratch, ignored);
    }
  }
};

// The program's full path through PATH, or "".
std::string FindOnPath(const std::string& program) {
  const char* path = getenv("PATH");
  if (path == nullptr) return "";
  std::string folders = path;
  size_t start = 0;
  // For "/bin:/usr/bin" the first round cuts at 4 and yields "/bin", the second starts at 5, finds
  // no colon and takes the rest.
  while (start <= folders.size()) {
    const size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = folder + "/" + program;
    // Empty PATH entries are passed over, not read as the current folder.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// Xvfb picks a free display number and writes it to the pipe once it
// accepts clients.
bool StartXvfb(Server& server) {
  // A missing program is noticed before anything is forked.
  if (FindOnPath("Xvfb").empty()) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    // The server goes with the test process, also when a test aborts.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(fds[1], 3);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x900x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // _exit skips the exit handlers and static destructors copied from the test process, which
    // must not run in the child.
    _exit(127);
  }
  // With the parent's write end closed, read reports the end of the pipe if Xvfb dies; otherwise
  // the loop would wait out its time-out.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  // Stored before the wait, so the destructor ends the server even if no number ever arrives.
  server.pid = pid;
  std::string number;
  pollfd waitFor{fds[0], POLLIN, 0};
  // The number may come in pieces, so reading goes on to the newline. The 30 seconds apply to each
  // poll, not to the whole wait.
  while (number.find('\n') == std::string::npos && poll(&waitFor, 1, 30000) > 0) {
    char buffer[16];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) return false;
  // "99\n" has become "99" by now and gives the display ":99".
  server.display = ":" + number;
  return true;
}

Server& TheServer() {
  static Server server;
  // The initializer runs once, after server has been constructed, and later calls get the same
  // outcome. An early return leaves ready false.
  static const bool started = [] {
    char pattern[] = "/tmp/gtk_test.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    server.scratch = pattern;
    if (!StartXvfb(server)) return false;
    // The variables have to be set before gtk_init_check, which opens the display they name.
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const std::string folder = server.scratch + "/" + name;
      fs::create_directories(folder);
      setenv(name, folder.c_str(), 1);
    }
    server.ready = gtk_init_check(nullptr, nullptr) != FALSE;
    return server.ready;
  }();
  (void)started;
  return server;
}

}  // namespace

bool XvfbSession::Ensure() { return TheServer().ready; }
const std::string& XvfbSession::Display() { return TheServer().display; }
const std::string& XvfbSession::ScratchFolder() { return TheServer().scratch; }

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // timeout of zero. The iteration does not block; the short sleep when nothing was pending avoids
  // a busy loop and still lets the deadline be seen.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return true;
}

void PumpFor(std::chrono::milliseconds duration) {
  // The condition never holds, so the pump runs for the full duration.
  PumpUntil([] { return false; }, duration);
}

bool RunUiLoopUntil(const std::function<void()>& start, const std::function<bool()>& done,
                    std::chrono::milliseconds timeout) {
  nbase::MessageLoop loop(std::make_unique<ui::GlibMessagePump>());
  if (!nbase::RegisterThread(kUiThread)) {
    ADD_FAILURE() << "thread 0 is held already";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool held = false;
  // The watch posts itself again every 10 ms. It is a named variable because the lambda refers to
  // it by reference; it must live until Run has returned.
  std::function<void()> watch = [&] {
    // Asked before the clock is looked at, so a condition that comes true by the last check still
    // counts.
    held = done();
    if (held || std::chrono::steady_clock::now() >= deadline) {
      loop.Quit();
      return;
    }
    loop.PostDelayedTask(watch, nbase::TimeDelta::FromMicroseconds(10000));
  };
  // Posted ahead of the watch so that done is first asked after start has run.
  if (start) loop.PostTask(start);
  loop.PostTask(watch);
  loop.Run();
  nbase::UnregisterThread();
  return held;
}

bool RunDisplayTool(const std::vector<std::string>& argv) {
  // The tool may need answers from our windows (a synchronous move waits
  // for the pointer event), so the GLib loop keeps running meanwhile.
  if (argv.empty()) return false;
  std::vector<std::string> resolved = argv;
  resolved[0] = FindOnPath(argv[0]);
  if (resolved[0].empty()) return false;
  testsupport::ChildProcess tool(resolved, XvfbSession::ScratchFolder(),
                                 {"DISPLAY=" + XvfbSession::Display()});
  if (!tool.started()) return false;
  std::optional<int> code;
  PumpUntil(
      [&] {
        // A wait of zero only polls; a longer one would stop the GLib loop the tool may depend on.
        code = tool.WaitForExit(std::chrono::milliseconds(0));
        return code.has_value() || !tool.Running();
      },
      std::chrono::seconds(30));
  // The tool may end between the two calls in the condition, which stops the pump without a code,
  // so it is asked once more. After a time-out there is still no code and the result is false.
  if (!code) code = tool.WaitForExit(std::chrono::milliseconds(0));
  return code && *code == 0;
}

bool ClickAt(int x, int y) {
  return RunDisplayTool(
      {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

bool Screenshot(const std::string& pngPath) {
  return RunDisplayTool({"import", "-window", "root", pngPath});
}

long PixelAt(const std::string& pngPath, int x, int y) {
  GdkPixbuf* image = gdk_pixbuf_new_from_file(pngPath.c_str(), nullptr);
  if (image == nullptr) return -1;
  long color = -1;
  if (x >= 0 && y >= 0 && x < gdk_pixbuf_get_width(image) && y < gdk_pixbuf_get_height(image)) {
    // Rows can be padded, so the step down is the row stride, and the step across is 3 or 4 bytes
    // depending on alpha. Bytes 255, 0, 0 become 0xff0000.
    const guchar* pixel = gdk_pixbuf_get_pixels(image) + y * gdk_pixbuf_get_rowstride(image) +
                          x * gdk_pixbuf_get_n_channels(image);
    color = (long{pixel[0]} << 16) | (long{pixel[1]} << 8) | long{pixel[2]};
  }
  g_object_unref(image);
  return color;
}

}  // namespace gtktest
