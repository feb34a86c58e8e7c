#include "core/startup/command_line_modes.h"

namespace {

constexpr size_t kMaxValueLength = 31;

bool Fits(const std::string& value) { return !value.empty() && value.size() <= kMaxValueLength; }

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words) {
  ParsedCommandLine parsed;
  if (words.size() < 2) return parsed;
  const std::string& first = words[1];
  const size_t count = words.size();
  if ((count == 5 || count == 6) && first == "replace") {
    parsed.mode = LaunchMode::Replace;
    parsed.words.assign(words.begin() + 2, words.end());
  } else if (count == 3 && first == "make_version") {
    parsed.mode = LaunchMode::MakeVersion;
    parsed.words.assign(words.begin() + 2, words.end());
  } else if (count == 3 && first == "make_dependence_version") {
    parsed.mode = LaunchMode::MakeDependenceVersion;
    parsed.words.assign(words.begin() + 2, words.end());
  } else if ((count == 3 || count == 4) && first == "set_language") {
    if (Fits(words[2])) {
      parsed.values.hasLanguageCode = true;
      parsed.values.languageCode = words[2];
    }
    if (count == 4 && Fits(words[3])) {
      parsed.values.hasTextOption = true;
      parsed.values.textOption = words[3];
    }
  } else if (count == 3 && first == "set_platform") {
    if (Fits(words[2])) {
      parsed.values.hasPlatform = true;
      parsed.values.platform = words[2];
    }
  }
  return parsed;
}
