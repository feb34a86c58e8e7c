#include "tools/patch_maker.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <sstream>

#include "tools/tool_numbers.h"

namespace {

// Largest magnitude accepted from a bsdiff file. EncodePatchNumber stores just the low four bytes,
// so a bigger number could lose bits.
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

void AppendNumber(std::vector<uint8_t>& to, int64_t value, uint8_t highBytes) {
  uint8_t bytes[8];
  EncodePatchNumber(value, bytes, highBytes);
  to.insert(to.end(), bytes, bytes + 8);
}

// bsdiff's own number: a 63-bit magnitude with the sign in the top bit.
int64_t ReadBsdiffNumber(const uint8_t* bytes, bool& fits) {
  // Byte 7 is the most significant and its top bit is the sign. Masking that bit off keeps the
  // magnitude below 2^63, so the cast and the negation below cannot overflow.
  uint64_t magnitude = bytes[7] & 0x7f;
  for (int i = 6; i >= 0; --i) magnitude = magnitude << 8 | bytes[i];
  fits = magnitude <= static_cast<uint64_t>(kMaxValue);
  const auto value = static_cast<int64_t>(magnitude);
  return (bytes[7] & 0x80) != 0 ? -value : value;
}

// Unpacks one complete bzip2 stream, growing out by 1 MiB a round and trimming what the round left
// unused. Empty input fails, because the end of the stream is never reached.
bool Bunzip(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  bz_stream stream{};
  if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return false;
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data));
  stream.avail_in = static_cast<unsigned>(size);
  out.clear();
  int rc = BZ_OK;
  while (rc == BZ_OK) {
    const size_t done = out.size();
    out.resize(done + (1 << 20));
    stream.next_out = reinterpret_cast<char*>(out.data() + done);
    stream.avail_out = 1 << 20;
    rc = BZ2_bzDecompress(&stream);
    out.resize(out.size() - stream.avail_out);
    // Input used up with output room to spare means the stream is cut short; without this the loop
    // would spin on BZ_OK. A full output buffer may still have data pending, so it gets another
    // round.
    if (rc == BZ_OK && stream.avail_in == 0 && stream.avail_out != 0) rc = BZ_UNEXPECTED_EOF;
  }
  BZ2_bzDecompressEnd(&stream);
  return rc == BZ_STREAM_END;
}

// DATA tokens: hex pairs, or COUNTxHH for COUNT copies of byte HH.
bool ParseData(std::istringstream& words, std::vector<uint8_t>& out) {
  std::string word;
  while (words >> word) {
    const size_t times = word.find('x');
    // For "3xff" times is 1: the count is 3, the byte is parsed from "0xff", and ff is appended
    // three times.
    if (times != std::string::npos && times > 0) {
      const auto count = ParseToolNumber(word.substr(0, times));
      const auto byte = ParseToolNumber("0x" + word.substr(times + 1));
      if (!count || !byte || *count < 0 || *byte < 0 || *byte > 255) return false;
      out.insert(out.end(), static_cast<size_t>(*count), static_cast<uint8_t>(*byte));
      continue;
    }
    if (word.size() % 2 != 0) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
      const auto byte = ParseToolNumber("0x" + word.substr(i, 2));
      if (!byte) return false;
      out.push_back(static_cast<uint8_t>(*byte));
    }
  }
  return true;
}

// Needs exactly count numbers: a missing one, an unreadable one or a leftover word fails the line.
bool ParseNumbers(std::istringstream& words, int64_t* values, int count) {
  std::string word;
  for (int i = 0; i < count; ++i) {
    if (!(words >> word)) return false;
    const auto value = ParseToolNumber(word);
    if (!value) return false;
    values[i] = *value;
  }
  return !(words >> word);
}

}  // namespace

void EncodePatchNumber(int64_t value, uint8_t* out, uint8_t highBytes) {
  // Negating in unsigned arithmetic stays defined even for the lowest int64_t.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
  // Little-endian magnitude, with the sign kept apart in byte 7: -2 becomes 02 00 00 00, three
  // highBytes, then 80.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(magnitude >> (8 * i));
  out[4] = out[5] = out[6] = highBytes;
  out[7] = value < 0 ? 0x80 : 0;
}

std::optional<PatchBlocks> ReadBsdiff40(const std::vector<uint8_t>& file, std::string& error) {
  if (file.size() < 32 || std::memcmp(file.data(), "BSDIFF40", 8) != 0) {
    error = "not a BSDIFF40 patch";
    return std::nullopt;
  }
  bool fits[3];
  const int64_t controlPacked = ReadBsdiffNumber(file.data() + 8, fits[0]);
  const int64_t diffPacked = ReadBsdiffNumber(file.data() + 16, fits[1]);
  PatchBlocks blocks;
  blocks.newSize = ReadBsdiffNumber(file.data() + 24, fits[2]);
  // The fits checks come first: with both lengths within 31 bits the sum cannot overflow, and the
  // bound keeps the block pointers below inside the file.
  if (!fits[0] || !fits[1] || !fits[2] || controlPacked < 0 || diffPacked < 0 ||
      blocks.newSize < 0 || 32 + controlPacked + diffPacked > static_cast<int64_t>(file.size())) {
    error = "corrupt BSDIFF40 header, or a file of 2 GiB or more";
    return std::nullopt;
  }
  const uint8_t* at = file.data() + 32;
  const uint8_t* diffAt = at + controlPacked;
  const uint8_t* extraAt = diffAt + diffPacked;
  std::vector<uint8_t> control;
  // The header gives no length for the extra block; it takes whatever follows the diff block.
  if (!Bunzip(at, static_cast<size_t>(controlPacked), control) ||
      !Bunzip(diffAt, static_cast<size_t>(diffPacked), blocks.diff) ||
      !Bunzip(extraAt, static_cast<size_t>(file.data() + file.size() - extraAt), blocks.extra)) {
    error = "corrupt bzip2 block";
    return std::nullopt;
  }
  // bsdiff writes 63-bit numbers; the launcher reads only 31 bits of them.
  for (size_t i = 0; i + 8 <= control.size(); i += 8) {
    bool valueFits = false;
    AppendNumber(blocks.control, ReadBsdiffNumber(control.data() + i, valueFits), 0);
    if (!valueFits) {
      error = "a control number needs more than 31 bits";
      return std::nullopt;
    }
  }
  return blocks;
}

