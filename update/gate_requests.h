// The gate service's request paths and the readers of its replies: the
// content-server lists, the switches object "Others" and the pre-download
// query's "info". Readers never throw and change no shared state. Worker
// thread for the paths (they read the context), any thread for the rest.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

// "get/urls?key=<gate key or WIN10TW_ + installed game version>&udid=<id>"
// and "&is_qa=true" in QA mode, with all white space removed.
std::string BuildGatePath();
// "pre_download?channel=TW&udid=<id>", with all white space removed.
std::string BuildPreDownloadPath();

// A list of base addresses under key (found as FindJsonMember finds it): a
// string gives itself, an array its string elements. False when the member
// is absent, null or of another type; out is then empty.
bool ReadAddressList(const Json::Value& root, std::string_view key, std::vector<std::string>& out);

// The object that the reply's "Others" text holds; false when "Others" is
// absent, not a string or not the JSON text of an object.
bool ReadGateOthers(const Json::Value& reply, Json::Value& others);

// Content servers from "DlcAddr" and, with wantPreDownload, pre-download
// servers from "Others"' "PreDlcAddr" (left empty without them). False with
// the parser's message, or "Get DlcAddr failed" when the list is empty.
bool ParseDlcAddr(const std::string& reply, std::vector<std::string>& addresses,
                  std::vector<std::string>& preDownloadAddresses, std::string& error,
                  bool wantPreDownload);

// The pre-download servers from the first string of "info", itself JSON
// text holding "TW_pc_addr". False when any step fails or the list is empty.
bool ParseTwPcAddr(const std::string& reply, std::vector<std::string>& addresses,
                   std::string& error);
