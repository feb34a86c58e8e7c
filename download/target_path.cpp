#include "download/target_path.h"

bool IsSafeTargetPath(std::string_view path) {
  if (path.empty()) return false;
  // One leading "/" is the root of an absolute path, not an empty segment.
  if (path.front() == '/') path.remove_prefix(1);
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
