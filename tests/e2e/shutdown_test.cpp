// Asked to end while a server stalls, the real launcher ends within two
// seconds, by SIGTERM or by the window's exit, and the next run completes
// the update.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/launcher_against_servers.h"

namespace e2etest {
namespace {

constexpr char kN[] = "10077_0_1";
constexpr char kN1[] = "10077_0_2";

struct ShutdownCase {
  std::string name;
  std::string stalled;  // the prefix whose replies stall
  bool filesOnly;       // only the files' replies stall, not the maps'

  bool bySignal;  // SIGTERM, else LM_EXIT through the window table
};

void PrintTo(const ShutdownCase& c, std::ostream* out) { *out << c.name; }

class ShutdownTest : public ::testing::TestWithParam<ShutdownCase> {};

TEST_P(ShutdownTest, EndsWithinTwoSecondsAndTheNextRunCompletes) {
  const ShutdownCase& c = GetParam();
  LauncherAgainstServers run;
  const FileSet buildN = updtest::GameBuild(10);
  const FileSet buildN1 = updtest::GameBuild(20, 4 << 20);
  run.ServeGame(kN, buildN);
  run.InstallGame(kN, buildN);
  run.Start();
  ASSERT_TRUE(run.WaitForLauncherCheck()) << run.Stderr();

  run.ServeGame(kN1, buildN1);
  dltest::Faults stall;
  (c.filesOnly ? stall.stallFiles : stall.stall) = true;
  run.servers().SetFaults(c.stalled, stall);
  const size_t before = run.servers().RequestsTo(c.stalled).size();
  ASSERT_TRUE(run.Post(LM_SHOW_WINDOW, 1));
  // The stalled request has gone out and waits for its body.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return run.servers().RequestsTo(c.stalled).size() > before; }, 30s))
      << run.Trail();
  std::this_thread::sleep_for(300ms);

  const auto asked = std::chrono::steady_clock::now();
  if (c.bySignal) {
    run.launcher().Signal(SIGTERM);
  } else {
    ASSERT_TRUE(run.Post(LM_EXIT));
  }
  EXPECT_EQ(run.launcher().WaitForExit(30s), std::optional<int>(0)) << run.Stderr();
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_LT(took, 2s);
  std::printf(
      "%s: ended in %lld ms\n", c.name.c_str(),
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_TRUE(run.GameIs(buildN));
  run.servers().server().EndStalls();

  // The next run, with the servers answering, completes the update: by
  // itself where a download was cut (automatic update on), else asked.
  run.servers().SetFaults(c.stalled, {});
  run.AllowAutomaticUpdate();
  run.Start();
  ASSERT_TRUE(run.WaitForLauncherCheck()) << run.Stderr();
  if (!testsupport::WaitUntil([&] { return run.GameMapIsServed(); }, 3s)) {
    const CheckEnd end = run.RunGameCheck();
    EXPECT_EQ(end.kind, CheckEnd::Done) << KindName(end.kind) << " " << end.info << run.Trail();
  }
  EXPECT_TRUE(testsupport::WaitUntil([&] { return run.GameIs(buildN1); }, 30s)) << run.Trail();
  EXPECT_EQ(run.Outside(), run.outsideAtStart());
}

INSTANTIATE_TEST_SUITE_P(Stalls, ShutdownTest,
                         ::testing::Values(ShutdownCase{"GateStallsSigterm", "gate", false, true},
                                           ShutdownCase{"GateStallsExit", "gate", false, false},
                                           ShutdownCase{"MapStallsSigterm", "cdn", false, true},
                                           ShutdownCase{"FileStallsSigterm", "cdn", true, true},
                                           ShutdownCase{"FileStallsExit", "cdn", true, false}),
                         [](const ::testing::TestParamInfo<ShutdownCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace e2etest
