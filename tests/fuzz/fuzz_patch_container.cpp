// A patch file as the content servers send it: the container read whole
// and inflated on demand must give the same verdict and the same bytes,
// and both appliers run on it against a fixed old file.
#include <fcntl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "fuzz_files.h"
#include "fuzz_patch_files.h"
#include "update/patch/in_memory_patcher.h"
#include "update/patch/patch_container.h"
#include "update/patch/patch_format.h"
#include "update/patch/patch_stream.h"
#include "update/patch/streaming_patcher.h"

namespace {

constexpr int64_t kLargestNewFile = 1 << 20;

// Reads the whole source through readers that start at a few offsets.
std::vector<uint8_t> ReadSource(PatchSource& source, uint64_t splitAt) {
  std::vector<uint8_t> bytes(static_cast<size_t>(source.length()));
  const uint64_t split = source.length() == 0 ? 0 : splitAt % (source.length() + 1);
  auto front = source.ReaderAt(0);
  auto back = source.ReaderAt(split);
  if (!front || !back || !front->Read(bytes.data(), static_cast<size_t>(split)) ||
      !back->Read(bytes.data() + split, bytes.size() - static_cast<size_t>(split))) {
    std::abort();
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const UniqueFd patchFd = fuzzfiles::MemoryFile("patch");
  static const UniqueFd oldFd = [] {
    UniqueFd fd = fuzzfiles::MemoryFile("old");
    std::vector<uint8_t> old(4096);
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7);
    fuzzfiles::Refill(fd.get(), old.data(), old.size());
    return fd;
  }();
  static const std::string newPath = fuzzfiles::Scratch() + "/new.bin";
  fuzzfiles::Refill(patchFd.get(), data, size);

  std::vector<uint8_t> whole;
  uint32_t osError = 0;
  const int wholeRc = ReadPatchContainer(patchFd.get(), whole, osError);
  lseek(patchFd.get(), 0, SEEK_SET);
  std::unique_ptr<PatchSource> stream;
  const int streamRc = OpenPatchStream(patchFd.get(), stream, osError);
  if ((wholeRc == ContainerResult::Ok) != (streamRc == ContainerResult::Ok)) std::abort();
  if (wholeRc != ContainerResult::Ok) return 0;
  if (ReadSource(*stream, size * 31) != whole) std::abort();

  // The map's size for the new file, as an update would give it.
  PatchHeader header;
  const bool headerOk =
      CheckPatchHeader(whole.data(), whole.size(), header) == PatchHeaderCheck::Ok;
  const int64_t target = headerOk && header.newSize <= kLargestNewFile ? header.newSize : 0;
  const std::string oldPath = fuzzfiles::PathOf(oldFd.get());
  const std::string patchPath = fuzzfiles::PathOf(patchFd.get());
  const int memoryRc = ApplyPatchInMemory(oldPath, newPath, patchPath, target);
  const std::vector<uint8_t> inMemory = memoryRc == 0 ? [&] {
    const UniqueFd fd(open(newPath.c_str(), O_RDONLY | O_CLOEXEC));
    return fuzzfiles::Contents(fd.get());
  }() : std::vector<uint8_t>();

  if (headerOk && header.newSize > kLargestNewFile) return 0;
  uint32_t detail = 0;
  StreamingPatchOptions options;
  options.pieceSize = 4096;
  options.retryPause = std::chrono::milliseconds(0);
  const int streamingRc = ApplyPatchStreaming(oldPath, newPath, patchPath, detail, options);
  if (memoryRc == 0 && streamingRc == StreamingPatchResult::Ok) {
    const UniqueFd fd(open(newPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fuzzfiles::Contents(fd.get()) != inMemory) std::abort();
  }
  return 0;
}
