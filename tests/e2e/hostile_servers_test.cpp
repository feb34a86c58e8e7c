// Hostile servers against the real launcher: each row changes what the
// servers send, runs a game check (or the launcher's own) to its end, and
// checks that the end came in time, with the error the player is shown,
// that the launcher still runs and wrote nothing outside its folders; the
// honest reply after the rows completes the update. Rows of one group run
// in one launcher process, groups in parallel as test cases.
#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/text/json_text.h"
#include "download/test_certificates.h"
#include "e2e/launcher_against_servers.h"
#include "update/made_patch.h"

namespace e2etest {
namespace {

constexpr char kN[] = "10077_0_1";
constexpr char kN1[] = "10077_0_2";
// The launcher at rest takes about 70 MiB; a reply held up to the 64 MiB
// cap, and the sanitizers' own, fit well below this.
constexpr long kPeakMemoryBoundKiB = 600 * 1024;

Json::Value Parsed(const std::string& text) {
  Json::Value value;
  std::string errors;
  EXPECT_TRUE(ParseJsonText(text, value, errors)) << errors;
  return value;
}

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.substr(0, 110);
}

// A row: what it does to the servers (the launcher's folders given), and
// the ends it may have.
struct Row {
  std::string name;
  std::function<void(LauncherAgainstServers&)> serve;
  std::vector<CheckEnd::Kind> ends = {CheckEnd::Error};
  std::string infoHas{};  // a part of the error's information text
};

// Names that leave the folder they are joined to, each landing inside the
// scratch root, where the check for writes outside looks.
std::vector<std::string> EscapingNames(const LauncherAgainstServers& run) {
  const std::string root = run.root().filename().string();
  return {"../escaped_1.txt",
          "QUIL_Data/../../escaped_2.txt",
          "../../" + root + "/escaped_3.txt",
          (run.root() / "escaped_4.txt").string(),
          "..\\escaped_5.txt",
          "./../escaped_6.txt",
          "QUIL_Data//../../escaped_7.txt",
          "QUIL_Data/../../other/escaped_8.txt"};
}

class HostileServersTest : public ::testing::Test {
 protected:
  // The game at kN as served and installed; the launcher started and its
  // own check done.
  void StartInstalled(LauncherAgainstServers& run) {
    run.ServeGame(kN, buildN_);
    run.InstallGame(kN, buildN_);
    run.Start();
    ASSERT_TRUE(run.WaitForLauncherCheck()) << run.Stderr();
  }
  // The servers as they should be: version kN1 with a patch list that
  // patches QUIL.exe.
  void ServeHonestUpdate(LauncherAgainstServers& run) {
    run.servers().SetFaults("gate", {});
    run.servers().SetFaults("cdn", {});
    run.servers().SetGateReply(run.servers().GateReply(false));
    run.ServeGame(kN1, buildN1_);
    run.servers().ServeFile(std::string("patchs/") + kN + "/QUIL.exe.patch", patch_);
    run.servers().ServeFile(std::string("patchs/") + kN + "/patch_list.txt",
                            updtest::VersionMapText(kN, {{"QUIL.exe", patch_}}));
  }
  // Each row from the honest update, its end checked; then the honest
  // update itself completes.
  void RunRows(LauncherAgainstServers& run, const std::vector<Row>& rows,
               std::chrono::milliseconds bound = 60s) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      ServeHonestUpdate(run);
      row.serve(run);
      const CheckEnd end = run.RunGameCheck(bound);
      EXPECT_NE(std::find(row.ends.begin(), row.ends.end(), end.kind), row.ends.end())
          << "ended: " << KindName(end.kind) << " " << end.info << "\n"
          << run.Stderr() << run.Trail();
      if (!row.infoHas.empty() && end.kind == CheckEnd::Error) {
        EXPECT_NE(end.info.find(row.infoHas), std::string::npos) << end.info;
      }
      EXPECT_EQ(run.Outside(), run.outsideAtStart());
      ASSERT_TRUE(run.launcher().Running()) << run.Stderr();
      std::printf("%-60s %-8s %5lld ms  %s\n", row.name.c_str(), KindName(end.kind),
                  static_cast<long long>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(end.took).count()),
                  OneLine(end.info).c_str());
      // A row that completed is undone, so the next starts from kN again.
      if (end.kind == CheckEnd::Done) run.InstallGame(kN, buildN_);
    }
    ServeHonestUpdate(run);
    const CheckEnd honest = run.RunGameCheck(bound);
    EXPECT_EQ(honest.kind, CheckEnd::Done) << KindName(honest.kind) << " " << honest.info;
    EXPECT_TRUE(run.GameIs(buildN1_));
    EXPECT_EQ(ReadAll(run.game() / "version_map.txt"), run.servedMap());
    // Nothing the servers sent was held whole: the reply cap is 64 MiB.
    const long peak = run.PeakMemoryKiB();
    std::printf("peak resident memory of the launcher: %ld KiB\n", peak);
    EXPECT_LT(peak, kPeakMemoryBoundKiB);
    EXPECT_EQ(run.Outside(), run.outsideAtStart());
  }

  const FileSet buildN_ = updtest::GameBuild(10);
  const FileSet buildN1_ = [this] {
    FileSet files = updtest::GameBuild(20);
    files["QUIL.exe"] = dltest::MakeContent(26000, 21);
    return files;
  }();
  const std::string patch_ = updtest::MakePatch(buildN_.at("QUIL.exe"), buildN1_.at("QUIL.exe"));
};

