// A command-line client of the window table, for tests, the demo and a
// curious user: lists windows, finds one, sends or posts a message, and
// hands the launcher a tray-balloon request.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/tray_balloon_request.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_directory.h"
#include "platform/window_table/window_queries.h"
#include "platform/window_table/window_table_messages.h"
#include "tools/tool_numbers.h"

namespace {

// Exit codes of the process. kNotFound also covers a message that was not delivered or got no
// reply.
constexpr int kOk = 0;
constexpr int kNotFound = 1;
constexpr int kUsage = 2;

// Prints to stderr so that stdout carries results only, and returns the exit code so callers can
// write return Usage().
int Usage() {
  std::fputs(
      "usage: window_client [--timeout-ms N] COMMAND ...\n"
      "  list                                  handle, pid, class, visible, properties\n"
      "  find CLASS [PROPERTY]                 first window of CLASS (whose PROPERTY\n"
      "                                        holds its own handle)\n"
      "  send WINDOW MESSAGE WPARAM LPARAM     prints the reply\n"
      "  post WINDOW MESSAGE WPARAM LPARAM\n"
      "  balloon WINDOW TITLE TEXT [--sound PATH] [--flash HANDLE] [--tag N]\n"
      "WINDOW: a handle, class:NAME, or launcher (the launcher's main window)\n",
      stderr);
  return kUsage;
}

// The fixed forms are tried before the number, so a class called launcher has to be given as
// class:launcher. Text that is no number gives kNoWindow, while a numeric handle is passed on
// without checking that the window exists.
WindowHandle ResolveWindow(UserWindowTable& table, const std::string& text) {
  if (text == "launcher") return FirstWindowMarkedWithOwnHandle(table, "_ZEB_LAUNCHER_TW");
  if (text.rfind("class:", 0) == 0) return table.FindWindowByClass(text.substr(6));
  const auto number = ParseToolNumber(text);
  return number ? static_cast<WindowHandle>(*number) : kNoWindow;
}

// Prints one line per window with tabs between the fields. Properties share the last field, as in
// "a=1,b=2", and it is empty when there are none.
int List() {
  for (const WindowRecord& record : ReadLiveWindowRecords()) {
    std::string properties;
    for (const auto& [name, value] : record.properties) {
      if (!properties.empty()) properties += ",";
      properties += name + "=" + std::to_string(value);
    }
    std::printf("%llu\t%d\t%s\t%d\t%s\n", static_cast<unsigned long long>(record.handle),
                static_cast<int>(record.pid), record.className.c_str(), record.visible ? 1 : 0,
                properties.c_str());
  }
  return kOk;
}

int Find(UserWindowTable& table, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Usage();
  for (const WindowHandle window : table.EnumerateWindows()) {
    const auto record = ReadLiveWindowRecord(window);
    // A handle from the enumeration may have no live record by now, so it is skipped like a window
    // of another class.
    if (!record || record->className != args[0]) continue;
    if (args.size() == 2) {
      const auto value = table.GetProperty(window, args[1]);
      // A window of the right class whose property is missing or holds another value does not end
      // the search; a later one may still match.
      if (!value || *value != window) continue;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(window));
    return kOk;
  }
  return kNotFound;
}

int SendOrPost(UserWindowTable& table, bool send, const std::vector<std::string>& args) {
  if (args.size() != 4) return Usage();
  const WindowHandle window = ResolveWindow(table, args[0]);
  const auto message = ParseToolNumber(args[1]);
  const auto wParam = ParseToolNumber(args[2]);
  const auto lParam = ParseToolNumber(args[3]);
  // The message number must fit 32 bits, since the cast below would cut 0x100000001 down to 1. The
  // other two may be negative: a wParam of -1 becomes all bits set. Bad numbers report usage even
  // when the window is missing too.
  if (!message || !wParam || !lParam || *message < 0 || *message > 0xffffffffLL) return Usage();
  if (window == kNoWindow) {
    std::fputs("no such window\n", stderr);
    return kNotFound;
  }
  const auto id = static_cast<uint32_t>(*message);
  if (!send) {
    // A successful post prints nothing, as there is no reply to show.
    if (table.PostMessage(window, id, static_cast<uintptr_t>(*wParam), *lParam)) return kOk;
    std::fputs("not delivered\n", stderr);
    return kNotFound;
  }
  const auto reply = table.TrySend(window, id, static_cast<uintptr_t>(*wParam), *lParam);
  // Only an absent reply is a failure; a reply of 0 is printed and exits with kOk.
  if (!reply) {
    std::fputs("no reply\n", stderr);
    return kNotFound;
  }
  std::printf("%lld\n", static_cast<long long>(*reply));
  return kOk;
}

int Balloon(UserWindowTable& table, const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  TrayBalloonRequest request;
  request.title = args[1];
  request.text = args[2];
  int64_t tag = 0;
  // Options follow the three fixed arguments as name and value pairs, hence the step of 2. A name
  // without a value is a usage error, and the last of a repeated option wins.
  for (size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Usage();
    if (args[i] == "--sound") {
      request.soundPath = args[i + 1];
    } else if (args[i] == "--flash" || args[i] == "--tag") {
      const auto number = ParseToolNumber(args[i + 1]);
      if (!number) return Usage();
      if (args[i] == "--tag") {
        tag = *number;
      } else {
        request.flashWindow = static_cast<WindowHandle>(*number);
      }
    } else {
      return Usage();
    }
  }
  // Looked up after the options are read, so a mistyped option reports usage before any window is
  // searched for.
  const WindowHandle window = ResolveWindow(table, args[0]);
  if (window == kNoWindow) {
    std::fputs("no such window\n", stderr);
    return kNotFound;
  }
  // The tag travels as the numeric parameter beside the encoded request, not inside it.
  const auto reply = table.TrySend(window, kCopyDataMessage, 0, static_cast<intptr_t>(tag),
                                   EncodeTrayBalloonRequest(request));
  if (!reply) {
    std::fputs("no reply\n", stderr);
    return kNotFound;
  }
  std::printf("%lld\n", static_cast<long long>(*reply));
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::chrono::milliseconds timeout = kDefaultWindowSendTimeout;
  // Recognised only ahead of the command. Alone, without a value, it is taken for a command and
  // ends in usage.
  if (args.size() >= 2 && args[0] == "--timeout-ms") {
    const auto number = ParseToolNumber(args[1]);
    if (!number || *number <= 0) return Usage();
    timeout = std::chrono::milliseconds(*number);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  const std::string command = args[0];
  // With the command gone, args[0] is the first argument of the command itself.
  args.erase(args.begin());
  UserWindowTable table(timeout);
  // "list" with extra arguments matches nothing here and falls through to usage.
  if (command == "list" && args.empty()) return List();
  if (command == "find") return Find(table, args);
  if (command == "send") return SendOrPost(table, true, args);
  if (command == "post") return SendOrPost(table, false, args);
  if (command == "balloon") return Balloon(table, args);
  return Usage();
}
