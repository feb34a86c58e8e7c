/*
 * Runs nginx as a child process on a loopback port and reports what it served from its logs. The
 * constructor writes the configuration and starts the server, Serve switches the tree and gate
 * reply while it runs, and Requests, BytesSent and Log read the log files afresh on each call.
 * They all work in the folder root_, whose layout Config relies on.
 */
#include "kill/static_service.h"

#include <arpa/inet.h>
#include <json/value.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/text/json_text.h"
#include "support/demo_nginx.h"
#include "support/file_text.h"

namespace killtest {
namespace {

using namespace std::chrono_literals;
using testsupport::Accepts;
using testsupport::ReadAll;

// A port nothing listens on now; nginx takes it a moment later.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  int port = 0;
  // The address still has port 0, so bind lets the kernel pick a free port and getsockname reads
  // it back. If either fails the result is 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

std::string Config(const fs::path& root, int port, size_t rate) {
  const std::string r = root.string();
  std::ostringstream text;
  // Requests reads the log_format fields back in this order. The parent folder of the temp paths
  // must exist before nginx starts. Only /cdn/ is slowed, to rate bytes a second per request.
  text << "worker_processes 2;\n"
       << "user root;\n"
       << "pid " << r << "/nginx.pid;\n"
       << "error_log " << r << "/error.log crit;\n"
       << "events { worker_connections 256; }\n"
       << "http {\n"
       << "  log_format kill '$request_method $uri $status $body_bytes_sent \"$http_range\"';\n"
       << "  access_log " << r << "/access.log kill;\n"
       << "  client_body_temp_path " << r << "/temp/body;\n"
       << "  proxy_temp_path " << r << "/temp/proxy;\n"
       << "  fastcgi_temp_path " << r << "/temp/fastcgi;\n"
       << "  uwsgi_temp_path " << r << "/temp/uwsgi;\n"
       << "  scgi_temp_path " << r << "/temp/scgi;\n"
       << "  default_type application/octet-stream;\n"
       << "  sendfile on;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << port << ";\n"
       << "    root " << r << "/www;\n"
       << "    location /cdn/ { limit_rate " << rate << "; }\n"
       << "    location /gate/ { default_type application/json; }\n"
       << "    location = /gate/pre_download { return 200 '{\"info\": []}'; }\n"
       << "    location = /ip { return 200 \"127.0.0.1\\n\"; }\n"
       << "    location /track/ { return 200 \"{}\"; }\n"
       << "    location /v1/ { return 200 \"{}\"; }\n"
       << "  }\n"
       << "}\n";
  return text.str();
}

}  // namespace

StaticService::StaticService(const fs::path& root, size_t rate) : root_(root) {
  fs::create_directories(root_ / "temp");
  fs::create_directories(root_ / "www/gate/get");
  // Another process can take the port before nginx binds it, hence up to five tries with a new
  // port. If all fail, port_ stays 0.
  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    const int port = FreePort();
    std::ofstream(root_ / "nginx.conf") << Config(root_, port, rate);
    nginx_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::NginxProgram(), "-p", root_.string(), "-c",
                                 (root_ / "nginx.conf").string(), "-e",
                                 (root_ / "error.log").string(), "-g", "daemon off;"},
        root_.string());
    // An early exit ends the wait at once. Running is asked again because Accepts can also be true
    // when another process holds the port.
    if (testsupport::WaitUntil([&] { return Accepts(port) || !nginx_->Running(); }, 10s) &&
        nginx_->Running()) {
      port_ = port;
    }
  }
}

StaticService::~StaticService() {
  if (nginx_ && nginx_->Running()) {
    nginx_->Signal(SIGTERM);
    nginx_->WaitForExit(10s);
  }
}

void StaticService::Serve(const fs::path& tree) {
  // The link changes in one rename, so a request sees one version or the other.
  const fs::path link = root_ / "www/cdn";
  const fs::path next = root_ / "www/.cdn.next";
  fs::remove(next);
  fs::create_directory_symlink(tree / "cdn", next);
  fs::rename(next, link);

  Json::Value others(Json::objectValue);
  others["DlcAddr"].append(Base() + "cdn/");
  others["PatchOption"] = 2;
  others["PreDlcCheck"] = false;
  Json::Value reply(Json::objectValue);
  reply["DlcAddr"].append(Base() + "cdn/");
  reply["Others"] = JsonToCompactText(others);
  reply["CDN"] = ReadAll(tree / "cdn/version_map.txt");
  const fs::path gate = root_ / "www/gate/get/urls";
  // The unnamed stream closes at the end of this statement, so the reply is complete before the
  // rename. The link has already changed, so a client that sees the new reply finds the new tree.
  std::ofstream(root_ / "www/gate/get/.urls.next") << JsonToCompactText(reply);
  fs::rename(root_ / "www/gate/get/.urls.next", gate);
}

std::vector<ServedRequest> StaticService::Requests() const {
  std::vector<ServedRequest> requests;
  std::istringstream lines(ReadAll(root_ / "access.log"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    ServedRequest request;
    words >> request.method >> request.path >> request.status >> request.bytes >> request.range;
    // A range logged as "bytes=0-99" loses its quotes here; a missing header is logged as "-" and
    // becomes empty below. The length check keeps substr from throwing on an empty word.
    if (request.range.size() >= 2)
      request.range = request.range.substr(1, request.range.size() - 2);
    if (request.range == "-") request.range.clear();
    requests.push_back(request);
  }
  return requests;
}

size_t StaticService::BytesSent(const std::string& prefix) const {
  size_t bytes = 0;
  for (const ServedRequest& request : Requests()) {
    // Counts body bytes without headers, added up over repeated and partial requests. An empty
    // prefix matches every path.
    if (request.path.starts_with(prefix)) bytes += request.bytes;
  }
  return bytes;
}

std::string StaticService::Log() const {
  return ReadAll(root_ / "access.log") + ReadAll(root_ / "error.log");
}

}  // namespace killtest
