// A private XDG_RUNTIME_DIR for one test: named locks and the window table
// live below it, so tests never meet each other's windows or a real
// launcher's. The old value comes back and the folder goes when the test
// ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testsupport {

class TempRuntimeFolder {
 public:
  TempRuntimeFolder() {
    char pattern[] = "/tmp/runtime_test.XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "mkdtemp failed";
    const char* old = getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~TempRuntimeFolder() {
    if (hadOld_) {
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempRuntimeFolder(const TempRuntimeFolder&) = delete;
  TempRuntimeFolder& operator=(const TempRuntimeFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace testsupport
