#include "core/text/text_utils.h"

#include <cinttypes>
#include <cstdio>

int SplitString(std::string_view text, char separator, std::vector<std::string>& parts) {
  parts.clear();
  size_t start = 0;
  while (start < text.size()) {
    const size_t found = text.find(separator, start);
    if (found == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      break;
    }
    parts.emplace_back(text.substr(start, found - start));
    start = found + 1;
  }
  return static_cast<int>(parts.size());
}

std::string FormatHms(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02" PRId64 ":%02d:%02d", seconds / 3600,
                static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
  return text;
}
