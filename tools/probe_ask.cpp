// Asks a running launcher's test probe one question from the command line,
// for scripts that drive the launcher (the demo on a virtual display):
//
//   probe_ask [--wait SECONDS] REQUEST
//
// REQUEST is the probe's JSON request (ui/kit/probe/test_probe.h lists
// them); the reply is printed on one line. --wait first waits that long
// for a probe to appear in the window table of $XDG_RUNTIME_DIR.
// Exit codes: 0 the reply is ok, 1 it is not, 3 no probe answered, 2 usage.
#include <json/value.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/text/json_text.h"
#include "tools/tool_numbers.h"
#include "ui/kit/probe/probe_client.h"

int main(int argc, char** argv) {
  int at = 1;
  std::chrono::seconds wait{0};
  if (argc == 4 && std::string(argv[1]) == "--wait") {
    const auto seconds = ParseToolNumber(argv[2]);
    if (!seconds || *seconds < 0) return 2;
    wait = std::chrono::seconds(*seconds);
    at = 3;
  }
  if (at + 1 != argc) {
    std::fprintf(stderr, "usage: probe_ask [--wait SECONDS] REQUEST\n");
    return 2;
  }
  Json::Value request;
  std::string errors;
  if (!ParseJsonText(argv[at], request, errors) || !request.isObject()) {
    std::fprintf(stderr, "probe_ask: the request is no JSON object: %s\n", errors.c_str());
    return 2;
  }
  ui::ProbeClient probe;
  if (wait.count() > 0 && !probe.WaitForProbe(wait)) {
    std::fprintf(stderr, "probe_ask: no probe in the window table\n");
    return 3;
  }
  const auto reply = probe.Ask(request);
  if (!reply) {
    std::fprintf(stderr, "probe_ask: no probe answered\n");
    return 3;
  }
  std::printf("%s\n", JsonToCompactText(*reply).c_str());
  return reply->get("ok", false).asBool() ? 0 : 1;
}
