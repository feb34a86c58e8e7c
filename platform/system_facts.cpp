/*
 * Reads each fact afresh from a file or system call and reduces it to a short text. The file
 * readers scan line by line and stop at the first match. Failure shows as an empty text, or as "0"
 * for kernel numbers, so callers need no separate error path.
 */
#include "platform/system_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "platform/ascii_text.h"

namespace {

// os-release values follow shell quoting: one pair of quotes, and inside
// double quotes a backslash escapes $ " \ and `.
std::string Unquote(std::string_view value) {
  // Between single quotes a backslash is an ordinary character, so the inner text is returned
  // untouched.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return std::string(value.substr(1, value.size() - 2));
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash in the last place is paired with a null here, matches no escape and stays
    // literal.
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    if (value[i] == '\\' && (next == '$' || next == '"' || next == '\\' || next == '`')) {
      out += next;
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

std::string ReadOsPrettyName(const std::string& osReleasePath) {
  std::ifstream in(osReleasePath);
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = TrimWhiteSpace(line);
    constexpr std::string_view kKey = "PRETTY_NAME=";
    if (text.substr(0, kKey.size()) == kKey) return Unquote(TrimWhiteSpace(text.substr(kKey.size())));
  }
  return {};
}

std::string SystemProductName() {
  std::string name = ReadOsPrettyName(kOsReleasePath);
  // The fallback is read also when the first file exists but has no name or an empty one.
  if (name.empty()) name = ReadOsPrettyName(kOsReleaseFallbackPath);
  return name;
}

std::string ReadProcessorName(const std::string& cpuinfoPath) {
  std::ifstream in(cpuinfoPath);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The key is trimmed because cpuinfo pads it with a tab before the colon.
    if (TrimWhiteSpace(std::string_view(line).substr(0, colon)) == "model name") {
      return std::string(TrimWhiteSpace(std::string_view(line).substr(colon + 1)));
    }
  }
  return {};
}

KernelVersion ParseKernelRelease(std::string_view release) {
  KernelVersion version;
  std::string* parts[] = {&version.major, &version.minor, &version.build};
  size_t at = 0;
  // "6.1.0-18-amd64" fills 6, 1 and 0. "6.1-rc3" stops at the dash after 1, so build keeps its
  // "0".
  for (std::string* part : parts) {
    size_t end = at;
    while (end < release.size() && std::isdigit(static_cast<unsigned char>(release[end]))) ++end;
    if (end == at) break;
    *part = std::string(release.substr(at, end - at));
    if (end >= release.size() || release[end] != '.') break;
    at = end + 1;
  }
  return version;
}

std::string KernelRelease() {
  struct utsname names {};
  if (uname(&names) != 0) return {};
  return names.release;
}

std::string HostName() {
  // The buffer starts zeroed and its last byte is withheld from gethostname, so even a cut name is
  // terminated.
  char name[256] = {};
  if (gethostname(name, sizeof(name) - 1) != 0) return {};
  return name;
}

std::string CountryOfLocaleName(std::string_view localeName) {
  const size_t underscore = localeName.find('_');
  if (underscore == std::string_view::npos) return {};
  std::string_view rest = localeName.substr(underscore + 1);
  rest = rest.substr(0, rest.find_first_of(".@"));
  std::string country;
  for (const char c : rest) {
    // One character other than a letter or digit rejects the whole territory instead of being
    // skipped.
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    country += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return country;
}
