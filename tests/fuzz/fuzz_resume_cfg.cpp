// The ".cfg" side file of a download being resumed; the open chunks it
// gives are saved and must load back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "download/resume_cfg.h"
#include "fuzz_files.h"

namespace {

constexpr char kMd5[] = "0123456789abcdef0123456789abcdef";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzzfiles::Scratch() + "/data.pak";
  fuzzfiles::WriteInput(ResumeCfgPath(file), data, size);
  ResumeCfgMatchesMd5(file, kMd5);
  std::vector<ChunkInfo> chunks;
  if (LoadResumeCfg(file, kMd5, chunks) != ResumeCfgLoad::Open) return 0;
  if (chunks.empty()) std::abort();
  MissingBytes(chunks);

  if (!SaveResumeCfg(file, kMd5, chunks)) std::abort();
  std::vector<ChunkInfo> reloaded;
  if (LoadResumeCfg(file, kMd5, reloaded) != ResumeCfgLoad::Open || reloaded != chunks) {
    std::abort();
  }
  RemoveResumeCfg(file);
  return 0;
}
