// How the launcher was asked to run, from its argument vector. Pure; the
// entry point calls it once before any thread starts.
#pragma once

#include <string>
#include <vector>

#include "core/startup/command_line_values.h"

enum class LaunchMode {
  Normal,
  Replace,                // self-update hand-over: source, target, program
  MakeVersion,            // write launcher_version_map.txt
  MakeDependenceVersion,  // write dependence_version_map.txt
};

struct ParsedCommandLine {
  LaunchMode mode = LaunchMode::Normal;
  std::vector<std::string> words;  // the mode's own words, after the first
  CommandLineValues values;
};

// words[0] is the program's path. Longer values than a command-line buffer
// holds (31 characters) are ignored rather than cut.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words);
