/*
 * Derives a stable GUID from the machine id by using the id as the HMAC key and a fixed label as
 * the message. Reading, checking and hashing are chained, and a failure at any step gives an empty
 * string, which SystemMachineGuid takes as the sign to try the second file.
 */
#include "platform/machine_guid.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <fstream>

#include "platform/ascii_text.h"

namespace {

// Changing this label changes every machine's GUID.
constexpr std::string_view kAppLabel = "ZEB launcher machine guid/1";

}  // namespace

std::string MachineGuidOfId(std::string_view machineId) {
  const std::string_view id = TrimWhiteSpace(machineId);
  if (id.size() != 32) return {};
  for (const char c : id) {
    // Either case is accepted, but the text is hashed as written, so the same id in other case
    // gives another GUID.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), id.data(), static_cast<int>(id.size()),
           reinterpret_cast<const unsigned char*>(kAppLabel.data()), kAppLabel.size(), digest,
           &length) == nullptr ||
      length < 16) {
    return {};
  }
  // Shaped as a random (version 4) UUID, as a Windows machine GUID is.
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x40);
  // Byte 6 keeps its low half, so 0xAB becomes 0x4B; byte 8 keeps six bits, so 0xFF becomes 0xBF.
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string guid;
  for (int i = 0; i < 16; ++i) {
    // Breaks before these bytes give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) guid += '-';
    guid += kHex[digest[i] >> 4];
    guid += kHex[digest[i] & 0x0F];
  }
  return guid;
}

std::string ReadMachineGuid(const std::string& machineIdPath) {
  std::ifstream in(machineIdPath);
  if (!in) return {};
  std::string text;
  std::getline(in, text);
  return MachineGuidOfId(text);
}

std::string SystemMachineGuid() {
  std::string guid = ReadMachineGuid(kMachineIdPath);
  if (guid.empty()) guid = ReadMachineGuid(kDbusMachineIdPath);
  return guid;
}
