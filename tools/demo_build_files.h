// The file steps the demo build's writers share; each failure sets error
// to a line naming the path.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "core/files/file_write.h"

namespace demobuild {

inline bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

// Writes text to path, making the folders above it first.
inline bool WriteWithFolders(const std::filesystem::path& path, const std::string& text,
                             std::string& error) {
  std::error_code code;
  std::filesystem::create_directories(path.parent_path(), code);
  if (code || !WriteTextFile(path.string(), text)) {
    return Fail(error, "cannot write " + path.string());
  }
  return true;
}

}  // namespace demobuild
