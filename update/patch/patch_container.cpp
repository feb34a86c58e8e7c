#include "update/patch/patch_container.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/fd_io.h"
#include "platform/system_error.h"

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

// One uncompress attempt into capacity bytes: Z_OK with inflated resized to
// the stream's length, or zlib's answer (Z_MEM_ERROR also when the buffer
// cannot be had).
int InflateInto(const std::vector<uint8_t>& packed, uint64_t capacity,
                std::vector<uint8_t>& inflated) {
  try {
    inflated.assign(capacity, 0);
  } catch (const std::bad_alloc&) {
    return Z_MEM_ERROR;
  } catch (const std::length_error&) {
    return Z_MEM_ERROR;
  }
  uLongf length = static_cast<uLongf>(capacity);
  const int rc = uncompress(inflated.data(), &length, packed.data(), packed.size());
  if (rc == Z_OK) inflated.resize(length);
  return rc;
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

int ReadPatchContainer(int patchFd, std::vector<uint8_t>& patch, uint32_t& osError) {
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
  std::vector<uint8_t> inflated;
  if (bounds.first == 0) {
    osError = syserr::kNotEnoughMemory;
    return ContainerResult::InflateFailed;
  }
  int z = InflateInto(packed, bounds.first, inflated);
  if (z == Z_BUF_ERROR) {
    if (bounds.second == 0) {
      osError = syserr::kNotEnoughMemory;
      return ContainerResult::InflateFailed;
    }
    z = InflateInto(packed, bounds.second, inflated);
  }
  if (z == Z_MEM_ERROR) osError = syserr::kNotEnoughMemory;
  // A shorter stream would leave the tail of the patch undefined.
  if (z != Z_OK || inflated.size() < sizes.rawSize) return ContainerResult::InflateFailed;
  inflated.resize(sizes.rawSize);
  patch = std::move(inflated);
  return ContainerResult::Ok;
}
