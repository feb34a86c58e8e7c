// The file extension of game patches. The probe of the game executable's
// patch sets the flag when the content servers lack it; from then on
// patches are fetched in the other format. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

// 0 at start; set to 1 by the patch probe.
extern std::atomic<uint8_t> PatchExtensionFlag;

// ".nvdiff" while the flag is set, otherwise ".patch".
const char* PatchFileExtension();