std::vector<uint8_t> BuildPatchBody(const PatchBlocks& blocks,
                                    const PatchHeaderOverrides& overrides) {
  std::vector<uint8_t> body(overrides.magic.begin(), overrides.magic.end());
  // Pads a short magic with spaces and cuts a long one, so the numbers start at offset 8.
  body.resize(8, ' ');
  // Overrides change just the header's numbers; the blocks are still written whole, so a test can
  // make the two disagree.
  AppendNumber(body, overrides.controlLength.value_or(static_cast<int64_t>(blocks.control.size())),
               overrides.highBytes);
  AppendNumber(body, overrides.diffLength.value_or(static_cast<int64_t>(blocks.diff.size())),
               overrides.highBytes);
  AppendNumber(body, overrides.newSize.value_or(blocks.newSize), overrides.highBytes);
  Append(body, blocks.control);
  Append(body, blocks.diff);
  Append(body, blocks.extra);
  return body;
}

std::optional<std::vector<uint8_t>> WrapPatchContainer(const std::vector<uint8_t>& body,
                                                       std::optional<uint32_t> rawSize) {
  if (body.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  // The worst-case size gives compress2 enough room; it then sets packedSize to the real length,
  // and the tail is trimmed.
  uLongf packedSize = compressBound(body.size());
  std::vector<uint8_t> out(8 + packedSize);
  if (compress2(out.data() + 8, &packedSize, body.data(), body.size(), 9) != Z_OK ||
      packedSize > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  out.resize(8 + packedSize);
  // The raw size comes first, then the packed size. Each is little-endian, so 300 is stored as 2c
  // 01 00 00.
  const uint32_t sizes[2] = {rawSize.value_or(static_cast<uint32_t>(body.size())),
                             static_cast<uint32_t>(packedSize)};
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < 4; ++i) out[4 * s + i] = static_cast<uint8_t>(sizes[s] >> (8 * i));
  }
  return out;
}

std::optional<std::vector<uint8_t>> BuildHandMadePatch(std::string_view text, std::string& error) {
  PatchBlocks blocks;
  PatchHeaderOverrides overrides;
  std::optional<uint32_t> rawSize;
  int64_t newSize = 0;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Without a '#', find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    int64_t values[3] = {};
    bool ok = true;
    if (key == "triple") {
      ok = ParseNumbers(words, values, 3);
      // Uses the high bytes in force at this line, whereas the header gets the last value set in
      // the text.
      for (const int64_t value : values) AppendNumber(blocks.control, value, overrides.highBytes);
      // Sums x and y but not z: "triple 10 5 -3" adds 15.
      newSize += values[0] + values[1];
    } else if (key == "diff") {
      ok = ParseData(words, blocks.diff);
    } else if (key == "extra") {
      ok = ParseData(words, blocks.extra);
    } else if (key == "control") {
      ok = ParseData(words, blocks.control);
    } else if (key == "new-size" || key == "control-length" || key == "diff-length") {
      ok = ParseNumbers(words, values, 1);
      auto& slot = key == "new-size"         ? overrides.newSize
                   : key == "control-length" ? overrides.controlLength
                                             : overrides.diffLength;
      slot = values[0];
    } else if (key == "high-bytes") {
      std::vector<uint8_t> byte;
      ok = ParseData(words, byte) && byte.size() == 1;
      if (ok) overrides.highBytes = byte[0];
    } else if (key == "magic") {
      // Exactly eight characters, since BuildPatchBody would otherwise pad or cut the text.
      ok = static_cast<bool>(words >> overrides.magic) && overrides.magic.size() == 8;
    } else if (key == "raw-size") {
      ok = ParseNumbers(words, values, 1) && values[0] >= 0 &&
           values[0] <= std::numeric_limits<uint32_t>::max();
      rawSize = static_cast<uint32_t>(values[0]);
    } else {
      ok = false;
    }
    if (!ok) {
      error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return std::nullopt;
    }
  }
  // Holds the computed sum; a new-size directive still wins, because BuildPatchBody prefers the
  // override.
  blocks.newSize = newSize;
  auto container = WrapPatchContainer(BuildPatchBody(blocks, overrides), rawSize);
  if (!container) error = "zlib failed";
  return container;
}

std::optional<std::vector<uint8_t>> MakeWholeFilePatch(std::string_view from, std::string_view to) {
  const size_t common = std::min(from.size(), to.size());
  PatchBlocks blocks;
  blocks.newSize = static_cast<int64_t>(to.size());
  blocks.diff.resize(common);
  for (size_t i = 0; i < common; ++i) {
    blocks.diff[i] =
        static_cast<uint8_t>(static_cast<uint8_t>(to[i]) - static_cast<uint8_t>(from[i]));
  }
  blocks.extra.assign(to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
  blocks.control.resize(24);
  EncodePatchNumber(static_cast<int64_t>(common), &blocks.control[0]);
  EncodePatchNumber(static_cast<int64_t>(to.size() - common), &blocks.control[8]);
  EncodePatchNumber(0, &blocks.control[16]);
  return WrapPatchContainer(BuildPatchBody(blocks));
}
