// A fresh launcher folder (the working folder) for tests of the skin
// package, its resources and the language texts, with the process-wide
// package, resource path, texts and context put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/context/launcher_context.h"
#include "core/files/file_read.h"
#include "core/language/kit_language.h"
#include "core/language/language_strings.h"
#include "core/skin/resource_store.h"
#include "scratch_folder.h"

namespace coretest {

class SkinTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.EnterAsWorkingFolder();
    Restore();
  }
  void TearDown() override { Restore(); }

  static void Restore() {
    CloseResZip();
    SetResourcePath("resources/themes/default/");
    LanguageStrings::GetInstance().Clear();
    KitLanguageCode().Set("zh_CN");
    LauncherContext::ResetForTesting();
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
  }

  static std::string FileBytes(const std::string& path) {
    std::string bytes;
    ReadTextFile(path, bytes);
    return bytes;
  }

  static std::string Text(const std::string& key) {
    return LanguageStrings::GetInstance().GetString(key);
  }

  ScratchFolder folder_;
};

}  // namespace coretest
