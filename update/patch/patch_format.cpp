#include "update/patch/patch_format.h"

#include <cstring>
#include <initializer_list>
#include <limits>

int64_t DecodePatchNumber(const uint8_t* bytes) {
  const uint32_t low = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                       static_cast<uint32_t>(bytes[2]) << 16 |
                       static_cast<uint32_t>(bytes[3]) << 24;
  const int64_t value = static_cast<int32_t>(low);
  return (bytes[7] & 0x80) != 0 ? -value : value;
}

PatchHeaderCheck CheckPatchHeader(const uint8_t* data, size_t length, PatchHeader& header) {
  if (length < kPatchHeaderSize) return PatchHeaderCheck::TooShort;
  if (std::memcmp(data, kPatchMagic, sizeof kPatchMagic) != 0) return PatchHeaderCheck::BadMagic;
  header.controlLength = DecodePatchNumber(data + 8);
  header.diffLength = DecodePatchNumber(data + 16);
  header.newSize = DecodePatchNumber(data + 24);
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  for (const int64_t value : {header.controlLength, header.diffLength, header.newSize}) {
    if (value < 0 || value > kMax) return PatchHeaderCheck::BadLength;
  }
  return PatchHeaderCheck::Ok;
}

void AddPatchBytes(uint8_t* dst, const uint8_t* src, size_t count) {
  // Eight lanes per step: add the low seven bits of each byte, then fix the
  // top bits with an exclusive or, so no carry crosses into the next byte.
  constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7fULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, dst + i, 8);
    std::memcpy(&b, src + i, 8);
    const uint64_t sum = ((a & kLow) + (b & kLow)) ^ ((a ^ b) & kHigh);
    std::memcpy(dst + i, &sum, 8);
  }
  for (; i < count; ++i) dst[i] = static_cast<uint8_t>(dst[i] + src[i]);
}
