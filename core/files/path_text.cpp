#include "core/files/path_text.h"

#include <filesystem>
#include <system_error>

std::string NormalizeDirPath(std::string_view path, bool withSeparator) {
  std::string result(path);
  if (withSeparator) {
    if (result.empty() || result.back() != '/') result.push_back('/');
  } else {
    while (!result.empty() && result.back() == '/') result.pop_back();
  }
  return result;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string result = NormalizeDirPath(dir, true);
  result.append(name);
  return result;
}

bool SplitPath(std::string_view path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return false;
  folder.assign(path.substr(0, slash));
  name.assign(path.substr(slash + 1));
  return true;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}