TEST_F(HostileServersTest, NamesThatLeaveTheFolderInTheGameMapsAndPatchList) {
  LauncherAgainstServers run;
  StartInstalled(run);
  std::vector<Row> rows;
  for (const std::string& name : EscapingNames(run)) {
    rows.push_back({"version map names " + name,
                    [this, name](LauncherAgainstServers& r) {
                      FileSet files = buildN1_;
                      files[name] = "escaped";
                      r.ServeGame(kN1, files);
                    },
                    {CheckEnd::Error},
                    "unsafe name"});
    // The gate's own copy of the map is not taken; the served one is.
    rows.push_back({"gate map names " + name,
                    [this, name](LauncherAgainstServers& r) {
                      FileSet files = buildN1_;
                      files[name] = "escaped";
                      Json::Value gate = Parsed(r.servers().GateReply(false));
                      gate["CDN"] = updtest::VersionMapText(kN1, files);
                      r.servers().SetGateReply(JsonToStyledText(gate));
                    },
                    {CheckEnd::Done}});
    rows.push_back({"patch list names " + name,
                    [name](LauncherAgainstServers& r) {
                      r.servers().ServeFile(
                          std::string("patchs/") + kN + "/patch_list.txt",
                          updtest::VersionMapText(kN, {{"QUIL.exe", "p"}, {name, "escaped"}}));
                    },
                    {CheckEnd::Error, CheckEnd::Done}});
  }
  for (const std::string version : {"../../escaped", "10077_0_2/../../../escaped", "/tmp"}) {
    rows.push_back({"map version " + version,
                    [this, version](LauncherAgainstServers& r) { r.ServeGame(version, buildN1_); },
                    {CheckEnd::Error, CheckEnd::Done}});
  }
  RunRows(run, rows);
}

// The launcher's own check: names that leave its folder in its map, among
// its web-view files ("cef/") and fonts, are its map's error (the check
// ends without a word, as it does for any failure); the honest map then
// completes.
TEST_F(HostileServersTest, NamesThatLeaveTheFolderInTheLauncherMap) {
  LauncherAgainstServers run;
  StartInstalled(run);
  // A game check that fails at once shows the machine idle again.
  run.ServeGameMapText("{\"broken\"");
  const std::string launcherMap = ReadAll(run.folder() / "launcher_version_map.txt");
  std::vector<std::string> names = EscapingNames(run);
  for (const char* name : {"cef/../../escaped_c1.txt", "cef/../../../escaped_c2.txt",
                           "../escaped_f1.ttf", "cef/..\\..\\escaped_c3.txt", "/escaped_f2.ttf"}) {
    names.push_back(name);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string map = run.ServeOwnLauncher("1.0.2", {{name, "escaped"}});
    EXPECT_FALSE(run.RunLauncherCheck(map, 1s));
    const CheckEnd end = run.RunGameCheck(30s);
    EXPECT_EQ(end.kind, CheckEnd::Error) << KindName(end.kind) << run.Stderr();
    EXPECT_EQ(ReadAll(run.folder() / "launcher_version_map.txt"), launcherMap);
    EXPECT_EQ(run.Outside(), run.outsideAtStart());
    ASSERT_TRUE(run.launcher().Running()) << run.Stderr();
  }
  const FileSet others = {{"launcher_data/notes.txt", "notes"}};
  EXPECT_TRUE(run.RunLauncherCheck(run.ServeOwnLauncher("1.0.2", others), 60s)) << run.Trail();
  EXPECT_EQ(run.Outside(), run.outsideAtStart());
}

