// The gate service's replies and the pre-download query's reply: the
// content-server lists, the "Others" switches and the "info" text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/json_text.h"
#include "core/text/json_values.h"
#include "update/gate_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> addresses;
  std::vector<std::string> preDownload;
  std::string error;
  ParseDlcAddr(reply, addresses, preDownload, error, true);
  ParseDlcAddr(reply, addresses, preDownload, error, false);
  ParseTwPcAddr(reply, addresses, error);

  // The launcher gate's reply: every switch the prepare state reads.
  Json::Value root;
  Json::Value others;
  if (ParseJsonText(reply, root, error) && ReadGateOthers(root, others)) {
    int32_t number = 0;
    bool flag = false;
    std::string text;
    ReadJsonInt(others, "PatchOption", number);
    ReadJsonBool(others, "UseWebExtraParam", flag);
    ReadJsonString(others, "ActivityAddr", text);
    ReadAddressList(others, "DlcAddr", addresses);
    Json::Value member;
    if (FindJsonMember(others, "TransToGame", member)) JsonToStyledText(member);
    if (FindJsonMember(others, "ForceUpdateLauncher", member)) JsonTextForm(member);
  }
  return 0;
}
