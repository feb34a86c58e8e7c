// The skin package built into the launcher: the build packs resources/
// into a ZIP and links its bytes in. Read-only; any thread.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> BuiltinPackage();
