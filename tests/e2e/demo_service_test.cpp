// The demo's content service, nginx serving what tools/demo_build writes:
// the gate replies both chains read, byte ranges of the content paths, the
// fixed answers and their logs, and the real launcher updating its own
// files against it, whole at first and by patch after the served version
// is switched.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/md5.h"
#include "core/text/json_text.h"
#include "support/child_process.h"
#include "support/demo_nginx.h"
#include "support/file_text.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::ReadAll;
using testsupport::WaitUntil;
using testsupport::WriteAll;
namespace fs = std::filesystem;

using testsupport::DemoNginx;
// Each name is both a version's folder in the service and the text its version map carries as the
// version's md5.
constexpr char kFirst[] = "10077_0_1";
constexpr char kSecond[] = "10077_0_2";
constexpr char kThird[] = "10077_0_3";

// A text that does not parse fails the test but does not end it; the caller goes on with whatever
// value came out.
Json::Value Parsed(const std::string& text) {
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(ParseJsonText(text, root, errors)) << errors << "\n" << text;
  return root;
}

// A status of 0 means that no usable answer came: the connection or the send failed, or the reply
// had no complete head.
struct Reply {
  int status = 0;
  std::string head;
  std::string body;
};

// One request over a fresh connection, read until the server closes it.
Reply Send(int port, const std::string& method, const std::string& target,
           const std::string& header, const std::string& body) {
  Reply reply;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A server that stays silent makes recv fail after ten seconds, so the test goes on instead of
  // hanging.
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return reply;
  }
  // Optional header lines are left out altogether when empty. "Connection: close" is required: the
  // read loop below ends when the server closes the connection.
  const std::string request =
      method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
      (header.empty() ? "" : header + "\r\n") +
      (body.empty() ? "" : "Content-Length: " + std::to_string(body.size()) + "\r\n") +
      "Connection: close\r\n\r\n" + body;
  // MSG_NOSIGNAL turns a connection closed by the server into an error return; otherwise SIGPIPE
  // would end the whole test process.
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
    close(fd);
    return reply;
  }
  std::string raw;
  char buffer[65536];
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    raw.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  const size_t split = raw.find("\r\n\r\n");
  // The status line needs 12 characters to hold a code: "HTTP/1.1 " takes 9 and the three digits
  // follow, so "HTTP/1.1 206 ..." gives 206.
  if (split == std::string::npos || raw.size() < 12) return reply;
  reply.status = std::stoi(raw.substr(9, 3));
  reply.head = raw.substr(0, split);
  reply.body = raw.substr(split + 4);
  return reply;
}

Reply Get(int port, const std::string& target, const std::string& header = "") {
  return Send(port, "GET", target, header, "");
}

