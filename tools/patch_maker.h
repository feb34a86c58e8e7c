// Making patch files in the launcher's container: Debian bsdiff's output
// (BSDIFF40, three bzip2 blocks) converted, or blocks written by hand for
// edge cases. Used by make_patch and the patcher benchmark; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PatchBlocks {
  std::vector<uint8_t> control;
  std::vector<uint8_t> diff;
  std::vector<uint8_t> extra;
  int64_t newSize = 0;
};

// The launcher's 8-byte number: magnitude in bytes 0 to 3, sign in the top
// bit of byte 7, highBytes in bytes 4 to 6 (which readers ignore).
void EncodePatchNumber(int64_t value, uint8_t* out, uint8_t highBytes = 0);

// Reads a BSDIFF40 file; nothing, with error set, when it is not one or a
// number does not fit the launcher's 31 bits.
std::optional<PatchBlocks> ReadBsdiff40(const std::vector<uint8_t>& file, std::string& error);

// What a hand-made patch may get wrong on purpose.
struct PatchHeaderOverrides {
  std::string magic = "BSDIFN40";
  std::optional<int64_t> controlLength;
  std::optional<int64_t> diffLength;
  std::optional<int64_t> newSize;
  uint8_t highBytes = 0;
};

// Magic, the three header numbers and the blocks, uncompressed.
std::vector<uint8_t> BuildPatchBody(const PatchBlocks& blocks,
                                    const PatchHeaderOverrides& overrides = {});

// The container around body: raw size (the body's length unless given),
// packed size, zlib stream. Nothing when zlib fails or the body is too big.
std::optional<std::vector<uint8_t>> WrapPatchContainer(const std::vector<uint8_t>& body,
                                                       std::optional<uint32_t> rawSize = {});

// One triple turning from into to: the common length as a diff block (zero
// where the bytes agree, so it packs to almost nothing), the rest of to as
// extra bytes. Nothing when zlib fails or the file is too big.
std::optional<std::vector<uint8_t>> MakeWholeFilePatch(std::string_view from, std::string_view to);

// A hand-made patch from its text form (see make_patch's usage); nothing,
// with error naming the line, when the text does not parse.
std::optional<std::vector<uint8_t>> BuildHandMadePatch(std::string_view text, std::string& error);
