#include "core/versions/version_map_io.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/files/file_read.h"
#include "core/files/safe_names.h"
#include "core/text/json_text.h"
#include "core/text/json_values.h"

namespace {

constexpr std::string_view kMd5OfNothing = "d41d8cd98f00b204e9800998ecf8427e";

// Names in error texts end up in logs and dialogs: keep them printable.
std::string Printable(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7f) {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 0xf];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

bool Refuse(std::string& errors, const std::string& name, const char* what) {
  errors = "version map entry \"" + Printable(name) + "\": " + what;
  return false;
}

bool ReadEntry(const std::string& name, const Json::Value& value, VersionEntry& entry,
               std::string& errors) {
  // Every name but the pseudo-entry is joined to a folder later on.
  const bool isVersion = name == kVersionEntryName;
  if (!isVersion && !IsSafeRelativePath(name)) return Refuse(errors, name, "unsafe name");
  if (isVersion && value.isString()) {
    // A root form that gives the version as a plain text.
    entry.md5 = value.asString();
    entry.size = 0;
    return true;
  }
  if (!value.isObject()) return Refuse(errors, name, "not an object");

  const Json::Value& md5 = value["md5"];
  if (md5.isNull()) {
    entry.md5.clear();
  } else if (!md5.isString()) {
    return Refuse(errors, name, "md5 is not a text");
  } else {
    entry.md5 = md5.asString();
    if (!isVersion && !IsMd5Text(entry.md5)) return Refuse(errors, name, "malformed md5");
  }
  // A size is a byte count the rest of the launcher adds up: anything but
  // an integer it can hold is a malformed map, not a zero.
  entry.size = 0;
  if (!value["size"].isNull() && !ReadJsonInt(value, "size", entry.size)) {
    return Refuse(errors, name, "malformed size");
  }
  if (isVersion) return true;
  if (entry.size < 0) return Refuse(errors, name, "negative size");
  // A file of no bytes is made without a request or a check, so the map
  // must name the one md5 such a file has.
  if (entry.size == 0 && entry.md5 != kMd5OfNothing) {
    return Refuse(errors, name, "size 0 with the md5 of some content");
  }
  return true;
}

}  // namespace

bool VersionMapFromJson(const Json::Value& root, VersionMap& map, std::string& errors) {
  if (!root.isObject()) {
    errors = "version map is not an object";
    return false;
  }
  const Json::Value& version = root[kVersionEntryName];
  if (!version.isNull() && !version.isString() && !version.isObject()) {
    errors = "version map's version is neither a text nor an object";
    return false;
  }
  const Json::Value& list = root["list"];
  const Json::Value& entries = list.isNull() ? root : list;
  if (!entries.isObject()) {
    errors = "version map's list is not an object";
    return false;
  }

  VersionMap result;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // A null member counts as absent, as everywhere the launcher reads
    // JSON; this also drops the root form's "list": null.
    if (it->isNull()) continue;
    std::string name = it.name();
    VersionEntry entry;
    if (!ReadEntry(name, *it, entry, errors)) return false;
    result.insert_or_assign(std::move(name), std::move(entry));
  }
  map = std::move(result);
  return true;
}

bool ParseVersionMap(const std::string& text, VersionMap& map, std::string& errors) {
  if (text.empty()) return false;
  Json::Value root;
  if (!ParseJsonText(text, root, errors)) return false;
  return VersionMapFromJson(root, map, errors);
}

bool LoadVersionMapFile(const std::string& path, VersionMap& map, std::string& errors) {
  map.clear();
  std::string text;
  if (!ReadTextFile(path, text)) return false;
  return ParseVersionMap(text, map, errors);
}

bool IsValidJsonBuffer(const char* bytes, size_t length, std::string& errors) {
  if (bytes == nullptr || length == 0) return false;
  Json::Value root;
  return ParseJsonText(std::string_view(bytes, length), root, errors);
}

std::string VersionOfMap(const VersionMap& map) {
  const auto it = map.find(kVersionEntryName);
  return it == map.end() ? std::string() : it->second.md5;
}

std::string ReadVersionField(const std::string& path, const std::string& fallback) {
  std::string text;
  if (!ReadTextFile(path, text)) return fallback;
  Json::Value root;
  std::string errors;
  if (!ParseJsonText(text, root, errors)) return fallback;
  Json::Value version;
  if (!FindJsonMember(root, kVersionEntryName, version)) return fallback;
  if (version.isString()) return version.asString();
  if (!version.isObject()) return std::string();
  // A number or a switch reads as its text; a version is never an object
  // or a list.
  const Json::Value& md5 = version["md5"];
  return md5.isArray() || md5.isObject() ? std::string() : JsonTextForm(md5);
}

void DiffVersionMaps(VersionMap& local, const VersionMap& remote, VersionMap& toFetch,
                     std::vector<std::string>& toDelete) {
  toFetch.clear();
  if (local.empty()) {
    toFetch = remote;
  } else {
    for (const auto& [path, entry] : remote) {
      const auto it = local.find(path);
      if (it == local.end()) {
        toFetch.emplace(path, entry);
        continue;
      }
      if (it->second.md5 != entry.md5) toFetch.emplace(path, entry);
      local.erase(it);
    }
    for (const auto& [path, entry] : local) toDelete.push_back(path);
  }
  toFetch.erase(kVersionEntryName);
}
