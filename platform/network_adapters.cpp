/*
 * Collects adapter hardware addresses in two steps: ListAdapterAddresses obtains the system's list
 * and frees it, and AdapterAddressesFrom filters, copies and sorts the entries. The bytes are
 * copied, so the result does not depend on the list.
 */
#include "platform/network_adapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

std::vector<AdapterAddress> AdapterAddressesFrom(const ifaddrs* list) {
  std::vector<std::pair<int, AdapterAddress>> found;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    // getifaddrs stores a whole sockaddr_ll behind AF_PACKET entries.
    sockaddr_ll link{};
    std::memcpy(&link, entry->ifa_addr, sizeof(link));
    // Limits the length to the 8 bytes sll_addr holds: 6 stays 6, while a reported 20 gives 8.
    const size_t length = std::min<size_t>(link.sll_halen, sizeof(link.sll_addr));
    found.emplace_back(link.sll_ifindex, AdapterAddress(link.sll_addr, link.sll_addr + length));
  }
  // Stable, so entries with the same index keep their list order.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AdapterAddress> addresses;
  addresses.reserve(found.size());
  for (auto& item : found) addresses.push_back(std::move(item.second));
  return addresses;
}

std::optional<std::vector<AdapterAddress>> ListAdapterAddresses() {
  ifaddrs* list = nullptr;
  // Nothing means the query failed; an empty vector means no adapter was found.
  if (getifaddrs(&list) != 0) return std::nullopt;
  std::vector<AdapterAddress> addresses = AdapterAddressesFrom(list);
  freeifaddrs(list);
  return addresses;
}
