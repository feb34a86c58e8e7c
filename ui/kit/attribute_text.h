// Readers of skin attribute values: numbers, rectangles, sizes, booleans
// and name="value" lists. Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/kit/geometry.h"

namespace ui {

// "12" -> 12; anything unreadable gives 0.
int ParseInt(std::string_view text);
// "l,t,r,b"; missing pieces are 0.
Rect ParseRect(std::string_view text);
// "cx,cy".
Size ParseSize(std::string_view text);
// Exactly "true".
bool ParseBool(std::string_view text);
// name="value" (or name='value') pairs separated by blanks, in order.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text);
// Splits at runs of blanks, dropping empty pieces.
std::vector<std::string> SplitBlanks(std::string_view text);

// DPI scaling that keeps the sign (negative margins scale too).
int ScaleSigned(int value);
Rect ScaleRect(const Rect& rect);

}  // namespace ui
