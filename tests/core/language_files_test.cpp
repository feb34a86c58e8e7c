// The shipped language files, read from the package built into the
// launcher: the same key set in all eighteen, each with a text, the
// English texts the interface and the update states rely on, and every
// placeholder of the English text kept in each translation.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/language/kit_language.h"
#include "core/language/language_strings.h"
#include "core/skin/builtin_package.h"
#include "core/skin/static_tables.h"
#include "core/skin/zip_archive.h"

namespace {

// The set is built once, on first use, and handed out by reference, so the loops over all
// languages do not rebuild it.
const std::set<std::string>& ExpectedKeys() {
  static const std::set<std::string> keys = [] {
    const char* names[] = {
        // Common and main window.
        "CONFIRM", "CANCEL", "NOTICE", "SELECT_PATH", "GET_GAME", "SET_PATH", "DOWNLOAD_CONTINUE",
        "CHECK_ASSET", "START_GAME", "UPDATE_GAME", "DLC_PAUSED", "NOTIFYTRAY_OPEN",
        "NOTIFYTRAY_EXIT", "CLOSE_CONFIRM_FOR_DOWNLOAD", "DOWNLOAD_ASSET", "DOWNLOAD_LAUNCHER",
        "DOWNLOAD_TIME", "DOWNLOAD_SPEED", "GAME_TITLE", "INSTALL_GAME", "COPYRIGHT",
        // Settings.
        "SETTING", "TAB_NORMAL", "TAB_RESOURCE", "TAB_VERSION", "LANGUAGE_LABEL", "START_LABEL",
        "START_CHECKBOX", "SHUT_LABEL", "SHUT_OPTION_TRAYICON", "SHUT_OPTION_EXIT",
        "SHUT_OPTION_NOTICE", "SHUT_OPTION_BTN_TRAYICON", "SHUT_OPTION_BTN_EXIT", "DOWNLOAD_LIMIT",
        "DOWNLOAD_NOLIMIT", "DOWNLOAD_LIMIT_TIP", "DOWNLOAD_LIMIT_SPEED_RANGE", "AUTO_DOWNLOAD",
        "AUTO_DOWNLOAD_ON", "AUTO_DOWNLOAD_OFF", "RESOURCE_LOCAL", "RESOURCE_LOCAL_TIP",
        "RESOURCE_FIND", "RESOURCE_DIR", "RESOURCE_REPAIR", "RESOURCE_ONCE_REPAIR",
        "RESOURCE_WAITING", "VERSION_LAUNCHER", "VERSION_LAUNCHER_UPDATE", "VERSION_GAME",
        "VERSION_GAME_UPDATE", "VERSION_LABEL", "ABOUT", "AGREEMENT", "PRIVACY", "PREDLC_LIMIT",
        "PREDLC_LIMIT_TIP",
        // Messages.
        "ERROR_NOTICE", "ERROR_INVALID_GAME_PATH", "ERROR_GAME_PATH_TOO_LONG", "ERROR_GAME_RUNNING",
        "ERROR_INVALID_DISKSPACE", "ERROR_CHECK_GAME_FAILED", "ERROR_UPDATE",
        "ERROR_UPDATE_FILE_OCCUPIED", "ERROR_RETRY", "ERROR_EXCEED_MAX_GAME_INSTANCE",
        "UPDATE_NOTICE", "UPDATE_LAUNCHER", "ERROR_NEED_DISKSPACE", "ERROR_NEED_DISKSPACE_R",
        "ERROR_CREATE_GAME_PATH",
        // Install form.
        "INSTALL_DIRECTORY", "INSTALL_CHANGE", "INSTALL_INSTALL", "INSTALL_NEED_SPACE",
        "INSTALL_FREE_SPACE",
        // Pre-download.
        "PREDLC_TITLE", "PREDLC_BEFORE", "PREDLC_DOWNLOAD", "PREDLC_PAUSE", "PREDLC_FINISH",
        "PREDLC_CONTINUE", "PREDLC_WND_TITLE", "PREDLC_WND_INFO", "PREDLC_WND_SIZE",
        "PREDLC_WND_SPACE", "PREDLC_TIP_INFO", "PREDLC_TIP_SIZE", "PREDLC_TIP_TIME",
        "PREDLC_TIP_SPEED", "ERROR_DLC_OCCUPIED", "ERROR_DLC_LAST", "ERROR_DLC_OUTDATED",
        "ERROR_DLC_FIRST", "ERROR_DLC_CLOSE"};
    std::set<std::string> all;
    // The names above omit the common prefix, so "CONFIRM" becomes "STRING_CONFIRM".
    for (const char* name : names) all.insert(std::string("STRING_") + name);
    // These keys are inserted as they are, without adding the prefix. The 97 names above and one
    // language name for each of the eighteen languages make the 115 that the key-set test demands.
    for (const char* name : LanguageNameKeys) all.insert(name);
    return all;
  }();
  return keys;
}

// The entries as a table, the way the language reader splits them.
std::map<std::string, std::string> ReadEntries(const std::string& file) {
  std::map<std::string, std::string> entries;
  // A key starts with neither a blank, ";" nor "=", which leaves comment lines out. It ends at the
  // first "=", a run of "=" counts as one separator, and blanks around key and text are dropped:
  // "A == b=c " gives the key "A" and the text "b=c".
  std::regex entry(R"(^\s*([^;=\s][^=]*?)\s*=+\s*(.*?)\s*$)");
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    // The last line may lack a line end; it then runs to the end of the file.
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(start, end - start);
    std::smatch match;
    // Lines that do not match, such as empty ones, are skipped. A repeated key keeps its last
    // text.
    if (std::regex_match(line, match, entry)) entries[match[1]] = match[2];
    start = end + 1;
  }
  return entries;
}

