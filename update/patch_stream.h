// The inflated patch read on demand from the container file, so that the
// streaming applier holds neither the packed nor the inflated patch in
// memory. OpenPatchStream inflates the whole stream once to check it, with
// ReadPatchContainer's results and rules, and keeps zlib states at the
// starts of the diff and extra blocks; each reader copies the nearest state
// at or before its offset and inflates on from there. The file must stay
// open and unchanged while the source lives. One thread.
#pragma once

#include <cstdint>
#include <memory>

#include "update/patch_source.h"

// ContainerResult::Ok with source set, or a ContainerResult code with
// ReadPatchContainer's meaning; -5 with osError 8 also covers the memory
// for the zlib states.
int OpenPatchStream(int patchFd, std::unique_ptr<PatchSource>& source, uint32_t& osError);