// Each test gets its own root folder holding the service, the launcher and the launcher's home. A
// test calls StartService first, since the base address and the served files come from it, and
// StartLauncher after that.
class DemoServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/demo_service_e2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_ / "launcher";
    fs::create_directories(folder_);
    fs::create_directories(root_ / "runtime");
    // A runtime directory in the XDG sense has to be open to its owner alone, and the mode given
    // at creation depends on the umask.
    chmod((root_ / "runtime").c_str(), 0700);
  }
  void TearDown() override {
    // The launcher goes first because it talks to the service, and both go before the folder they
    // work in. Left to the destructors, they would still be running while their files are removed.
    launcher_.reset();
    service_.reset();
    fs::remove_all(root_);
  }

  void StartService() {
    service_ = std::make_unique<DemoNginx>(root_ / "service", TOOLS_DIR);
    // An ASSERT in a helper leaves just the helper, so the tests wrap this call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_GT(service_->port(), 0) << service_->error();
    port_ = service_->port();
  }

  std::string Base() const { return service_->Base(); }
  void Serve(const std::string& version) { ASSERT_TRUE(service_->Serve(version)); }
  // Reads the version's folder on disk and not through nginx, which gives the tests something
  // independent to compare replies with.
  std::string Served(const std::string& version, const std::string& name) const {
    return ReadAll(service_->VersionFolder(version) / name);
  }
  size_t LogSize() const { return service_->Log().size(); }
  // The GET requests since the log had from bytes whose target (path and
  // query, as sent) begins with prefix; a trailing blank makes it the
  // whole target.
  std::vector<std::string> RequestsFor(const std::string& prefix, size_t from = 0) const {
    std::vector<std::string> found;
    // The offset is a byte count taken earlier with LogSize, which limits the search to what was
    // logged after that moment.
    std::istringstream log(service_->Log().substr(from));
    for (std::string line; std::getline(log, line);) {
      // Cuts off the first field of the log line, so that the rest begins with the method:
      // "<field> GET /ip - 200 10" becomes "GET /ip - 200 10".
      const std::string request = line.substr(line.find(' ') + 1);
      if (request.starts_with("GET " + prefix)) found.push_back(request);
    }
    return found;
  }

  void StartLauncher() {
    WriteAll(folder_ / "save/setting.json",
             "{\"GateURLs\": \"" + Base() + "gate/\", \"DlcURLs\": \"" + Base() +
                 "cdn/\", \"TrackURL\": \"" + Base() + "track/json_track?token=t\", " +
                 "\"AttributionURL\": \"" + Base() + "v1/adjust\", \"PublicIpURL\": \"" + Base() +
                 "ip\"}");
    // A test may start the launcher twice. The second time the executable is already there, and
    // without this option the copy would throw.
    fs::copy_file(LAUNCHER_EXE, folder_ / "launcher.exe", fs::copy_options::skip_existing);
    // Home and the XDG folders all lie below the test's root, so the launcher neither sees nor
    // changes the files of the user who runs the tests.
    const std::string home = (root_ / "home").string();
    launcher_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{(folder_ / "launcher.exe").string()}, folder_.string(),
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + (root_ / "runtime").string(), "HOME=" + home,
                                 "XDG_CONFIG_HOME=" + home + "/.config",
                                 "XDG_DATA_HOME=" + home + "/.local/share"});
  }

  // The launcher commits the served map last, once every file is in place.
  bool WaitForLauncherFilesOf(const std::string& version) {
    // Read once before the wait, so the target stays fixed while the launcher works.
    const std::string map = Served(version, "launcher_version_map.txt");
    return WaitUntil(
               [&] {
                 // A launcher that has exited ends the wait at once instead of using up the 60
                 // seconds. Since that also makes the wait succeed, the last condition checks
                 // again that it is still running.
                 return ReadAll(folder_ / "launcher_version_map.txt") == map ||
                        !launcher_->Running();
               },
               60s) &&
           launcher_->Running();
  }

  // SIGTERM has to lead to an orderly exit: a code other than 0, or none within 20 seconds, fails
  // the test.
  void StopLauncher() {
    launcher_->Signal(SIGTERM);
    EXPECT_EQ(launcher_->WaitForExit(20s), 0);
  }

  fs::path root_, folder_;
  int port_ = 0;
  std::unique_ptr<DemoNginx> service_;
  std::unique_ptr<ChildProcess> launcher_;
};

