#include "core/language/text_format.h"

std::string FormatLanguageText(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size());
  const FormatArg* next = args.begin();
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    const std::string_view rest = pattern.substr(i);
    if (rest.starts_with("%%")) {
      out.push_back('%');
      i += 2;
      continue;
    }
    const bool wantsText = rest.starts_with("%ls") || rest.starts_with("%s");
    const bool wantsNumber = rest.starts_with("%d");
    const size_t length = rest.starts_with("%ls") ? 3 : 2;
    if ((wantsText || wantsNumber) && next != args.end() && next->IsNumber() == wantsNumber) {
      out += wantsNumber ? std::to_string(next->Number()) : next->Text();
      ++next;
      i += length;
      continue;
    }
    // Not ours to fill: the "%" stays and the text after it is copied as is.
    out.push_back('%');
    ++i;
  }
  return out;
}

std::string FillNamedPlaceholders(
    std::string_view text,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    for (const auto& [name, value] : values) {
      if (!name.empty() && text.substr(i).starts_with(name)) {
        out += value;
        i += name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}
