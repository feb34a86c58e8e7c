/*
 * Builds a new string; "a" with an empty second gives "a/".
 */
#include "download/join_url.h"

std::string JoinUrl(std::string_view first, std::string_view second) {
  std::string joined(first);
  if (!first.empty() && first.back() != '/') joined += '/';
  joined += second;
  return joined;
}
