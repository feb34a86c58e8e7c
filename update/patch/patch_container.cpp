#include "update/patch/patch_container.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/fd_io.h"
#include "platform/system_error.h"
#include "update/patch/patch_format.h"

namespace {

// One 32-bit size: Ok, readFailed with osError, or shortRead.
int ReadSize(int fd, uint32_t& value, int readFailed, int shortRead, uint32_t& osError) {
  uint8_t bytes[4];
  const ssize_t got = ReadUpTo(fd, bytes, sizeof bytes);
  if (got < 0) {
    osError = syserr::LastError();
    return readFailed;
  }
  if (got < static_cast<ssize_t>(sizeof bytes)) return shortRead;
  value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return ContainerResult::Ok;
}

// zlib's best ratio: no deflate stream inflates to more than this many
// bytes for each of its own.
constexpr uint64_t kDeflateMaxRatio = 1032;
constexpr size_t kFirstGrowth = 64 * 1024;

// Inflates the whole stream into inflated, which grows with the output up
// to limit bytes: Z_OK, Z_BUF_ERROR when the stream holds more than limit,
// Z_MEM_ERROR, or zlib's complaint about the stream.
int InflateGrowing(const std::vector<uint8_t>& packed, uint64_t limit,
                   std::vector<uint8_t>& inflated) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return Z_MEM_ERROR;
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(packed.size());
  inflated.clear();
  size_t used = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (used == inflated.size()) {
      if (used >= limit) {
        // Full: only the stream's end may follow.
        uint8_t extra = 0;
        zs.next_out = &extra;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_STREAM_END || zs.avail_out == 0) rc = Z_BUF_ERROR;
        break;
      }
      const uint64_t grown = std::min<uint64_t>(limit, std::max<uint64_t>(kFirstGrowth, used * 2));
      try {
        inflated.resize(static_cast<size_t>(grown));
      } catch (const std::bad_alloc&) {
        rc = Z_MEM_ERROR;
        break;
      } catch (const std::length_error&) {
        rc = Z_MEM_ERROR;
        break;
      }
    }
    const size_t room = std::min<size_t>(inflated.size() - used, UINT_MAX);
    zs.next_out = inflated.data() + used;
    zs.avail_out = static_cast<uInt>(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    used += room - zs.avail_out;
    // Out of input before the end: a cut stream.
    if (rc == Z_BUF_ERROR) rc = Z_DATA_ERROR;
  }
  inflateEnd(&zs);
  if (rc == Z_STREAM_END) {
    inflated.resize(used);
    return Z_OK;
  }
  return rc == Z_NEED_DICT ? Z_DATA_ERROR : rc;
}

}  // namespace

int ReadContainerSizes(int fd, ContainerSizes& sizes, uint32_t& osError) {
  const off_t start = lseek(fd, 0, SEEK_CUR);
  int rc = ReadSize(fd, sizes.rawSize, ContainerResult::RawSizeReadFailed,
                    ContainerResult::RawSizeShort, osError);
  if (rc != ContainerResult::Ok) return rc;
  rc = ReadSize(fd, sizes.packedSize, ContainerResult::PackedSizeReadFailed,
                ContainerResult::PackedSizeShort, osError);
  if (rc != ContainerResult::Ok) return rc;
  sizes.packedOffset = start < 0 ? 8 : start + 8;
  // A packed size the file cannot hold is short: no need to try to allocate it.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size - sizes.packedOffset < static_cast<int64_t>(sizes.packedSize)) {
    return ContainerResult::PackedShort;
  }
  return ContainerResult::Ok;
}

InflateBounds InflateBoundsFor(uint32_t rawSize) {
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  const uint64_t first = uint64_t{rawSize} + 1000;
  const uint64_t second = uint64_t{rawSize} * 2;
  return {first <= kMax ? first : 0, second <= kMax ? second : 0};
}

uint64_t PatchClaimLimit(uint32_t packedSize, std::optional<uint64_t> targetSize) {
  const uint64_t byRatio = uint64_t{packedSize} * kDeflateMaxRatio;
  if (!targetSize) return byRatio;
  constexpr uint64_t kPerByte = kPatchTripleSize + 1;
  const uint64_t byTarget = kPatchHeaderSize + kPatchTripleSize + *targetSize * kPerByte;
  return std::min(byRatio, byTarget);
}

int ReadPatchContainer(int patchFd, std::vector<uint8_t>& patch, uint32_t& osError,
                       std::optional<uint64_t> targetSize) {
  ContainerSizes sizes;
  const int rc = ReadContainerSizes(patchFd, sizes, osError);
  if (rc != ContainerResult::Ok) return rc;

  std::vector<uint8_t> packed;
  try {
    packed.resize(sizes.packedSize);
  } catch (const std::bad_alloc&) {
    osError = syserr::kNotEnoughMemory;
    return ContainerResult::PackedReadFailed;
  }
  const ssize_t got = ReadUpTo(patchFd, packed.data(), packed.size());
  if (got < 0) {
    osError = syserr::LastError();
    return ContainerResult::PackedReadFailed;
  }
  if (static_cast<size_t>(got) < packed.size()) return ContainerResult::PackedShort;

  const InflateBounds bounds = InflateBoundsFor(sizes.rawSize);
  if (bounds.first == 0) {
    osError = syserr::kNotEnoughMemory;
    return ContainerResult::InflateFailed;
  }
  if (sizes.rawSize > PatchClaimLimit(sizes.packedSize, targetSize)) {
    return ContainerResult::InflateFailed;
  }
  // As one attempt into raw size + 1000 bytes and, when that is too small,
  // one into twice the raw size.
  const uint64_t limit = std::max(bounds.first, bounds.second);
  std::vector<uint8_t> inflated;
  const int z = InflateGrowing(packed, limit, inflated);
  if (z == Z_BUF_ERROR && bounds.second == 0) osError = syserr::kNotEnoughMemory;
  if (z == Z_MEM_ERROR) osError = syserr::kNotEnoughMemory;
  // A shorter stream would leave the tail of the patch undefined.
  if (z != Z_OK || inflated.size() < sizes.rawSize) return ContainerResult::InflateFailed;
  inflated.resize(sizes.rawSize);
  patch = std::move(inflated);
  return ContainerResult::Ok;
}
