// A fresh launcher folder (the working folder) and a fresh context for each
// test of the settings files, with the process-wide values those tests
// touch (locale variables, channel, command line, language lookup) put
// back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/files/file_read.h"
#include "core/language/language_lookup.h"
#include "core/skin/static_tables.h"
#include "core/startup/command_line_values.h"
#include "scratch_folder.h"

namespace coretest {

// Tests derive from this or use it under an alias. What SetUp saves, TearDown puts back, so a
// process-wide value that a test starts to change needs a line in both.
class SettingsTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kLocaleVariables) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty text, because
      // TearDown must unset the first and restore the second.
      savedEnvironment_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    savedChannel_ = ChannelName().Get();
    savedCommandLine_ = CommandLine();
    savedLookup_ = LanguageTextLookup();
    folder_.EnterAsWorkingFolder();
    LauncherContext::ResetForTesting();
  }

  void TearDown() override {
    LauncherContext::ResetForTesting();
    for (size_t i = 0; i < std::size(kLocaleVariables); ++i) {
      // The index fits both lists because SetUp added one entry for each variable, in the same
      // order.
      if (savedEnvironment_[i]) {
        setenv(kLocaleVariables[i], savedEnvironment_[i]->c_str(), 1);
      } else {
        unsetenv(kLocaleVariables[i]);
      }
    }
    ChannelName().Set(savedChannel_);
    CommandLine() = savedCommandLine_;
    LanguageTextLookup() = savedLookup_;
  }

  // Looked up at each call, so a test that resets the context midway holds no reference from
  // before.
  static LauncherContext& Context() { return LauncherContext::Instance(); }

  static void WriteFile(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    // A bare file name has no parent, so there is no folder to create.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << text;
  }

  static std::optional<std::string> FileText(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return std::nullopt;
    return text;
  }

  static constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

  // Destroyed only after TearDown; its destructor then returns to the previous working folder and
  // removes the scratch one.
  ScratchFolder folder_;

 private:
  std::vector<std::optional<std::string>> savedEnvironment_;
  std::string savedChannel_;
  CommandLineValues savedCommandLine_;
  LanguageLookup savedLookup_;
};

}  // namespace coretest
