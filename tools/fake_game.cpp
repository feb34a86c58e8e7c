// A stand-in for the game client: holds the game's instance lock, shows
// one window in the window table, registers it with the launcher, asks
// the launcher scripted questions, and writes down everything it is given
// (arguments, working folder, messages) until it is killed or closed.
//
// Options may come first on the command line or from the environment, so
// that the launcher's own arguments reach the game untouched:
//   --record=FILE      FAKE_GAME_RECORD      the event file (else stdout)
//   --property         FAKE_GAME_PROPERTY=1  mark the window "_ZEB_GAME_TW"
//   --query=ID,ID,...  FAKE_GAME_QUERY       messages to send after registering
//   --timeout-ms=N     FAKE_GAME_TIMEOUT_MS  the send time-out
// Exit codes: 0 closed or asked to quit, 3 another instance runs, 4 no window.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/named_lock.h"
#include "platform/quit_signals.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_directory.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "tools/event_log.h"
#include "tools/tool_numbers.h"

namespace {

constexpr uint32_t kRegisterGameWindow = 2525;  // GM_REGISTER_GAME_WINDOW

struct Options {
  std::string record;
  bool property = false;
  std::vector<uint32_t> queries;
  std::chrono::milliseconds timeout = kDefaultWindowSendTimeout;
};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::vector<uint32_t> ParseQueries(const std::string& text) {
  std::vector<uint32_t> ids;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const auto id = ParseToolNumber(std::string_view(text).substr(start, end - start));
    if (id && *id >= 0 && *id <= 0xffffffffLL) ids.push_back(static_cast<uint32_t>(*id));
    start = end + 1;
  }
  return ids;
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  options.record = Env("FAKE_GAME_RECORD");
  options.property = Env("FAKE_GAME_PROPERTY") == "1";
  std::string queries = Env("FAKE_GAME_QUERY");
  std::string timeout = Env("FAKE_GAME_TIMEOUT_MS");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--record=", 0) == 0) {
      options.record = arg.substr(9);
    } else if (arg == "--property") {
      options.property = true;
    } else if (arg.rfind("--query=", 0) == 0) {
      queries = arg.substr(8);
    } else if (arg.rfind("--timeout-ms=", 0) == 0) {
      timeout = arg.substr(13);
    }
  }
  options.queries = ParseQueries(queries);
  if (const auto ms = ParseToolNumber(timeout); ms && *ms > 0) {
    options.timeout = std::chrono::milliseconds(*ms);
  }
  return options;
}

// The game's own thread: window messages become tasks run here in order.
class TaskQueue {
 public:
  bool Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wake_.notify_all();
    return true;
  }
  void Quit() {
    std::lock_guard lock(mutex_);
    quit_ = true;
    wake_.notify_all();
  }
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
      if (quit_) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool quit_ = false;
};

// The launcher's main window: class "Launcher", marked with its own handle.
WindowHandle FindLauncher() {
  for (const WindowRecord& record : ReadLiveWindowRecords()) {
    const auto mark = record.properties.find("_ZEB_LAUNCHER_TW");
    if (record.className == "Launcher" && mark != record.properties.end() &&
        mark->second == record.handle) {
      return record.handle;
    }
  }
  return kNoWindow;
}

std::string Number(int64_t value) { return std::to_string(value); }
std::string Unsigned(uint64_t value) { return std::to_string(value); }

}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  EventLog log(options.record);
  log.Write({"start", Number(getpid())});
  for (int i = 0; i < argc; ++i) log.Write({"argv", Number(i), argv[i]});
  char folder[4096];
  log.Write({"cwd", getcwd(folder, sizeof(folder)) != nullptr ? folder : ""});

  NamedLock instance;
  if (instance.TryAcquire("_Quil_Instance_") != NamedLock::Result::Acquired) {
    log.Write({"instance", "held"});
    return 3;
  }

  TaskQueue queue;
  QuitSignals::Install([&queue] { queue.Quit(); });
  auto host = WindowHost::Create(
      "UnityWndClass",
      [&](const WindowMessage& message) -> intptr_t {
        log.Write({"message", Unsigned(message.message), Unsigned(message.wParam),
                   Number(message.lParam), message.sent ? "sent" : "posted",
                   Unsigned(message.data.size())});
        if (message.message == kCloseWindowMessage) queue.Quit();
        return 0;
      },
      [&queue](std::function<void()> task) { return queue.Post(std::move(task)); });
  if (!host) {
    log.Write({"window", "failed"});
    QuitSignals::Stop();
    return 4;
  }
  if (options.property) host->SetProperty("_ZEB_GAME_TW", host->handle());
  log.Write({"window", Unsigned(host->handle())});

  UserWindowTable table(options.timeout);
  const WindowHandle launcher = FindLauncher();
  log.Write({"launcher", Unsigned(launcher)});
  if (launcher != kNoWindow) {
    std::vector<uint32_t> sends{kRegisterGameWindow};
    sends.insert(sends.end(), options.queries.begin(), options.queries.end());
    for (const uint32_t id : sends) {
      const intptr_t lParam = id == kRegisterGameWindow ? static_cast<intptr_t>(host->handle()) : 0;
      const auto start = std::chrono::steady_clock::now();
      const auto reply = table.TrySend(launcher, id, 0, lParam);
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      log.Write({"reply", Unsigned(id), reply ? Number(*reply) : "none", Number(waited.count())});
    }
  }
  log.Write({"ready"});

  queue.Run();
  host.reset();
  QuitSignals::Stop();
  log.Write({"quit"});
  return 0;
}
