// The interface texts: the language file's map and the common
// configuration's overrides. Written on the UI thread, read from both; each
// change publishes a new immutable table, never a half-filled one.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LanguageStrings {
 public:
  static LanguageStrings& GetInstance();

  // Both load a language file in place of both maps: one "key = text"
  // entry a line, blanks and control characters trimmed around the line
  // and both pieces, runs of "=" counting as one; a line that does not
  // split into exactly two pieces, or whose key holds ";", is left out,
  // and a later key replaces an earlier one.
  // From disk, a line longer than 4095 bytes is read as several lines.
  // False, with both maps empty, when the file cannot be read.
  bool LoadFromFile(const std::string& path);
  bool LoadFromMemory(std::string_view block);

  // The text of a key the language map holds ("" for any other key, also
  // one only the override map holds), taken from the override map when it
  // has the key, with each "\r" and "\n" written in the file turned into a
  // carriage return and a line feed.
  std::string GetString(std::string_view key) const;
  // Texts are UTF-8 throughout, so this is GetString; core code's lookup.
  std::string GetStringUtf8(std::string_view key) const { return GetString(key); }

  // Sets overrides in order (a later pair for a key wins); the other
  // overrides stay.
  void SetOverrides(const std::vector<std::pair<std::string, std::string>>& overrides);
  void Clear();

 private:
  using TextMap = std::map<std::string, std::string, std::less<>>;
  struct Table {
    TextMap texts;
    TextMap overrides;
  };

  LanguageStrings();
  std::shared_ptr<const Table> Current() const;
  void Publish(std::shared_ptr<const Table> table);

  std::mutex writeMutex_;     // one change at a time
  mutable std::mutex mutex_;  // guards the pointer, never the table
  std::shared_ptr<const Table> table_;
};

// Makes LanguageStrings the language lookup of core code
// (LanguageTextLookup). Call once at start, before the worker starts.
void InstallLanguageStringsLookup();
