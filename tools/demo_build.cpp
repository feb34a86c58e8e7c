// Writes the demo's content service as static files for nginx: the build
// in three versions, the gate, pre-download and activity replies, and the
// nginx configuration (tools/demo_build_site.h gives the layout).
//
//   demo_build --root DIR [--data-mib N] [--game-exe FILE]
//              [--port N [--rate-kib N]] [--serve VERSION]
//
// The build is generated into DIR/build unless it is there with the same
// data size and game program (the fake game beside this tool by default).
// --port writes the replies and the configuration for 127.0.0.1:N; port 0
// picks a free one, printed and written to DIR/nginx/port. --serve makes
// VERSION the served one, in one rename, also while nginx runs; alone, it
// touches nothing else.
//
// Exit codes: 0 done, 1 a step failed, 2 usage.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/demo_build_site.h"
#include "tools/demo_build_tree.h"
#include "tools/tool_numbers.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string root;
  DemoBuildOptions build;
  std::optional<int> port;
  int rateKiB = 0;
  std::string serve;
  bool dataGiven = false;
};

std::optional<int64_t> Number(const std::string& text, int64_t most) {
  const auto value = ParseToolNumber(text);
  if (!value || *value < 0 || *value > most) return std::nullopt;
  return value;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  std::error_code code;
  options.build.gameExe =
      (fs::read_symlink("/proc/self/exe", code).parent_path() / "fake_game").string();
  if (argc % 2 == 0) return std::nullopt;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    std::optional<int64_t> number;
    if (key == "--root") {
      options.root = value;
    } else if (key == "--game-exe") {
      options.build.gameExe = value;
    } else if (key == "--data-mib" && (number = Number(value, 1 << 16))) {
      options.build.dataBytes = static_cast<uint64_t>(*number) << 20;
      options.dataGiven = true;
    } else if (key == "--port" && (number = Number(value, 65535))) {
      options.port = static_cast<int>(*number);
    } else if (key == "--rate-kib" && (number = Number(value, 1 << 30))) {
      options.rateKiB = static_cast<int>(*number);
    } else if (key == "--serve" && DemoVersionIndex(value) >= 0) {
      options.serve = value;
    } else {
      return std::nullopt;
    }
  }
  if (options.root.empty()) return std::nullopt;
  return options;
}

// A port nobody listens on now; the caller retries should another take it
// before nginx does.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  if (fd >= 0) close(fd);
  return ok ? ntohs(address.sin_port) : 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: demo_build --root DIR [--data-mib N] [--game-exe FILE]\n"
               "                  [--port N [--rate-kib N]] [--serve VERSION]\n"
               "versions:");
  for (const DemoVersion& version : DemoVersions())
    std::fprintf(stderr, " %s", version.game.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

int Failed(const std::string& error) {
  std::fprintf(stderr, "demo_build: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) return Usage();
  const fs::path root(options->root);

  bool generated = false;
  std::string error;
  // A switch alone leaves the build and the replies as they are.
  const bool switchOnly = !options->serve.empty() && !options->port && !options->dataGiven;
  if (!switchOnly &&
      !EnsureDemoBuild((root / "build").string(), options->build, generated, error)) {
    return Failed(error);
  }
  if (generated) std::printf("demo_build: generated the build in %s\n", (root / "build").c_str());
  if (options->port) {
    const int port = *options->port != 0 ? *options->port : FreePort();
    if (port == 0) return Failed("no free port on 127.0.0.1");
    if (!WriteDemoSite(root.string(), {port, options->rateKiB}, error)) return Failed(error);
    std::printf("demo_build: port %d\n", port);
  }
  if (!options->serve.empty() && !ServeDemoVersion(root.string(), options->serve, error)) {
    return Failed(error);
  }
  return 0;
}
