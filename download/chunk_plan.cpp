/*
 * Cuts a file size into inclusive byte ranges and adds up what open ranges still lack.
 */
#include "download/chunk_plan.h"

std::vector<ChunkInfo> PlanChunks(int32_t size) {
  std::vector<ChunkInfo> chunks;
  if (size <= 0) return chunks;
  for (int32_t begin = 0, index = 0; begin < size; begin += kChunkSize, ++index) {
    // For 70000000 bytes the ranges are 0 to 33554431, 33554432 to 67108863 and 67108864 to
    // 69999999.
    const int32_t last = size - begin <= kChunkSize ? size - 1 : begin + kChunkSize - 1;
    chunks.push_back({index, begin, last});
    if (last == size - 1) break;  // keeps begin + kChunkSize from overflowing
  }
  return chunks;
}

int64_t MissingBytes(const std::vector<ChunkInfo>& chunks) {
  int64_t missing = 0;
  for (const ChunkInfo& chunk : chunks) {
    if (chunk.end >= chunk.begin) missing += int64_t{chunk.end} - chunk.begin + 1;
  }
  return missing;
}
