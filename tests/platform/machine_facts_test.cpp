// The Linux readers behind the machine facts, against fixture files.
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "core/scratch_folder.h"
#include "platform/cpu_id.h"
#include "platform/machine_guid.h"
#include "platform/network_adapters.h"
#include "platform/system_facts.h"

namespace {

constexpr const char* kId = "0123456789abcdef0123456789abcdef";
// HMAC-SHA256 of the label "ZEB launcher machine guid/1" keyed with kId,
// worked out apart from the code, with the version and variant bits set.
constexpr const char* kGuidOfId = "cc64838b-e8ed-4e00-9db5-3cae599d9cc0";

TEST(MachineGuid, IsAStableGuidShapedHashThatHidesTheId) {
  const std::string guid = MachineGuidOfId(kId);
  EXPECT_EQ(guid, kGuidOfId);
  EXPECT_EQ(MachineGuidOfId(std::string(kId) + "\n"), kGuidOfId);
  EXPECT_NE(MachineGuidOfId("1123456789abcdef0123456789abcdef"), guid);
  std::string bare = guid;
  bare.erase(std::remove(bare.begin(), bare.end(), '-'), bare.end());
  EXPECT_NE(bare, kId);
  EXPECT_EQ(guid.find("0123456789"), std::string::npos);

  for (const char* bad :
       {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"}) {
    EXPECT_EQ(MachineGuidOfId(bad), "") << bad;
  }
}

TEST(MachineGuid, ReadsTheIdFile) {
  coretest::ScratchFolder scratch;
  std::ofstream(scratch / "machine-id") << kId << "\n";
  EXPECT_EQ(ReadMachineGuid(scratch / "machine-id"), kGuidOfId);
  EXPECT_EQ(ReadMachineGuid(scratch / "missing"), "");
}

TEST(SystemFacts, ProductNameFromOsRelease) {
  coretest::ScratchFolder scratch;
  const struct {
    const char* content;
    const char* name;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Single quoted \\$'\n", "Single quoted \\$"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$x\"\n", "Say \"hi\" \\ $x"},
      {"PRETTY_NAME=Bare\n", "Bare"},
      {"# PRETTY_NAME=\"commented\"\nNAME=x\n", ""},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the next line reads it.
    std::ofstream(scratch / "os-release", std::ios::trunc) << c.content;
    // Single quotes keep a backslash as it is, while in double quotes an escaped quote, backslash
    // or dollar loses its backslash. A commented line does not count and gives an empty name.
    EXPECT_EQ(ReadOsPrettyName(scratch / "os-release"), c.name) << c.content;
  }
  EXPECT_EQ(ReadOsPrettyName(scratch / "missing"), "");
}

TEST(SystemFacts, ProcessorNameIsTheFirstModelName) {
  coretest::ScratchFolder scratch;
  // The plain "model" line comes first to show that the whole key must match. The spaces after the
  // name must be trimmed, and the second processor's name ignored.
  std::ofstream(scratch / "cpuinfo") << "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 85\n"
                                        "model name\t: Intel(R) Xeon(R) CPU @ 2.20GHz  \n\n"
                                        "processor\t: 1\nmodel name\t: Second\n";
  EXPECT_EQ(ReadProcessorName(scratch / "cpuinfo"), "Intel(R) Xeon(R) CPU @ 2.20GHz");
  std::ofstream(scratch / "arm") << "processor\t: 0\nBogoMIPS\t: 50.00\n";
  EXPECT_EQ(ReadProcessorName(scratch / "arm"), "");
}

TEST(SystemFacts, KernelReleaseNumbers) {
  const struct {
    const char* release;
    const char* major;
    const char* minor;
    const char* build;
  } cases[] = {
      {"6.1.0-18-amd64", "6", "1", "0"},
      {"5.15.133.1-microsoft-standard-WSL2", "5", "15", "133"},
      {"6.8", "6", "8", "0"},
      {"4.19-rc1", "4", "19", "0"},
      {"", "0", "0", "0"},
      {"weird", "0", "0", "0"},
  };
  for (const auto& c : cases) {
    const KernelVersion v = ParseKernelRelease(c.release);
    EXPECT_EQ(v.major + "." + v.minor + "." + v.build,
              std::string(c.major) + "." + c.minor + "." + c.build)
        << c.release;
  }
  EXPECT_NE(ParseKernelRelease(KernelRelease()).major, "0");
}

TEST(SystemFacts, CountryOfLocaleName) {
  const struct {
    const char* locale;
    const char* country;
  } cases[] = {
      {"zh_TW.UTF-8", "TW"},
      {"de_DE.UTF-8@euro", "DE"},
      {"pt_br", "BR"},
      {"es_419", "419"},
      {"C", ""},
      {"POSIX", ""},
      {"de", ""},
      {"en_US/x", ""},
      {"", ""},
  };
  // The country is what follows the underscore, without encoding or modifier, in capitals:
  // de_DE.UTF-8@euro gives DE and pt_br gives BR. Three digits are accepted too, but en_US/x is
  // refused as a whole and not cut down to US.
  for (const auto& c : cases) EXPECT_EQ(CountryOfLocaleName(c.locale), c.country) << c.locale;
}

// A hand-built getifaddrs list.
struct FakeInterface {
  ifaddrs entry{};
  // After AddLink, entry points at this member of the same object, so an item must stay where it
  // is while the list is in use.
  sockaddr_ll link{};
};

void AddLink(FakeInterface& item, const char* name, int index, unsigned flags,
             std::initializer_list<uint8_t> address) {
  item.entry.ifa_name = const_cast<char*>(name);
  item.entry.ifa_flags = flags;
  item.link.sll_family = AF_PACKET;
  item.link.sll_ifindex = index;
  // The length tells a reader how many bytes of sll_addr count, and 0 means no address. sll_addr
  // has room for eight bytes, so address must not be longer.
  item.link.sll_halen = static_cast<unsigned char>(address.size());
  std::copy(address.begin(), address.end(), item.link.sll_addr);
  item.entry.ifa_addr = reinterpret_cast<sockaddr*>(&item.link);
}

TEST(NetworkAdapters, LinkLayerEntriesWithoutLoopbackInIndexOrder) {
  FakeInterface items[5];
  AddLink(items[0], "lo", 1, IFF_LOOPBACK | IFF_UP, {0, 0, 0, 0, 0, 0});
  // Index 3 is listed before index 2, so the expected order can only come from sorting.
  AddLink(items[1], "wlan0", 3, IFF_UP, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
  AddLink(items[2], "eth0", 2, IFF_UP, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
  AddLink(items[3], "tun0", 4, IFF_UP, {});
  sockaddr_in inet{};  // an address entry of eth0: not a link
  inet.sin_family = AF_INET;
  items[4].entry.ifa_name = const_cast<char*>("eth0");
  items[4].entry.ifa_addr = reinterpret_cast<sockaddr*>(&inet);
  // Four links join the five items. The last ifa_next stays null from its initialiser and ends the
  // list.
  for (int i = 0; i < 4; ++i) items[i].entry.ifa_next = &items[i + 1].entry;

  // eth0 (2), wlan0 (3), then tun0 (4), which is kept although its address is empty. The loopback
  // and the AF_INET entry are left out.
  const std::vector<AdapterAddress> expected = {
      {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}, {}};
  EXPECT_EQ(AdapterAddressesFrom(&items[0].entry), expected);
  EXPECT_TRUE(AdapterAddressesFrom(nullptr).empty());
  // The real adapters depend on the machine, so only the success of the query is checked.
  EXPECT_TRUE(ListAdapterAddresses().has_value());
}

#if defined(__x86_64__) || defined(__i386__)
TEST(CpuId, Leaf0GivesAVendorText) {
  const CpuidRegisters regs = ReadCpuidLeaf0();
  char vendor[13] = {};
  // CPUID leaf 0 spreads its 12 vendor characters over ebx, edx and ecx, in that order. The
  // thirteenth byte stays zero and ends the string.
  std::memcpy(vendor, &regs.ebx, 4);
  std::memcpy(vendor + 4, &regs.edx, 4);
  std::memcpy(vendor + 8, &regs.ecx, 4);
  EXPECT_GT(regs.eax, 0u);
  EXPECT_EQ(std::strlen(vendor), 12u) << vendor;
}
#endif

}  // namespace
