#include "core/versions/version_text.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/text/text_utils.h"

namespace {

// strtol-like base-10 read of a whole part, limited to 32 bits.
bool ReadVersionPart(const std::string& part, int32_t& value) {
  size_t i = 0;
  while (i < part.size() && (part[i] == ' ' || (part[i] >= '\t' && part[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  const size_t firstDigit = i;
  int64_t magnitude = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (part[i] - '0');
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  if (i == firstDigit) return false;
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX || signedValue < INT32_MIN) return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

using Rank = std::tuple<int32_t, int32_t, int32_t>;

bool ParseRank(const std::string& text, Rank& rank) {
  auto& [major, middle, minor] = rank;
  return ParseVersion(text, major, middle, minor);
}

}  // namespace

bool ParseVersion(const std::string& text, int32_t& major, int32_t& middle, int32_t& minor) {
  major = middle = minor = 0;
  std::vector<std::string> parts;
  if (SplitString(text, '_', parts) != 3) return false;
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  if (!ReadVersionPart(parts[0], a) || !ReadVersionPart(parts[1], b) ||
      !ReadVersionPart(parts[2], c)) {
    return false;
  }
  major = a;
  middle = c;
  minor = b;
  return true;
}

VersionCompare CompareVersions(const std::string& a, const std::string& b, const std::string& c) {
  if (a.empty()) return VersionCompare::FirstEmpty;
  if (b.empty()) return VersionCompare::SecondEmpty;
  Rank first;
  Rank second;
  if (!ParseRank(a, first)) return VersionCompare::FirstInvalid;
  if (!ParseRank(b, second)) return VersionCompare::SecondInvalid;
  if (!c.empty()) {
    Rank third;
    if (!ParseRank(c, third)) return VersionCompare::ThirdInvalid;
    if (third != second) {
      if (first < third) return VersionCompare::BelowThird;
      if (first > third) return VersionCompare::AboveThird;
    }
  }
  return first > second ? VersionCompare::Newer : VersionCompare::NotNewer;
}

std::string FormatDisplayVersion(const std::string& text) {
  std::vector<std::string> parts;
  if (SplitString(text, '_', parts) != 3) return text;
  int32_t major = 0;
  if (!ReadVersionPart(parts[0], major)) return text;

  std::string result;
  int32_t n = major;
  if (n > 1000000) {
    result += std::to_string(n / 1000000) + ".";
    n %= 1000000;
  }
  if (n > 10000) {
    result += std::to_string(n / 10000) + ".";
    n %= 10000;
  } else {
    result += "0.";
  }
  if (n >= 100) {
    result += std::to_string(n / 100);
    n %= 100;
  } else {
    result += "0";
  }
  result += "." + std::to_string(n);
  result += "." + parts[2] + "." + parts[1];
  return result;
}
