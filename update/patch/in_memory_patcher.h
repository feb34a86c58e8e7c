// The in-memory patch applier for small files: old file, new file and
// patch are held whole; no retry, no abort, messages to standard output
// only. Any thread, synchronously.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 0 when newPath was written completely from oldPath and the patch file,
// else -1 (the caller records PatchError::ApplyFailed). The new file is
// created anew with the old file's permission bits; a failure may leave
// part of it for the caller to remove.
int ApplyPatchInMemory(const std::string& oldPath, const std::string& newPath,
                       const std::string& patchPath);

// Fills newBytes (newSize bytes, which must equal the header's new size)
// from the old bytes and the inflated patch: 0, or -1 on a corrupt patch.
int ApplyPatchInMemoryCore(const uint8_t* oldBytes, size_t oldSize, uint8_t* newBytes,
                           size_t newSize, const uint8_t* patch, size_t patchLength);
