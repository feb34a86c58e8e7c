// The machine's own IPv4 address as the resolver lists it for the host
// name, for telemetry next to the public address. Blocks while the resolver
// answers; any thread.
#pragma once

#include <string>
#include <string_view>

// The dotted text of the first IPv4 address of the host name; empty when
// the name cannot be had, does not resolve or has no IPv4 address.
std::string GetLocalIpv4();

// The same for a given host name (or numeric address text).
std::string FirstIpv4OfHost(std::string_view hostName);
