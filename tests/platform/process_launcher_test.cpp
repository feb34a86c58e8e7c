/*
 * Checks how command lines are split into words and how child processes are started, waited for
 * and found in PATH. The splitting tests compare tables of texts with the expected words. The
 * process tests start real programs, mostly through RunToEnd, and have the child write what it saw
 * into a scratch folder, which the test reads back after the child has ended.
 */
#include "platform/process_launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "platform/system_error.h"

namespace {

using namespace std::chrono_literals;
using Words = std::vector<std::string>;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of its statement, so the text is written out and no write
// handle is left by the time the script is executed.
void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
}

// Runs a child to its end; its exit status.
int RunToEnd(const std::string& program, const Words& args, const std::string& folder = "") {
  // With ChildReaping::Caller the wait below is what collects the child.
  const ProcessStart start = StartProcess(program, args, folder, ChildReaping::Caller);
  EXPECT_TRUE(start.ok()) << start.error;
  if (!start.ok()) return -1;
  const std::optional<int> status = WaitForProcessExit(start.pid, 10s);
  // A child that outlives the 10 seconds is killed and reported as -1, the same value as a failed
  // start.
  if (!status) kill(start.pid, SIGKILL);
  return status.value_or(-1);
}

struct SplitCase {
  const char* text;
  Words words;
};

TEST(SplitCommandLineArguments, FollowsTheWindowsRules) {
  // The last quoting cases, traced: in "a""b" c the doubled quote gives one literal quote and ends
  // quoting, b follows, and the next quote opens quoting again, so the blank and c stay in the
  // same word. In """a" the first quote opens, the next two give the literal, and the last one
  // opens a quoted part that is empty.
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  a   b  ", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"\" x \"\"", {"", "x", ""}},
      {"a\"b c\"d", {"ab cd"}},
      {"C:\\Game\\QUIL.exe", {"C:\\Game\\QUIL.exe"}},
      {"\"C:\\Game Folder\\\\\" x", {"C:\\Game Folder\\", "x"}},  // 2n before a quote
      {"a\\\\\\\"b", {"a\\\"b"}},                                 // 2n+1 before a quote
      {"a\\\\\\b", {"a\\\\\\b"}},                                 // no quote: literal
      {"\\\"", {"\""}},
      {"\"a\"\"b\" c", {"a\"b c"}},  // a doubled quote is literal and ends quoting
      {"\"\"\"a\"", {"\"a"}},        // three quotes give one literal
      {"\"unterminated arg", {"unterminated arg"}},
      {"md5 \"win\" 2", {"md5", "win", "2"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLineArguments(c.text), c.words) << "text: " << c.text;
  }
}

TEST(SplitCommandLine, ProgramWordHasNoBackslashRules) {
  // In the first word a backslash before the closing quote stays literal and the quote still
  // closes. That closing quote also ends the word: "quoted"rest gives two words here, while the
  // argument rules above join a"b c"d into one.
  const SplitCase cases[] = {
      {"", {}},
      {"prog", {"prog"}},
      {"\"C:\\Program Files\\x\\\" a", {"C:\\Program Files\\x\\", "a"}},
      {"C:\\a\\b.exe \"x y\"", {"C:\\a\\b.exe", "x y"}},
      {"\"quoted\"rest z", {"quoted", "rest", "z"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.text), c.words) << "text: " << c.text;
  }
}

TEST(StartProcess, PassesArgumentsVerbatimInTheGivenFolder) {
  coretest::ScratchFolder scratch;
  const std::string game = scratch / "Emberfall Game";
  ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
  // The script takes its output path from the first argument and shifts it away, then writes its
  // working folder, its own path and the remaining arguments in brackets, so that an empty
  // argument still shows as [].
  WriteScript(scratch / "record.sh",
              "out=$1; shift; { pwd; printf '[%s]\\n' \"$0\" \"$@\"; } > \"$out\"");

  scratch.EnterAsWorkingFolder();  // the relative program is found from here
  // A shell in between would drop the quotes, expand $HOME and the star, and split at the
  // semicolon.
  const Words args = {scratch / "out.txt", "a b", "", "\"q\"", "$HOME;rm", "*"};
  ASSERT_EQ(RunToEnd("./record.sh", args, game), 0);
  // A script's $0 is the path the program was started from.
  EXPECT_EQ(ReadAll(scratch / "out.txt"),
            game + "\n[" + scratch.path() + "/./record.sh]\n[a b]\n[]\n[\"q\"]\n[$HOME;rm]\n[*]\n");
}

