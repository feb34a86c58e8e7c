/*
 * Checks a link and passes it to xdg-open as a single argument, with no shell in between. The http
 * or https start also keeps it from being read as an option.
 */
#include "platform/link_opener.h"

#include <string>

#include "platform/ascii_text.h"
#include "platform/process_launcher.h"

bool IsOpenableLink(std::string_view url) {
  size_t schemeLength = 0;
  if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else {
    return false;
  }
  if (url.size() == schemeLength) return false;
  for (const char c : url) {
    // Without the cast, UTF-8 bytes above 0x7F could be negative and fail the control character
    // test.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool OpenLink(std::string_view url) {
  if (!IsOpenableLink(url)) return false;
  const std::string opener = FindProgramInPath("xdg-open");
  if (opener.empty()) return false;
  return StartProcess(opener, {std::string(url)}, "", ChildReaping::Background).ok();
}
