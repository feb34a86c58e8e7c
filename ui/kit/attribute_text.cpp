/*
 * Turns attribute strings into numbers, rectangles, sizes and name-value pairs. Parsing never
 * reports an error: unreadable numbers become 0, missing ones are filled with 0, and a malformed
 * attribute list ends early. Values come out unscaled, and DPI scaling is a separate step for the
 * caller.
 */
#include "ui/kit/attribute_text.h"

#include <charconv>

#include "ui/kit/dpi_scale.h"

namespace ui {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<int> ParseInts(std::string_view text) {
  std::vector<int> out;
  size_t start = 0;
  // The <= lets an empty last item count: "1,,3" gives 1, 0, 3, "1," gives 1, 0, and empty text
  // gives a single 0.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    out.push_back(ParseInt(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return out;
}

}  // namespace

int ParseInt(std::string_view text) {
  text = Trim(text);
  // from_chars does not accept a plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  // Reading stops at the first character that does not fit, so "12px" gives 12. With no digits or
  // a value too large for int, the 0 stays.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

Rect ParseRect(std::string_view text) {
  std::vector<int> v = ParseInts(text);
  // Pads or cuts to four: "4,2" becomes 4, 2, 0, 0.
  v.resize(4, 0);
  return {v[0], v[1], v[2], v[3]};
}

Size ParseSize(std::string_view text) {
  std::vector<int> v = ParseInts(text);
  v.resize(2, 0);
  return {v[0], v[1]};
}

bool ParseBool(std::string_view text) { return text == "true"; }

// Stops at the first malformed pair and keeps those before it: a="1" b=2 yields only a. Either
// quote may enclose a value, and the other kind may appear inside it.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t nameStart = i;
    while (i < text.size() && text[i] != '=' && !IsBlank(text[i])) ++i;
    std::string name(text.substr(nameStart, i - nameStart));
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') break;
    ++i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) break;
    const char quote = text[i++];
    const size_t valueStart = i;
    while (i < text.size() && text[i] != quote) ++i;
    if (i >= text.size()) break;
    out.emplace_back(std::move(name), std::string(text.substr(valueStart, i - valueStart)));
    ++i;
  }
  return out;
}

std::vector<std::string> SplitBlanks(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// Scales the magnitude, so -3 and 3 stay mirror images whatever the rounding.
int ScaleSigned(int value) { return value < 0 ? -DpiScaled(-value) : DpiScaled(value); }

Rect ScaleRect(const Rect& rect) {
  return {ScaleSigned(rect.left), ScaleSigned(rect.top), ScaleSigned(rect.right),
          ScaleSigned(rect.bottom)};
}

}  // namespace ui
