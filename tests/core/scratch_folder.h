// A temporary folder for one test, removed with everything below it when
// the test ends. Optionally made the working folder for the test's span,
// for the launcher's relative paths.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace coretest {

class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/core_test_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "mkdtemp failed";
  }
  ~ScratchFolder() {
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored_);
    std::filesystem::remove_all(path_, ignored_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void EnterAsWorkingFolder() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }

 private:
  std::string path_;
  std::filesystem::path previous_;
  std::error_code ignored_;
};

}  // namespace coretest
