#include "download/target_path.h"

bool IsSafeTargetPath(std::string_view path) {
  if (path.empty()) return false;
  // A leading "/" (an absolute path) or "./" (the launcher's own folders)
  // is not a segment of its own.
  if (path.front() == '/') {
    path.remove_prefix(1);
  } else if (path.substr(0, 2) == "./") {
    path.remove_prefix(2);
  }
  if (path.empty()) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view segment = path.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    start = slash + 1;
  }
  return true;
}
