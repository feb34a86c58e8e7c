// The read-only machine values the launcher reports, under the registry
// names its reports are written against, answered from Linux: the machine
// GUID, product name, version numbers and processor name, plus the UTC
// date and time texts and the locale's country. Read anew on every call;
// any thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kCryptographyKey = "SOFTWARE\\Microsoft\\Cryptography\\";
inline constexpr std::string_view kCurrentVersionKey =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";
inline constexpr std::string_view kCentralProcessorKey =
    "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\";
inline constexpr std::string_view kMachineGuidValue = "MachineGuid";
inline constexpr std::string_view kProductNameValue = "ProductName";
inline constexpr std::string_view kCurrentBuildValue = "CurrentBuild";
inline constexpr std::string_view kMajorVersionValue = "CurrentMajorVersionNumber";
inline constexpr std::string_view kMinorVersionValue = "CurrentMinorVersionNumber";
inline constexpr std::string_view kProcessorNameValue = "ProcessorNameString";

// Where the values come from; the defaults are the system's files, tests
// hand fixtures. The first path of a list that gives a value wins.
struct MachineFactFiles {
  std::vector<std::string> machineIdPaths;   // machine GUID
  std::vector<std::string> osReleasePaths;   // product name
  std::string cpuinfoPath;                   // processor name
  std::optional<std::string> kernelRelease;  // version numbers; nothing: uname
};
MachineFactFiles SystemMachineFactFiles();

// The value's text; empty for a key or value this platform does not have,
// and for a text that with its terminator exceeds 260 bytes. Keys match
// without regard to ASCII case or a trailing "\".
std::string ReadHklmString(const MachineFactFiles& files, std::string_view key,
                           std::string_view valueName);
std::string ReadHklmString(std::string_view key, std::string_view valueName);

// A 32-bit value as unsigned decimal text; "0" when there is none.
std::string ReadHklmDwordText(const MachineFactFiles& files, std::string_view key,
                              std::string_view valueName);
std::string ReadHklmDwordText(std::string_view key, std::string_view valueName);

// Major "." minor "." build, e.g. "6.1.0" for kernel release 6.1.0-18.
std::string WindowsVersionText(const MachineFactFiles& files);
std::string WindowsVersionText();

// The processor name; empty when unknown.
std::string CpuNameText(const MachineFactFiles& files);
std::string CpuNameText();

// "YYYY-MM-DD" and "hh:mm:ss" of one reading of the UTC clock; true.
bool FormatUtcDateTime(std::string& date, std::string& time);
// The same for a given moment.
void FormatUtcDateTimeAt(std::time_t moment, std::string& date, std::string& time);

// The country of the user's locale (LC_ALL, LC_MESSAGES, LANG), e.g. "TW";
// empty when the locale names none.
std::string SystemCountryCode();