TEST_F(DemoServiceTest, GateRepliesNameTheContentServersOfBothChains) {
  ASSERT_NO_FATAL_FAILURE(StartService());

  const Reply gate = Get(port_, "/gate/get/urls?key=WIN10TW_&udid=u1");
  ASSERT_EQ(gate.status, 200);
  const Json::Value reply = Parsed(gate.body);
  EXPECT_EQ(reply["DlcAddr"][0].asString(), Base() + "cdn/");
  // "Others" is JSON text inside a JSON string, so it takes a second parse. "CDN" is built the
  // same way and has to equal the served version map byte for byte.
  ASSERT_TRUE(reply["Others"].isString());
  const Json::Value others = Parsed(reply["Others"].asString());
  EXPECT_EQ(others["DlcAddr"][0].asString(), Base() + "cdn/");
  EXPECT_EQ(others["PatchOption"].asInt(), 2);
  EXPECT_EQ(others["PreDlcAddr"][0].asString(), Base() + "next/");
  EXPECT_EQ(reply["CDN"].asString(), Get(port_, "/cdn/version_map.txt").body);
  EXPECT_EQ(Parsed(reply["CDN"].asString())["version"]["md5"].asString(), kFirst);

  const Reply next = Get(port_, "/gate/pre_download?channel=TW&udid=u1");
  ASSERT_EQ(next.status, 200);
  const Json::Value info = Parsed(next.body)["info"];
  ASSERT_EQ(info.size(), 1u);
  // The entries of "info" are strings holding JSON as well, which explains the parse inside the
  // parse.
  EXPECT_EQ(Parsed(info[0].asString())["TW_pc_addr"][0].asString(), Base() + "next/");
  EXPECT_EQ(Get(port_, "/next/version_map.txt").body, Served(kSecond, "version_map.txt"));

  // The switch is one rename: the next request already sees the second
  // version, which offers the third.
  Serve(kSecond);
  const Json::Value second = Parsed(Get(port_, "/gate/get/urls?key=WIN10TW_&udid=u1").body);
  EXPECT_EQ(Parsed(second["CDN"].asString())["version"]["md5"].asString(), kSecond);
  EXPECT_EQ(Get(port_, "/cdn/version_map.txt").body, Served(kSecond, "version_map.txt"));
  EXPECT_EQ(Get(port_, "/next/version_map.txt").body, Served(kThird, "version_map.txt"));

  // The newest version has nothing after it to pre-download.
  Serve(kThird);
  // With no later version the gate leaves "PreDlcAddr" out instead of sending an empty list, and
  // "info" becomes an empty array.
  const Json::Value newest = Parsed(Get(port_, "/gate/get/urls?key=WIN10TW_&udid=u1").body);
  EXPECT_EQ(Parsed(newest["CDN"].asString())["version"]["md5"].asString(), kThird);
  EXPECT_FALSE(Parsed(newest["Others"].asString()).isMember("PreDlcAddr"));
  EXPECT_EQ(Parsed(Get(port_, "/gate/pre_download?channel=TW&udid=u1").body)["info"].size(), 0u);
  EXPECT_EQ(Get(port_, "/next/version_map.txt").status, 404);

  // Each request lacks one of its two parameters, which is answered with 400; an unknown gate path
  // gets 404.
  for (const char* target : {"/gate/get/urls?key=WIN10TW_", "/gate/get/urls?udid=u1",
                             "/gate/pre_download?udid=u1", "/gate/pre_download?channel=TW"}) {
    EXPECT_EQ(Get(port_, target).status, 400) << target;
  }
  EXPECT_EQ(Get(port_, "/gate/other").status, 404);
}

