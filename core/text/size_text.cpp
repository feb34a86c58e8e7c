#include "core/text/size_text.h"

#include <cstdio>

namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kMiB = uint64_t{1} << 20;

std::string FormatFloat(const char* format, float value) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace

std::string FormatSizeText(uint64_t bytes) {
  const auto count = static_cast<float>(bytes);
  if (bytes >= kGiB) return FormatFloat("%5.2fG", count / static_cast<float>(kGiB));
  if (bytes >= kMiB) return FormatFloat("%5.2fM", count / static_cast<float>(kMiB));
  return FormatFloat("%5.2fKB", count / 1024.0f);
}

std::string FormatProgressPercentText(float ratio, uint64_t doneBytes, uint64_t totalBytes,
                                      bool percentFirst) {
  const std::string number = FormatFloat("%5.2f", ratio * 100.0f);
  const std::string sizes =
      " (" + FormatSizeText(doneBytes) + "/" + FormatSizeText(totalBytes) + ")";
  return percentFirst ? "%" + number + sizes : number + "%" + sizes;
}

std::string FormatWholePercentText(int percent, bool percentFirst) {
  const std::string number = std::to_string(percent);
  return percentFirst ? "%" + number : number + "%";
}
