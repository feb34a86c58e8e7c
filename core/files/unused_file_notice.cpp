/*
 * Folds each part of the notice onto one line before joining them, so a line end in a path or a
 * parser's message cannot split the output.
 */
#include "core/files/unused_file_notice.h"

#include <cstdio>

namespace {

// Line ends, tabs and runs of blanks become one blank; the leading "* "
// of the JSON reader's messages goes too.
std::string OneLine(std::string_view text) {
  std::string line;
  bool blank = false;
  for (const char c : text) {
    const bool isBlank = static_cast<unsigned char>(c) < 0x20 || c == ' ';
    if (isBlank) {
      // A blank is only noted here and written before the next visible character, so blanks at
      // either end vanish: " a\n\tb " becomes "a b".
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  // Checked after the folding, so the mark is also found behind leading line ends.
  if (line.starts_with("* ")) line.erase(0, 2);
  return line;
}

}  // namespace

std::string UnusedFileNotice(std::string_view path, std::string_view reason,
                             std::string_view outcome) {
  std::string notice = "launcher: ";
  notice += OneLine(path);
  notice += ": ";
  notice += OneLine(reason);
  notice += "; ";
  notice += OneLine(outcome);
  return notice;
}

void ReportUnusedFile(std::string_view path, std::string_view reason, std::string_view outcome) {
  const std::string line = UnusedFileNotice(path, reason, outcome) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
