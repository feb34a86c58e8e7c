/*
 * Gives layout a shared text measurer, held in a function-local static that SetTextMetrics
 * replaces and GetTextMetrics hands out. Until one is installed it is a FixedTextMetrics, whose
 * sizes rest on character counts and the font size alone. Its Measure splits the text into code
 * points, groups them into paragraphs, then wraps each paragraph at a fixed number of characters
 * per line.
 */
#include "ui/kit/text_metrics.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// Code points of a UTF-8 text, as byte offsets of their starts.
std::vector<std::string_view> SplitCodePoints(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    // A sequence cut off at the end of the text takes just the bytes left, so i never passes the
    // end.
    length = std::min(length, text.size() - i);
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

std::shared_ptr<TextMetrics>& Installed() {
  static std::shared_ptr<TextMetrics> metrics = std::make_shared<FixedTextMetrics>();
  return metrics;
}

}  // namespace

int FixedTextMetrics::Advance(const KitFont& font) { return std::max(1, font.size / 2); }

int FixedTextMetrics::LineHeight(const KitFont& font) {
  return std::max(1, font.size + font.size / 4);
}

Size FixedTextMetrics::Measure(std::string_view text, const KitFont& font, int maxWidth,
                               TextStyle style) {
  const int advance = Advance(font);
  const bool single = (style & kTextSingleLine) != 0;
  const bool wrap = !single && (style & kTextWordBreak) != 0 && maxWidth > 0;
  const int perLine = wrap ? std::max(1, maxWidth / advance) : 0;
  int lines = 0;
  int widest = 0;
  auto addLine = [&](int chars) {
    ++lines;
    widest = std::max(widest, chars * advance);
  };
  // Lines of the text by "\n"; a single line takes them as blanks.
  std::vector<std::vector<std::string_view>> paragraphs(1);
  for (std::string_view cp : SplitCodePoints(text)) {
    if (cp == "\r") continue;
    if (cp == "\n" && !single) {
      paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(cp == "\n" ? std::string_view(" ") : cp);
    }
  }
  for (const auto& paragraph : paragraphs) {
    int count = static_cast<int>(paragraph.size());
    // An empty paragraph still counts as a line, so empty text measures 0 wide and one line high.
    if (!wrap || count <= perLine) {
      addLine(count);
      continue;
    }
    int start = 0;
    // Font size 12 advances 6, so a width of 30 holds 5 characters: "hello world" breaks at its
    // blank into two lines of 5 and measures 30 by 30.
    while (count - start > perLine) {
      // Break after the last blank that fits, else between characters.
      int cut = start + perLine;
      // Starting one past the last character that fits lets a full line end at a blank; stopping
      // above start makes each pass move on.
      for (int i = start + perLine; i > start; --i) {
        if (paragraph[i] == " ") {
          cut = i;
          break;
        }
      }
      addLine(cut - start);
      start = cut;
      while (start < count && paragraph[start] == " ") ++start;
    }
    if (start < count) addLine(count - start);
  }
  return {widest, lines * LineHeight(font)};
}

void SetTextMetrics(std::shared_ptr<TextMetrics> metrics) {
  Installed() = metrics ? std::move(metrics) : std::make_shared<FixedTextMetrics>();
}

TextMetrics& GetTextMetrics() { return *Installed(); }

}  // namespace ui
