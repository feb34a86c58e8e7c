#include "update/patch/streaming_patcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "platform/system_error.h"
#include "platform/unique_fd.h"
#include "update/patch/patch_abort_flag.h"
#include "update/patch/patch_container.h"
#include "update/patch/patch_file_io.h"
#include "update/patch/patch_format.h"
#include "update/patch/patch_stream.h"

namespace {

bool ReadHeader(PatchSource& patch, PatchHeader& header) {
  uint8_t bytes[kPatchHeaderSize];
  PatchCursor cursor(patch, 0);
  if (!cursor.Take(bytes, sizeof bytes)) return false;
  return CheckPatchHeader(bytes, sizeof bytes, header) == PatchHeaderCheck::Ok;
}

bool TakeNumber(PatchCursor& control, int64_t& value) {
  uint8_t bytes[kPatchNumberSize];
  if (!control.Take(bytes, sizeof bytes)) return false;
  value = DecodePatchNumber(bytes);
  return true;
}

// The triples, from the first to the one that reaches newSize: 0 or a step code.
int ApplyTriples(PatchCursor& control, PatchCursor& diff, PatchCursor& extra,
                 const PatchOldFile& old, int newFd, int64_t newSize,
                 const PatchPieceBuffers& buffers) {
  int64_t newPosition = 0;
  int64_t oldPosition = 0;
  while (newPosition < newSize) {
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;
    if (!TakeNumber(control, x) || !TakeNumber(control, y) || !TakeNumber(control, z)) {
      return StreamingPatchStep::ControlCut;
    }
    if (x < 0 || y < 0 || newPosition + x > newSize) return StreamingPatchStep::DiffBounds;
    if (!diff.CopySegment(x, newFd, newPosition, &old, oldPosition, buffers)) {
      return StreamingPatchStep::DiffPiece;
    }
    newPosition += x;
    if (newPosition + y > newSize) return StreamingPatchStep::ExtraBounds;
    if (!extra.CopySegment(y, newFd, newPosition, nullptr, 0, buffers)) {
      return StreamingPatchStep::ExtraPiece;
    }
    newPosition += y;
    if (PatchAbortFlag.load(std::memory_order_relaxed)) return StreamingPatchStep::AbortedAfter;
    oldPosition += x + z;
  }
  return 0;
}

}  // namespace

int ApplyPatchStreamingCore(int oldFd, int64_t oldSize, int newFd, int64_t newSize,
                            PatchSource& patch, int& errorDetail, size_t pieceSize) {
  PatchHeader header;
  if (!ReadHeader(patch, header)) return StreamingPatchResult::CoreBadHeader;
  const uint64_t diffStart = kPatchHeaderSize + static_cast<uint64_t>(header.controlLength);
  const uint64_t extraStart = diffStart + static_cast<uint64_t>(header.diffLength);
  if (diffStart > patch.length()) return StreamingPatchResult::DiffBeyondPatch;
  if (extraStart > patch.length()) return StreamingPatchResult::ExtraBeyondPatch;

  std::unique_ptr<uint8_t[]> newBytes(pieceSize > 0 ? new (std::nothrow) uint8_t[pieceSize]
                                                    : nullptr);
  if (!newBytes) return StreamingPatchResult::NoNewBuffer;
  std::unique_ptr<uint8_t[]> oldBytes(new (std::nothrow) uint8_t[pieceSize]);
  if (!oldBytes) return StreamingPatchResult::NoOldBuffer;
  if (newSize <= 0) return StreamingPatchResult::Ok;

  PatchCursor control(patch, kPatchHeaderSize);
  PatchCursor diff(patch, diffStart);
  PatchCursor extra(patch, extraStart);
  const PatchOldFile old{oldFd, oldSize};
  const PatchPieceBuffers buffers{newBytes.get(), oldBytes.get(), pieceSize};
  const int step = ApplyTriples(control, diff, extra, old, newFd, newSize, buffers);
  if (step < 0) {
    errorDetail = step;
    return StreamingPatchResult::ApplyFailed;
  }
  return StreamingPatchResult::Ok;
}

int ApplyPatchStreamingCore(int oldFd, int64_t oldSize, int newFd, int64_t newSize,
                            const uint8_t* patch, size_t patchLength, int& errorDetail,
                            size_t pieceSize) {
  MemoryPatchSource source(patch, patchLength);
  return ApplyPatchStreamingCore(oldFd, oldSize, newFd, newSize, source, errorDetail, pieceSize);
}

int ApplyPatchStreaming(const std::string& oldPath, const std::string& newPath,
                        const std::string& patchPath, uint32_t& errorDetail,
                        const StreamingPatchOptions& options) {
  errorDetail = 0;
  // The patch stays open: it is inflated as the new file is written.
  const UniqueFd patchFd(open(patchPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (patchFd.get() < 0) {
    errorDetail = syserr::LastError();
    return StreamingPatchResult::BadContainer;
  }
  std::unique_ptr<PatchSource> patch;
  uint32_t containerError = 0;
  if (OpenPatchStream(patchFd.get(), patch, containerError) != ContainerResult::Ok) {
    errorDetail = containerError != 0 ? containerError : PatchError::Unreadable;
    return StreamingPatchResult::BadContainer;
  }
  PatchHeader header;
  if (!ReadHeader(*patch, header)) {
    errorDetail = PatchError::BadHeader;
    return StreamingPatchResult::BadHeader;
  }

  const UniqueFd oldFd(OpenWithInUseRetries(oldPath, O_RDONLY, 0, options.retryPause, errorDetail));
  if (oldFd.get() < 0) return StreamingPatchResult::OldOpenFailed;
  struct stat oldInfo {};
  if (fstat(oldFd.get(), &oldInfo) != 0) {
    errorDetail = syserr::LastError();
    return StreamingPatchResult::OldOpenFailed;
  }
  const UniqueFd newFd(OpenWithInUseRetries(newPath, O_RDWR | O_CREAT | O_TRUNC,
                                            RebuiltFileMode(oldFd.get()), options.retryPause,
                                            errorDetail));
  if (newFd.get() < 0) return StreamingPatchResult::NewCreateFailed;
  // Files are read and written once, front to back.
  posix_fadvise(oldFd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  int step = 0;
  const int rc = ApplyPatchStreamingCore(oldFd.get(), oldInfo.st_size, newFd.get(), header.newSize,
                                         *patch, step, options.pieceSize);
  if (rc == StreamingPatchResult::ApplyFailed) errorDetail = static_cast<uint32_t>(step);
  return rc;
}
