#include "update/gate_requests.h"

#include <algorithm>

#include "core/context/launcher_context.h"
#include "core/machine/device_id.h"
#include "core/text/json_text.h"

namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string WithoutWhiteSpace(std::string text) {
  // remove_if only shifts the kept characters forward, so erase must cut the leftover tail.
  text.erase(std::remove_if(text.begin(), text.end(), IsWhiteSpace), text.end());
  return text;
}

// The strings of a value that is a string or an array; other elements are
// not addresses and are left out.
bool StringsOf(const Json::Value& value, std::vector<std::string>& out) {
  out.clear();
  if (value.isString()) {
    out.push_back(value.asString());
    return true;
  }
  if (!value.isArray()) return false;
  for (const Json::Value& element : value) {
    if (element.isString()) out.push_back(element.asString());
  }
  return true;
}

}  // namespace

std::string BuildGatePath() {
  const LauncherContext& context = LauncherContext::Instance();
  std::string path = "get/urls?key=";
  // An override replaces the whole key, prefix included, not just the version.
  path += context.overrides.gateKey.empty() ? "WIN10TW_" + context.localGameVersion.Get()
                                            : context.overrides.gateKey;
  path += "&udid=" + ComputeUdid();
  if (context.overrides.qaGate) path += "&is_qa=true";
  return WithoutWhiteSpace(std::move(path));
}

std::string BuildPreDownloadPath() {
  return WithoutWhiteSpace("pre_download?channel=TW&udid=" + ComputeUdid());
}

bool ReadAddressList(const Json::Value& root, std::string_view key, std::vector<std::string>& out) {
  out.clear();
  Json::Value value;
  if (!root.isObject() || !FindJsonMember(root, key, value)) return false;
  if (StringsOf(value, out)) return true;
  out.clear();
  return false;
}

bool ReadGateOthers(const Json::Value& reply, Json::Value& others) {
  Json::Value text;
  if (!reply.isObject() || !FindJsonMember(reply, "Others", text) || !text.isString()) {
    return false;
  }
  std::string errors;
  Json::Value parsed;
  if (!ParseJsonText(text.asString(), parsed, errors) || !parsed.isObject()) return false;
  // The caller's value is assigned only once everything has parsed, so a failure leaves it as it
  // was.
  others = std::move(parsed);
  return true;
}

bool ParseDlcAddr(const std::string& reply, std::vector<std::string>& addresses,
                  std::vector<std::string>& preDownloadAddresses, std::string& error,
                  bool wantPreDownload) {
  addresses.clear();
  if (wantPreDownload) preDownloadAddresses.clear();
  Json::Value root;
  if (!ParseJsonText(reply, root, error)) return false;
  // The return value can be ignored: a missing member and an empty array both leave addresses
  // empty, which the next check catches.
  ReadAddressList(root, "DlcAddr", addresses);
  if (addresses.empty()) {
    error = "Get DlcAddr failed";
    return false;
  }
  Json::Value others;
  // Pre-download servers are optional here; failing to read them still lets the function return
  // true.
  if (wantPreDownload && ReadGateOthers(root, others)) {
    ReadAddressList(others, "PreDlcAddr", preDownloadAddresses);
  }
  return true;
}

bool ParseTwPcAddr(const std::string& reply, std::vector<std::string>& addresses,
                   std::string& error) {
  addresses.clear();
  Json::Value root;
  if (!ParseJsonText(reply, root, error)) return false;
  std::vector<std::string> info;
  if (!ReadAddressList(root, "info", info) || info.empty()) return false;
  Json::Value inner;
  if (!ParseJsonText(info.front(), inner, error)) return false;
  ReadAddressList(inner, "TW_pc_addr", addresses);
  return !addresses.empty();
}
