#include "core/machine/machine_values.h"

#include <cstdio>

#include "core/settings/locale_language.h"
#include "platform/cpu_id.h"
#include "platform/machine_guid.h"
#include "platform/system_facts.h"

namespace {

// A registry read's buffer: text and terminator must fit.
constexpr size_t kValueBuffer = 260;

bool SameKey(std::string_view a, std::string_view b) {
  while (!a.empty() && a.back() == '\\') a.remove_suffix(1);
  while (!b.empty() && b.back() == '\\') b.remove_suffix(1);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool Is(std::string_view key, std::string_view value, std::string_view wantKey,
        std::string_view wantValue) {
  return SameKey(key, wantKey) && SameKey(value, wantValue);
}

std::string FirstOf(const std::vector<std::string>& paths,
                    std::string (*reader)(const std::string&)) {
  for (const std::string& path : paths) {
    std::string value = reader(path);
    if (!value.empty()) return value;
  }
  return {};
}

KernelVersion VersionOf(const MachineFactFiles& files) {
  return ParseKernelRelease(files.kernelRelease ? *files.kernelRelease : KernelRelease());
}

std::string RawString(const MachineFactFiles& files, std::string_view key, std::string_view value) {
  if (Is(key, value, kCryptographyKey, kMachineGuidValue)) {
    return FirstOf(files.machineIdPaths, ReadMachineGuid);
  }
  if (Is(key, value, kCurrentVersionKey, kProductNameValue)) {
    return FirstOf(files.osReleasePaths, ReadOsPrettyName);
  }
  if (Is(key, value, kCurrentVersionKey, kCurrentBuildValue)) return VersionOf(files).build;
  if (Is(key, value, kCentralProcessorKey, kProcessorNameValue)) {
    return ReadProcessorName(files.cpuinfoPath);
  }
  return {};
}

}  // namespace

MachineFactFiles SystemMachineFactFiles() {
  MachineFactFiles files;
  files.machineIdPaths = {kMachineIdPath, kDbusMachineIdPath};
  files.osReleasePaths = {kOsReleasePath, kOsReleaseFallbackPath};
  files.cpuinfoPath = kCpuinfoPath;
  return files;
}

std::string ReadHklmString(const MachineFactFiles& files, std::string_view key,
                           std::string_view valueName) {
  std::string text = RawString(files, key, valueName);
  if (text.size() + 1 > kValueBuffer) return {};
  return text;
}

std::string ReadHklmString(std::string_view key, std::string_view valueName) {
  return ReadHklmString(SystemMachineFactFiles(), key, valueName);
}

std::string ReadHklmDwordText(const MachineFactFiles& files, std::string_view key,
                              std::string_view valueName) {
  if (Is(key, valueName, kCurrentVersionKey, kMajorVersionValue)) return VersionOf(files).major;
  if (Is(key, valueName, kCurrentVersionKey, kMinorVersionValue)) return VersionOf(files).minor;
  return "0";
}

std::string ReadHklmDwordText(std::string_view key, std::string_view valueName) {
  return ReadHklmDwordText(SystemMachineFactFiles(), key, valueName);
}

std::string WindowsVersionText(const MachineFactFiles& files) {
  return ReadHklmDwordText(files, kCurrentVersionKey, kMajorVersionValue) + "." +
         ReadHklmDwordText(files, kCurrentVersionKey, kMinorVersionValue) + "." +
         ReadHklmString(files, kCurrentVersionKey, kCurrentBuildValue);
}

std::string WindowsVersionText() { return WindowsVersionText(SystemMachineFactFiles()); }

std::string CpuNameText(const MachineFactFiles& files) {
  return ReadHklmString(files, kCentralProcessorKey, kProcessorNameValue);
}

std::string CpuNameText() { return CpuNameText(SystemMachineFactFiles()); }

void FormatUtcDateTimeAt(std::time_t moment, std::string& date, std::string& time) {
  std::tm parts{};
  gmtime_r(&moment, &parts);
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%4d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday);
  date = buffer;
  std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d", parts.tm_hour, parts.tm_min,
                parts.tm_sec);
  time = buffer;
}

bool FormatUtcDateTime(std::string& date, std::string& time) {
  FormatUtcDateTimeAt(std::time(nullptr), date, time);
  return true;
}

std::string SystemCountryCode() { return CountryOfLocaleName(UserLocaleName()); }