// Values of every JSON type, and a few that no reader should take whole:
// numbers past 32 and 64 bits, negative sizes, nesting past the limit.
const std::vector<std::pair<std::string, std::string>>& WrongValues() {
  static const std::vector<std::pair<std::string, std::string>> values = {
      {"number", "7"},
      {"string", "\"x\""},
      {"empty array", "[]"},
      {"array", "[1, \"a\", {}]"},
      {"object", "{\"a\": 1}"},
      {"null", "null"},
      {"boolean", "true"},
      {"2^31", "2147483648"},
      {"2^32+5", "4294967301"},
      {"2^64", "18446744073709551616"},
      {"-1", "-1"},
      {"-2^63", "-9223372036854775808"},
      {"1e300", "1e300"},
      {"1001 deep", std::string(1001, '[') + std::string(1001, ']')},
  };
  return values;
}

// text with the member at path (names, outermost first) set to the raw
// JSON value; "Others" holds its object as text, so a path through it
// sets a member of that text.
std::string WithMember(const std::string& text, const std::vector<std::string>& path,
                       const std::string& raw) {
  if (path.empty()) return raw;
  Json::Value root = Parsed(text);
  constexpr char kMark[] = "@@value@@";
  if (path.size() > 1 && path[0] == "Others") {
    const std::vector<std::string> inner(path.begin() + 1, path.end());
    root["Others"] = WithMember(root["Others"].asString(), inner, raw);
    return JsonToStyledText(root);
  }
  Json::Value* at = &root;
  for (size_t i = 0; i + 1 < path.size(); ++i) at = &(*at)[path[i]];
  (*at)[path.back()] = kMark;
  std::string out = JsonToStyledText(root);
  out.replace(out.find(std::string("\"") + kMark + "\""), std::strlen(kMark) + 2, raw);
  return out;
}

std::string PathText(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : ".") + name;
  return text.empty() ? "(whole reply)" : text;
}

// One case per member, so the members run side by side.
struct Member {
  std::string reply;  // "gate", "map" or "patch list"
  std::vector<std::string> path;
};

