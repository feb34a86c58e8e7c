// A local stand-in for the maker's servers, for the demo and the end-to-end
// tests: the gate, the content servers with a generated build in two
// versions (byte ranges honoured), the public-address echo and sinks for
// telemetry and attribution. It listens on 127.0.0.1 only and prints one
// line per request: time, method, target, range, status, bytes sent.
//
//   demo_server --root DIR [--port N] [--port-file FILE] [--version V]
//
// The build is generated into DIR when it is not there. The served version
// is the text of DIR/served_version, read at every request, so writing that
// file switches it while the server runs; --version writes it at start.
// Port 0 picks a free port; the port is printed and, with --port-file,
// written to that file once the server accepts connections.
//
//   /gate/get/urls?key=K&udid=U          the gate reply
//   /gate/pre_download?channel=TW&udid=U where the next version lies
//   /cdn/NAME                            the served version's files
//   /next/NAME                           the version after it, if any
//   /ip                                  the caller's address as text
//   /track/json_track (POST), /v1/adjust telemetry and attribution sinks
//   /activity/                           the activity page
//
// Exit codes: 0 after SIGINT or SIGTERM, 1 no build or no port, 2 usage.
#include <httplib.h>
#include <json/value.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/files/file_read.h"
#include "core/files/file_write.h"
#include "core/files/safe_names.h"
#include "core/text/json_text.h"
#include "core/versions/version_file_names.h"
#include "platform/quit_signals.h"
#include "tools/demo_server_build.h"
#include "tools/tool_numbers.h"

namespace {

namespace fs = std::filesystem;

constexpr char kHost[] = "127.0.0.1";
constexpr char kServedVersionFile[] = "served_version";

struct Options {
  std::string root;
  int port = 0;
  std::string portFile;
  std::string version;
};

int IndexOfVersion(std::string_view game) {
  const std::vector<DemoVersion>& versions = DemoVersions();
  for (size_t i = 0; i < versions.size(); ++i) {
    if (versions[i].game == game) return static_cast<int>(i);
  }
  return -1;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--root") {
      options.root = value;
    } else if (key == "--port") {
      const auto port = ParseToolNumber(value);
      if (!port || *port < 0 || *port > 65535) return std::nullopt;
      options.port = static_cast<int>(*port);
    } else if (key == "--port-file") {
      options.portFile = value;
    } else if (key == "--version") {
      if (IndexOfVersion(value) < 0) return std::nullopt;
      options.version = value;
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || options.root.empty()) return std::nullopt;
  return options;
}

std::string Trimmed(std::string text) {
  const char* blanks = " \t\r\n";
  text.erase(0, text.find_first_not_of(blanks));
  text.erase(text.find_last_not_of(blanks) + 1);
  return text;
}

std::string ContentTypeOf(const std::string& name) {
  return name.ends_with(".txt") ? "text/plain" : "application/octet-stream";
}

class DemoService {
 public:
  DemoService(std::string root, int port)
      : root_(std::move(root)),
        base_("http://" + std::string(kHost) + ":" + std::to_string(port) + "/") {}

  const std::string& base() const { return base_; }

