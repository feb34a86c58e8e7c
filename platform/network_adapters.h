// The hardware addresses of the machine's network adapters, for the
// device id: link-layer addresses of every interface but loopback, in the
// order of their interface index so the id does not depend on how the
// kernel happens to list them. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct ifaddrs;

using AdapterAddress = std::vector<uint8_t>;

// The link-layer entries of a getifaddrs list: AF_PACKET only, loopback
// left out, sorted by interface index. An entry without an address gives
// an empty one.
std::vector<AdapterAddress> AdapterAddressesFrom(const ifaddrs* list);

// The system's list; nothing when getifaddrs fails.
std::optional<std::vector<AdapterAddress>> ListAdapterAddresses();
