// The patch file's container (raw size, packed size, zlib stream), read
// whole for the in-memory applier; the streaming applier checks it by the
// same rules (patch_stream.h). Any thread; one call per open file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ContainerResult {
inline constexpr int Ok = 1;
inline constexpr int RawSizeReadFailed = -1;     // osError: the system code
inline constexpr int RawSizeShort = -2;          // fewer than 4 bytes
inline constexpr int PackedSizeReadFailed = -3;  // osError: the system code
inline constexpr int PackedSizeShort = -4;
inline constexpr int PackedReadFailed = -5;  // osError: 8, or the system code
inline constexpr int PackedShort = -6;       // the file ends inside the stream
inline constexpr int InflateFailed = -7;     // osError: 8, or unchanged
}  // namespace ContainerResult

struct ContainerSizes {
  uint32_t rawSize = 0;
  uint32_t packedSize = 0;
  int64_t packedOffset = 0;  // file offset of the zlib stream
};

// Reads the two sizes from fd's current position. Ok, or -1 to -4; also -6
// when a regular file is too short to hold the packed size.
int ReadContainerSizes(int fd, ContainerSizes& sizes, uint32_t& osError);

// How far a stream may inflate for a raw size: the reader inflates into
// raw size + 1000 bytes and, when that is too small, once more into twice
// the raw size. Each attempt's size must fit 32 bits (0 here when not).
struct InflateBounds {
  uint64_t first = 0;
  uint64_t second = 0;
};
InflateBounds InflateBoundsFor(uint32_t rawSize);

// The largest raw size an honest container can claim: what its packed
// bytes can inflate to at deflate's best ratio (the patch file was checked
// against the patch list, so this is the list's size at work) and, when the
// size of the file the patch builds is known, what a patch for it holds: a
// header, at most one triple per byte and one more, and the bytes.
uint64_t PatchClaimLimit(uint32_t packedSize, std::optional<uint64_t> targetSize = {});

// Ok with patch holding the inflated patch (its size is the raw size), or a
// ContainerResult code. A raw size above PatchClaimLimit, or a stream that
// inflates to fewer bytes than the raw size, is refused (-7, osError
// unchanged). The buffer grows with what inflates, never to the claim
// first. Never throws.
int ReadPatchContainer(int patchFd, std::vector<uint8_t>& patch, uint32_t& osError,
                       std::optional<uint64_t> targetSize = {});
