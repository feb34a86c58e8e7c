// A version map's root form as the test servers serve it, for the update,
// end-to-end and kill tests alike.
#pragma once

#include <json/value.h>

#include <map>
#include <string>

#include "core/files/md5.h"
#include "core/text/json_text.h"

namespace updtest {

// {"version": {"md5": version}, name: {md5, size}}; files maps each name to
// its content.
inline std::string VersionMapText(const std::string& version,
                                  const std::map<std::string, std::string>& files) {
  Json::Value root(Json::objectValue);
  root["version"]["md5"] = version;
  for (const auto& [name, content] : files) {
    root[name]["md5"] = Md5Hex(content.data(), content.size());
    root[name]["size"] = static_cast<Json::Int>(content.size());
  }
  return JsonToStyledText(root);
}

}  // namespace updtest
