/*
 * Starts a child in three steps: ProgramPath fixes the path, SpawnSetup fills the spawn records,
 * and posix_spawn runs the program. The child is then reaped either by ReapLater's detached thread
 * or by a caller polling WaitForProcessExit; one pid must not be given to both, as only one
 * waitpid can collect the status. FindProgramInPath and the two splitters start nothing: they look
 * up a name or cut a command line into words.
 */
#include "platform/process_launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/fd_io.h"
#include "platform/system_error.h"

extern char** environ;

namespace {

// posix_spawn's attribute and action records, released on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    // Each result is kept on its own, so the destructor destroys only the records whose init
    // succeeded.
    attrOk_ = posix_spawnattr_init(&attr_) == 0;
    actionsOk_ = posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (attrOk_) posix_spawnattr_destroy(&attr_);
    if (actionsOk_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0 or an errno value.
  int Prepare(const std::string& folder) {
    if (!attrOk_ || !actionsOk_) return ENOMEM;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Its own process group, so a terminal's Ctrl-C aimed at the launcher
    // does not also end the game or the update helper.
    const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
    int rc = posix_spawnattr_setflags(&attr_, flags);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attr_, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&attr_, &all);
    if (rc == 0) rc = posix_spawnattr_setpgroup(&attr_, 0);
    // Descriptors opened without close-on-exec elsewhere in the process
    // (libraries, other threads racing a spawn) must not reach the child.
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    if (rc == 0 && !folder.empty()) {
      rc = posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
    }
    return rc;
  }

  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  bool attrOk_ = false;
  bool actionsOk_ = false;
};

void ReapLater(pid_t pid) {
  try {
    std::thread([pid] { RetryOnInterrupt([pid] { return waitpid(pid, nullptr, 0); }); }).detach();
  } catch (...) {
    // Without a thread the child stays a zombie until the launcher ends;
    // that is no reason to report a failed start.
  }
}

// The working folder changes in the child before exec, so a relative
// program has to be pinned to the caller's folder first.
std::string ProgramPath(const std::string& program, const std::string& folder) {
  // With the caller in /work, "bin/game" and folder "/srv" give "/work/bin/game"; unpinned, the
  // child would look for /srv/bin/game. An empty folder needs no change, as the child stays where
  // the caller is.
  if (folder.empty() || program.empty() || program.front() == '/') return program;
  char* here = getcwd(nullptr, 0);
  if (here == nullptr) return program;
  std::string path(here);
  std::free(here);
  return path + "/" + program;
}

}  // namespace

ProcessStart StartProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, ChildReaping reaping) {
  ProcessStart result;
  if (program.empty()) {
    result.error = syserr::kFileNotFound;
    return result;
  }
  const std::string path = ProgramPath(program, folder);
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  // argv[0] keeps the program as the caller wrote it, while path is what gets run. The pointers
  // borrow from program and args, which outlive the spawn call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  int rc = setup.Prepare(folder);
  pid_t pid = -1;
  if (rc == 0)
    rc = posix_spawn(&pid, path.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
  // posix_spawn returns its error number instead of setting errno, and Prepare does the same, so
  // one check covers both.
  if (rc != 0) {
    result.error = syserr::FromErrno(rc);
    if (result.error == 0) result.error = syserr::kGenFailure;
    return result;
  }
  result.pid = pid;
  if (reaping == ChildReaping::Background) ReapLater(pid);
  return result;
}

std::string FindProgramInPath(std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const char* env = std::getenv("PATH");
  const std::string_view dirs = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    // An empty entry means the working folder, which we never search.
    if (end > start) {
      std::string candidate(dirs.substr(start, end - start));
      candidate += '/';
      candidate += name;
      struct stat info {};
      // Folders can carry execute permission too, so access alone would accept one.
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

std::optional<int> WaitForProcessExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    // Polls without blocking; 0 means still running. The deadline is checked after this call, so a
    // zero timeout still notices a child that has already ended.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return 128;
    }
    // A pid that is not a child of this process, or was already reaped, ends the wait here at
    // once.
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<std::string> SplitCommandLineArguments(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool started = false;
  int quotes = 0;  // odd while inside quotes
  size_t backslashes = 0;
  size_t i = 0;
  const auto isBlank = [&](size_t at) { return text[at] == ' ' || text[at] == '\t'; };
  while (i < text.size() && isBlank(i)) ++i;
  while (i < text.size()) {
    const char c = text[i];
    if (quotes == 0 && isBlank(i)) {
      words.push_back(std::move(word));
      word.clear();
      started = false;
      backslashes = 0;
      while (i < text.size() && isBlank(i)) ++i;
      continue;
    }
    // Set even by a quote that adds no text, so "" yields an empty argument instead of none.
    started = true;
    if (c == '\\') {
      word += c;
      ++backslashes;
      ++i;
    } else if (c == '"') {
      // The backslashes are already in word, so the surplus is cut off its end. Four before a
      // quote lose two and leave two, and the quote toggles quoting; three lose two (3 / 2 + 1)
      // and leave one, followed by a literal quote.
      if (backslashes % 2 == 0) {
        word.resize(word.size() - backslashes / 2);
        ++quotes;
      } else {
        word.resize(word.size() - backslashes / 2 - 1);
        word += '"';
      }
      backslashes = 0;
      ++i;
      // A run of quotes: every third one is a literal quote.
      while (i < text.size() && text[i] == '"') {
        // In "a""b" the quote after a raises the count to 2 and the next one to 3, which adds a
        // literal quote and leaves quoting; b is then read outside quotes and the word is a"b.
        if (++quotes == 3) {
          word += '"';
          quotes = 0;
        }
        ++i;
      }
      // Opened and closed again counts as outside, which the blank test above knows only as 0.
      if (quotes == 2) quotes = 0;
    } else {
      word += c;
      backslashes = 0;
      ++i;
    }
  }
  if (started) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> words;
  if (text.empty()) return words;
  size_t i = 0;
  std::string program;
  if (text[0] == '"') {
    i = 1;
    while (i < text.size() && text[i] != '"') program += text[i++];
    if (i < text.size()) ++i;
  } else {
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') program += text[i++];
  }
  // Pushed even when empty, so the first element is the program word whenever text is not empty; a
  // leading blank gives an empty one.
  words.push_back(std::move(program));
  for (std::string& word : SplitCommandLineArguments(text.substr(i))) {
    words.push_back(std::move(word));
  }
  return words;
}