// The echo, telemetry and attribution answer fixed replies; each kind has
// a log of its own, telemetry's with the bodies sent.
// The build: the fake game as the executable, patched from one version to
// the next; a data file renamed in the second version; data that stays the
// same is one file on disk; the data comes to the size asked for.
TEST_F(DemoServiceTest, TheBuildPatchesTheGameRenamesAFileAndSharesUnchangedData) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  const std::string fakeGame = ReadAll(std::string(TOOLS_DIR) + "/fake_game");
  const Json::Value first = Parsed(Served(kFirst, "version_map.txt"));
  const Json::Value second = Parsed(Served(kSecond, "version_map.txt"));
  for (const char* version : {kFirst, kSecond, kThird}) {
    SCOPED_TRACE(version);
    // Every version's executable is the same program with some bytes added after it. It still runs
    // as the fake game, while the first two versions differ in md5 and so have something to patch.
    const std::string exe = Served(version, "QUIL.exe");
    EXPECT_TRUE(exe.starts_with(fakeGame) && exe.size() > fakeGame.size());
  }
  EXPECT_NE(first["QUIL.exe"]["md5"], second["QUIL.exe"]["md5"]);
  // A patch folder lies inside the new version and is named after the old one, which its list
  // repeats as the version's md5.
  const Json::Value patches = Parsed(Served(kSecond, "patchs/10077_0_1/patch_list.txt"));
  EXPECT_EQ(patches["version"]["md5"].asString(), kFirst);
  EXPECT_TRUE(patches.isMember("QUIL.exe"));
  EXPECT_FALSE(Served(kSecond, "patchs/10077_0_1/QUIL.exe.patch").empty());

  const char* renamed = "QUIL_Data/StreamingAssets/sharedassets0.assets";
  EXPECT_FALSE(second.isMember("QUIL_Data/sharedassets0.assets"));
  // Equal entries mean the same content under a new path: the file was moved, not changed.
  EXPECT_EQ(first["QUIL_Data/sharedassets0.assets"], second[renamed]);

  struct stat one {
  }, two{};
  ASSERT_EQ(stat((service_->VersionFolder(kFirst) / "QUIL_Data/level0.pak").c_str(), &one), 0);
  ASSERT_EQ(stat((service_->VersionFolder(kThird) / "QUIL_Data/level0.pak").c_str(), &two), 0);
  // The same inode number means both names are links to one file, even two versions apart.
  EXPECT_EQ(one.st_ino, two.st_ino);
  Json::Int64 data = 0;
  for (const std::string& name : second.getMemberNames()) {
    if (name.ends_with(".pak") || name.ends_with(".assets")) data += second[name]["size"].asInt64();
  }
  // The .pak and .assets files of the second version add up to exactly 4 MiB, 4194304 bytes; the
  // executable and other files do not count.
  EXPECT_EQ(data, 4 << 20);
}

TEST_F(DemoServiceTest, FixedAnswersAreLoggedByKind) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  const Reply echo = Get(port_, "/ip");
  EXPECT_EQ(echo.status, 200);
  EXPECT_EQ(echo.body, "127.0.0.1\n");
  const Reply track = Send(port_, "POST", "/track/json_track?token=t",
                           "Content-Type: application/json", "{\"event\":\"start\"}");
  EXPECT_EQ(track.status, 200);
  EXPECT_EQ(track.body, "{}");
  const Reply adjust = Get(port_, "/v1/adjust?app_token=a&event=e");
  EXPECT_EQ(adjust.status, 200);
  EXPECT_EQ(adjust.body, "OK");

  // The dash stands where a Range header would be logged, since the request had none.
  EXPECT_NE(service_->Log("echo").find(" GET /ip - 200 "), std::string::npos)
      << service_->Log("echo");
  // The log writes each quote in the body with a backslash before it, so the sent
  // {"event":"start"} appears as {\"event\":\"start\"}.
  EXPECT_NE(service_->Log("telemetry")
                .find(" POST /track/json_track?token=t 200 {\\\"event\\\":\\\"start\\\"}"),
            std::string::npos)
      << service_->Log("telemetry");
  EXPECT_NE(service_->Log("attribution").find(" GET /v1/adjust?app_token=a&event=e - 200 "),
            std::string::npos)
      << service_->Log("attribution");
  EXPECT_EQ(service_->Requests("POST /track/").size(), 1u) << service_->Log();
  // The gate was not asked, so an entry here would mean that the other kinds leak into its log.
  EXPECT_TRUE(service_->Log("gate").empty());
}

