// Small ASCII text helpers for protocol words and system files (URL
// schemes, /proc and /etc lines). Pure; any thread.
#pragma once

#include <cctype>
#include <string_view>

// Without leading and trailing white space (isspace in the C locale).
inline std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// True when text begins with prefix, ASCII letters compared without case;
// prefix is given in lower case.
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}
