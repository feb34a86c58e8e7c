// Read-only facts about the running system for the launcher's reports:
// distribution name, processor name, kernel version numbers, host name
// and the locale's country. The readers take their file paths so tests can
// hand them fixtures. Any thread; nothing is cached here.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kOsReleasePath = "/etc/os-release";
inline constexpr const char* kOsReleaseFallbackPath = "/usr/lib/os-release";
inline constexpr const char* kCpuinfoPath = "/proc/cpuinfo";

// PRETTY_NAME of an os-release file, its quoting and escapes undone; empty
// when the file or the field is missing.
std::string ReadOsPrettyName(const std::string& osReleasePath);

// ReadOsPrettyName of /etc/os-release, else of /usr/lib/os-release.
std::string SystemProductName();

// The first "model name" of a cpuinfo file, trimmed; empty when missing.
std::string ReadProcessorName(const std::string& cpuinfoPath);

// The leading numbers of a kernel release such as "6.1.0-18-amd64" as
// decimal texts; a number that is missing stays "0".
struct KernelVersion {
  std::string major = "0";
  std::string minor = "0";
  std::string build = "0";
};
KernelVersion ParseKernelRelease(std::string_view release);

// uname's release text; empty when uname fails.
std::string KernelRelease();

// The host name; empty when it cannot be had.
std::string HostName();

// The territory of a POSIX locale name ("zh_TW.UTF-8@x" gives "TW"), in
// upper case; empty for names without one ("C", "POSIX", "de").
std::string CountryOfLocaleName(std::string_view localeName);