TEST_F(DemoServiceTest, ContentPathsHonourRangesAndStayInsideTheServedVersion) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  const std::string big = Served(kFirst, "QUIL_Data/level0.pak");
  // The cases below cut the expected bytes at offset 1048576, which has to lie inside the file.
  ASSERT_GT(big.size(), 1u << 20);
  const std::string size = std::to_string(big.size());
  const std::string last = std::to_string(big.size() - 1);

  // Ranges include both ends: 1048576-1048591 is 16 bytes, and "last-" is the final one. Attempts
  // to climb out of the served folder, with plain or encoded slashes, get 400, while a folder and
  // an unknown name get 404.
  const struct {
    std::string target;
    std::string range;
    int status;
    std::string body;
    std::string contentRange;
  } cases[] = {
      {"/cdn/QUIL_Data/level0.pak", "bytes=1048576-1048591", 206, big.substr(1048576, 16),
       "bytes 1048576-1048591/" + size},
      {"/cdn/QUIL_Data/level0.pak", "bytes=" + last + "-", 206, big.substr(big.size() - 1),
       "bytes " + last + "-" + last + "/" + size},
      {"/cdn/QUIL_Data/level0.pak", "", 200, big, ""},
      {"/cdn/QUIL_Data", "", 404, "", ""},
      {"/cdn/..%2F..%2Fsite/served/gate_urls.json", "", 400, "", ""},
      {"/cdn/../../nginx/nginx.conf", "", 400, "", ""},
      {"/cdn/no_such_file", "", 404, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + " " + c.range);
    // Get sends the target exactly as written. A client that tidied up the ".." first would never
    // put these paths before the server.
    const Reply reply = Get(port_, c.target, c.range.empty() ? "" : "Range: " + c.range);
    EXPECT_EQ(reply.status, c.status);
    if (c.status >= 400) continue;
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not a megabyte of data.
    EXPECT_TRUE(reply.body == c.body) << reply.body.size() << " bytes";
    if (!c.contentRange.empty()) {
      EXPECT_NE(reply.head.find("Content-Range: " + c.contentRange), std::string::npos)
          << reply.head;
    }
  }
  // One log line per request: method, target, range, status, bytes sent.
  EXPECT_EQ(RequestsFor("/cdn/QUIL_Data/level0.pak "),
            (std::vector<std::string>{"GET /cdn/QUIL_Data/level0.pak bytes=1048576-1048591 206 16",
                                      "GET /cdn/QUIL_Data/level0.pak bytes=" + last + "- 206 1",
                                      "GET /cdn/QUIL_Data/level0.pak - 200 " + size}));
}

// Two runs in the same folder: the first fetches whole files, the second finds them in place and
// has to get by with patches.
TEST_F(DemoServiceTest, LauncherFetchesItsFilesThenPatchesThemAfterTheSwitch) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  StartLauncher();
  ASSERT_TRUE(WaitForLauncherFilesOf(kFirst)) << service_->Log();

  // No game installed: the key is the prefix alone, the device id follows.
  const std::vector<std::string> gate = RequestsFor("/gate/get/urls?key=WIN10TW_&udid=");
  ASSERT_EQ(gate.size(), 1u);
  // A blank right after "udid=" would mean an empty device id, so this requires one to be sent.
  EXPECT_FALSE(gate[0].starts_with("GET /gate/get/urls?key=WIN10TW_&udid= "));
  EXPECT_NE(gate[0].find(" - 200 "), std::string::npos) << gate[0];
  EXPECT_EQ(RequestsFor("/cdn/launcher_version_map.txt ").size(), 1u);
  const std::string skin = Served(kFirst, "resources.zip");
  // Even a whole file is asked for as a range, from 0 to size - 1, so the answer is 206 with all
  // the bytes. The exact one-entry list also rules out a second request.
  EXPECT_EQ(
      RequestsFor("/cdn/resources.zip "),
      std::vector<std::string>{"GET /cdn/resources.zip bytes=0-" + std::to_string(skin.size() - 1) +
                               " 206 " + std::to_string(skin.size())});
  for (const char* name : {"resources.zip", "release_notes.txt", "launcher_data/banner.pak"}) {
    EXPECT_TRUE(ReadAll(folder_ / name) == Served(kFirst, name)) << name;
  }
  StopLauncher();

  // Taken while no launcher is running, so everything logged after this offset belongs to the
  // second run.
  const size_t before = LogSize();
  Serve(kSecond);
  StartLauncher();
  ASSERT_TRUE(WaitForLauncherFilesOf(kSecond)) << service_->Log();
  // Only what changed comes, and the skin package as its patch.
  EXPECT_EQ(RequestsFor("/cdn/patchs/1_0_1/patch_list.txt ", before).size(), 1u);
  EXPECT_EQ(RequestsFor("/cdn/patchs/1_0_1/resources.zip.patch ", before).size(), 1u);
  EXPECT_TRUE(RequestsFor("/cdn/resources.zip ", before).empty());
  EXPECT_TRUE(RequestsFor("/cdn/launcher_data/banner.pak ", before).empty());
  // The patched package has to equal the served one byte for byte, although it was never
  // downloaded whole in this run.
  EXPECT_TRUE(ReadAll(folder_ / "resources.zip") == Served(kSecond, "resources.zip"));
  StopLauncher();
}

