#include "core/machine/local_ipv4.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/host_sandbox.h"

namespace {

// The machine's name is what is looked up: on a machine named "localhost"
// the answer is loopback's address, and a name that is itself an address
// answers with that address.
TEST(LocalIpv4, IsTheFirstIpv4AddressOfTheMachinesName) {
  const struct {
    const char* hostName;
    const char* address;
  } cases[] = {{"localhost", "127.0.0.1"}, {"10.1.2.3", "10.1.2.3"}};
  for (const auto& c : cases) {
    const std::optional<std::string> found = coretest::OnFixedHost(c.hostName, GetLocalIpv4);
    if (!found) GTEST_SKIP() << "no host name of our own (namespaces refused)";
    EXPECT_EQ(*found, c.address) << c.hostName;
  }
}

TEST(LocalIpv4, OnlyIpv4AddressesCount) {
  EXPECT_EQ(FirstIpv4OfHost("localhost"), "127.0.0.1");
  EXPECT_EQ(FirstIpv4OfHost("127.0.0.2"), "127.0.0.2");
  EXPECT_EQ(FirstIpv4OfHost("::1"), "");
  EXPECT_EQ(FirstIpv4OfHost(""), "");
}

}  // namespace
