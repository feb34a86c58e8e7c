// The skin package's common configuration: campaign titles, legal and
// community links, and text overrides. UI thread.
#include <json/value.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/language/language_strings.h"
#include "core/skin/resource_store.h"
#include "core/text/json_text.h"
#include "core/text/json_values.h"

namespace {

constexpr const char* kChannelConfig = "common_config_CHANNEL_TW.json";
constexpr const char* kFallbackConfig = "common_config.json";

// A section's entry for the language, else its "en" entry; null when the
// section has neither.
Json::Value LanguageEntry(const Json::Value& section, const std::string& language) {
  // The choice is made for the whole entry, not field by field: a field missing from the
  // language's own entry is not filled in from "en".
  Json::Value entry;
  if (FindJsonMember(section, language, entry) || FindJsonMember(section, "en", entry)) {
    return entry;
  }
  return Json::Value();
}

Json::Value Section(const Json::Value& root, const char* name) {
  Json::Value section;
  FindJsonMember(root, name, section);
  return section;
}

// A member that is missing or not a string reads as empty.
std::string Text(const Json::Value& object, const char* key) {
  std::string text;
  ReadJsonString(object, key, text);
  return text;
}

// Hands all pairs over in one call. Without an array the overrides set earlier stay; an array with
// no usable element still calls SetOverrides, with an empty list. An element counts only if both
// key and value are strings.
void ReadOverrides(const Json::Value& root) {
  const Json::Value list = Section(root, "OverwriteStrings");
  if (!list.isArray()) return;
  std::vector<std::pair<std::string, std::string>> overrides;
  for (const Json::Value& element : list) {
    std::string key;
    std::string value;
    if (ReadJsonString(element, "key", key) && ReadJsonString(element, "value", value)) {
      overrides.emplace_back(std::move(key), std::move(value));
    }
  }
  LanguageStrings::GetInstance().SetOverrides(overrides);
}

// LoadCommonConfig's steps; the caller keeps anything thrown inside.
bool ReadCommonConfig(LauncherContext& context) {
  std::string text;
  // The two files are never merged. The fallback is fetched only when the channel file cannot be;
  // a channel file that loads but does not parse makes the whole load fail.
  if (!GetResFileData(kChannelConfig, text) && !GetResFileData(kFallbackConfig, text)) {
    return false;
  }
  Json::Value root;
  std::string errors;
  if (!ParseJsonText(text, root, errors)) return false;

  // Cleared only once the text has parsed, so a missing or broken file leaves the former titles
  // and links in place.
  context.titles.clear();
  context.linkUrls.clear();
  context.forumLinks.clear();
  const std::string language = context.settings.Get().languageCode;

  ReadOverrides(root);

  const Json::Value titleEntry = LanguageEntry(Section(root, "Titles"), language);
  for (const char* name : {"title_main", "title_sub"}) {
    std::string title;
    // A title that is absent or not a string gets no map entry at all, rather than an empty one.
    if (ReadJsonString(titleEntry, name, title)) context.titles[name] = std::move(title);
  }

  for (const char* name : {"Privacy", "Service"}) {
    const Json::Value url = LanguageEntry(Section(root, name), language);
    if (url.isString()) context.linkUrls[name] = url.asString();
  }

  const Json::Value forums = LanguageEntry(Section(root, "Forum"), language);
  if (forums.isArray()) {
    for (const Json::Value& forum : forums) {
      std::string name;
      LinkRecord link{Text(forum, "NormalImage"), Text(forum, "HotImage"), Text(forum, "Tooltips"),
                      ""};
      // A forum needs a name and both images; a missing tooltip or url is accepted and stays
      // empty.
      if (!ReadJsonString(forum, "name", name) || link.normalImage.empty() ||
          link.hotImage.empty()) {
        continue;
      }
      // dataId is the key that ties the link to its address in linkUrls. The prefix keeps a forum
      // named "FAQ" apart from the FAQ link below. Two forums of the same name share one address,
      // the later one.
      link.dataId = "Forum_" + name;
      context.linkUrls[link.dataId] = Text(forum, "url");
      context.forumLinks.push_back(std::move(link));
    }
  }

  Json::Value faq;
  if (FindJsonMember(root, "FAQ", faq)) {
    const Json::Value entry = LanguageEntry(faq, language);
    // The images come from the FAQ section itself and so serve every language; only the tooltip
    // and url come from the language's entry. The link is added after the forums and so ends the
    // list.
    LinkRecord link{Text(faq, "NormalImage"), Text(faq, "HotImage"), Text(entry, "Tooltips"),
                    "FAQ"};
    if (!link.normalImage.empty() && !link.hotImage.empty()) {
      context.linkUrls["FAQ"] = Text(entry, "url");
      context.forumLinks.push_back(std::move(link));
    }
  }
  return true;
}

}  // namespace

// False does not say how far the load got: the former lists may be intact, or already cleared and
// partly refilled if something was thrown.
bool LauncherContext::LoadCommonConfig() {
  try {
    return ReadCommonConfig(*this);
  } catch (const std::exception&) {
    return false;  // out of memory part way: what was read stays
  }
}