std::string MemberName(const ::testing::TestParamInfo<Member>& info) {
  std::string name = info.param.reply + "_" + PathText(info.param.path);
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void PrintTo(const Member& member, std::ostream* out) {
  *out << member.reply << " " << PathText(member.path);
}

class WrongTypesTest : public HostileServersTest, public ::testing::WithParamInterface<Member> {};

TEST_P(WrongTypesTest, EveryWrongValueEndsInTimeAndTheHonestReplyCompletes) {
  LauncherAgainstServers run;
  StartInstalled(run);
  const Member member = GetParam();
  std::vector<Row> rows;
  for (const auto& [label, raw] : WrongValues()) {
    const std::string name = member.reply + " " + PathText(member.path) + " = " + label;
    std::function<void(LauncherAgainstServers&)> serve;
    if (member.reply == "gate") {
      serve = [path = member.path, raw](LauncherAgainstServers& r) {
        r.servers().SetGateReply(WithMember(r.servers().GateReply(false), path, raw));
      };
    } else if (member.reply == "map") {
      serve = [this, path = member.path, raw](LauncherAgainstServers& r) {
        r.ServeGameMapText(WithMember(updtest::VersionMapText(kN1, buildN1_), path, raw));
      };
    } else {
      serve = [this, path = member.path, raw](LauncherAgainstServers& r) {
        r.servers().ServeFile(
            std::string("patchs/") + kN + "/patch_list.txt",
            WithMember(updtest::VersionMapText(kN, {{"QUIL.exe", patch_}}), path, raw));
      };
    }
    rows.push_back({name, serve, {CheckEnd::Error, CheckEnd::Done}});
  }
  RunRows(run, rows);
}

std::vector<Member> Members() {
  std::vector<Member> members;
  for (std::vector<std::string> path :
       std::vector<std::vector<std::string>>{{},
                                             {"DlcAddr"},
                                             {"Others"},
                                             {"CDN"},
                                             {"Others", "DlcAddr"},
                                             {"Others", "PatchOption"},
                                             {"Others", "UseWebExtraParam"},
                                             {"Others", "DeleteLogTXT"},
                                             {"Others", "PreDlcCheck"},
                                             {"Others", "TransToGame"},
                                             {"Others", "ActivityAddr"},
                                             {"Others", "ForceUpdateLauncher"},
                                             {"Others", "PreDlcAddr"}}) {
    members.push_back({"gate", path});
  }
  for (const char* reply : {"map", "patch list"}) {
    for (std::vector<std::string> path :
         std::vector<std::vector<std::string>>{{},
                                               {"version"},
                                               {"version", "md5"},
                                               {"QUIL.exe"},
                                               {"QUIL.exe", "md5"},
                                               {"QUIL.exe", "size"}}) {
      members.push_back({reply, path});
    }
  }
  return members;
}

INSTANTIATE_TEST_SUITE_P(Members, WrongTypesTest, ::testing::ValuesIn(Members()), MemberName);

// A size the file cannot have is the map's error, whatever its width.
TEST_F(HostileServersTest, SizesPastThirtyTwoBitsAndNegativeAreTheMapsError) {
  LauncherAgainstServers run;
  StartInstalled(run);
  std::vector<Row> rows;
  for (const char* size : {"2147483648", "4294993296", "9007199254740993", "9223372036854775807",
                           "-1", "-2147483648", "-9223372036854775808", "1e20"}) {
    rows.push_back({std::string("QUIL.exe size ") + size, [this, size](LauncherAgainstServers& r) {
                      r.ServeGameMapText(WithMember(updtest::VersionMapText(kN1, buildN1_),
                                                    {"QUIL.exe", "size"}, size));
                    }});
    rows.push_back({std::string("patch size ") + size,
                    [this, size](LauncherAgainstServers& r) {
                      r.servers().ServeFile(
                          std::string("patchs/") + kN + "/patch_list.txt",
                          WithMember(updtest::VersionMapText(kN, {{"QUIL.exe", patch_}}),
                                     {"QUIL.exe", "size"}, size));
                    },
                    {CheckEnd::Error, CheckEnd::Done}});
  }
  RunRows(run, rows);
}

TEST_F(HostileServersTest, RangeIgnoringShortLyingAndHugeReplies) {
  LauncherAgainstServers run;
  StartInstalled(run);
  const auto lie = [this](const std::string& name, std::string content) {
    return
        [this, name, content](LauncherAgainstServers& r) { r.servers().ServeFile(name, content); };
  };
  const std::vector<Row> rows = {
      {"ranges ignored",
       [](LauncherAgainstServers& r) { r.servers().SetFaults("cdn", {.ignoreRange = true}); },
       {CheckEnd::Done}},
      {"short ranged replies",
       [](LauncherAgainstServers& r) { r.servers().SetFaults("cdn", {.shortReplies = 6}); },
       {CheckEnd::Done}},
      {"every reply cut mid-body",
       [](LauncherAgainstServers& r) { r.servers().SetFaults("cdn", {.resets = 1000}); },
       {CheckEnd::Error},
       "Transferred a partial file"},
      {"replies cut mid-body, the map's third try whole",
       [](LauncherAgainstServers& r) { r.servers().SetFaults("cdn", {.resets = 2}); },
       {CheckEnd::Done}},
      {"a file unlike its md5", lie("QUIL_Data/level0.pak", dltest::MakeContent(150000, 99))},
      {"a file longer than its size", lie("QUIL_Data/level0.pak", std::string(300000, 'l'))},
      {"a file shorter than its size", lie("QUIL_Data/level0.pak", "short")},
      {"a patch unlike its md5",
       lie(std::string("patchs/") + kN + "/QUIL.exe.patch", "garbage"),
       {CheckEnd::Error, CheckEnd::Done}},
      {"a map that is an error page",
       [](LauncherAgainstServers& r) { r.ServeGameMapText("<html>busy</html>"); },
       {CheckEnd::Error},
       "Load Failed:"},
      {"a gate reply that is an error page",
       [](LauncherAgainstServers& r) { r.servers().SetGateReply("<html>busy</html>"); },
       {CheckEnd::Error},
       "Parse Failed:"},
      {"every status 500",
       [](LauncherAgainstServers& r) { r.servers().SetFaults("gate", {.status = 500}); },
       {CheckEnd::Error},
       "Request Failed:"},
      {"files answered with a gibibyte, its length said",
       [](LauncherAgainstServers& r) {
         r.servers().SetFaults("cdn", {.endless = uint64_t{1} << 30});
       }},
      {"files answered with a gibibyte, sent chunked",
       [](LauncherAgainstServers& r) {
         r.servers().SetFaults("cdn", {.endless = uint64_t{1} << 30, .endlessUnsized = true});
       }},
      {"a gate reply of 200 MiB, its length said",
       [](LauncherAgainstServers& r) {
         r.servers().SetFaults("gate", {.endless = uint64_t{200} << 20});
       },
       {CheckEnd::Error},
       "reply larger than 67108864 bytes"},
      {"a gate reply of 200 MiB, sent chunked",
       [](LauncherAgainstServers& r) {
         r.servers().SetFaults("gate", {.endless = uint64_t{200} << 20, .endlessUnsized = true});
       },
       {CheckEnd::Error},
       "reply larger than 67108864 bytes"},
  };
  RunRows(run, rows);
}

// Addresses on the loopback range where nothing listens.
std::vector<std::string> DeadAddresses(int count) {
  std::vector<std::string> addresses;
  for (int i = 0; i < count; ++i) {
    addresses.push_back("http://127." + std::to_string(1 + i / 65536) + "." +
                        std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + ":9/");
  }
  return addresses;
}

// The long form (scripts/hostile_long) sets this; CI runs the short one.
bool LongForm() { return std::getenv("LAUNCHER_HOSTILE_LONG") != nullptr; }

TEST(HostileTransportTest, AGateListOfDeadAddressesBeforeTheLiveOne) {
  const int dead = LongForm() ? 100000 : 3000;
  LauncherAgainstServers run;
  std::vector<std::string> gates = DeadAddresses(dead);
  gates.push_back(run.servers().Base("gate"));
  run.WriteSettings(gates, {run.servers().Base("cdn")});
  const FileSet build = updtest::GameBuild(10);
  run.ServeGame(kN, build);
  const auto start = std::chrono::steady_clock::now();
  run.Start();
  ASSERT_TRUE(run.WaitForLauncherCheck(LongForm() ? 300s : 60s)) << run.Stderr();
  const auto launcherCheck = std::chrono::steady_clock::now() - start;
  const CheckEnd end = run.RunGameCheck(LongForm() ? 300s : 60s);
  EXPECT_EQ(end.kind, CheckEnd::Done) << KindName(end.kind) << " " << end.info;
  EXPECT_TRUE(run.GameIs(build));
  std::printf("%d dead gate addresses: launcher check %lld ms, game install %lld ms\n", dead,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(launcherCheck).count()),
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(end.took).count()));
}

