// Version texts "A_B_C" (three decimal integers), their ranking by A, then
// C, then B, and the form shown to the player. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>

enum class VersionCompare : int32_t {
  Newer = 1,
  FirstEmpty = 0,
  SecondEmpty = -1,
  FirstInvalid = -2,
  SecondInvalid = -3,
  ThirdInvalid = -4,
  AboveThird = -5,
  NotNewer = -6,
  BelowThird = -7,
};

// Reads "A_B_C": major = A, middle = C, minor = B, so the three outputs in
// that order are the ranking. Each part is read like strtol in base 10
// ("12a" is 12); an empty part, a part without digits or one outside the
// 32-bit range fails. All outputs are 0 when the result is false.
bool ParseVersion(const std::string& text, int32_t& major, int32_t& middle, int32_t& minor);

// Compares a with b, and first with c when c is given and ranks apart
// from b (c being the version the player already has on its way).
VersionCompare CompareVersions(const std::string& a, const std::string& b,
                               const std::string& c = std::string());

// "10076_3_5" -> "1.0.76.5.3": A spread over dotted groups, then C, then B
// as written. A text that is not three parts with a readable A comes back
// unchanged.
std::string FormatDisplayVersion(const std::string& text);
