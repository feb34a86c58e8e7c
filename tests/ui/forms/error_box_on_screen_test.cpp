// The real launcher against a gate on loopback that fails every request:
// the error box shows over the main window with its detail, its retry sends
// a new gate request, and Escape answers no, which sends none.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <json/value.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/context/window_messages.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {
namespace {

// Answers every request with 503 and keeps each request line.
class FailingServer {
 public:
  FailingServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FailingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }

  int port() const { return port_; }
  int CountOf(const std::string& part) {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const std::string& line : lines_) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd in{client, POLLIN, 0};
        if (poll(&in, 1, 2000) <= 0) break;
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<size_t>(got));
      }
      {
        std::lock_guard lock(mutex_);
        lines_.push_back(head.substr(0, head.find("\r\n")));
      }
      const std::string reply =
          "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The newest message box's controls by name; empty while none is shown.
std::map<std::string, Json::Value> MsgBoxControls(ui::ProbeClient& probe) {
  std::map<std::string, Json::Value> controls;
  const auto reply = probe.ListControls("MsgBox");
  if (!reply) return controls;
  for (const Json::Value& control : *reply) controls[control["name"].asString()] = control;
  return controls;
}

// The handles of the message boxes the launcher has open.
std::vector<uint64_t> MsgBoxHandles(ui::ProbeClient& probe) {
  Json::Value request;
  request["op"] = "windows";
  std::vector<uint64_t> handles;
  const auto reply = probe.Ask(request);
  if (!reply) return handles;
  for (const Json::Value& window : (*reply)["windows"]) {
    if (window["class"].asString() == "MsgBox") handles.push_back(window["handle"].asUInt64());
  }
  return handles;
}

TEST(ErrorBox, AFailedCheckShowsItsDetailRetryAsksTheGateAgainAndEscapeAnswersNo) {
  REQUIRE_XVFB();
  FailingServer server;
  ASSERT_GT(server.port(), 0);
  LauncherOnScreen screen("error_box");
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
  fs::create_directories(screen.folder() / "save");
  std::ofstream(screen.folder() / "save/setting.json")
      << "{\"GateURLs\": \"" << base << "gate/\", \"DlcURLs\": \"" << base
      << "cdn/\", \"TrackURL\": \"" << base << "track/json_track?token=t\", \"AttributionURL\": \""
      << base << "v1/adjust\", \"PublicIpURL\": \"" << base << "ip\"}";
  ASSERT_NE(screen.Start(), kNoWindow);

  // The launcher's own check passes its failure by; a game check, asked
  // for the way a second launcher asks, ends in the error box. It is asked
  // again until the first check has left the machine idle.
  std::map<std::string, Json::Value> box;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const std::vector<std::string> words = {kToolsDir + "/window_client",   "post", "launcher",
                                                std::to_string(LM_SHOW_WINDOW), "1",    "0"};
        testsupport::ChildProcess client(words, screen.folder().string(), screen.Environment());
        client.WaitForExit(20s);
        return testsupport::WaitUntil(
            [&] {
              box = MsgBoxControls(screen.probe());
              return !box.empty();
            },
            3s);
      },
      60s))
      << "no error box; requests: " << server.CountOf("") << ", gate: " << server.CountOf("/gate/")
      << ", windows: "
      << screen.probe()
             .Ask([] {
               Json::Value r;
               r["op"] = "windows";
               return r;
             }())
             .value_or(Json::Value())
             .toStyledString();
  EXPECT_FALSE(box["content"]["text"].asString().empty());
  EXPECT_FALSE(box["detail"]["text"].asString().empty()) << "the box shows no detail";
  EXPECT_TRUE(box["detail"]["visible"].asBool());
  ASSERT_TRUE(box["btn_yes"]["visible"].asBool());
  TakeScreenshot("error_box");
  // The main window waits under its box.
  const auto main = screen.MainWindowEntry();
  ASSERT_TRUE(main.has_value());
  EXPECT_FALSE((*main)["enabled"].asBool());

  const std::vector<uint64_t> first = MsgBoxHandles(screen.probe());
  ASSERT_EQ(first.size(), 1u);
  const int gateAsked = server.CountOf("/gate/");
  ASSERT_GT(gateAsked, 0);
  ASSERT_TRUE(screen.probe().Click("MsgBox", "btn_yes"));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return server.CountOf("/gate/") > gateAsked; }, 30s))
      << "retry sent no gate request";

  // The retry fails too; Escape on its box answers no: no new request.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const std::vector<uint64_t> open = MsgBoxHandles(screen.probe());
        return open.size() == 1 && open[0] != first[0];
      },
      60s))
      << "the failed retry showed no new box";
  const int afterRetry = server.CountOf("/gate/");
  Json::Value escape;
  escape["op"] = "key";
  escape["window"] = "MsgBox";
  escape["key"] = "Escape";
  const auto pressed = screen.probe().Ask(escape);
  ASSERT_TRUE(pressed.has_value());
  ASSERT_TRUE((*pressed)["ok"].asBool());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return MsgBoxHandles(screen.probe()).empty(); }, 10s));
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(server.CountOf("/gate/"), afterRetry);
  EXPECT_TRUE(screen.launcher().Running());
  const auto after = screen.MainWindowEntry();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE((*after)["enabled"].asBool());
}

}  // namespace
}  // namespace formstest