// A server that drips a byte at a time is left for the next one: the
// content server's ranges after their stall limit (30 s, three tries), the
// gate's requests after their total time limit (60 s, three tries).
TEST(HostileTransportTest, ADrippingServerIsLeftForTheNextAddress) {
  if (!LongForm()) GTEST_SKIP() << "long form only (scripts/hostile_long): about 90 s";
  LauncherAgainstServers run;
  // The settings' content servers stand for the gate's.
  run.WriteSettings({run.servers().Base("dripgate"), run.servers().Base("gate")},
                    {run.servers().Base("drip"), run.servers().Base("cdn")});
  run.servers().SetFaults("drip", {.drip = true});
  const FileSet build = updtest::GameBuild(10);
  run.ServeGame(kN, build);
  run.Start();
  ASSERT_TRUE(run.WaitForLauncherCheck()) << run.Stderr();
  run.servers().SetFaults("dripgate", {.dripAll = true});
  const CheckEnd end = run.RunGameCheck(600s);
  EXPECT_EQ(end.kind, CheckEnd::Done) << KindName(end.kind) << " " << end.info << run.Trail();
  EXPECT_TRUE(run.GameIs(build));
  size_t ranges = 0;
  for (const auto& request : run.servers().RequestsTo("drip")) ranges += !request.range.empty();
  EXPECT_GT(ranges, 0u) << "the dripping server was never asked";
  std::printf("install past a dripping server (%zu ranges asked of it): %lld ms\n", ranges,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(end.took).count()));
}

