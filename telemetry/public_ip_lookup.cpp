#include "telemetry/public_ip_lookup.h"

#include <arpa/inet.h>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"
#include "download/download_manager.h"
#include "telemetry/telemetry_environment.h"
#include "telemetry/telemetry_posters.h"

namespace {

// The longest address text, an IPv6 address with an IPv4 tail.
constexpr size_t kLongestAddress = 45;

// The white space of the C locale, spelled out so that neither the locale nor a negative char
// matters.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string PublicIpUrl() {
  const std::string& configured = LauncherContext::Instance().overrides.publicIpUrl;
  return configured.empty() ? kBuiltInPublicIpUrl : configured;
}

std::string AddressOfEchoReply(std::string_view reply) {
  while (!reply.empty() && IsBlank(reply.front())) reply.remove_prefix(1);
  while (!reply.empty() && IsBlank(reply.back())) reply.remove_suffix(1);
  // Checked before the copy, so a long page sent in place of an address is refused without being
  // copied or parsed.
  if (reply.empty() || reply.size() > kLongestAddress) return {};
  // inet_pton needs a terminated string, which a view does not promise. The 16 bytes below hold
  // the larger, IPv6 form; the parsed bytes are discarded, as only the success of the parse
  // counts.
  const std::string text(reply);
  unsigned char address[16];
  if (inet_pton(AF_INET, text.c_str(), address) == 1 ||
      inet_pton(AF_INET6, text.c_str(), address) == 1) {
    return text;
  }
  return {};
}

void OnPublicIpReply(uint32_t, int code, const std::string&, const uint8_t* data, int size,
                     const std::string&) {
  nbase::AssertOnThread(kWorkerThread);
  std::string address;
  // A negative code, a null pointer or an empty body leaves the address empty and so leads to the
  // local one. The size test also keeps a negative int from becoming a huge size_t.
  if (code >= 0 && data != nullptr && size > 0) {
    address = AddressOfEchoReply(
        std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(size)));
  }
  // The reply is text from outside the launcher: only an address may reach
  // the events.
  if (address.empty()) address = Telemetry().LocalIpv4();
  // Stored before the events are posted, because their readings take the address from the context.
  LauncherContext::Instance().publicIp.Set(address);
  SendLauncherDetail("13", "0", "0", "0");
  SendAdjustEvent("click_launch_start_open", "0", "0", "0");
}

bool RequestPublicIp(uint32_t userData) {
  nbase::AssertOnThread(kWorkerThread);
  // A stored local address counts as known too, so after a fall-back the service is not asked
  // again. If the stored text is empty, the next call asks once more.
  if (!LauncherContext::Instance().publicIp.Get().empty()) return false;
  Telemetry().Engine().GetToMemory(PublicIpUrl(), "", OnPublicIpReply, userData);
  return true;
}
