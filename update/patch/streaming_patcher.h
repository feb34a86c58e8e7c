// The streaming patch applier: old and new files go through two fixed
// buffers a piece at a time and the patch is inflated as it is read, so
// memory does not grow with the files. Worker thread, synchronously.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "update/patch/patch_cursor.h"
#include "update/patch/patch_source.h"

// Results of ApplyPatchStreaming and ApplyPatchStreamingCore.
namespace StreamingPatchResult {
inline constexpr int Ok = 0;
inline constexpr int BadContainer = -1;      // detail: system code, 8, or 10001
inline constexpr int BadHeader = -2;         // detail: 10002
inline constexpr int OldOpenFailed = -3;     // detail: system code
inline constexpr int NewCreateFailed = -4;   // detail: system code
inline constexpr int CoreBadHeader = -6;     // the core's own header check
inline constexpr int DiffBeyondPatch = -8;   // the diff block starts past the end
inline constexpr int ExtraBeyondPatch = -9;  // so does the extra block
inline constexpr int NoNewBuffer = -10;
inline constexpr int NoOldBuffer = -11;
inline constexpr int ApplyFailed = -12;  // detail: a StreamingPatchStep
}  // namespace StreamingPatchResult

// Where an application failed (the detail of ApplyFailed).
namespace StreamingPatchStep {
inline constexpr int ControlCut = -1;    // the patch ends inside a triple
inline constexpr int DiffBounds = -2;    // x or y negative, or x passes the new size
inline constexpr int DiffPiece = -3;     // old read, new write or abort in the diff segment
inline constexpr int ExtraBounds = -4;   // y passes the new size
inline constexpr int ExtraPiece = -5;    // new write or abort in the extra segment
inline constexpr int AbortedAfter = -6;  // abort seen between triples
}  // namespace StreamingPatchStep

struct StreamingPatchOptions {
  size_t pieceSize = kPatchPieceSize;
  // The pause before each retry of an old or new file that is in use.
  std::chrono::milliseconds retryPause{1000};
};

// Rebuilds newPath from oldPath and the patch file; errorDetail is 0 first
// and then as the results say (the step codes as their 32-bit patterns).
// The new file is created anew with the old file's permission bits; a
// failure may leave part of it for the caller to remove. A set
// PatchAbortFlag stops the patch within one piece.
int ApplyPatchStreaming(const std::string& oldPath, const std::string& newPath,
                        const std::string& patchPath, uint32_t& errorDetail,
                        const StreamingPatchOptions& options = {});

// The application on open files: 0, -6, -8 to -11, or -12 with errorDetail.
// A new size of 0 or less writes nothing.
int ApplyPatchStreamingCore(int oldFd, int64_t oldSize, int newFd, int64_t newSize,
                            PatchSource& patch, int& errorDetail,
                            size_t pieceSize = kPatchPieceSize);
int ApplyPatchStreamingCore(int oldFd, int64_t oldSize, int newFd, int64_t newSize,
                            const uint8_t* patch, size_t patchLength, int& errorDetail,
                            size_t pieceSize = kPatchPieceSize);
