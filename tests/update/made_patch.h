// A patch container built in memory for any old/new pair, for the tests
// that serve patches.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace updtest {

// One triple over the whole new file: each byte is the new byte less the
// old byte at the same place (where the old file has one).
inline std::string MakePatch(const std::string& oldBytes, const std::string& newBytes) {
  auto number = [](std::string& to, int64_t value) {
    for (int i = 0; i < 8; ++i) to.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  std::string body = "BSDIFN40";
  number(body, 24);
  number(body, static_cast<int64_t>(newBytes.size()));
  number(body, static_cast<int64_t>(newBytes.size()));
  number(body, static_cast<int64_t>(newBytes.size()));
  number(body, 0);
  number(body, 0);
  for (size_t i = 0; i < newBytes.size(); ++i) {
    const auto oldByte = i < oldBytes.size() ? static_cast<uint8_t>(oldBytes[i]) : uint8_t{0};
    body.push_back(static_cast<char>(static_cast<uint8_t>(newBytes[i]) - oldByte));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
           reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()));
  packed.resize(packedSize);
  std::string container;
  auto u32 = [&container](uint32_t value) {
    for (int i = 0; i < 4; ++i) container.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  u32(static_cast<uint32_t>(body.size()));
  u32(static_cast<uint32_t>(packed.size()));
  return container + packed;
}

}  // namespace updtest
