// Fills the placeholders of language texts, which anyone can edit and so
// are never used as printf formats: only the placeholders named here are
// filled, from typed arguments. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// One argument of FormatLanguageText: a text (for "%s" and "%ls") or an
// integer (for "%d").
class FormatArg {
 public:
  // Implicit, so that a call reads FormatLanguageText(pattern, {name, 3}).
  FormatArg(std::string_view text) : text_(text) {}
  FormatArg(const char* text) : text_(text) {}
  FormatArg(const std::string& text) : text_(text) {}
  FormatArg(int value) : number_(value), isNumber_(true) {}
  FormatArg(int64_t value) : number_(value), isNumber_(true) {}

  bool IsNumber() const { return isNumber_; }
  const std::string& Text() const { return text_; }
  int64_t Number() const { return number_; }

 private:
  std::string text_;
  int64_t number_ = 0;
  bool isNumber_ = false;
};

// Copies pattern, filling "%s" and "%ls" with the next argument when it is
// a text and "%d" with the next argument when it is an integer; "%%" gives
// "%". A placeholder whose next argument is missing or of the other kind
// stays literal and leaves that argument for the next placeholder. Any
// other "%" sequence ("%n", "%x", "%5.2f") is copied unchanged.
std::string FormatLanguageText(std::string_view pattern, std::initializer_list<FormatArg> args);

// Copies text, replacing each occurrence of a name ("{p1}") by its value in
// one pass: a value is never searched again, so a value holding "{p2}"
// stays as it is. Where two names start at one place, the first listed wins.
std::string FillNamedPlaceholders(
    std::string_view text,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values);