// Collects "%s", "%ls", "%d" and numbered marks such as "{p1}". A multiset ignores order, so a
// translation may put {p1} before {p2}, but it still notices a mark that is lost, doubled or
// changed from "%ls" to "%s".
std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex placeholder(R"(%l?s|%d|\{p[0-9]+\})");
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
       it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

// The package is opened once for the whole suite and shared by its tests, which only read from it.
class LanguageFiles : public ::testing::Test {
 protected:
  // release() hands ownership to the raw static pointer, so TearDownTestSuite has to delete it. If
  // opening fails the pointer is null, and the first test reports that.
  static void SetUpTestSuite() { package_ = ZipArchive::OpenMemory(BuiltinPackage()).release(); }
  static void TearDownTestSuite() {
    delete package_;
    package_ = nullptr;
  }

  // Without an open package this returns an empty text instead of dereferencing null.
  static std::string File(const std::string& code) {
    std::string file;
    if (package_ != nullptr) package_->Read(LanguageFilePath(code), file);
    return file;
  }

  static ZipArchive* package_;
};

ZipArchive* LanguageFiles::package_ = nullptr;

TEST_F(LanguageFiles, EveryLanguageHasExactlyTheKeySetWithTexts) {
  ASSERT_NE(package_, nullptr);
  // Guards the expected list itself: a name added to or dropped from it has to be matched by a
  // deliberate change of this number.
  ASSERT_EQ(ExpectedKeys().size(), 115u);
  for (const char* code : LanguageCodes) {
    const std::string file = File(code);
    ASSERT_FALSE(file.empty()) << code;
    // A mark at the start would become part of the first key.
    EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF") << code << " starts with a byte-order mark";
    EXPECT_EQ(file.find('\r'), std::string::npos) << code;

    LanguageStrings& strings = LanguageStrings::GetInstance();
    // The text goes through the launcher's own reader as well as ReadEntries, so the two results
    // can be compared key by key.
    strings.LoadFromMemory(file);
    const std::map<std::string, std::string> entries = ReadEntries(file);
    std::set<std::string> keys;
    for (const auto& [key, text] : entries) keys.insert(key);
    // Compares the keys of this file alone. The check therefore holds even if the shared reader
    // still had entries from the language before. Missing and surplus keys both fail.
    EXPECT_EQ(keys, ExpectedKeys()) << code;
    for (const std::string& key : ExpectedKeys()) {
      // The reader itself must take every line: no text holds "=" or an escape.
      EXPECT_NE(strings.GetString(key), "") << code << " " << key;
      // Both readers must agree on the text. A difference means that the launcher would show
      // something other than what the file says.
      EXPECT_EQ(strings.GetString(key), entries.count(key) ? entries.at(key) : "")
          << code << " " << key;
    }
  }
  // The reader is a singleton, so the last language would otherwise stay loaded for later tests in
  // the same process.
  LanguageStrings::GetInstance().Clear();
}