// A launcher font that arrives with the launcher's files waits for the
// hand-over: the launcher takes its fonts out at exit and its helper puts
// the new one in place. The user's own file of that name, in the user's
// font folder, comes through the start, the exit and the hand-over as it was.
TEST_F(DemoServiceTest, AUsersOwnFontOfALauncherFontsNameSurvivesAFontUpdate) {
  ASSERT_NO_FATAL_FAILURE(StartService());
  const std::string font = "a newer Loma from the launcher's update";
  // The version folder exists once the service has started, and it is changed before the launcher
  // does, so the first map the launcher reads already lists the new font.
  WriteAll(service_->VersionFolder(kFirst) / "LomaN.ttf", font);
  Json::Value map = Parsed(Served(kFirst, "launcher_version_map.txt"));
  // The entry has to describe exactly the bytes written above, since the launcher goes by the map
  // and not by the folder.
  map["LomaN.ttf"]["md5"] = Md5Hex(font.data(), font.size());
  map["LomaN.ttf"]["size"] = static_cast<Json::Int>(font.size());
  ASSERT_TRUE(
      WriteJsonFile(map, (service_->VersionFolder(kFirst) / "launcher_version_map.txt").string()));
  // Below the home folder that StartLauncher hands to the launcher as XDG_DATA_HOME, so this is
  // the user's font folder as the launcher sees it.
  const fs::path userFonts = root_ / "home/.local/share/fonts";
  const std::string mine = "the user's own Loma";
  WriteAll(userFonts / "LomaN.ttf", mine);

  StartLauncher();
  // The appearance of this file shows that the new font has arrived and is waiting; stopping the
  // launcher earlier would leave nothing to hand over.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(folder_ / "update/font_update.txt"); }, 60s))
      << service_->Log();
  // The launcher keeps its fonts in a subfolder of its own, so two files of the same name can
  // exist side by side.
  EXPECT_TRUE(fs::exists(userFonts / "zeb-launcher/LomaN.ttf"));  // the launcher's, from start
  EXPECT_EQ(ReadAll(userFonts / "LomaN.ttf"), mine);
  StopLauncher();
  // The hand-over goes on after the launcher has exited. The checks below wait until its temporary
  // executable is gone, or they could read the fonts too early.
  ASSERT_TRUE(WaitUntil([&] { return !fs::exists(folder_ / "launcher_temp.exe"); }, 30s));

  EXPECT_EQ(ReadAll(userFonts / "LomaN.ttf"), mine);
  EXPECT_EQ(ReadAll(userFonts / "zeb-launcher/LomaN.ttf"), font);
  EXPECT_EQ(ReadAll(folder_ / "LomaN.ttf"), font);
  // The note is gone after the hand-over, so no font update is left pending for the next start.
  EXPECT_FALSE(fs::exists(folder_ / "update/font_update.txt"));
}

}  // namespace
