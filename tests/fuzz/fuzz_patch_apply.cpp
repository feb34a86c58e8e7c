// Both patch appliers on the same inflated patch and old file: they must
// agree on whether it applies and, when it does, on every byte; the
// streaming one also reads the patch inflated from its container.
//
// Input: one byte choosing the piece size, two bytes (little-endian) of
// old-file length, the old file, then the inflated patch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz_patch_files.h"
#include "tools/patch_maker.h"
#include "update/patch/in_memory_patcher.h"
#include "update/patch/patch_container.h"
#include "update/patch/patch_format.h"
#include "update/patch/patch_stream.h"
#include "update/patch/streaming_patcher.h"

namespace {

// New files above this are left to the streaming applier's own bounds.
constexpr int64_t kLargestNewFile = 1 << 20;
constexpr size_t kPieceSizes[] = {1, 3, 64, 4096};

// The streaming applier into a fresh new file: its result, the file's bytes.
int Streamed(int oldFd, int64_t oldSize, int newFd, int64_t newSize, PatchSource& patch,
             size_t pieceSize, std::vector<uint8_t>& out) {
  fuzzfiles::Refill(newFd, nullptr, 0);
  int detail = 0;
  const int rc = ApplyPatchStreamingCore(oldFd, oldSize, newFd, newSize, patch, detail, pieceSize);
  out = fuzzfiles::Contents(newFd);
  return rc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t pieceSize = kPieceSizes[data[0] % std::size(kPieceSizes)];
  size_t oldSize = static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8;
  data += 3;
  size -= 3;
  if (oldSize > size) oldSize = size;
  const uint8_t* old = data;
  const uint8_t* patch = data + oldSize;
  const size_t patchLength = size - oldSize;

  PatchHeader header;
  if (CheckPatchHeader(patch, patchLength, header) != PatchHeaderCheck::Ok ||
      header.newSize > kLargestNewFile) {
    std::vector<uint8_t> none(1);
    if (ApplyPatchInMemoryCore(old, oldSize, none.data(), 0, patch, patchLength) == 0 &&
        header.newSize != 0) {
      std::abort();
    }
    return 0;
  }
  const auto newSize = static_cast<size_t>(header.newSize);
  std::vector<uint8_t> inMemory(newSize + 1);
  const bool memoryOk =
      ApplyPatchInMemoryCore(old, oldSize, inMemory.data(), newSize, patch, patchLength) == 0;
  inMemory.resize(newSize);

  static const UniqueFd oldFd = fuzzfiles::MemoryFile("old");
  static const UniqueFd newFd = fuzzfiles::MemoryFile("new");
  static const UniqueFd containerFd = fuzzfiles::MemoryFile("patch");
  fuzzfiles::Refill(oldFd.get(), old, oldSize);

  MemoryPatchSource memory(patch, patchLength);
  std::vector<uint8_t> streamed;
  const int rc = Streamed(oldFd.get(), static_cast<int64_t>(oldSize), newFd.get(), header.newSize,
                          memory, pieceSize, streamed);
  const bool streamOk = rc == StreamingPatchResult::Ok;
  if (memoryOk != streamOk || (memoryOk && streamed != inMemory)) std::abort();

  // The same patch in its container, inflated as the streaming applier reads it.
  const auto container = WrapPatchContainer(std::vector<uint8_t>(patch, patch + patchLength));
  if (!container) return 0;
  fuzzfiles::Refill(containerFd.get(), container->data(), container->size());
  std::unique_ptr<PatchSource> inflating;
  uint32_t osError = 0;
  if (OpenPatchStream(containerFd.get(), inflating, osError) != ContainerResult::Ok ||
      inflating->length() != patchLength) {
    std::abort();
  }
  std::vector<uint8_t> inflated;
  const int inflatedRc = Streamed(oldFd.get(), static_cast<int64_t>(oldSize), newFd.get(),
                                  header.newSize, *inflating, pieceSize, inflated);
  if (inflatedRc != rc || (streamOk && inflated != streamed)) std::abort();
  return 0;
}
