/*
 * Empties the log in Reset and extends it in Append, ignoring file errors so that logging cannot
 * stop its caller.
 */
#include "download/trace_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

void TraceLogFile::Reset(std::string path) {
  path_ = std::move(path);
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

void TraceLogFile::Append(std::string_view text) const {
  if (path_.empty()) return;
  // O_CREAT brings back a log deleted meanwhile; O_APPEND writes at its current end.
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written <= 0) break;
    text.remove_prefix(static_cast<size_t>(written));
  }
  close(fd);
}
