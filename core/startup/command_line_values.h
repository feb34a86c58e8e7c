// Values the command line gave ("set_language", "set_platform"). Written by
// the entry point before any thread starts, read-only afterwards.
#pragma once

#include <string>

struct CommandLineValues {
  bool hasLanguageCode = false;
  std::string languageCode;  // requested language, "set_language"
  bool hasTextOption = false;
  std::string textOption;  // third word of "set_language"
  bool hasPlatform = false;
  std::string platform;  // "set_platform"
};

CommandLineValues& CommandLine();
