#include "update/patch/patch_cursor.h"

#include <algorithm>

#include "platform/fd_io.h"
#include "update/patch/patch_abort_flag.h"
#include "update/patch/patch_file_io.h"
#include "update/patch/patch_format.h"

PatchCursor::PatchCursor(PatchSource& source, uint64_t position)
    : reader_(source.ReaderAt(position)),
      length_(source.length()),
      position_(std::min(position, source.length())) {}

bool PatchCursor::Take(uint8_t* dest, size_t count) {
  if (!reader_ || count > remaining()) return false;
  if (!reader_->Read(dest, count)) {
    reader_.reset();  // its position is lost; nothing more comes from it
    return false;
  }
  position_ += count;
  return true;
}

bool PatchCursor::CopySegment(int64_t count, int newFd, int64_t newPosition,
                              const PatchOldFile* old, int64_t oldPosition,
                              const PatchPieceBuffers& buffers) {
  const auto piece = static_cast<int64_t>(buffers.size);
  while (count >= piece) {
    if (!WriteChunk(buffers.size, newFd, newPosition, old, oldPosition, buffers)) return false;
    newPosition += piece;
    oldPosition += piece;
    count -= piece;
    if (PatchAbortFlag.load(std::memory_order_relaxed)) return false;
  }
  return WriteChunk(static_cast<size_t>(count), newFd, newPosition, old, oldPosition, buffers);
}

bool PatchCursor::WriteChunk(size_t count, int newFd, int64_t newPosition, const PatchOldFile* old,
                             int64_t oldPosition, const PatchPieceBuffers& buffers) {
  if (count == 0) return true;
  if (!Take(buffers.newBytes, count)) return false;
  if (old != nullptr) {
    // Positions stay far inside 64 bits: a patch below 4 GiB holds fewer
    // than 2^28 triples, each moving the old position by less than 2^33.
    const int64_t first = std::max<int64_t>(oldPosition, 0);
    const int64_t end = std::min<int64_t>(oldPosition + static_cast<int64_t>(count), old->size);
    if (first < end) {
      const auto span = static_cast<size_t>(end - first);
      if (!PreadExact(old->fd, buffers.oldBytes, span, first)) return false;
      AddPatchBytes(buffers.newBytes + (first - oldPosition), buffers.oldBytes, span);
    }
  }
  return PwriteAll(newFd, buffers.newBytes, count, newPosition);
}
