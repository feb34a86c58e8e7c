// The in-memory patch applier for small files: old file, new file and
// patch are held whole; no retry, no abort, messages to standard output
// only. Any thread, synchronously.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// 0 when newPath was written completely from oldPath and the patch file,
// else -1 (the caller records PatchError::ApplyFailed). The new file is
// created anew with the old file's permission bits; a failure may leave
// part of it for the caller to remove. A known targetSize (the size the
// update map gives the new file) bounds the patch's claims: its unpacked
// size (see PatchClaimLimit) and its new size, which must equal it.
int ApplyPatchInMemory(const std::string& oldPath, const std::string& newPath,
                       const std::string& patchPath, std::optional<int64_t> targetSize = {});

// Fills newBytes (newSize bytes, which must equal the header's new size)
// from the old bytes and the inflated patch: 0, or -1 on a corrupt patch.
int ApplyPatchInMemoryCore(const uint8_t* oldBytes, size_t oldSize, uint8_t* newBytes,
                           size_t newSize, const uint8_t* patch, size_t patchLength);
