#include "update/patch/in_memory_patcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "core/files/file_read.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "update/patch/patch_container.h"
#include "update/patch/patch_file_io.h"
#include "update/patch/patch_format.h"

namespace {

int Corrupt() {
  std::printf("Corrupt patch");
  return -1;
}

}  // namespace

int ApplyPatchInMemoryCore(const uint8_t* oldBytes, size_t oldSize, uint8_t* newBytes,
                           size_t newSize, const uint8_t* patch, size_t patchLength) {
  PatchHeader header;
  switch (CheckPatchHeader(patch, patchLength, header)) {
    case PatchHeaderCheck::TooShort:
      std::printf("fread(%s)", "patchfile");
      return -1;
    case PatchHeaderCheck::BadMagic:
      std::printf("Corrupt patch\n");
      return -1;
    case PatchHeaderCheck::BadLength:
      return Corrupt();
    case PatchHeaderCheck::Ok:
      break;
  }
  if (static_cast<uint64_t>(header.newSize) != newSize) {
    std::printf("Corrupt param of newsize\n");
    return -1;
  }
  // Offsets and positions in 64 bits: no sum below can wrap.
  const auto length = static_cast<int64_t>(patchLength);
  int64_t diffAt = static_cast<int64_t>(kPatchHeaderSize) + header.controlLength;
  int64_t extraAt = diffAt + header.diffLength;
  for (const int64_t start : {diffAt, extraAt}) {
    if (start > length) {
      std::printf("fseeko(%s, %lld)", "patchfile", static_cast<long long>(start));
      return -1;
    }
  }
  const int64_t size = header.newSize;
  const auto oldLength = static_cast<int64_t>(oldSize);
  int64_t controlAt = kPatchHeaderSize;
  int64_t newPosition = 0;
  int64_t oldPosition = 0;
  while (newPosition < size) {
    if (length - controlAt < static_cast<int64_t>(kPatchTripleSize)) return Corrupt();
    const int64_t x = DecodePatchNumber(patch + controlAt);
    const int64_t y = DecodePatchNumber(patch + controlAt + kPatchNumberSize);
    const int64_t z = DecodePatchNumber(patch + controlAt + 2 * kPatchNumberSize);
    controlAt += kPatchTripleSize;
    if (x < 0 || y < 0 || newPosition + x > size || diffAt + x > length) return Corrupt();
    std::memcpy(newBytes + newPosition, patch + diffAt, static_cast<size_t>(x));
    const int64_t first = std::max<int64_t>(oldPosition, 0);
    const int64_t end = std::min(oldPosition + x, oldLength);
    if (first < end) {
      AddPatchBytes(newBytes + newPosition + (first - oldPosition), oldBytes + first,
                    static_cast<size_t>(end - first));
    }
    newPosition += x;
    diffAt += x;
    if (newPosition + y > size || extraAt + y > length) return Corrupt();
    std::memcpy(newBytes + newPosition, patch + extraAt, static_cast<size_t>(y));
    newPosition += y;
    extraAt += y;
    oldPosition += x + z;
  }
  return 0;
}

int ApplyPatchInMemory(const std::string& oldPath, const std::string& newPath,
                       const std::string& patchPath, std::optional<int64_t> targetSize) {
  if (targetSize && *targetSize < 0) return -1;
  std::optional<uint64_t> claimBound;
  if (targetSize) claimBound = static_cast<uint64_t>(*targetSize);
  std::vector<uint8_t> patch;
  {
    const UniqueFd patchFd(open(patchPath.c_str(), O_RDONLY | O_CLOEXEC));
    uint32_t osError = 0;
    if (patchFd.get() < 0 ||
        ReadPatchContainer(patchFd.get(), patch, osError, claimBound) != ContainerResult::Ok) {
      return -1;
    }
  }
  PatchHeader header;
  switch (CheckPatchHeader(patch.data(), patch.size(), header)) {
    case PatchHeaderCheck::TooShort:
      std::printf("fread(%s)", patchPath.c_str());
      return -1;
    case PatchHeaderCheck::BadMagic:
    case PatchHeaderCheck::BadLength:
      std::printf("Corrupt patch\n");
      return -1;
    case PatchHeaderCheck::Ok:
      break;
  }
  if (targetSize && header.newSize != *targetSize) {
    std::printf("Corrupt param of newsize\n");
    return -1;
  }

  const UniqueFd oldFd(open(oldPath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat oldInfo {};
  std::optional<std::vector<uint8_t>> old;
  if (oldFd.get() >= 0 && fstat(oldFd.get(), &oldInfo) == 0 && !S_ISDIR(oldInfo.st_mode)) {
    old = ReadWholeFile(oldFd.get(), static_cast<uint64_t>(oldInfo.st_size));
  }
  if (!old) {
    std::printf("old file: %s", oldPath.c_str());
    return -1;
  }

  std::unique_ptr<uint8_t[]> newBytes(new (std::nothrow)
                                          uint8_t[static_cast<size_t>(header.newSize) + 1]);
  if (!newBytes) {
    std::printf("Failed to allocate memory for new");
    return -1;
  }
  const auto newSize = static_cast<size_t>(header.newSize);
  if (ApplyPatchInMemoryCore(old->data(), old->size(), newBytes.get(), newSize, patch.data(),
                             patch.size()) != 0) {
    std::printf("bapatch failed:");
    return -1;
  }

  const UniqueFd newFd(
      open(newPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, RebuiltFileMode(oldFd.get())));
  if (newFd.get() < 0) {
    std::printf("failed to write new file: %s", newPath.c_str());
    return -1;
  }
  size_t written = 0;
  if (!WriteAll(newFd.get(), newBytes.get(), newSize, &written)) {
    if (written == 0) {
      std::printf("failed to write to new file: %s", newPath.c_str());
    } else {
      std::printf("failed to write to new file: %s, diff size(%zu:%zu)", newPath.c_str(), written,
                  newSize);
    }
    return -1;
  }
  return 0;
}
