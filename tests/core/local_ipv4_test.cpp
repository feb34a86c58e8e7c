#include "core/machine/local_ipv4.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LocalIpv4, HostAddressIsADottedQuadOrEmpty) {
  const std::string address = GetLocalIpv4();
  if (address.empty()) return;
  in_addr parsed{};
  EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
}

TEST(LocalIpv4, OnlyIpv4AddressesCount) {
  EXPECT_EQ(FirstIpv4OfHost("127.0.0.2"), "127.0.0.2");
  EXPECT_EQ(FirstIpv4OfHost("::1"), "");
  EXPECT_EQ(FirstIpv4OfHost(""), "");
}

}  // namespace
