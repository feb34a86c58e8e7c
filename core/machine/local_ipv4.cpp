#include "core/machine/local_ipv4.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

std::string FirstIpv4OfHost(std::string_view hostName) {
  if (hostName.empty()) return {};
  const std::string name(hostName);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // One entry per address instead of one per socket type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
  std::string text;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addr == nullptr ||
        entry->ai_addrlen < sizeof(sockaddr_in)) {
      continue;
    }
    sockaddr_in address{};
    std::memcpy(&address, entry->ai_addr, sizeof address);
    char buffer[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address.sin_addr, buffer, sizeof buffer) != nullptr) text = buffer;
    break;
  }
  freeaddrinfo(found);
  return text;
}

std::string GetLocalIpv4() {
  char name[128] = {};
  // A name that fills the buffer may lack its terminator.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return FirstIpv4OfHost(name);
}
