/*
 * Checks machine facts read from Linux files but asked for by Windows registry names, along with
 * the UTC clock texts and the country code. The fixture writes its own small files and points
 * MachineFactFiles at them, so those results do not depend on the host. The country test works on
 * the process's real environment and restores it at its end.
 */
#include "core/machine/machine_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/scratch_folder.h"

namespace {

class MachineValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(scratch_ / "machine-id") << "0123456789abcdef0123456789abcdef\n";
    std::ofstream(scratch_ / "os-release") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    std::ofstream(scratch_ / "cpuinfo") << "model name\t: Test CPU 3000\n";
    // The first path does not exist, so the id is found only if the reader goes on to the next.
    files_.machineIdPaths = {scratch_ / "missing", scratch_ / "machine-id"};
    files_.osReleasePaths = {scratch_ / "os-release"};
    files_.cpuinfoPath = scratch_ / "cpuinfo";
    files_.kernelRelease = "6.1.0-18-amd64";
  }

  coretest::ScratchFolder scratch_;
  MachineFactFiles files_;
};

TEST_F(MachineValuesTest, RegistryNamesAnswerFromTheSystemFiles) {
  // The GUID of the fixture's machine id (pinned with the hash itself).
  EXPECT_EQ(ReadHklmString(files_, kCryptographyKey, kMachineGuidValue),
            "cc64838b-e8ed-4e00-9db5-3cae599d9cc0");
  EXPECT_EQ(ReadHklmString(files_, kCurrentVersionKey, kProductNameValue),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(CpuNameText(files_), "Test CPU 3000");
  // Only the leading numbers count: 6.1.0-18-amd64 gives 6.1.0.
  EXPECT_EQ(WindowsVersionText(files_), "6.1.0");
  // Registry names ignore case and a trailing separator.
  EXPECT_EQ(
      ReadHklmString(files_, "software\\microsoft\\windows nt\\currentversion", "productname"),
      "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(ReadHklmString(files_, kCurrentVersionKey, "EditionID"), "");
  EXPECT_EQ(ReadHklmString(files_, "SOFTWARE\\Other", kMachineGuidValue), "");
  EXPECT_EQ(ReadHklmDwordText(files_, kCurrentVersionKey, "UBR"), "0");
}

TEST_F(MachineValuesTest, MissingSourcesGiveEmptyTextsAndZeroNumbers) {
  MachineFactFiles none;
  // A release without numbers gives 0 for each of the three parts.
  none.kernelRelease = "unknown";
  EXPECT_EQ(ReadHklmString(none, kCryptographyKey, kMachineGuidValue), "");
  EXPECT_EQ(ReadHklmString(none, kCurrentVersionKey, kProductNameValue), "");
  EXPECT_EQ(CpuNameText(none), "");
  EXPECT_EQ(WindowsVersionText(none), "0.0.0");
}

TEST_F(MachineValuesTest, TextsThatDoNotFitTheBufferAreEmpty) {
  std::ofstream(scratch_ / "cpuinfo", std::ios::trunc)
      << "model name\t: " << std::string(259, 'x') << "\n";
  // 259 characters plus a terminator fill 260; with one more character the whole text is dropped,
  // not cut.
  EXPECT_EQ(CpuNameText(files_), std::string(259, 'x'));
  std::ofstream(scratch_ / "cpuinfo", std::ios::trunc)
      << "model name\t: " << std::string(260, 'x') << "\n";
  EXPECT_EQ(CpuNameText(files_), "");
}

TEST(FormatUtcDateTime, FixedWidthFields) {
  std::string date;
  std::string time;
  FormatUtcDateTimeAt(0, date, time);
  EXPECT_EQ(date + " " + time, "1970-01-01 00:00:00");
  FormatUtcDateTimeAt(1709251199, date, time);  // the leap day's last second
  EXPECT_EQ(date + " " + time, "2024-02-29 23:59:59");
  // This one reads the current time, so only the widths can be checked.
  EXPECT_TRUE(FormatUtcDateTime(date, time));
  EXPECT_EQ(date.size(), 10u);
  EXPECT_EQ(time.size(), 8u);
}

TEST(SystemCountryCode, FollowsTheLocaleVariables) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    if (had[i]) saved[i] = value;
    // Cleared so that a value from the host cannot outrank the ones set below.
    unsetenv(names[i]);
  }
  setenv("LANG", "th_TH.UTF-8", 1);
  EXPECT_EQ(SystemCountryCode(), "TH");
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(SystemCountryCode(), "TW");
  // C names no country, and LANG, still th_TH, is not asked in its place.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(SystemCountryCode(), "");
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
