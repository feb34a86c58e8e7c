#include "core/machine/device_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/host_sandbox.h"

namespace {

TEST(SumAdapterAddress, AddsLittleEndianWordsWithoutCarryBack) {
  // The first byte of a pair is the low one: 0x1100 + 0x3322 + 0x5544 = 0x9966. An odd last byte
  // counts as a low byte.
  const struct {
    AdapterAddress address;
    uint16_t sum;
  } cases[] = {
      {{}, 0},
      {{0x7f}, 0x7f},
      {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, 0x9966},  // 39270
      {{0x01, 0x02, 0x03}, 0x0201 + 0x03},
      {{0xff, 0xff, 0xff, 0xff, 0x03, 0x00}, 0x0001},  // 0x20001 modulo 65536
  };
  for (const auto& c : cases) EXPECT_EQ(SumAdapterAddress(c.address), c.sum);
}

TEST(AdapterNumber, SmallerSumHighLargerLow) {
  const AdapterAddress mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(AdapterNumberOf({mac}), 39270u);
  // The sums are 2 and 1, giving 1 * 65536 + 2 = 65538 in either order.
  EXPECT_EQ(AdapterNumberOf({{0x02, 0x00}, {0x01, 0x00}}), 65538u);
  EXPECT_EQ(AdapterNumberOf({{0x01, 0x00}, {0x02, 0x00}}), 65538u);
  EXPECT_EQ(AdapterNumberOf({{0x01, 0x00}, {0x02, 0x00}, {0xff, 0xff}}), 65538u);  // two only
  EXPECT_EQ(AdapterNumberOf({}), std::nullopt);
}

TEST(ProcessorNumber, SumsTheEightHalves) {
  // "GenuineIntel" with 13 as the highest leaf.
  const CpuidRegisters intel = {0x0000000D, 0x756E6547, 0x6C65746E, 0x49656E69};
  EXPECT_EQ(ProcessorNumber(intel), 160611u);
  // Eight times 65535: this sum is not cut to 16 bits.
  EXPECT_EQ(ProcessorNumber({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}), 524280u);
}

TEST(BuildUdid, JoinsThePiecesAndCapsTheLength) {
  const CpuidRegisters intel = {0x0000000D, 0x756E6547, 0x6C65746E, 0x49656E69};
  EXPECT_EQ(BuildUdid("DESK-1", intel, 39270u), "DESK-116061139270");
  EXPECT_EQ(BuildUdid("DESK-1", intel, std::nullopt), "DESK-1160611");
  EXPECT_EQ(BuildUdid("", {}, 0u), "00");
  EXPECT_EQ(BuildUdid(std::string(300, 'n'), intel, 1u), std::string(kUdidLimit, 'n'));
}

// A machine named "DESK-1" with no adapter but loopback: its name and its
// processor's number, no adapter number; kept once computed.
TEST(ComputeUdid, IsTheMachinesNameAndProcessorNumberWithoutAdapters) {
  const std::optional<std::string> id = coretest::OnFixedHost(
      "DESK-1",
      [] {
        const std::string& first = ComputeUdid();
        return &ComputeUdid() == &first ? first : std::string("<computed again>");
      },
      true);
  if (!id) GTEST_SKIP() << "no machine of our own (namespaces refused)";
  EXPECT_EQ(*id, "DESK-1" + std::to_string(ProcessorNumber(ReadCpuidLeaf0())));
}

}  // namespace
