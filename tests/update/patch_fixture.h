// Files and patches for the patcher tests: a scratch folder, the
// make_patch tool (built beside the tests) for bsdiff and hand-made
// patches, and both appliers run on the same inputs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "support/child_process.h"
#include "update/patch/in_memory_patcher.h"
#include "update/patch/streaming_patcher.h"

namespace patchtest {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Deterministic filler bytes.
inline Bytes Noise(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (auto& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

// An inflated patch built in memory, for the cores: triples of (x, y, z)
// with the blocks as given; newSize -1 means every x and y added.
inline Bytes PatchBody(const std::vector<int64_t>& triples, const Bytes& diff, const Bytes& extra,
                       int64_t newSize = -1) {
  auto number = [](Bytes& to, int64_t value) {
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
    for (int i = 0; i < 7; ++i) to.push_back(static_cast<uint8_t>(magnitude >> (8 * i)));
    to.push_back(value < 0 ? 0x80 : 0);
  };
  if (newSize < 0) {
    newSize = 0;
    for (size_t i = 0; i + 1 < triples.size(); i += 3) newSize += triples[i] + triples[i + 1];
  }
  Bytes body = Text("BSDIFN40");
  number(body, static_cast<int64_t>(triples.size() * 8));
  number(body, static_cast<int64_t>(diff.size()));
  number(body, newSize);
  for (const int64_t value : triples) number(body, value);
  body.insert(body.end(), diff.begin(), diff.end());
  body.insert(body.end(), extra.begin(), extra.end());
  return body;
}

// Tests that must not wait a second per retry.
inline StreamingPatchOptions QuickRetries(size_t pieceSize = kPatchPieceSize) {
  StreamingPatchOptions options;
  options.pieceSize = pieceSize;
  options.retryPause = std::chrono::milliseconds(20);
  return options;
}

struct Outcome {
  int memoryResult = 1;
  int streamingResult = 1;
  uint32_t detail = 0;
  Bytes memoryOutput;
  Bytes streamingOutput;
};

class PatchFolder {
 public:
  const std::string& path() const { return scratch_.path(); }
  std::string operator/(const std::string& name) const { return scratch_ / name; }

  // Runs make_patch with args; true when it exits with 0.
  bool MakePatch(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {MakePatchTool()};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcess tool(argv, path());
    const auto code = tool.WaitForExit(std::chrono::seconds(60));
    return code && *code == 0;
  }

  // The container of a hand-made patch described by text.
  std::string HandMade(const std::string& text, const std::string& name = "hand.patch") {
    WriteBytes(*this / "hand.txt", Text(text));
    EXPECT_TRUE(MakePatch({"triples", *this / "hand.txt", *this / name})) << text;
    return *this / name;
  }

  // bsdiff's patch from old to new, converted.
  std::string FromBsdiff(const Bytes& oldBytes, const Bytes& newBytes) {
    WriteBytes(*this / "diff.old", oldBytes);
    WriteBytes(*this / "diff.new", newBytes);
    EXPECT_TRUE(MakePatch({"diff", *this / "diff.old", *this / "diff.new", *this / "bs.patch"}));
    return *this / "bs.patch";
  }

  // Both appliers from oldBytes (written as "old") with the patch file.
  Outcome ApplyBoth(const Bytes& oldBytes, const std::string& patch,
                    const StreamingPatchOptions& options = QuickRetries()) {
    WriteBytes(*this / "old", oldBytes);
    Outcome outcome;
    outcome.memoryResult = ApplyPatchInMemory(*this / "old", *this / "memory.new", patch);
    outcome.memoryOutput = ReadBytes(*this / "memory.new");
    outcome.streamingResult =
        ApplyPatchStreaming(*this / "old", *this / "streaming.new", patch, outcome.detail, options);
    outcome.streamingOutput = ReadBytes(*this / "streaming.new");
    return outcome;
  }

 private:
  static std::string MakePatchTool() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "make_patch").string();
  }

  coretest::ScratchFolder scratch_;
};

}  // namespace patchtest
