#include "core/language/language_strings.h"

#include <algorithm>
#include <exception>

#include "core/files/file_read.h"
#include "core/language/language_lookup.h"

namespace {

// What the language files treat as padding: blanks and codes below 30.
bool IsPadding(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code == ' ' || code < 30;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsPadding(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsPadding(text.back())) text.remove_suffix(1);
  return text;
}

void ParseLine(std::string_view line, std::map<std::string, std::string, std::less<>>& texts) {
  line = Trim(line);
  std::string_view pieces[2];
  size_t count = 0;
  size_t start = 0;
  while (start < line.size()) {
    const size_t end = std::min(line.find('=', start), line.size());
    if (end > start) {
      if (count == 2) return;  // the text holds "="
      pieces[count++] = line.substr(start, end - start);
    }
    start = end + 1;
  }
  if (count != 2) return;
  const std::string_view key = Trim(pieces[0]);
  if (key.empty() || key.find(';') != std::string_view::npos) return;
  texts.insert_or_assign(std::string(key), std::string(Trim(pieces[1])));
}

// Calls parse for each line; a line ends at a line feed or a zero byte.
// maxLine > 0 cuts longer lines into pieces of that many bytes.
template <typename Parse>
void ForEachLine(std::string_view text, size_t maxLine, Parse parse) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(std::string_view("\n\0", 2), start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (maxLine > 0 && line.size() > maxLine) {
      parse(line.substr(0, maxLine));
      line.remove_prefix(maxLine);
    }
    parse(line);
    start = end + 1;
  }
}

void ReplaceAll(std::string& text, std::string_view from, char to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
    text.replace(at, from.size(), 1, to);
  }
}

// The disk reader's line buffer, 4096 bytes with its terminating zero.
constexpr size_t kFileLineBytes = 4095;

}  // namespace

LanguageStrings& LanguageStrings::GetInstance() {
  static LanguageStrings* instance = new LanguageStrings();  // read until exit
  return *instance;
}

LanguageStrings::LanguageStrings() : table_(std::make_shared<Table>()) {}

std::shared_ptr<const LanguageStrings::Table> LanguageStrings::Current() const {
  std::lock_guard lock(mutex_);
  return table_;
}

void LanguageStrings::Publish(std::shared_ptr<const Table> table) {
  std::lock_guard lock(mutex_);
  table_ = std::move(table);
}

bool LanguageStrings::LoadFromFile(const std::string& path) {
  std::lock_guard lock(writeMutex_);
  std::string text;
  const bool read = ReadTextFile(path, text);
  auto table = std::make_shared<Table>();
  try {
    if (read) {
      ForEachLine(text, kFileLineBytes,
                  [&](std::string_view line) { ParseLine(line, table->texts); });
    }
  } catch (const std::exception&) {
    table = std::make_shared<Table>();  // out of memory: no texts rather than some
  }
  Publish(std::move(table));
  return read;
}

bool LanguageStrings::LoadFromMemory(std::string_view block) {
  std::lock_guard lock(writeMutex_);
  auto table = std::make_shared<Table>();
  try {
    ForEachLine(block, 0, [&](std::string_view line) { ParseLine(line, table->texts); });
  } catch (const std::exception&) {
    table = std::make_shared<Table>();
  }
  Publish(std::move(table));
  return true;
}

std::string LanguageStrings::GetString(std::string_view key) const {
  if (key.empty()) return {};
  const std::shared_ptr<const Table> table = Current();
  const auto text = table->texts.find(key);
  if (text == table->texts.end()) return {};
  const auto override = table->overrides.find(key);
  std::string result = override != table->overrides.end() ? override->second : text->second;
  ReplaceAll(result, "\\r", '\r');
  ReplaceAll(result, "\\n", '\n');
  return result;
}

void LanguageStrings::SetOverrides(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::lock_guard lock(writeMutex_);
  try {
    auto table = std::make_shared<Table>(*Current());
    for (const auto& [key, value] : overrides) table->overrides.insert_or_assign(key, value);
    Publish(std::move(table));
  } catch (const std::exception&) {
    // Out of memory: the texts stay as they were.
  }
}

void LanguageStrings::Clear() {
  std::lock_guard lock(writeMutex_);
  Publish(std::make_shared<Table>());
}

void InstallLanguageStringsLookup() {
  LanguageTextLookup() = [](const std::string& key) {
    return LanguageStrings::GetInstance().GetStringUtf8(key);
  };
}
