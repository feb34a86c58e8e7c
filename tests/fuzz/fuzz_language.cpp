// Language files, from memory and from disk, and their texts filled as
// the forms fill them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/language/language_strings.h"
#include "core/language/text_format.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view block(reinterpret_cast<const char*>(data), size);
  LanguageStrings& strings = LanguageStrings::GetInstance();
  strings.LoadFromMemory(block);
  // A key of the file itself: the text before the first "=".
  const std::string key(block.substr(0, block.find('=')));
  const std::string text = strings.GetString(key);
  strings.GetString("STRING_CONFIRM");
  FormatLanguageText(text, {"name", 3, int64_t{-7}});
  FormatLanguageText(block, {"a", "b"});
  FillNamedPlaceholders(text, {{"{p1}", "one"}, {"{p2}", "{p1}"}});

  static const std::string path = fuzzfiles::Scratch() + "/lang.ini";
  fuzzfiles::WriteInput(path, data, size);
  strings.LoadFromFile(path);
  strings.GetString(key);
  strings.Clear();
  return 0;
}
