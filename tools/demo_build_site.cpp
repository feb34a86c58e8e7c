/*
 * Turns a generated build into a site that nginx can serve. WriteDemoSite needs the build first:
 * it reads a version's game map out of the build folder, wraps it in JSON replies, links the build
 * in, and writes a configuration that names the same folders. That configuration reaches replies
 * and content through site/served, so ServeDemoVersion switches what clients see by replacing that
 * link. Steps that can fail return false and leave a line in error.
 */
#include "tools/demo_build_site.h"

#include <json/value.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/files/file_read.h"
#include "core/text/json_text.h"
#include "core/versions/version_file_names.h"
#include "tools/demo_build_files.h"
#include "tools/demo_build_tree.h"

namespace {

namespace fs = std::filesystem;

using demobuild::Fail;
using demobuild::WriteWithFolders;

// Replaces whatever lies at link with a symbolic link to target.
bool Relink(const fs::path& link, const fs::path& target, std::string& error) {
  // The link is made under a second name and renamed over the old one, so a request during the
  // switch finds the old target or the new one, not a gap between them.
  const fs::path fresh = link.string() + ".new";
  std::error_code code;
  // A run stopped before the rename leaves this name behind, and making the link would then fail
  // because it exists.
  fs::remove(fresh, code);
  fs::create_directory_symlink(target, fresh, code);
  if (!code) fs::rename(fresh, link, code);
  if (code) return Fail(error, "cannot link " + link.string() + ": " + code.message());
  return true;
}

// Both chains read this one reply: the launcher's from "Others", the
// game's from the top level, with the game map itself as "CDN".
std::string GateReply(const std::string& base, const std::string& gameMap, bool hasNext) {
  Json::Value others(Json::objectValue);
  others["DlcAddr"].append(base + "cdn/");
  others["PatchOption"] = 2;
  others["UseWebExtraParam"] = false;
  others["DeleteLogTXT"] = false;
  others["PreDlcCheck"] = true;
  others["ActivityAddr"] = base + "activity/";
  // Without a next version the member is left out altogether, not written as an empty list.
  if (hasNext) others["PreDlcAddr"].append(base + "next/");
  Json::Value reply(Json::objectValue);
  reply["DlcAddr"].append(base + "cdn/");
  // Others goes in as a string that holds JSON, so a reader has to parse it a second time; the
  // game map below is likewise embedded as text.
  reply["Others"] = JsonToCompactText(others);
  reply["CDN"] = gameMap;
  return JsonToCompactText(reply);
}

std::string PreDownloadReply(const std::string& base, bool hasNext) {
  Json::Value reply(Json::objectValue);
  // Set outright so that the last version answers with an empty list instead of leaving info out.
  reply["info"] = Json::Value(Json::arrayValue);
  if (hasNext) {
    Json::Value addresses(Json::objectValue);
    addresses["TW_pc_addr"].append(base + "next/");
    reply["info"].append(JsonToCompactText(addresses));
  }
  return JsonToCompactText(reply);
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// One log per kind of request besides the log of all of them.
std::string Logs(const fs::path& logs, const std::string& kind,
                 const std::string& format = "demo") {
  // An access_log in a location replaces the inherited ones, here the http level's off, so both
  // logs are named together. The format argument changes just the first: telemetry.log gets posted
  // lines while all.log keeps demo lines.
  return "      access_log " + Quoted(logs / (kind + ".log")) + " " + format + ";\n" +
         "      access_log " + Quoted(logs / "all.log") + " demo;\n";
}

std::string NginxConfig(const fs::path& root, const DemoSiteOptions& options) {
  const fs::path nginx = root / "nginx";
  const fs::path logs = nginx / "logs";
  const fs::path temp = nginx / "temp";
  // The path keeps the link in it and is not resolved here, so nginx follows the link when
  // requests come in and a switch needs no reload.
  const fs::path served = root / "site/served";
  const std::string port = std::to_string(options.port);
  // With 512 this gives limit_rate 512k, in bytes per second; 0 leaves the directive out, which
  // nginx takes as no limit.
  const std::string rate =
      options.rateKiB > 0 ? "      limit_rate " + std::to_string(options.rateKiB) + "k;\n" : "";
  const std::string content =
      Logs(logs, "content") + rate + "      if (-d $request_filename) { return 404; }\n";
  // Locations with = match one exact path; among prefixes the longest wins, so / catches the rest.
  // A key counts at the start of the arguments or after an &, so monkey= does not pass for key=.
  // Proxying replaces /track/ with /sink/track: /track/a arrives as /sink/tracka, still inside
  // /sink/, whose log is off so that the request is not logged twice.
  return "# The demo's content service, written by demo_build.\n"
         "daemon off;\n"
         "master_process off;\n"  // one process: a stop signal stops the whole service
         "worker_processes 1;\n"
         "pid " +
         Quoted(nginx / "nginx.pid") +
         ";\n"
         "error_log " +
         Quoted(logs / "error.log") +
         " warn;\n"
         "events { worker_connections 512; }\n"
         "http {\n"
         "  client_body_temp_path " +
         Quoted(temp / "body") +
         ";\n"
         "  proxy_temp_path " +
         Quoted(temp / "proxy") +
         ";\n"
         "  fastcgi_temp_path " +
         Quoted(temp / "fastcgi") +
         ";\n"
         "  uwsgi_temp_path " +
         Quoted(temp / "uwsgi") +
         ";\n"
         "  scgi_temp_path " +
         Quoted(temp / "scgi") +
         ";\n"
         // Telemetry bodies stay in memory, where the log can read them.
         "  client_body_buffer_size 1m;\n"
         "  client_max_body_size 1m;\n"
         "  types { text/plain txt; text/html html; }\n"
         "  default_type application/octet-stream;\n"
         "  sendfile on;\n"
         "  log_format demo '$msec $request_method $request_uri $http_range $status "
         "$body_bytes_sent';\n"
         "  log_format posted escape=json '$msec $request_method $request_uri $status "
         "$request_body';\n"
         "  access_log off;\n"
         "  server {\n"
         "    listen 127.0.0.1:" +
         port +
         ";\n"
         "    location / {\n" +
         Logs(logs, "other") +
         "      return 404;\n    }\n"
         "    location = /gate/get/urls {\n" +
         Logs(logs, "gate") +
         "      if ($args !~ \"(^|&)key=\") { return 400; }\n"
         "      if ($args !~ \"(^|&)udid=\") { return 400; }\n"
         "      default_type application/json;\n"
         "      alias " +
         Quoted(served / "gate_urls.json") +
         ";\n    }\n"
         "    location = /gate/pre_download {\n" +
         Logs(logs, "gate") +
         "      if ($arg_channel != \"TW\") { return 400; }\n"
         "      if ($args !~ \"(^|&)udid=\") { return 400; }\n"
         "      default_type application/json;\n"
         "      alias " +
         Quoted(served / "pre_download.json") +
         ";\n    }\n"
         "    location /cdn/ {\n" +
         content + "      alias " + Quoted(served.string() + "/cdn/") +
         ";\n    }\n"
         "    location /next/ {\n" +
         content + "      alias " + Quoted(served.string() + "/next/") +
         ";\n    }\n"
         "    location /activity/ {\n" +
         Logs(logs, "activity") + "      alias " + Quoted(served.string() + "/activity/") +
         ";\n    }\n"
         "    location = /ip {\n" +
         Logs(logs, "echo") +
         "      default_type text/plain;\n"
         "      return 200 \"$remote_addr\\n\";\n    }\n"
         // The body is read, and so logged, only when the request is passed on.
         "    location /track/ {\n" +
         Logs(logs, "telemetry", "posted") + "      proxy_pass http://127.0.0.1:" + port +
         "/sink/track;\n    }\n"
         "    location /sink/ {\n"
         "      access_log off;\n"
         "      default_type application/json;\n"
         "      return 200 \"{}\";\n    }\n"
         "    location /v1/adjust {\n" +
         Logs(logs, "attribution") +
         "      default_type text/plain;\n"
         "      return 200 \"OK\";\n    }\n"
         "  }\n"
         "}\n";
}

}  // namespace

bool WriteDemoSite(const std::string& rootText, const DemoSiteOptions& options,
                   std::string& error) {
  std::error_code code;
  // Made absolute because nginx resolves relative paths in its configuration against its own
  // folders, not the one this tool was started in.
  const fs::path root = fs::absolute(rootText, code);
  if (code) return Fail(error, "cannot resolve " + rootText);
  const std::string base = "http://127.0.0.1:" + std::to_string(options.port) + "/";
  const std::vector<DemoVersion>& versions = DemoVersions();
  for (size_t i = 0; i < versions.size(); ++i) {
    const std::string& version = versions[i].game;
    const fs::path folder = root / "site" / version;
    // With three versions i = 2 gives 3 < 3, so the last one offers no pre-download and gets no
    // next link.
    const bool hasNext = i + 1 < versions.size();
    std::string gameMap;
    if (!ReadTextFile((root / "build" / version / kGameMapName).string(), gameMap)) {
      return Fail(error, "no build of " + version + " in " + (root / "build").string());
    }
    // Link targets are relative to the folder holding the link: from site/10077_0_1,
    // ../../build/10077_0_1 leads to the build under the root.
    if (!WriteWithFolders(folder / "gate_urls.json", GateReply(base, gameMap, hasNext), error) ||
        !WriteWithFolders(folder / "pre_download.json", PreDownloadReply(base, hasNext), error) ||
        !WriteWithFolders(folder / "activity/index.html",
               "<!DOCTYPE html><title>Activity</title><p>Demo build " + version + "</p>\n",
               error) ||
        !Relink(folder / "cdn", fs::path("../../build") / version, error)) {
      return false;
    }
    if (hasNext &&
        !Relink(folder / "next", fs::path("../../build") / versions[i + 1].game, error)) {
      return false;
    }
  }
  // nginx makes the last level of its temp paths, such as temp/body, but neither their parent nor
  // the log folder.
  for (const char* folder : {"nginx/logs", "nginx/temp"}) {
    fs::create_directories(root / folder, code);
    if (code) return Fail(error, "cannot make " + (root / folder).string());
  }
  if (!WriteWithFolders(root / "nginx/nginx.conf", NginxConfig(root, options), error) ||
      !WriteWithFolders(root / "nginx/port", std::to_string(options.port) + "\n", error)) {
    return false;
  }
  // A link from an earlier run is kept, so writing the site again does not undo a switch.
  if (fs::is_symlink(root / "site/served", code)) return true;
  return ServeDemoVersion(root.string(), versions.front().game, error);
}

// The name is checked before it becomes a link target. The target is the bare version, which
// resolves beside the link: served then leads to site/10077_0_2.
bool ServeDemoVersion(const std::string& root, const std::string& version, std::string& error) {
  if (DemoVersionIndex(version) < 0) return Fail(error, "no such version: " + version);
  return Relink(fs::path(root) / "site/served", version, error);
}
