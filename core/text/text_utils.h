// Small text helpers: splitting at a separator and the h:m:s time text.
// Pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Replaces parts with the pieces of text between separators and returns
// their count. Empty pieces are kept, except that a text ending in the
// separator gets no empty last piece; an empty text gives 0 pieces.
// "1_2_" -> {"1","2"}; "_1" -> {"","1"}; "_" -> {""}.
int SplitString(std::string_view text, char separator, std::vector<std::string>& parts);

// "%02d:%02d:%02d" of whole hours, minutes and seconds; hours are not
// capped, so 100 hours read "100:00:00". A negative count reads as 0.
std::string FormatHms(int64_t seconds);
