// The inflated patch read on demand from the container file, so that the
// streaming applier never holds the patch whole. One thread; the file must
// stay open and unchanged while the source lives.
#pragma once

#include <cstdint>
#include <memory>

#include "update/patch/patch_source.h"

// Inflates the whole stream once, discarding it, to give ReadPatchContainer's
// verdict before anything is written, and keeps the zlib states at the
// starts of the diff and extra blocks; a reader copies the nearest state at
// or before its offset and inflates on from there. ContainerResult::Ok with
// source set, or a ContainerResult code; -5 with osError 8 also covers the
// memory for the zlib states.
int OpenPatchStream(int patchFd, std::unique_ptr<PatchSource>& source, uint32_t& osError);
