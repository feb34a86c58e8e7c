// The engine's trace log "dltrace.log": emptied at every worker start, one
// appended line per event. Each line is opened, appended and closed on its
// own, so the log survives a crash up to its last line. Worker thread.
#pragma once

#include <string>
#include <string_view>

class TraceLogFile {
 public:
  // Creates the file anew, empty.
  void Reset(std::string path);
  // Appends text as it stands; callers end it with "\n". Dropped when the
  // file cannot be opened or no path is set.
  void Append(std::string_view text) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
