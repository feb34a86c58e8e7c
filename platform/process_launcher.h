// Starting programs: an argument vector handed to posix_spawn (never a
// shell), an optional working folder, no inherited descriptors and a clean
// signal state in the child; plus the Windows rules for splitting one
// command-line text into arguments. Any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProcessStart {
  pid_t pid = -1;      // the child, when error is 0
  uint32_t error = 0;  // the launcher's system error code (syserr)
  bool ok() const { return error == 0; }
};

// What the parent does about the child's end.
enum class ChildReaping {
  Caller,      // the caller waits for it (WaitForProcessExit, waitpid)
  Background,  // a detached thread reaps it; the pid is for show only
};

// Starts program with args as argv[1..] (argv[0] is program). A relative
// program path is taken from the caller's working folder, also when folder
// names another one; program is never searched on PATH. folder empty: the
// child keeps the caller's working folder. Descriptors 0-2 are passed on,
// every other one is closed; the signal mask is empty and every signal has
// its default action. A missing or non-executable program or a missing
// folder is reported here as an error, with no child left behind.
ProcessStart StartProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder,
                          ChildReaping reaping = ChildReaping::Background);

// The first executable file called name in the folders of $PATH; empty when
// there is none. A name holding "/" is returned as it is.
std::string FindProgramInPath(std::string_view name);

// Waits for a child started with ChildReaping::Caller. Its exit status
// (128 + signal number when a signal ended it) or nothing when it is still
// running after timeout; the child is reaped only when it ended.
std::optional<int> WaitForProcessExit(pid_t pid, std::chrono::milliseconds timeout);

// Splits the arguments part of a command line by the Windows rules: blanks
// and tabs separate arguments outside double quotes; 2n backslashes before
// a quote give n backslashes and the quote opens or closes quoting; 2n+1
// give n backslashes and a literal quote; other backslashes are literal;
// inside quotes, a doubled quote gives a literal quote and ends quoting.
std::vector<std::string> SplitCommandLineArguments(std::string_view text);

// Splits a whole command line: the program word first, which ends at the
// first blank or tab, or at the closing quote when it starts with one, and
// has no backslash rules; then SplitCommandLineArguments of the rest.
std::vector<std::string> SplitCommandLine(std::string_view text);