// Fixes the wording of selected English texts, placeholders included. A change to one of these in
// the package needs the same change here; the other English texts are free to change.
TEST_F(LanguageFiles, EnglishTextsAreTheOnesTheLauncherRelies) {
  const std::map<std::string, std::string> english = ReadEntries(File("en"));
  const std::map<std::string, std::string> expected = {
      {"STRING_DOWNLOAD_ASSET", "Downloading game resources: %ls"},
      {"STRING_DOWNLOAD_LAUNCHER", "Update Launcher: %ls"},
      {"STRING_DOWNLOAD_TIME", "Time remaining: %ls"},
      {"STRING_DOWNLOAD_SPEED", "Download speed: %ls/S"},
      {"STRING_VERSION_LABEL", "Current version: %s"},
      {"STRING_INSTALL_NEED_SPACE", "Required disk space: %ls"},
      {"STRING_INSTALL_FREE_SPACE", "Available disk space: %ls"},
      {"STRING_ERROR_NEED_DISKSPACE", "Not enough disk space. %ls needed."},
      {"STRING_ERROR_NEED_DISKSPACE_R",
       "You do not have {p2} of available space on disk(s) {p1}. Insufficient space may cause "
       "the game to not work properly. Continue downloading?"},
      {"STRING_DOWNLOAD_LIMIT_SPEED_RANGE", "KB/S (100-10240)"},
      {"STRING_GAME_TITLE", "Emberfall"},
      {"STRING_INSTALL_GAME", "INSTALL Emberfall"},
      {"STRING_UPDATE_NOTICE", "UPDATE NOTICE"},
      {"STRING_UPDATE_LAUNCHER",
       "A new version of the Launcher has been downloaded. Reset and update?"},
      {"STRING_ERROR_NOTICE", "NOTICE"},
      {"STRING_ERROR_CHECK_GAME_FAILED", "File check failed, please try again."},
      {"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE", "You've opened the max number of game windows."},
      {"STRING_CONFIRM", "CONFIRM"},
      {"STRING_CANCEL", "CANCEL"},
      {"STRING_ERROR_RETRY", "Retry"},
      {"STRING_ERROR_DLC_OUTDATED", "Pre-download version is too old."},
      {"STRING_ERROR_DLC_LAST", "Your game is up-to-date."},
      {"STRING_ERROR_DLC_FIRST", "Please update the game before commencing pre-download."},
      {"STRING_ERROR_DLC_CLOSE", "Pre-downloads disabled"},
      {"STRING_ERROR_UPDATE_FILE_OCCUPIED",
       "Update failed because game resources are already in use. Please restart your computer "
       "and try again."},
  };
  for (const auto& [key, text] : expected) {
    // A missing key is compared as "<missing>", which reports it by name where at() would throw
    // and end the test.
    EXPECT_EQ(english.count(key) ? english.at(key) : "<missing>", text) << key;
  }
}

TEST_F(LanguageFiles, TranslationsKeepThePlaceholdersOfTheEnglishText) {
  const std::map<std::string, std::string> english = ReadEntries(File("en"));
  // With no English entries the loops below would compare nothing and pass.
  ASSERT_FALSE(english.empty());
  for (const char* code : LanguageCodes) {
    const std::map<std::string, std::string> entries = ReadEntries(File(code));
    // English is the reference and is also compared with itself, which passes trivially. For
    // STRING_DOWNLOAD_SPEED each translation must contain exactly one "%ls".
    for (const auto& [key, text] : english) {
      const auto translated = entries.find(key);
      if (translated == entries.end()) continue;  // reported by the key-set test
      EXPECT_EQ(Placeholders(translated->second), Placeholders(text)) << code << " " << key;
    }
  }
}

// Finds texts that were copied from English and never translated, by requiring each one to differ.
// The speed range is exempt because its English text is only a unit and two numbers.
TEST_F(LanguageFiles, TraditionalChineseIsTranslatedThroughout) {
  const std::map<std::string, std::string> english = ReadEntries(File("en"));
  const std::map<std::string, std::string> chinese = ReadEntries(File("zh_TW"));
  for (const auto& [key, text] : chinese) {
    // Language names are written in their own language in every file.
    if (key.rfind("STRING_LANG_", 0) == 0 || key == "STRING_DOWNLOAD_LIMIT_SPEED_RANGE") continue;
    EXPECT_NE(text, english.count(key) ? english.at(key) : "") << key << " left in English";
  }
  // Language names are skipped by the loop, so this one is checked directly, which also shows that
  // the characters come through the package intact.
  EXPECT_EQ(chinese.at("STRING_LANG_TAIWAN"), "繁體中文");
}

}  // namespace
