// How a file is cut into ranges of at most 32 MiB, and the open-chunk
// record the engine and the side file share. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int32_t kChunkSize = 33554432;

// One open chunk of a file; complete once begin has passed end.
struct ChunkInfo {
  int32_t index = 0;
  int32_t begin = 0;  // first byte still to fetch
  int32_t end = 0;    // last byte of the chunk, inclusive

  bool operator==(const ChunkInfo&) const = default;
};

// The chunks of a file of size bytes, in order of index: full chunks, then
// the remainder; nothing for a size of 0 or less.
std::vector<ChunkInfo> PlanChunks(int32_t size);

// Bytes the chunks still miss: the sum of end - begin + 1 over open chunks.
int64_t MissingBytes(const std::vector<ChunkInfo>& chunks);
