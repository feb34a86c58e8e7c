#include "core/versions/patch_extension.h"

std::atomic<uint8_t> PatchExtensionFlag{0};

const char* PatchFileExtension() { return PatchExtensionFlag.load() != 0 ? ".nvdiff" : ".patch"; }
