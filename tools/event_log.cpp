/*
 * Turns each event into one escaped, tab-separated line and hands it to the descriptor in a single
 * write call under the lock, so threads sharing the log do not mix their lines.
 */
#include "tools/event_log.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Escape(const std::string& field) {
  std::string out;
  for (const char c : field) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      // Doubled so that a field holding a literal \t stays distinct from an escaped tab.
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

EventLog::EventLog(const std::string& path)
    : fd_(path.empty() ? STDOUT_FILENO
                       : open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)),
      ownsFd_(!path.empty()) {}

EventLog::~EventLog() {
  if (ownsFd_ && fd_ >= 0) close(fd_);
}

void EventLog::Write(std::initializer_list<std::string> fields) {
  std::string line;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) line += '\t';
    first = false;
    line += Escape(field);
  }
  line += '\n';
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) (void)!write(fd_, line.data(), line.size());
}
