// The machine's public address for the telemetry events: asked from an
// echo service while it is unknown, with the first local IPv4 address as
// the fall-back. Every answer also sends the launcher's start events.
// Worker thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ".invalid" never resolves: an unconfigured build asks nobody.
inline constexpr char kBuiltInPublicIpUrl[] = "https://ip.emberfall.invalid/";

// The overrides' "PublicIpURL" when set, else the built-in address.
std::string PublicIpUrl();

// The reply as an address: one IPv4 or IPv6 address, white space at either
// end ignored; empty for anything else.
std::string AddressOfEchoReply(std::string_view reply);

// The engine's answer to the echo request (a ResponseCallback); userData,
// url and message are not used.
void OnPublicIpReply(uint32_t userData, int code, const std::string& url, const uint8_t* data,
                     int size, const std::string& message);

// The launcher check's step: asks the echo service (one blocking GET, the
// answer through OnPublicIpReply) when the address is still unknown. False
// when it was known and nothing was asked.
bool RequestPublicIp(uint32_t userData);