TEST(StartProcess, ChildGetsNoStrayDescriptorsAndACleanSignalState) {
  coretest::ScratchFolder scratch;
  const int leaked = open("/dev/null", O_RDONLY);  // deliberately not close-on-exec
  ASSERT_GE(leaked, 0);
  // A second stray descriptor, far from the low numbers; dup2 leaves close-on-exec off.
  ASSERT_GE(dup2(leaked, 57), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldUsr1 {};
  // Ignored signals and the signal mask both survive an exec, so the child would inherit these two
  // changes unless the launcher resets them.
  sigaction(SIGUSR1, &ignore, &oldUsr1);
  sigset_t block;
  sigset_t oldMask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &block, &oldMask);

  // The word after the -c text becomes $0, which carries the output path without quoting it into
  // the command. The exec makes the listing program take the shell's place.
  const int fds = RunToEnd("/bin/sh", {"-c", "exec ls /proc/self/fd > \"$0\"", scratch / "fds"});
  const int sigs =
      RunToEnd("/bin/sh",
               {"-c", "exec grep -E '^Sig(Blk|Ign)' /proc/self/status > \"$0\"", scratch / "sigs"});

  // Restored before the first assertion, since a failed ASSERT returns and would leave the changed
  // state to later tests.
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGUSR1, &oldUsr1, nullptr);
  close(57);
  close(leaked);

  ASSERT_EQ(fds, 0);
  ASSERT_EQ(sigs, 0);
  // 3 is ls's own listing of the folder.
  EXPECT_EQ(ReadAll(scratch / "fds"), "0\n1\n2\n3\n");
  // glibc's spawn leaves its two internal signals (32, 33) ignored; every
  // other signal is unblocked and at its default.
  EXPECT_EQ(ReadAll(scratch / "sigs"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000180000000\n");
}

TEST(StartProcess, ReportsFailuresWithoutAChild) {
  coretest::ScratchFolder scratch;
  // Created without an execute bit, which is what makes the start fail with access denied.
  std::ofstream(scratch / "plain.txt") << "not a program";
  WriteScript(scratch / "ok.sh", "exit 0");
  struct Case {
    std::string program;
    std::string folder;
    uint32_t error;
  } const cases[] = {
      {"", "", syserr::kFileNotFound},
      {scratch / "missing", "", syserr::kFileNotFound},
      {scratch / "plain.txt", "", syserr::kAccessDenied},
      {scratch / "ok.sh", scratch / "no_such_folder", syserr::kFileNotFound},
  };
  for (const Case& c : cases) {
    const ProcessStart start = StartProcess(c.program, {}, c.folder, ChildReaping::Caller);
    EXPECT_EQ(start.error, c.error) << c.program;
    EXPECT_EQ(start.pid, -1) << c.program;
  }
}

TEST(WaitForProcessExit, GivesTheStatusOrTimesOut) {
  EXPECT_EQ(RunToEnd("/bin/sh", {"-c", "exit 7"}), 7);

  const ProcessStart sleeper = StartProcess("/bin/sleep", {"30"}, "", ChildReaping::Caller);
  ASSERT_TRUE(sleeper.ok());
  // A time-out must leave the child running and uncollected, or the second wait would have nothing
  // to report.
  EXPECT_EQ(WaitForProcessExit(sleeper.pid, 50ms), std::nullopt);
  kill(sleeper.pid, SIGKILL);
  // Death by a signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(WaitForProcessExit(sleeper.pid, 10s), 128 + SIGKILL);
}

TEST(FindProgramInPath, FindsExecutablesOnly) {
  // A name with a slash comes back as it is, with no search and although no such file is expected.
  EXPECT_EQ(FindProgramInPath("./x/y"), "./x/y");
  EXPECT_EQ(FindProgramInPath(""), "");
  EXPECT_EQ(FindProgramInPath("surely-no-such-program-here"), "");
  const std::string sh = FindProgramInPath("sh");
  EXPECT_FALSE(sh.empty());
  EXPECT_EQ(access(sh.c_str(), X_OK), 0);
}

}  // namespace
