// A read position in one block of the inflated patch, and the streaming
// applier's steps that move its bytes into the new file a piece at a time.
// Worker thread; the abort flag is read after each full piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "update/patch/patch_source.h"

// The streaming applier's piece; each of its two buffers holds one.
inline constexpr size_t kPatchPieceSize = 52428800;

struct PatchPieceBuffers {
  uint8_t* newBytes = nullptr;
  uint8_t* oldBytes = nullptr;
  size_t size = 0;
};

// The old file whose bytes are added to diff bytes.
struct PatchOldFile {
  int fd = -1;
  int64_t size = 0;
};

class PatchCursor {
 public:
  PatchCursor(PatchSource& source, uint64_t position);

  uint64_t remaining() const { return length_ - position_; }

  // The next count bytes into dest; false when fewer remain or reading fails.
  bool Take(uint8_t* dest, size_t count);

  // count bytes to the new file at newPosition, in pieces of buffers.size;
  // with old, each gets the old byte at the same distance from oldPosition
  // added where the old file has one. False when a piece fails or the abort
  // flag is found set after a full piece.
  bool CopySegment(int64_t count, int newFd, int64_t newPosition, const PatchOldFile* old,
                   int64_t oldPosition, const PatchPieceBuffers& buffers);

  // One piece of count bytes (at most buffers.size), as CopySegment says.
  bool WriteChunk(size_t count, int newFd, int64_t newPosition, const PatchOldFile* old,
                  int64_t oldPosition, const PatchPieceBuffers& buffers);

 private:
  std::unique_ptr<PatchReader> reader_;
  uint64_t length_;
  uint64_t position_;
};
