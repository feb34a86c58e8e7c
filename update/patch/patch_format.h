// The inflated patch's layout ("BSDIFN40", three header numbers, then the
// control, diff and extra blocks), its 8-byte numbers and the error details
// the patcher reports. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr char kPatchMagic[8] = {'B', 'S', 'D', 'I', 'F', 'N', '4', '0'};
inline constexpr size_t kPatchHeaderSize = 32;
inline constexpr size_t kPatchNumberSize = 8;
inline constexpr size_t kPatchTripleSize = 3 * kPatchNumberSize;

// Error details beside the system codes; the apply state records
// ApplyFailed itself when the in-memory applier fails.
namespace PatchError {
inline constexpr uint32_t ApplyFailed = 10000;
inline constexpr uint32_t Unreadable = 10001;
inline constexpr uint32_t BadHeader = 10002;
}  // namespace PatchError

// Bytes 0 to 3 hold a signed 32-bit value and the top bit of byte 7 negates
// it; bytes 4 to 6 are ignored. Widened, so negating INT32_MIN gives 2^31.
int64_t DecodePatchNumber(const uint8_t* bytes);

struct PatchHeader {
  int64_t controlLength = 0;
  int64_t diffLength = 0;
  int64_t newSize = 0;
};

enum class PatchHeaderCheck { Ok, TooShort, BadMagic, BadLength };

// Reads the header from the first 32 bytes of length. A length is bad when
// it is negative or does not fit 31 bits.
PatchHeaderCheck CheckPatchHeader(const uint8_t* data, size_t length, PatchHeader& header);

// dst[i] += src[i] modulo 256 for count bytes.
void AddPatchBytes(uint8_t* dst, const uint8_t* src, size_t count);
