/*
 * Builds a demo tree with the demo_build tool, runs nginx on it as a child process and reads the
 * request logs back from files. Start does one whole attempt, from choosing a port to seeing it
 * accept connections, and the constructor repeats it only while the port turns out to be taken.
 * port_ is set last, so a non-zero port means that nginx answered.
 */
#include "support/demo_nginx.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/file_text.h"

namespace testsupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs a tool to its end; its output goes to the test's own.
int RunTool(const std::vector<std::string>& argv, const fs::path& folder) {
  ChildProcess tool(argv, folder.string());
  // A tool that overruns 300 seconds or dies from a signal counts as -1, which callers treat like
  // any other failure.
  return tool.WaitForExit(300s).value_or(-1);
}

}  // namespace

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::string NginxProgram() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/nginx").c_str(), X_OK) == 0) return folder + "/nginx";
  }
  // Tried after PATH, which for ordinary users often lacks the sbin folders.
  for (const char* folder : {"/usr/sbin", "/sbin", "/usr/local/sbin"}) {
    const std::string program = std::string(folder) + "/nginx";
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return "nginx";
}

DemoNginx::DemoNginx(const fs::path& root, const std::string& toolsDir,
                     const DemoNginxOptions& options)
    : root_(fs::absolute(root)), toolsDir_(toolsDir) {
  fs::create_directories(root_);
  // The port is free when chosen, but another may take it before nginx
  // listens: choose again.
  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    // Start returns true both on success, where the port now set ends the loop, and on a taken
    // port, where port_ is still 0 and the next of at most five attempts follows.
    if (!Start(options)) break;  // anything but a taken port
  }
}

DemoNginx::~DemoNginx() {
  if (!nginx_) return;
  // A process halted by SIGSTOP does not act on SIGTERM until it is continued, so SIGCONT goes
  // first.
  nginx_->Signal(SIGCONT);
  nginx_->Signal(SIGTERM);
  nginx_->WaitForExit(10s);
}

// False when trying again would not help.
bool DemoNginx::Start(const DemoNginxOptions& options) {
  std::vector<std::string> build = {toolsDir_ + "/demo_build",
                                    "--root",
                                    root_.string(),
                                    "--data-mib",
                                    std::to_string(options.dataMiB),
                                    "--port",
                                    "0"};
  if (options.rateKiB > 0) {
    build.insert(build.end(), {"--rate-kib", std::to_string(options.rateKiB)});
  }
  if (RunTool(build, root_) != 0) {
    error_ = "demo_build failed";
    return false;
  }
  // Port 0 was passed to demo_build, so the number actually used is read from the file in the
  // tree.
  const int port = std::atoi(ReadAll(root_ / "nginx/port").c_str());
  const fs::path nginx = root_ / "nginx";
  nginx_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{NginxProgram(), "-p", nginx.string() + "/", "-c",
                               (nginx / "nginx.conf").string(), "-e",
                               (nginx / "logs/error.log").string()},
      nginx.string());
  // Also ends when nginx exits, so a failed start does not cost the full 30 seconds.
  WaitUntil([&] { return Accepts(port) || !nginx_->Running(); }, 30s);
  // An accepted connection alone proves little, as another program may hold the port; nginx must
  // still be running too.
  if (nginx_->Running() && Accepts(port)) {
    port_ = port;
    return true;
  }
  error_ = "nginx did not start: " + ReadAll(nginx / "logs/error.log");
  nginx_.reset();
  // nginx's own log text decides whether another port is worth trying.
  return error_.find("Address already in use") != std::string::npos;
}

fs::path DemoNginx::VersionFolder(const std::string& version) const {
  return root_ / "build" / version;
}

bool DemoNginx::Serve(const std::string& version) {
  return RunTool({toolsDir_ + "/demo_build", "--root", root_.string(), "--serve", version},
                 root_) == 0;
}

void DemoNginx::Stop(bool stop) {
  if (nginx_) nginx_->Signal(stop ? SIGSTOP : SIGCONT);
}

std::string DemoNginx::Log() const { return ReadAll(root_ / "nginx/logs/all.log"); }

std::string DemoNginx::Log(const std::string& kind) const {
  return ReadAll(root_ / "nginx/logs" / (kind + ".log"));
}

std::vector<std::string> DemoNginx::Requests(const std::string& prefix) const {
  std::vector<std::string> found;
  std::istringstream log(Log());
  for (std::string line; std::getline(log, line);) {
    // Cuts the leading time: "0.5 GET /a - 200 9" becomes "GET /a - 200 9". A line without a blank
    // stays whole, since npos + 1 is 0.
    const std::string request = line.substr(line.find(' ') + 1);
    if (request.starts_with(prefix)) found.push_back(request);
  }
  return found;
}

}  // namespace testsupport
