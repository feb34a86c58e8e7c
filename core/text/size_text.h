// How the interface writes byte counts, percentages and speeds. The
// number formats are the program's own; language texts around them are
// filled with FormatLanguageText, never used as formats. Any thread.
#pragma once

#include <cstdint>
#include <string>

// " 1.25G" at 2^30 bytes and above, "12.50M" at 2^20 and above, else
// " 0.50KB" ("%5.2f" of the count in single precision, G and M without a B).
std::string FormatSizeText(uint64_t bytes);

// "12.50% ( 1.25G/10.00G)": ratio (0..1) as a percent of done and total;
// percentFirst puts the sign before the number ("%12.50 (...)"), as the
// Turkish texts write it.
std::string FormatProgressPercentText(float ratio, uint64_t doneBytes, uint64_t totalBytes,
                                      bool percentFirst);

// "42%", or "%42" with percentFirst.
std::string FormatWholePercentText(int percent, bool percentFirst);
