/*
 * Sends JSON requests as a copy-data message to a window found by its class, and reads the answer
 * from a file whose path travels in the request. Ask does the whole exchange; the other request
 * methods build its input and interpret the reply's "ok". The reply files live in a temporary
 * folder that lasts as long as the client.
 */
#include "ui/kit/probe/probe_client.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "core/text/json_text.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_table_messages.h"
#include "ui/kit/probe/test_probe.h"

namespace ui {

ProbeClient::ProbeClient(std::chrono::milliseconds timeout) : timeout_(timeout) {
  // mkdtemp writes the real name over the X's, so this must be a writable array. If it fails,
  // folder_ stays empty and Ask returns nullopt.
  char pattern[] = "/tmp/probe_client.XXXXXX";
  if (mkdtemp(pattern) != nullptr) folder_ = pattern;
}

ProbeClient::~ProbeClient() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool ProbeClient::WaitForProbe(std::chrono::milliseconds timeout) {
  UserWindowTable table(timeout_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The table is searched before the clock is checked, so even a zero timeout looks once.
  while (table.FindWindowByClass(kTestProbeClass) == kNoWindow) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::optional<Json::Value> ProbeClient::Ask(Json::Value request) {
  if (folder_.empty()) return std::nullopt;
  UserWindowTable table(timeout_);
  const WindowHandle probe = table.FindWindowByClass(kTestProbeClass);
  if (probe == kNoWindow) return std::nullopt;
  // The counter gives each request its own file, reply0.json first, so an earlier reply cannot be
  // taken for this one.
  const std::string replyPath = folder_ + "/reply" + std::to_string(next_++) + ".json";
  request["reply"] = replyPath;
  const std::string text = JsonToCompactText(request);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (!table.TrySend(probe, kCopyDataMessage, 0, kTestProbeTag, bytes)) return std::nullopt;
  // The file is opened once, with no retry, so the probe has to have written it in full by the
  // time TrySend returns true.
  std::ifstream in(replyPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream body;
  body << in.rdbuf();
  in.close();
  // Removed before parsing, so a malformed reply does not stay behind.
  std::remove(replyPath.c_str());
  Json::Value reply;
  std::string errors;
  if (!ParseJsonText(body.str(), reply, errors)) return std::nullopt;
  return reply;
}

std::optional<Json::Value> ProbeClient::ListControls(const std::string& windowClass) {
  Json::Value request;
  request["op"] = "list";
  request["window"] = windowClass;
  auto reply = Ask(request);
  // A missing "ok" reads as null, which asBool turns into false.
  if (!reply || !(*reply)["ok"].asBool()) return std::nullopt;
  return (*reply)["controls"];
}

std::optional<Json::Value> ProbeClient::FindControl(const std::string& windowClass,
                                                    const std::string& name) {
  const auto controls = ListControls(windowClass);
  if (!controls) return std::nullopt;
  for (const Json::Value& entry : *controls) {
    // The first match wins when several controls share a name.
    if (entry["name"].asString() == name) return entry;
  }
  return std::nullopt;
}

namespace {

bool Succeeded(const std::optional<Json::Value>& reply) { return reply && (*reply)["ok"].asBool(); }

}  // namespace

bool ProbeClient::Click(const std::string& windowClass, const std::string& control) {
  Json::Value request;
  request["op"] = "click";
  request["window"] = windowClass;
  request["control"] = control;
  return Succeeded(Ask(request));
}

bool ProbeClient::Type(const std::string& windowClass, const std::string& control,
                       const std::string& text) {
  Json::Value request;
  request["op"] = "type";
  request["window"] = windowClass;
  request["control"] = control;
  request["text"] = text;
  return Succeeded(Ask(request));
}

bool ProbeClient::Press(const std::string& windowClass, const std::string& control,
                        const std::string& key) {
  Json::Value request;
  request["op"] = "key";
  request["window"] = windowClass;
  // With no control named, the member is left out rather than sent as an empty string.
  if (!control.empty()) request["control"] = control;
  request["key"] = key;
  return Succeeded(Ask(request));
}

}  // namespace ui