  void Install(httplib::Server& server) {
    server.Get("/gate/get/urls", [this](const httplib::Request& req, httplib::Response& res) {
      if (!req.has_param("key") || !req.has_param("udid")) {
        res.status = 400;
        return;
      }
      const int served = Served();
      if (served < 0) {
        res.status = 503;
        return;
      }
      res.set_content(GateReply(served), "application/json");
    });
    server.Get("/gate/pre_download", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("channel") != "TW" || !req.has_param("udid")) {
        res.status = 400;
        return;
      }
      res.set_content(PreDownloadReply(Served()), "application/json");
    });
    server.Get(R"(/cdn/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      ServeFile(Served(), req.matches[1], res);
    });
    server.Get(R"(/next/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      ServeFile(NextOf(Served()), req.matches[1], res);
    });
    server.Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.remote_addr + "\n", "text/plain");
    });
    server.Post("/track/json_track", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{}", "application/json");
    });
    server.Get("/v1/adjust", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("OK", "text/plain");
    });
    server.Get("/activity/", [this](const httplib::Request&, httplib::Response& res) {
      const int served = Served();
      const std::string version = served < 0 ? "none" : DemoVersions()[served].game;
      res.set_content("<!DOCTYPE html><title>Activity</title><p>Demo build " + version + "</p>\n",
                      "text/html; charset=utf-8");
    });
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      const std::string range = req.get_header_value("Range");
      Log(req.method + " " + req.target + " " + (range.empty() ? "-" : range) + " " +
          std::to_string(res.status) + " " + std::to_string(res.body.size()));
    });
  }

  // Prefixed with the wall-clock time; whole lines, so two request threads
  // never interleave.
  void Log(const std::string& line) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis));
    const std::lock_guard<std::mutex> lock(logMutex_);
    std::printf("%s %s\n", stamp, line.c_str());
    std::fflush(stdout);
  }

  // The index in DemoVersions() of the version the file names, or -1.
  int Served() {
    std::string text;
    ReadTextFile((fs::path(root_) / kServedVersionFile).string(), text);
    const int served = IndexOfVersion(Trimmed(text));
    if (lastServed_.exchange(served) != served) {
      Log(served < 0 ? "no version served: " + std::string(kServedVersionFile) + " names none"
                     : "serving " + DemoVersions()[served].game + " (launcher " +
                           DemoVersions()[served].launcher + ")");
    }
    return served;
  }

 private:
  static int NextOf(int served) {
    const int next = served + 1;
    return served >= 0 && next < static_cast<int>(DemoVersions().size()) ? next : -1;
  }

  fs::path VersionFolder(int index) const { return fs::path(root_) / DemoVersions()[index].game; }

  // Both chains read this one reply: the launcher's from "Others", the
  // game's from the top level, with the game map itself as "CDN".
  std::string GateReply(int served) const {
    Json::Value others(Json::objectValue);
    others["DlcAddr"].append(base_ + "cdn/");
    others["PatchOption"] = 2;
    others["UseWebExtraParam"] = false;
    others["DeleteLogTXT"] = false;
    others["PreDlcCheck"] = true;
    others["ActivityAddr"] = base_ + "activity/";
    if (NextOf(served) >= 0) others["PreDlcAddr"].append(base_ + "next/");
    Json::Value reply(Json::objectValue);
    reply["DlcAddr"].append(base_ + "cdn/");
    reply["Others"] = JsonToCompactText(others);
    std::string gameMap;
    if (ReadTextFile((VersionFolder(served) / kGameMapName).string(), gameMap)) {
      reply["CDN"] = gameMap;
    }
    return JsonToCompactText(reply);
  }

  std::string PreDownloadReply(int served) const {
    Json::Value reply(Json::objectValue);
    reply["info"] = Json::Value(Json::arrayValue);
    if (NextOf(served) >= 0) {
      Json::Value addresses(Json::objectValue);
      addresses["TW_pc_addr"].append(base_ + "next/");
      reply["info"].append(JsonToCompactText(addresses));
    }
    return JsonToCompactText(reply);
  }

  // Whole files only: httplib cuts the ranges out of the body and answers
  // 206 with Content-Range.
  void ServeFile(int index, const std::string& name, httplib::Response& res) const {
    std::string content;
    std::error_code code;
    if (index < 0 || !IsSafeRelativePath(name) ||
        !fs::is_regular_file(VersionFolder(index) / name, code) ||
        !ReadTextFile((VersionFolder(index) / name).string(), content)) {
      res.status = 404;
      return;
    }
    res.set_content(content, ContentTypeOf(name));
  }

  const std::string root_;
  const std::string base_;
  std::mutex logMutex_;
  std::atomic<int> lastServed_{-2};
};

int Usage() {
  std::fprintf(stderr,
               "usage: demo_server --root DIR [--port N] [--port-file FILE] [--version V]\n"
               "versions:");
  for (const DemoVersion& version : DemoVersions())
    std::fprintf(stderr, " %s", version.game.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) return Usage();

  bool generated = false;
  std::string error;
  if (!EnsureDemoBuild(options->root, generated, error)) {
    std::fprintf(stderr, "demo_server: %s\n", error.c_str());
    return 1;
  }
  if (generated) std::printf("demo_server: generated the build in %s\n", options->root.c_str());
  const std::string servedFile = (fs::path(options->root) / kServedVersionFile).string();
  std::string current;
  if (!options->version.empty() || !ReadTextFile(servedFile, current)) {
    const std::string version =
        options->version.empty() ? DemoVersions().front().game : options->version;
    if (!WriteTextFile(servedFile, version + "\n")) {
      std::fprintf(stderr, "demo_server: cannot write %s\n", servedFile.c_str());
      return 1;
    }
  }

  httplib::Server server;
  // A short keep-alive lets the server end soon after a signal.
  server.set_keep_alive_timeout(1);
  int port = options->port;
  if (port == 0) {
    port = server.bind_to_any_port(kHost);
  } else if (!server.bind_to_port(kHost, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "demo_server: cannot listen on %s:%d\n", kHost, options->port);
    return 1;
  }
  DemoService service(options->root, port);
  service.Install(server);
  service.Log("listening on " + service.base() + " (root " + options->root + ")");
  service.Served();
  if (!options->portFile.empty() &&
      !WriteTextFile(options->portFile, std::to_string(port) + "\n")) {
    std::fprintf(stderr, "demo_server: cannot write %s\n", options->portFile.c_str());
    return 1;
  }

  std::atomic<bool> done{false};
  QuitSignals::Install([&server, &done] {
    // A signal before the server runs would find nothing to stop.
    while (!done && !server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.stop();
  });
  server.listen_after_bind();
  done = true;
  QuitSignals::Stop();
  return 0;
}
