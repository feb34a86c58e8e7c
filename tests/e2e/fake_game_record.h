// Reading the fake game's event file in tests: one event per line, fields
// split at tabs, with the tool's escapes undone.
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace e2etest {

using Event = std::vector<std::string>;

inline std::vector<Event> ReadEvents(const std::string& path) {
  std::vector<Event> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    Event event(1);
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\t') {
        event.emplace_back();
      } else if (line[i] == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        event.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
      } else {
        event.back() += line[i];
      }
    }
    events.push_back(std::move(event));
  }
  return events;
}

// The events whose first field is kind.
inline std::vector<Event> EventsOf(const std::vector<Event>& events, const std::string& kind) {
  std::vector<Event> found;
  for (const Event& event : events) {
    if (event[0] == kind) found.push_back(event);
  }
  return found;
}

// Waits until an event matching the first fields of prefix is in the file.
inline bool WaitForEvent(const std::string& path, const Event& prefix,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return testsupport::WaitUntil(
      [&] {
        for (const Event& event : ReadEvents(path)) {
          if (event.size() >= prefix.size() &&
              std::equal(prefix.begin(), prefix.end(), event.begin())) {
            return true;
          }
        }
        return false;
      },
      timeout);
}

// The arguments the game was given, its own path left out.
inline std::vector<std::string> GameArgs(const std::vector<Event>& events) {
  std::vector<std::string> args;
  for (const Event& event : EventsOf(events, "argv")) {
    if (event.size() == 3 && event[1] != "0") args.push_back(event[2]);
  }
  return args;
}

}  // namespace e2etest