// Files answered with many gibibytes: streamed and dropped, never held.
TEST(HostileTransportTest, FilesOfManyGibibytesAreNotHeld) {
  if (!LongForm()) GTEST_SKIP() << "long form only (scripts/hostile_long); CI sends 1 GiB";
  LauncherAgainstServers run;
  const FileSet build = updtest::GameBuild(10);
  run.ServeGame(kN, build);
  run.Start();
  ASSERT_TRUE(run.WaitForLauncherCheck()) << run.Stderr();
  for (const bool sized : {true, false}) {
    run.servers().SetFaults("cdn", {.endless = uint64_t{16} << 30, .endlessUnsized = !sized});
    const CheckEnd end = run.RunGameCheck(600s);
    EXPECT_EQ(end.kind, CheckEnd::Error) << KindName(end.kind);
    std::printf("16 GiB files (%s): %s in %lld ms, peak %ld KiB\n", sized ? "sized" : "chunked",
                KindName(end.kind),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(end.took).count()),
                run.PeakMemoryKiB());
  }
  EXPECT_LT(run.PeakMemoryKiB(), kPeakMemoryBoundKiB);
  run.servers().SetFaults("cdn", {});
  EXPECT_EQ(run.RunGameCheck().kind, CheckEnd::Done);
  EXPECT_TRUE(run.GameIs(build));
}

// An untrusted certificate, and redirects from HTTPS to HTTP or to another
// scheme: refused, and the next run against a sound server completes.
TEST(HostileTransportTest, UntrustedCertificatesAndRedirectsAwayFromHttpsAreRefused) {
  dltest::Certificates();
  updtest::FakeUpdateServers rogue(updtest::ServerKind::UntrustedHttps);
  updtest::FakeUpdateServers plain(updtest::ServerKind::Http);
  LauncherAgainstServers run(updtest::ServerKind::Https);
  const FileSet build = updtest::GameBuild(10);
  run.ServeGame(kN, build);
  plain.ServeGame(kN, build);
  run.Start();
  ASSERT_TRUE(run.WaitForLauncherCheck()) << run.Stderr();
  const std::vector<std::pair<std::string, std::string>> redirects = {
      {"to http", plain.Base("gate")},
      {"to file", "file:///etc/"},
      {"to ftp", "ftp://127.0.0.1:9/"},
      {"to gopher", "gopher://127.0.0.1:9/"}};
  for (const auto& [label, target] : redirects) {
    SCOPED_TRACE(label);
    run.servers().SetFaults("gate", {.redirectTo = target});
    const CheckEnd end = run.RunGameCheck(30s);
    EXPECT_EQ(end.kind, CheckEnd::Error) << KindName(end.kind);
    EXPECT_NE(end.info.find("Request Failed:"), std::string::npos) << end.info;
    std::printf("redirect %s: %s\n", label.c_str(), OneLine(end.info).c_str());
  }
  EXPECT_TRUE(plain.RequestsTo("gate").empty());
  run.servers().SetFaults("gate", {});
  EXPECT_EQ(run.RunGameCheck().kind, CheckEnd::Done);
  EXPECT_EQ(run.Outside(), run.outsideAtStart());
  ASSERT_TRUE(run.Stop().has_value());

  // The gate behind a certificate no bundle trusts.
  run.WriteSettings({rogue.Base("gate")}, {run.servers().Base("cdn")});
  run.Start();
  // The check's gate is elsewhere: its end is the error event alone.
  // The launcher's own check (refused the same way) may still be running.
  const size_t events = run.Events().size();
  bool ended = false;
  for (int i = 0; i < 12 && !ended; ++i) {
    ASSERT_TRUE(run.Post(LM_SHOW_WINDOW, 1));
    ended = testsupport::WaitUntil([&] { return run.Events().size() > events; }, 5s);
  }
  ASSERT_TRUE(ended);
  const std::string refused = run.Events().back()["print_info"].asString();
  EXPECT_NE(refused.find("Request Failed:"), std::string::npos) << refused;
  std::printf("untrusted certificate: %s\n", OneLine(refused).c_str());
  EXPECT_TRUE(rogue.RequestsTo("gate").empty()) << "a request passed the handshake";
  ASSERT_TRUE(run.Stop().has_value());
  run.WriteSettings({run.servers().Base("gate")}, {run.servers().Base("cdn")});
  FileSet next = updtest::GameBuild(20);
  run.ServeGame(kN1, next);
  run.Start();
  ASSERT_TRUE(run.WaitForLauncherCheck()) << run.Stderr();
  EXPECT_EQ(run.RunGameCheck().kind, CheckEnd::Done);
  EXPECT_TRUE(run.GameIs(next));
}

}  // namespace
}  // namespace e2etest
