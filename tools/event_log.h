// The fake game's record of what happened to it: one line per event,
// fields separated by tabs, tabs, line breaks and backslashes in a field
// written as \t, \n and \\. Lines are appended whole, so a reader never
// sees half of one. Any thread.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>

class EventLog {
 public:
  // An empty path logs to standard output.
  explicit EventLog(const std::string& path);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  void Write(std::initializer_list<std::string> fields);

 private:
  int fd_;
  bool ownsFd_;
  std::mutex mutex_;
};
